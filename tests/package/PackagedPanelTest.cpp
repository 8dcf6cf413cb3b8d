// The packages as they run once installed: the unpacked launcher starts the unpacked panel,
// which loads the simulated unit's library from the private folder and connects to the unit,
// as the unpacked nb800-sim reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "tests/package/DebianPackages.h"

namespace nb800::package_test {
namespace {

using ::testing::HasSubstr;

constexpr int kPatienceMs = 30000;  // only a broken panel takes this long to connect

QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(1 << 20)) : QString();
}

class PackagedPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(unpacked.ok());
        ASSERT_TRUE(m_work.isValid());
        // Like a fresh user: nothing inherited that names another libNB800.so, settings and
        // the simulated unit's state in this test's own folder.
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        environment.remove(QStringLiteral("NB800_SIM_SCENARIO"));
        environment.remove(QStringLiteral("NB800_SIM_CALL_LOG"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Work(QStringLiteral("config")));
        environment.insert(QStringLiteral("NB800_SIM_STATE_DIR"), Work(QStringLiteral("state")));
        environment.insert(QStringLiteral("NB800_SIM_SOCKET"), SocketPath());
        // The panel's own runtime folder: another panel of this user elsewhere is not this one.
        ASSERT_TRUE(QDir(m_work.path()).mkdir(QStringLiteral("runtime")));
        QFile::setPermissions(Work(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Work(QStringLiteral("runtime")));
    }
    void TearDown() override {
        if (panel.state() != QProcess::NotRunning) {
            panel.kill();  // SIGKILL: a SIGTERM would make the crash handler write a dump
            panel.waitForFinished();
        }
    }

    QString Work(const QString& name) const { return m_work.filePath(name); }
    QString SocketPath() const { return Work(QStringLiteral("sim.sock")); }

    void StartLauncher() {
        panel.setProcessEnvironment(environment);
        panel.setWorkingDirectory(m_work.path());
        panel.setProcessChannelMode(QProcess::MergedChannels);
        panel.setStandardOutputFile(Work(QStringLiteral("panel.out")));
        panel.start(unpacked.Path(QStringLiteral("/usr/bin/nb800-control-panel-simulated")), {});
        ASSERT_TRUE(panel.waitForStarted());
    }

    // What `nb800-sim show` prints once unit 0 is connected; empty if that never happens.
    QString ShowOnceConnected() {
        const QString tool = unpacked.Path(QStringLiteral("/usr/bin/nb800-sim"));
        QDeadlineTimer deadline(kPatienceMs);
        while (!deadline.hasExpired() && panel.state() == QProcess::Running) {
            const CommandResult show =
                RunCommand(tool,
                           {QStringLiteral("--socket"), SocketPath(), QStringLiteral("--timeout"),
                            QStringLiteral("2"), QStringLiteral("show")},
                           environment, 10000);
            if (show.exitCode == 0 &&
                show.out.contains(QLatin1String("unit 0: attached, connected"))) {
                return show.out;
            }
            QThread::msleep(200);
        }
        return {};
    }

    const UnpackedPackages unpacked;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess panel;

private:
    QTemporaryDir m_work;
};

TEST_F(PackagedPanel, LauncherStartsThePanelAgainstThePackagedSimulatedUnit) {
    StartLauncher();
    const QString shown = ShowOnceConnected();
    EXPECT_THAT(shown.toStdString(), HasSubstr("unit 0: attached, connected"))
        << "panel output:\n"
        << FileText(Work(QStringLiteral("panel.out"))).toStdString();
    // The library that answered is the packaged one, from its private folder (the launcher
    // replaces itself by the panel, so the process is the panel).
    const QString library = QFileInfo(unpacked.Path(kSimLibrary)).canonicalFilePath();
    ASSERT_FALSE(library.isEmpty());
    const QString maps = FileText(QStringLiteral("/proc/%1/maps").arg(panel.processId()));
    EXPECT_THAT(maps.toStdString(), HasSubstr(library.toStdString()));
    EXPECT_THAT(maps.toStdString(),
                HasSubstr(QFileInfo(unpacked.Path(QStringLiteral("/usr/bin/NB800ControlPanel")))
                              .canonicalFilePath()
                              .toStdString()));
    // Its windows belong to the launcher's own desktop entry, not to the panel's.
    const QStringList variables =
        FileText(QStringLiteral("/proc/%1/environ").arg(panel.processId())).split(QChar(0));
    EXPECT_TRUE(
        variables.contains(QStringLiteral("NB800_DESKTOP_ENTRY=nb800-control-panel-simulated")));
}

}  // namespace
}  // namespace nb800::package_test
