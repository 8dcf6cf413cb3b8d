// The whole panel against the simulated unit library: switch an LED on, step its intensity,
// rename it, and find the unit following; a second start shows the stored name and intensity.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/NB800ControlPanelDlg.h"
#include "model/ChannelName.h"
#include "screens/IntensitySteps.h"
#include "tests/spine/ScriptedMessages.h"
#include "tests/spine/TemporarySettings.h"
#include "ui/CMainSliderCtrl.h"

namespace {

// The simulated unit's 435 nm module sits in channel 4.
constexpr int kChannel = 4;
constexpr int kWaitMilliseconds = 10000;

// Runs the event loop (and with it the panel's poll) until `done` holds.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMilliseconds) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

class SimulatedUnit {
public:
    SimulatedUnit() {
        qputenv("NB800_SIM_SOCKET", m_dir.filePath(QStringLiteral("sim.sock")).toLocal8Bit());
        qputenv("NB800_SIM_STATE_DIR", m_dir.filePath(QStringLiteral("state")).toLocal8Bit());
        qunsetenv("NB800_SIM_SCENARIO");
        qunsetenv("NB800_SIM_CALL_LOG");
    }

    // Runs nb800-sim while the panel keeps polling, which is when the library answers.
    QByteArray Tool(const QStringList& arguments) {
        QProcess tool;
        tool.start(
            QStringLiteral(NB800_SIM_TOOL),
            QStringList{QStringLiteral("--socket"), m_dir.filePath(QStringLiteral("sim.sock"))} +
                arguments);
        while (!tool.waitForFinished(10)) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    }

    QJsonObject Channel(int channel) {
        const QJsonDocument state =
            QJsonDocument::fromJson(Tool({QStringLiteral("show"), QStringLiteral("--json")}));
        return state[QStringLiteral("units")][0][QStringLiteral("channels")][channel].toObject();
    }

private:
    QTemporaryDir m_dir;
};

// One run of the panel, started as the program starts it, with the entry dialogs scripted.
class PanelRun {
public:
    PanelRun() {
        PanelEnvironment environment;
        environment.messages = &messages;
        environment.librarySearchDirs = {QStringLiteral(NB800_LIBRARY_DIR)};
        panel = std::make_unique<CNB800ControlPanelDlg>(environment);
        panel->UseEntryDialogRunner([this](QDialog& dialog) {
            dialog.show();
            dialog.findChild<QLineEdit*>()->setText(typedName);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
            return dialog.result();
        });
        panel->OnInitDialog();
        panel->show();
    }
    ~PanelRun() {
        if (!panel->HasEnded()) {
            panel->RequestClose();
        }
    }

    bool MainPageShown() {
        return WaitFor([this] {
            return panel->State().m_unitIndex[0] == 0 && panel->State().m_startupCountdown == 0 &&
                   panel->State().m_page == 1 && !panel->Drawing().WindowSurface().Stale();
        });
    }

    void Click(int column, int xInColumn, int y) {
        const QPoint at(3 + 156 * column + xInColumn, y);
        QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, at);
    }

    ChannelRecord& Record() { return panel->State().Channel(kChannel); }
    int Column() const { return panel->State().ColumnOf(kChannel); }

    ScriptedMessages messages;
    QString typedName;
    std::unique_ptr<CNB800ControlPanelDlg> panel;
};

TEST(MainPageEndToEnd, SwitchStepAndRenameReachTheUnitAndSurviveARestart) {
    TemporarySettings settings;
    SimulatedUnit unit;
    uint16_t stepped = 0;
    {
        PanelRun run;
        ASSERT_TRUE(run.MainPageShown());
        const QJsonObject before = unit.Channel(kChannel);
        ASSERT_FALSE(before[QStringLiteral("on")].toBool());
        const int column = run.Column();

        // The on/off switch: the unit switches, and the next status read shows it.
        run.Click(column, 78, 313);
        ASSERT_TRUE(WaitFor([&] { return (run.Record().status & ChannelStatus::LedOn) != 0; }));
        EXPECT_TRUE(unit.Channel(kChannel)[QStringLiteral("on")].toBool());

        // The up arrow: one step, sent at once.
        const uint16_t current = run.Record().intensity;
        stepped = IntensityAfterUpArrow(current, run.Record().minIntensity);
        ASSERT_NE(stepped, current);
        run.Click(column, 46, 178);
        EXPECT_EQ(run.Record().intensity, stepped);
        EXPECT_EQ(unit.Channel(kChannel)[QStringLiteral("intensity")].toInt(), stepped);

        // The name field, with the name dialog answered.
        run.typedName = QStringLiteral("Violet");
        run.Click(column, 78, 55);
        EXPECT_EQ(ChannelNameText(run.Record()), QStringLiteral("Violet"));

        // Away from the main page the unit's knob changes the intensity without it being
        // stored, so the next start has to bring the stored value back.
        QTest::mouseClick(run.panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(714, 384));
        ASSERT_EQ(run.panel->State().m_page, 10);
        unit.Tool({QStringLiteral("intensity"), QString::number(kChannel), QStringLiteral("777")});
        ASSERT_TRUE(WaitFor([&] { return run.Record().intensity == 777; }));

        run.panel->RequestClose();
        EXPECT_TRUE(run.panel->HasEnded());
    }
    {
        PanelRun second;
        ASSERT_TRUE(second.MainPageShown());
        EXPECT_EQ(ChannelNameText(second.Record()), QStringLiteral("Violet"));
        EXPECT_EQ(second.Record().intensity, stepped);
        EXPECT_EQ(unit.Channel(kChannel)[QStringLiteral("intensity")].toInt(), stepped);
        EXPECT_EQ(second.panel->Sliders().Slider(second.Column())->value(), 1000 - stepped);
    }
}

}  // namespace
