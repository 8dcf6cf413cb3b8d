/*
 * Takes the panel through its life against a recording unit and scripted message boxes:
 * initialisation, the poll, closing, a termination request and a settings file that cannot be
 * written. Hooks and answers go into PanelHarness before Start(), which runs the initialisation;
 * Ticks() then runs poll ticks by hand, while tests of the real timer wait in the event loop.
 * Expectations mainly read the unit's list of calls and the list of messages shown. Two tests
 * build the environment themselves, one for a failed binding and one for the program's own pauses.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/app/PanelHarness.h"
#include "ui/SkinFonts.h"

namespace {

using Calls = std::vector<std::string>;

TEST(PanelWindow, IsOneFixedWindowWithTheProductCaption) {
    PanelHarness h;
    CNB800ControlPanelDlg& panel = h.Start();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Vyrel NIMBO/NB800 Control Panel"));
    EXPECT_EQ(panel.minimumSize(), QSize(955, 424));
    EXPECT_EQ(panel.maximumSize(), QSize(955, 424));
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(panel.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(panel.windowIcon().isNull());
}

TEST(PanelStart, InitialisationBindsGivesTheStateItsValuesAndStartsMinimised) {
    PanelHarness h;
    CNB800ControlPanelDlg& panel = h.Start();
    EXPECT_TRUE(panel.Unit().Bound());
    EXPECT_EQ(panel.State().m_page, PageId::Main());
    EXPECT_EQ(panel.State().m_pressedHit, 0);
    // The slot is still free because connecting a unit is the work of a tick, and none has run.
    // The countdown below is untouched at 200 for the same reason.
    EXPECT_EQ(panel.State().m_unitIndex[0], kFreeSlot);
    EXPECT_EQ(panel.State().Channel(3).intensity, 1000);
    EXPECT_EQ(panel.Unit().StartupCountdown(), 200);
    EXPECT_TRUE(panel.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(panel.HasEnded());
    EXPECT_TRUE(h.unit.calls.empty());  // nothing is asked of the library before the first tick
}

TEST(PanelStart, ThePollRunsEveryFiftyMillisecondsFromTheEventLoop) {
    PanelHarness h;
    h.Start();
    // There is no Ticks() here: qWaitFor runs the event loop, so the calls can only come from the
    // timer. Two of them show that it repeats, and 5000 ms leave room for a hundred periods.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.unit.Count("UpdateData()") >= 2; }, 5000));
}

struct CloseCase {
    const char* name;
    uint8_t grouping;
    MessageAnswer answer;
    // The whole list in its order, so grouping has to be handed back before the save.
    std::vector<std::string> calls;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, HandsTheGroupingSwitchBackThenAsksAboutSaving) {
    PanelHarness h;
    h.unit.Attach(0);
    h.messages.answerToQuestions = GetParam().answer;
    h.Start();
    // The tick connects unit 0, so the calls made by closing carry index 0. What the tick itself
    // recorded is thrown away below, leaving only the calls of close().
    h.Ticks(1);
    h.panel->State().m_groupingEnabled = GetParam().grouping;
    h.unit.ClearCalls();
    h.messages.shown.clear();

    h.panel->close();

    EXPECT_EQ(h.unit.calls, GetParam().calls);
    EXPECT_EQ(h.messages.shown, (std::vector<ShownMessage>{SaveQuestion()}));
    EXPECT_TRUE(h.panel->HasEnded());
    EXPECT_FALSE(h.panel->isVisible());
    EXPECT_EQ(h.panel->result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Closing,
    ::testing::Values(CloseCase{"GroupingOffYes", 0, MessageAnswer::Yes, {"SaveUserSettings(0)"}},
                      CloseCase{"GroupingOffNo", 0, MessageAnswer::No, {}},
                      CloseCase{"GroupingOnYes",
                                1,
                                MessageAnswer::Yes,
                                {"SetGroupingEnabled(0,1)", "SaveUserSettings(0)"}},
                      CloseCase{"GroupingOnNo", 1, MessageAnswer::No, {"SetGroupingEnabled(0,1)"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A termination request (a logout, `kill`) leaves the unit as closing does, without the question
// nobody is there to answer: grouping handed back, nothing saved in the unit.
TEST(TerminationRequest, HandsTheGroupingSwitchBackWithoutAskingAndStopsThePoll) {
    for (const uint8_t grouping : {uint8_t{0}, uint8_t{1}}) {
        PanelHarness h;
        h.unit.Attach(0);
        h.Start();
        h.Ticks(1);
        h.panel->State().m_groupingEnabled = grouping;
        h.unit.ClearCalls();
        h.messages.shown.clear();

        h.panel->PutInOrderBeforeTermination();
        QTest::qWait(200);  // four periods of the poll, which no longer ticks

        // A tick during the wait would have added its reads to the list, so the exact match also
        // proves that the poll has stopped.
        EXPECT_EQ(h.unit.calls, grouping != 0 ? std::vector<std::string>{"SetGroupingEnabled(0,1)"}
                                              : std::vector<std::string>{})
            << int{grouping};
        EXPECT_TRUE(h.messages.shown.empty());
    }
}

TEST(Closing, EscapeGoesThroughTheCloseHandler) {
    PanelHarness h;
    h.messages.answerToQuestions = MessageAnswer::Yes;
    h.Start();
    QTest::keyClick(h.panel.get(), Qt::Key_Escape);
    EXPECT_EQ(h.messages.shown, (std::vector<ShownMessage>{SaveQuestion()}));
    // No tick has run, so slot 0 is still free and the save goes out with 255 in place of a unit
    // index.
    EXPECT_EQ(h.unit.calls, Calls{"SaveUserSettings(255)"});
    EXPECT_TRUE(h.panel->HasEnded());
}

TEST(Closing, ASecondCloseRequestAsksNothingMore) {
    PanelHarness h;
    h.Start();
    h.panel->close();
    h.panel->close();
    QTest::keyClick(h.panel.get(), Qt::Key_Escape);
    // Three requests and one question: once the panel has ended, neither another close() nor
    // Escape asks again.
    EXPECT_EQ(h.messages.shown.size(), 1u);
}

TEST(Closing, ACloseRequestDuringAPauseWaitsUntilTheUnitHasBeenRead) {
    PanelHarness h;
    h.unit.Attach(0);
    h.messages.answerToQuestions = MessageAnswer::Yes;
    bool closeAsked = false;
    h.onPause = [&](int) {
        if (!closeAsked) {
            closeAsked = true;
            h.panel->close();  // e.g. the window's close box while the poll waits
        }
    };
    h.Start();
    h.Ticks(1);
    const Calls essential = h.unit.Essential();
    ASSERT_GE(essential.size(), 2u);
    // The whole read ran before the close handler talked to the unit.
    EXPECT_EQ(h.unit.Count("GetTTLTimeout(0,6)"), 1u);
    // The close waits for the tick to finish its read, so the save comes last instead of landing
    // in the middle of it.
    EXPECT_EQ(essential.back(), "SaveUserSettings(0)");
    EXPECT_EQ(h.messages.shown, (std::vector<ShownMessage>{SaveQuestion()}));
    EXPECT_TRUE(h.panel->HasEnded());
}

TEST(Closing, AFailedBindingClosesBeforeTheWindowIsEverShown) {
    TemporarySettings settings;
    ScriptedMessages messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.librarySearchDirs = {QStringLiteral("/nonexistent/folder")};
    CNB800ControlPanelDlg panel(environment);
    panel.OnInitDialog();
    EXPECT_TRUE(panel.HasEnded());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.Unit().Bound());
    // The load failure is the only message: a panel that could not bind its library does not ask
    // about saving.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("NB800.DLL Module load failure"));
}

}  // namespace

namespace {

// The program's own pause: a wait that runs the event loop, so the window keeps painting
// during a long connect while no other tick starts.
TEST(PollPauses, KeepTheEventLoopRunningWithoutStartingAnotherTick) {
    TemporarySettings settings;
    RecordingUnit unit;
    ScriptedMessages messages;
    unit.Attach(0);
    // Three attempts fail and the fourth succeeds, which gives the four Connect calls below. The
    // pauses between the attempts are where the event loop gets to run.
    unit.Fail("Connect", 3);
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.preparedLibrary = unit.Library();
    CNB800ControlPanelDlg panel(environment);
    panel.OnInitDialog();  // the 50 ms timer is running from here

    int eventsDuringTheTick = 0;
    QTimer events;
    QObject::connect(&events, &QTimer::timeout, [&] { ++eventsDuringTheTick; });
    events.start(10);
    panel.OnTimer();
    events.stop();

    // At least six events 10 ms apart mean that the loop ran for some 60 ms inside the tick. The
    // 50 ms poll timer fell due in that time too, yet the unit was asked for its devices only
    // once.
    EXPECT_GT(eventsDuringTheTick, 5);
    EXPECT_EQ(unit.Count("GetNumDevicesConnected()"), 1u);  // no tick inside the tick
    EXPECT_EQ(unit.Count("Connect(0)"), 4u);
    EXPECT_EQ(panel.State().m_unitIndex[0], 0);
}

TEST(PollPauses, ATickCalledDuringAPauseDoesNothing) {
    PanelHarness h;
    h.unit.Attach(0);
    int nested = 0;
    h.onPause = [&](int) {
        // Only the first pause calls OnTimer(). If a nested tick did run, its own pauses would not
        // nest any deeper.
        if (nested++ == 0) {
            h.panel->OnTimer();
        }
    };
    h.Start();
    h.Ticks(1);
    EXPECT_EQ(h.unit.Count("GetNumDevicesConnected()"), 1u);
    EXPECT_EQ(h.unit.Count("Connect(0)"), 1u);
}

}  // namespace

TEST(Settings, AFileThatCannotBeWrittenIsReportedOnceAndThePanelRunsOn) {
    PanelHarness h;
    // Linux lets no one create a folder under /proc, so the write fails whatever rights the test
    // runs with.
    h.settingsFile = QStringLiteral("/proc/self/nb800-settings/NB800ControlPanel.conf");
    h.unit.Attach(0);
    h.Start();
    h.Ticks(1);
    for (int click = 0; click < 3; ++click) {
        h.panel->Dispatcher().OnLButtonDown(49, 178);  // column 0's up arrow
        h.panel->Dispatcher().OnLButtonUp();
        // Delivers queued calls but neither timers nor input. A report put off to the event loop
        // thus comes up after each click, while no poll tick gets in between.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(h.messages.shown[0].text.startsWith(QStringLiteral("Unable to save settings!\n")));
    EXPECT_TRUE(h.messages.shown[0].text.contains(h.settingsFile));
    // Three steps of 5 lead from 100 to 115, so the clicks went on working after the first write
    // had failed.
    EXPECT_EQ(h.unit.Count("SetIntensityLevel(0,115,200,300,400,500,600)"), 1u);
    EXPECT_FALSE(h.panel->HasEnded());
}

TEST(PanelStart, NoTickRunsBeforeInitialisationIsOver) {
    // Font data that cannot be registered makes initialisation show a message after the timer
    // has started; the user takes a while to close it.
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.otf"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    const QString previousFont = EmbeddedFontPath();

    PanelHarness h;
    h.unit.Attach(0);
    h.beforeInit = [&] { SetEmbeddedFontPath(garbage); };
    std::vector<std::string> callsWhileShown;
    // Runs while the message is up. The calls are noted after the wait, so a tick started by the
    // timer in that time would show in the copy.
    h.messages.onShow = [&](const ShownMessage&) {
        QTest::qWait(200);  // four periods of the poll timer
        callsWhileShown = h.unit.calls;
    };
    h.Start();
    // Put back ahead of the assertions, one of which can leave the test early, because the path is
    // shared by the whole program.
    SetEmbeddedFontPath(previousFont);
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].text, QStringLiteral("Unable to load Font!"));
    EXPECT_TRUE(callsWhileShown.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.unit.Count("Connect(0)") == 1; }, 5000));
}
