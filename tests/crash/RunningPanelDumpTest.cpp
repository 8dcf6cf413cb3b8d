// The program itself, running against the simulated unit, ended by a termination request: it
// leaves "crashdump.dmp" in its working directory, exits with code 1, and LLDB opens the dump
// with a backtrace down to main. The dump lists every thread of the program and holds none of
// its environment. Everything the run touches (working directory, settings,
// caches, the unit's socket and state) lies in one temporary folder that goes with the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "MinidumpReader.h"
#include "tests/support/PanelFolders.h"

namespace {

using nb800::crash::test::MinidumpReader;

constexpr int kPatience = 20000;  // ms; only a broken program takes this long

class RunningPanel : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folders.Made()); }

    QString Path(const char* name) const { return m_folders.Path(name); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = m_folders.Environment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path("cache"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), Path("state"));
        environment.insert(QStringLiteral("NB800_TEST_SECRET"), m_secret);
        return environment;
    }

    // Whether the simulated unit inside the panel answers: it does while the panel polls.
    bool UnitAnswers() const {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QStringLiteral(NB800_SIM_TOOL),
                   {QStringLiteral("--socket"), Path("sim.sock"), QStringLiteral("--timeout"),
                    QStringLiteral("1"), QStringLiteral("show")});
        return tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > kPatience) {
                return false;
            }
            QThread::msleep(100);
        }
        return true;
    }

    // The first bytes of a regular file, read with a cap.
    static QByteArray Head(const QString& path, qint64 bytes) {
        const QFileInfo info(path);
        QFile file(path);
        if (!info.isFile() || info.isSymLink() || !file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return file.read(bytes);
    }

    // The threads of a running process, as /proc lists them.
    static int ThreadCount(qint64 pid) {
        return static_cast<int>(QDir(QStringLiteral("/proc/%1/task").arg(pid))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                    .size());
    }

    const QString m_secret =
        QStringLiteral("environment-secret-%1")
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));

private:
    PanelFolders m_folders{"work", "cache"};
};

TEST_F(RunningPanel, TerminationRequestLeavesADumpThatLldbOpensWithABacktrace) {
    QProcess panel;
    panel.setProgram(QStringLiteral(NB800_PANEL_PROGRAM));
    panel.setWorkingDirectory(Path("work"));
    panel.setProcessEnvironment(Environment());
    panel.setStandardInputFile(QProcess::nullDevice());
    panel.start();
    ASSERT_TRUE(panel.waitForStarted(kPatience)) << panel.errorString().toStdString();

    ASSERT_TRUE(WaitFor([&] { return UnitAnswers(); })) << "the panel never polled the unit";
    // The panel stores the intensities it shows: they land in the test's own settings folder.
    const QString settingsFile =
        Path("config") + QStringLiteral("/Corvane Technologies Corp/NB800ControlPanel.conf");
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(settingsFile).isFile(); }));
    ASSERT_EQ(panel.state(), QProcess::Running);
    const int threads = ThreadCount(panel.processId());
    ASSERT_GE(threads, 1);

    panel.terminate();  // SIGTERM
    ASSERT_TRUE(panel.waitForFinished(kPatience)) << "the panel did not end";
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel.exitCode(), 1);

    const QString dump = Path("work") + QStringLiteral("/crashdump.dmp");
    EXPECT_EQ(Head(dump, 4), QByteArray("MDMP"));
    // The working directory holds the dump and nothing else.
    EXPECT_EQ(QDir(Path("work"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("crashdump.dmp")});

    const auto reader = MinidumpReader::Load(dump.toStdString());
    ASSERT_TRUE(reader);
    const auto listed = reader->Threads();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), static_cast<size_t>(threads)) << "threads missing from the dump";
    const QByteArray bytes = Head(dump, qint64{1} << 30);
    EXPECT_FALSE(bytes.contains(m_secret.toLatin1())) << "the environment is in the dump";
    const QByteArray utf16(reinterpret_cast<const char*>(m_secret.utf16()), m_secret.size() * 2);
    EXPECT_FALSE(bytes.contains(utf16)) << "the environment is in the dump";

    const QString lldb = QStandardPaths::findExecutable(QStringLiteral("lldb"));
    if (lldb.isEmpty()) {
        GTEST_SKIP() << "lldb is not installed";
    }
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.setStandardInputFile(QProcess::nullDevice());
    debugger.start(
        lldb, {QStringLiteral("--no-lldbinit"), QStringLiteral("--batch"), QStringLiteral("-o"),
               QStringLiteral("target create --core \"%1\" \"%2\"")
                   .arg(dump, QStringLiteral(NB800_PANEL_PROGRAM)),
               QStringLiteral("-o"), QStringLiteral("thread backtrace -c 40"), QStringLiteral("-o"),
               QStringLiteral("thread list")});
    ASSERT_TRUE(debugger.waitForFinished(60000)) << "lldb did not finish";
    const QString output = QString::fromUtf8(debugger.readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("stop reason = signal SIGTERM")))
        << output.toStdString();
    // The main thread, waiting in the panel's event loop, down to main.
    EXPECT_TRUE(output.contains(QStringLiteral("CNB800ControlPanelApp::InitInstance")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("NB800ControlPanel`main"))) << output.toStdString();
    const QString list = output.mid(output.indexOf(QStringLiteral("(lldb) thread list")));
    const QRegularExpression threadLine(QStringLiteral("^[ *] thread #"),
                                        QRegularExpression::MultilineOption);
    EXPECT_EQ(list.count(threadLine), threads) << output.toStdString();
}

// A logout, `systemctl stop` or `kill` asks the panel to end: grouping goes back to the unit
// first, as when the panel is closed, and then the process ends as that request always ended
// it (SIGTERM, SIGINT: the dump and exit code 1; SIGHUP: its default action, no dump).
TEST_F(RunningPanel, TerminationRequestsHandTheGroupingSwitchBackToTheUnit) {
    for (const int request : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(request);
        const QString work = Path("work") + QStringLiteral("/%1").arg(request);
        ASSERT_TRUE(QDir().mkpath(work));
        const QString scenario = Path("grouping.json");
        QFile file(scenario);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"units": [{"grouping": true}]})");
        file.close();
        const QString callLog = work + QStringLiteral(".calls");
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("NB800_SIM_SCENARIO"), scenario);
        environment.insert(QStringLiteral("NB800_SIM_CALL_LOG"), callLog);
        // Each run starts the unit afresh from the scenario.
        QDir(Path("state")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Path("state")));

        QProcess panel;
        panel.setProgram(QStringLiteral(NB800_PANEL_PROGRAM));
        panel.setWorkingDirectory(work);
        panel.setProcessEnvironment(environment);
        panel.setStandardInputFile(QProcess::nullDevice());
        panel.start();
        ASSERT_TRUE(panel.waitForStarted(kPatience));
        // The read at connect turns grouping off in the unit while the panel runs.
        ASSERT_TRUE(WaitFor(
            [&] { return Head(callLog, 1 << 20).contains("SetGroupingEnabled(0, 0) -> 1"); }));
        ASSERT_EQ(kill(static_cast<pid_t>(panel.processId()), request), 0);
        ASSERT_TRUE(panel.waitForFinished(kPatience)) << "the panel did not end";

        const QByteArray calls = Head(callLog, 1 << 20);
        const qsizetype off = calls.lastIndexOf("SetGroupingEnabled(0, 0)");
        const qsizetype on = calls.lastIndexOf("SetGroupingEnabled(0, 1) -> 1");
        EXPECT_GT(on, off) << calls.toStdString();
        EXPECT_FALSE(calls.contains("SaveUserSettings")) << "nobody answered the question";
        if (request == SIGHUP) {
            EXPECT_EQ(panel.exitStatus(), QProcess::CrashExit);
            EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/crashdump.dmp")));
        } else {
            EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(panel.exitCode(), 1);
            EXPECT_EQ(Head(work + QStringLiteral("/crashdump.dmp"), 4), QByteArray("MDMP"));
        }
    }
}

}  // namespace
