// The panel against the simulated unit library, found and bound as the program finds it: by
// the normal search, which starts in the folder of the running executable (the build puts the
// tests, the program and libNB800.so in one folder).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/NB800ControlPanelDlg.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporarySettings.h"

namespace {

constexpr int kPatience = 20000;  // ms; only a broken panel takes this long

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libNB800.so")));
        // The simulated unit keeps everything in this test's own folder.
        qputenv("NB800_SIM_STATE_DIR", m_dir.filePath(QStringLiteral("state")).toLocal8Bit());
        qputenv("NB800_SIM_SOCKET", m_dir.filePath(QStringLiteral("sim.sock")).toLocal8Bit());
        qputenv("NB800_SIM_CALL_LOG", CallLogPath().toLocal8Bit());
        qunsetenv("NB800_SIM_SCENARIO");
    }

    QString CallLogPath() const { return m_dir.filePath(QStringLiteral("calls.log")); }
    QString CallLog() const {
        QFile log(CallLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Starts a panel as the program does, and waits until the unit is connected and shown.
    std::unique_ptr<CNB800ControlPanelDlg> StartPanel() {
        PanelEnvironment environment;
        environment.messages = &messages;
        auto panel = std::make_unique<CNB800ControlPanelDlg>(environment);
        panel->OnInitDialog();
        EXPECT_FALSE(panel->HasEnded());
        EXPECT_TRUE(panel->Unit().Bound());
        panel->show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return panel->State().m_unitIndex[0] == 0 &&
                       !(panel->windowState() & Qt::WindowMinimized);
            },
            kPatience));
        return panel;
    }

    void Sim(const QStringList& arguments) {
        // Asynchronous: the simulated unit answers from inside the panel's poll.
        m_tools.push_back(std::make_unique<QProcess>());
        m_tools.back()->start(QStringLiteral(NB800_SIM_TOOL), arguments);
    }
    ~EndToEnd() override {
        for (const std::unique_ptr<QProcess>& tool : m_tools) {
            tool->waitForFinished(kPatience);
        }
    }

    TemporarySettings settings;
    ScriptedMessages messages;

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_tools;
};

TEST_F(EndToEnd, StartsPollsAndClosesThenClosesWhenTheUnitIsRemoved) {
    // A normal session: connect, poll, close with the save question answered Yes.
    messages.answerToQuestions = MessageAnswer::Yes;
    std::unique_ptr<CNB800ControlPanelDlg> panel = StartPanel();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_NE(panel->State().Channel(0).wavelength, 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return CallLog().count(QStringLiteral("GetUnitStatus(0)")) >= 3; }, kPatience));
    panel->close();
    EXPECT_TRUE(panel->HasEnded());
    EXPECT_EQ(messages.shown, (std::vector<ShownMessage>{SaveQuestion()}));
    EXPECT_TRUE(CallLog().contains(QStringLiteral("SaveUserSettings(0)")));
    // The intensities the panel showed are stored by wavelength.
    EXPECT_TRUE(
        TemporarySettings::Stored(
            QStringLiteral("Intensities/Intensity%1").arg(panel->State().Channel(0).wavelength))
            .isValid());
    panel.reset();

    // The unit taken away while the panel runs: the not-found message, the question, the end.
    messages.shown.clear();
    messages.answerToQuestions = MessageAnswer::No;
    panel = StartPanel();
    const qsizetype savesBefore = CallLog().count(QStringLiteral("SaveUserSettings"));
    Sim({QStringLiteral("detach"), QStringLiteral("0")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->HasEnded(); }, kPatience));
    EXPECT_EQ(messages.shown, (std::vector<ShownMessage>{NotFoundMessage(), SaveQuestion()}));
    EXPECT_EQ(CallLog().count(QStringLiteral("SaveUserSettings")), savesBefore);
}

}  // namespace
