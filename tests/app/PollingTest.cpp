/*
 * Drives the panel tick by tick against a simulated unit and compares the log of calls it makes,
 * in order, with lists built by small helpers. The fixture holds a panel harness; a test attaches
 * units and sets up failures before Start, then runs ticks and looks at the log, the panel's state
 * and the messages shown. The first tick finds, connects and reads a unit, and later ticks check
 * for activity and read status and intensities in turn. The rest covers retries, unplugging, a
 * second unit and the grouping switch. Since refreshes and pauses are logged too, a change in
 * their order or number breaks the exact comparisons.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "model/ChannelName.h"
#include "tests/app/PanelHarness.h"
#include "ui/CTitle.h"

namespace {

using Calls = std::vector<std::string>;

Calls Repeat(const std::string& call, int times) {
    return Calls(static_cast<size_t>(times), call);
}

// Takes its left side by value and appends to that copy, so the helpers can be chained without
// changing a list that is used again.
Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A read of the unit read: a refresh and a 50 ms pause before each attempt.
Calls Read(const std::string& call) {
    return {"UpdateData()", "pause(50)", call};
}

// One activity check for each of the ten slots: slot 0 holds device 0, and the nine free slots are
// asked about with the free mark, 255.
Calls QuietPoll() {
    return Calls{"DeviceActive(0)"} + Repeat("DeviceActive(255)", 9);
}

// What is left of a scan of device indexes up to 49. ScanRest(1) gives 49 calls, from
// DeviceActive(1) to DeviceActive(49).
Calls ScanRest(int from) {
    Calls calls;
    for (int device = from; device < 50; ++device) {
        calls.push_back("DeviceActive(" + std::to_string(device) + ")");
    }
    return calls;
}

// Unlike the reads built by Read, these follow one another with no refresh or pause between them,
// after a single activity check.
Calls TriggerAndGroupingReads() {
    return {"DeviceActive(0)",    "GetGrouping(0,1,6)", "GetGrouping(0,2,6)",
            "GetGrouping(0,3,6)", "GetGrouping(0,4,6)", "GetTTLSequencing(0,6)",
            "GetTTLTimeout(0,6)"};
}

// The harness is not started by the fixture itself, so a test can still attach units, set failures
// or change settings that the first tick will meet.
class Polling : public ::testing::Test {
protected:
    // Starts the panel with one unit attached at device index 0 and runs the first tick.
    void StartConnected() {
        h.unit.Attach(0);
        h.Start();
        h.Ticks(1);
    }
    // Calls made during the next tick.
    Calls Tick() {
        // The log grows over the whole test; clearing it first leaves just this tick's calls in
        // the result.
        h.unit.ClearCalls();
        h.Ticks(1);
        return h.unit.calls;
    }
    PanelHarness h;
};

// Where a program cannot restore its own minimised window, the window is not minimised but
// kept unmapped while the unit is read, then shown; another start meanwhile raises the title.
TEST_F(Polling, AWindowHeldUnmappedIsShownOnceTheUnitIsRead) {
    // Must be set before Start, which decides how the window waits for the unit.
    h.unmappedUntilRead = true;
    h.unit.Attach(0);
    CNB800ControlPanelDlg& panel = h.Start();
    EXPECT_FALSE(panel.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.HeldUnmapped());
    ASSERT_NE(panel.TitleWindow(), nullptr);
    EXPECT_TRUE(panel.TitleWindow()->isVisible());
    panel.BringToFront();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.TitleWindow()->isVisible());

    bool shownOnRun = false;
    // RunUntilClosed blocks in an event loop, so the tick is queued to run inside it. The
    // visibility is noted before RequestClose, because afterwards the window is gone and could no
    // longer be checked.
    QTimer::singleShot(0, &panel, [&] {
        h.Ticks(1);
        shownOnRun = panel.isVisible() && !(panel.windowState() & Qt::WindowMinimized);
        panel.RequestClose();
    });
    panel.RunUntilClosed();
    EXPECT_TRUE(shownOnRun);
    EXPECT_FALSE(panel.HeldUnmapped());
    EXPECT_FALSE(panel.TitleWindow()->isVisible());
    EXPECT_TRUE(panel.HasEnded());
}

TEST_F(Polling, UnitPresentAtStartIsConnectedReadAndShownOnTheFirstTick) {
    h.unit.Attach(0);
    CNB800ControlPanelDlg& panel = h.Start();
    EXPECT_TRUE(panel.windowState() & Qt::WindowMinimized);  // behind the title window
    ASSERT_NE(panel.TitleWindow(), nullptr);
    EXPECT_TRUE(panel.TitleWindow()->isVisible());
    // Drops the calls made while starting, so the list below covers the first tick alone.
    h.unit.ClearCalls();
    h.Ticks(1);

    // The order is the contract here: count the devices, find and connect device 0, identify it,
    // read its data, read the intensities and write six levels back, then read triggers and
    // grouping. Only then does the scan go on through indexes 1 to 49, followed by the ordinary
    // check of the ten slots in the same tick.
    const Calls expected =
        Calls{"UpdateData()", "GetNumDevicesConnected()", "DeviceActive(0)",
              "Connect(0)",   "GetUnitSerialNumber(0)",   "GetSerialIdentifier(0)"} +
        Read("GetSoftwareVersion(0)") + Read("GetGroupingEnabled(0)") + Read("GetLEDHours(0)") +
        Read("GetLEDWaveLength(0)") + Read("GetLEDType(0)") + Read("GetUnitStatus(0)") +
        Read("GetMinIntPercentage(0)") + Read("GetLEDName(0)") +
        Calls{"GetIntensityLevel(0)", "SetIntensityLevel(0,100,200,300,400,500,600)"} +
        TriggerAndGroupingReads() + ScanRest(1) + QuietPoll() + Calls{"DeviceActive(0)"};
    EXPECT_EQ(h.unit.calls, expected);

    EXPECT_EQ(panel.State().m_unitIndex[0], 0);
    EXPECT_EQ(panel.State().m_unitSerial[0], 4321);
    EXPECT_EQ(panel.State().m_unitIdent[0], 'A');
    EXPECT_EQ(panel.State().m_softwareVersion[0], (std::array<uint16_t, 3>{120, 7, 9}));
    EXPECT_EQ(panel.Unit().PreviousDeviceCount(), 1);
    EXPECT_EQ(panel.Unit().StartupCountdown(), 0);
    // The poll countdown is loaded with 10 when the unit is read and already counted down once in
    // that tick.
    EXPECT_EQ(panel.Unit().PollCountdown(), 9);
    EXPECT_FALSE(panel.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.TitleWindow()->isVisible());
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(panel.State().Channel(2).wavelength, 560);
    EXPECT_EQ(panel.State().Channel(2).minIntensity, 50);  // percent to tenths of a percent
    EXPECT_EQ(panel.State().Channel(5).hours, 16);
    EXPECT_EQ(panel.State().Channel(5).ledType, 6);
    EXPECT_EQ(panel.State().m_unitStatus[0], 0x0002);
}

TEST_F(Polling, StatusEveryTenthTickAndIntensitiesFiveTicksLater) {
    StartConnected();
    std::vector<std::string> reads;
    // Tick 1 was spent in StartConnected, so tick 2 is the first one recorded and lands at index
    // 0.
    for (int tick = 2; tick <= 31; ++tick) {
        const Calls calls = Tick();
        // Exactly one read counts; a tick that read the status twice would show as "-" and fail
        // the comparison.
        const bool status = std::count(calls.begin(), calls.end(), "GetUnitStatus(0)") == 1;
        const bool intensity = std::count(calls.begin(), calls.end(), "GetIntensityLevel(0)") == 1;
        reads.push_back(status && !intensity    ? "status"
                        : intensity && !status  ? "intensity"
                        : !status && !intensity ? "-"
                                                : "both");
    }
    std::vector<std::string> expected(30, "-");
    for (int tick : {6, 16, 26}) {
        // Shifts the tick number to its index: tick 6 is entry 4, tick 26 is entry 24.
        expected[static_cast<size_t>(tick - 2)] = "intensity";
    }
    for (int tick : {11, 21, 31}) {
        expected[static_cast<size_t>(tick - 2)] = "status";
    }
    EXPECT_EQ(reads, expected);
}

TEST_F(Polling, AQuietTickCostsARefreshACountAndTenActivityChecks) {
    StartConnected();
    // Twelve calls in all, and no reads from the unit. Anything added to the plain tick shows up
    // here.
    EXPECT_EQ(Tick(), Calls({"UpdateData()", "GetNumDevicesConnected()"}) + QuietPoll());
}

TEST_F(Polling, NoUnitAtStartClosesAfterTwoHundredTicksWithNotFoundThenTheSaveQuestion) {
    CNB800ControlPanelDlg& panel = h.Start();
    // One tick short of the limit: nothing is shown yet and the window stays minimised.
    h.Ticks(199);
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_TRUE(panel.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(h.unit.Count("UpdateData()"), 199u);
    // With no unit, each of the ten slots is free and still asked about, which makes 1990 calls
    // over 199 ticks.
    EXPECT_EQ(h.unit.Count("DeviceActive(255)"), 199u * 10);

    h.unit.ClearCalls();
    h.Ticks(1);
    // The order matters: the user is told that no unit was found before being asked about saving.
    EXPECT_EQ(h.messages.shown, (std::vector<ShownMessage>{NotFoundMessage(), SaveQuestion()}));
    EXPECT_TRUE(panel.HasEnded());
    EXPECT_FALSE(panel.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(h.unit.calls, Calls({"UpdateData()", "GetNumDevicesConnected()"}) +
                                Repeat("DeviceActive(255)", 10) + Calls{"DeviceActive(255)"});

    // The dialog is over: further ticks do nothing.
    h.unit.ClearCalls();
    h.Ticks(5);
    EXPECT_TRUE(h.unit.calls.empty());
}

// The answer is passed on even though slot 0 is free, so the save goes out with the free mark 255
// as its device.
TEST_F(Polling, NoUnitAndYesSavesForTheEmptySlot) {
    h.messages.answerToQuestions = MessageAnswer::Yes;
    h.Start();
    h.Ticks(200);
    EXPECT_EQ(h.unit.Count("SaveUserSettings(255)"), 1u);
}

// One way for connecting to go, with what it should cost. The counts include the first call: three
// failures mean four Connect calls and three pauses of 100 ms.
struct ConnectCase {
    const char* name;
    int failures;  // Connect fails this many times (-1: always)
    int connectCalls;
    int shortPauses;
    bool longPause;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const ConnectCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the table of cases to the fixture; Polling already brings the test base class, so only the
// parameter interface is added.
class Connecting : public Polling, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(Connecting, RetriesWithRefreshAndPauseThenWaitsLongerAfterMoreThanFiveRetries) {
    h.unit.Attach(0);
    h.unit.Fail("Connect", GetParam().failures);
    h.Start();
    h.Ticks(1);

    // The calls from the first Connect to the serial number read.
    const auto first = std::find(h.unit.calls.begin(), h.unit.calls.end(), "Connect(0)");
    const auto serial =
        std::find(h.unit.calls.begin(), h.unit.calls.end(), "GetUnitSerialNumber(0)");
    // Both ends must exist before the range between them is copied; with one missing, the slice
    // would not be a valid range.
    ASSERT_NE(first, h.unit.calls.end());
    ASSERT_NE(serial, h.unit.calls.end());
    const Calls connecting(first, serial);

    Calls expected{"Connect(0)"};
    // Each failed call is followed by a refresh and a pause, the last one too. With three failures
    // there are 4 - 1 = 3 rounds; when it never succeeds there are 600 - 1 + 1 = 600, one for
    // every failed call.
    const int retries = GetParam().connectCalls - 1 + (GetParam().failures < 0 ? 1 : 0);
    for (int retry = 1; retry <= retries; ++retry) {
        expected = expected + Calls{"UpdateData()", "pause(100)"};
        // The 600th round ends the attempts, so no further Connect follows it.
        if (retry < 600) {
            expected.push_back("Connect(0)");
        }
    }
    // Comes once, after the last attempt, and only when more than five retries were needed: five
    // give no long pause, six do.
    if (GetParam().longPause) {
        expected.push_back("pause(5000)");
    }
    EXPECT_EQ(connecting, expected);
    EXPECT_EQ(h.unit.Count("Connect(0)"), static_cast<size_t>(GetParam().connectCalls));
    EXPECT_EQ(h.unit.Count("pause(100)"), static_cast<size_t>(GetParam().shortPauses));
    // A connection that never succeeds is no error: the unit is read all the same.
    EXPECT_EQ(h.panel->State().m_unitIndex[0], 0);
    EXPECT_EQ(h.unit.Count("GetSoftwareVersion(0)"), 1u);
}

// Five and six retries sit on either side of the limit for the long pause, and the last case runs
// into the cap of 600 calls.
INSTANTIATE_TEST_SUITE_P(Cases, Connecting,
                         ::testing::Values(ConnectCase{"FirstTime", 0, 1, 0, false},
                                           ConnectCase{"AfterThreeRetries", 3, 4, 3, false},
                                           ConnectCase{"AfterFiveRetries", 5, 6, 5, false},
                                           ConnectCase{"AfterSixRetries", 6, 7, 6, true},
                                           ConnectCase{"Never", -1, 600, 600, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Polling, UnreadableSerialNumberFreesTheSlotAndTheNextTickScansAgain) {
    h.unit.Attach(0);
    // Ten failures use up all attempts of one tick and none of the next, so the second tick can
    // succeed.
    h.unit.Fail("GetUnitSerialNumber", 10);
    CNB800ControlPanelDlg& panel = h.Start();
    h.Ticks(1);

    // Ten attempts with a refresh between them but no pause, unlike the later reads. The
    // identifier is still asked for once after the serial number has failed.
    Calls serialAttempts{"GetUnitSerialNumber(0)"};
    for (int attempt = 1; attempt < 10; ++attempt) {
        serialAttempts = serialAttempts + Calls{"UpdateData()", "GetUnitSerialNumber(0)"};
    }
    EXPECT_EQ(h.unit.calls,
              Calls({"UpdateData()", "GetNumDevicesConnected()", "DeviceActive(0)", "Connect(0)"}) +
                  serialAttempts + Calls{"GetSerialIdentifier(0)"} +
                  Repeat("DeviceActive(255)", 10));
    EXPECT_EQ(panel.State().m_unitIndex[0], kFreeSlot);
    // The count goes back to 0, so the one device present looks like a change on the next tick and
    // is scanned for again.
    EXPECT_EQ(panel.Unit().PreviousDeviceCount(), 0);
    // One tick of the 200 has been used; a unit that could not be identified does not stop the
    // startup countdown.
    EXPECT_EQ(panel.Unit().StartupCountdown(), 199);

    h.unit.ClearCalls();
    h.Ticks(1);
    EXPECT_EQ(panel.State().m_unitIndex[0], 0);
    EXPECT_EQ(panel.Unit().PreviousDeviceCount(), 1);
    EXPECT_EQ(h.unit.Count("GetSoftwareVersion(0)"), 1u);
}

TEST_F(Polling, UnreadableIdentifierAlsoFreesTheSlot) {
    h.unit.Attach(0);
    h.unit.Fail("GetSerialIdentifier", -1);
    CNB800ControlPanelDlg& panel = h.Start();
    h.Ticks(3);
    // Three ticks with ten attempts each: the slot is freed each time and the device is tried
    // afresh.
    EXPECT_EQ(h.unit.Count("GetSerialIdentifier(0)"), 30u);
    EXPECT_EQ(h.unit.Count("GetSoftwareVersion(0)"), 0u);
    EXPECT_EQ(panel.State().m_unitIndex[0], kFreeSlot);
    EXPECT_EQ(panel.Unit().PreviousDeviceCount(), 0);
}

// A number of failed wavelength reads and the value that should be left: 560 when a read got
// through, or the 999 put there beforehand when none did.
struct ReadFailureCase {
    const char* name;
    int failures;
    uint16_t wavelength;  // of channel 2 afterwards
};
void PrintTo(const ReadFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadRetries : public Polling, public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(ReadRetries, EachReadIsTriedTwentyTimesAndAFailureKeepsTheOldValues) {
    h.unit.Attach(0);
    h.unit.Fail("GetLEDWaveLength", GetParam().failures);
    CNB800ControlPanelDlg& panel = h.Start();
    // Has to be set between Start and the first tick, since that tick reads the wavelength.
    panel.State().Channel(2).wavelength = 999;  // an old value
    h.Ticks(1);
    // One more attempt than there are failures, up to 20: one failure gives 2 attempts, 19 give
    // 20, and 20 also give 20.
    const size_t attempts = static_cast<size_t>(std::min(GetParam().failures + 1, 20));
    EXPECT_EQ(h.unit.Count("GetLEDWaveLength(0)"), attempts);
    EXPECT_EQ(panel.State().Channel(2).wavelength, GetParam().wavelength);
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(h.unit.Count("GetLEDType(0)"), 1u);  // the read goes on
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadRetries,
                         ::testing::Values(ReadFailureCase{"Once", 1, 560},
                                           ReadFailureCase{"NineteenTimes", 19, 560},
                                           ReadFailureCase{"TwentyTimes", 20, 999}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Polling, MinimumIntensityIsNotConvertedTwiceWhenALaterReadFails) {
    StartConnected();
    EXPECT_EQ(h.panel->State().Channel(0).minIntensity, 50);
    // Twenty failures use up every attempt of the next read, so the stored value is left as it
    // was. It is already in tenths; multiplying it again would turn 50 into 500.
    h.unit.Fail("GetMinIntPercentage", 20);
    h.unit.Attach(1);  // a second unit makes the panel read slot 0 again
    h.Ticks(1);
    EXPECT_EQ(h.panel->State().Channel(0).minIntensity, 50);
}

TEST_F(Polling, AMinimumAboveOneHundredPercentIsHeldAtOneHundred) {
    // The values sit around two limits. 101 percent is the first above the cap. 6553 times ten
    // still fits in 16 bits, but 6554 times ten is 65540, which would wrap to 4 and slip under a
    // cap applied after the multiplication.
    h.unit.minPercent = {100, 101, 6553, 6554, 65535, 0};
    StartConnected();
    const std::array<uint16_t, 6> expected{1000, 1000, 1000, 1000, 1000, 0};
    for (size_t channel = 0; channel < 6; ++channel) {
        EXPECT_EQ(h.panel->State().m_channels[0][channel].minIntensity, expected[channel]);
    }
}

TEST_F(Polling, DetachedUnitStopsThePollShowsNotFoundAndCloses) {
    StartConnected();
    h.unit.Detach(0);
    h.unit.ClearCalls();
    h.Ticks(1);
    // The activity check of slot 0 finds the unit gone. The other nine slots are still checked,
    // but nothing is read from the lost unit.
    EXPECT_EQ(h.unit.calls, Calls({"UpdateData()", "GetNumDevicesConnected()"}) +
                                Calls{"DeviceActive(0)"} + Repeat("DeviceActive(255)", 9));
    EXPECT_EQ(h.messages.shown, (std::vector<ShownMessage>{NotFoundMessage(), SaveQuestion()}));
    EXPECT_TRUE(h.panel->HasEnded());
    EXPECT_EQ(h.panel->State().m_unitIndex[0], kFreeSlot);
}

// Changes are noticed by comparing the device count and checking activity at a tick. Here the
// count is 1 before and after and device 0 is active again, so there is no second Connect.
TEST_F(Polling, DetachedAndAttachedAgainBetweenTwoTicksGoesUnnoticed) {
    StartConnected();
    h.unit.Detach(0);
    h.unit.Attach(0);
    h.Ticks(3);
    EXPECT_TRUE(h.messages.shown.empty());
    EXPECT_EQ(h.unit.Count("Connect(0)"), 1u);
}

TEST_F(Polling, SecondUnitIsPlacedAfterARepeatOfTheFirstAndSlotZeroIsReadAgain) {
    h.unit.groupingEnabled = 1;
    StartConnected();
    EXPECT_EQ(h.panel->State().m_groupingEnabled, 1);
    // The count rises from 1 to 2, which makes the next tick scan again from the first device.
    h.unit.Attach(1);
    h.unit.ClearCalls();
    h.Ticks(1);

    EXPECT_EQ(h.panel->State().m_unitIndex[0], 0);
    EXPECT_EQ(h.panel->State().m_unitIndex[1], 0);  // the first device again
    EXPECT_EQ(h.panel->State().m_unitIndex[2], 1);
    EXPECT_EQ(h.unit.Count("Connect(0)"), 1u);
    EXPECT_EQ(h.unit.Count("Connect(1)"), 1u);
    EXPECT_EQ(h.unit.Count("GetSoftwareVersion(0)"), 2u);  // slot 0 read once per device placed
    EXPECT_EQ(h.unit.Count("GetSoftwareVersion(1)"), 0u);
    EXPECT_EQ(h.unit.Count("GetUnitSerialNumber(1)"), 1u);
    EXPECT_EQ(h.panel->Unit().PreviousDeviceCount(), 2);
    // The unit's grouping is off while the panel runs: read again, the switch is now 0.
    EXPECT_EQ(h.panel->State().m_groupingEnabled, 0);

    h.unit.ClearCalls();
    h.panel->close();
    EXPECT_EQ(h.unit.Count("SetGroupingEnabled(0,1)"), 0u);
}

TEST_F(Polling, OtherSlotsArePolledWithTheirOwnDeviceAndSlotZeroKeepsItsRhythm) {
    StartConnected();
    h.unit.Attach(1);
    h.Ticks(1);  // slots 0, 1 and 2 are now taken; the countdown was reloaded to 10
    EXPECT_EQ(h.panel->Unit().PollCountdown(), 9);  // counted once a tick, not once a slot
    h.unit.intensity[0] = 777;                      // the knob turned at unit 0
    for (int round = 0; round < 3; ++round) {
        Calls reads;
        for (int tick = 0; tick < 10; ++tick) {
            for (const std::string& call : Tick()) {
                // Keeps the two timed reads and drops the activity checks and other calls, so a
                // round can be compared as one short list.
                if (CallName(call) == "GetUnitStatus" || CallName(call) == "GetIntensityLevel") {
                    reads.push_back(call);
                }
            }
        }
        // Slot 2 holds device 1; slots 0 and 1 both hold device 0. Every slot has its
        // intensities read five ticks after its status, every ten ticks.
        EXPECT_EQ(reads,
                  Calls({"GetIntensityLevel(0)", "GetIntensityLevel(0)", "GetIntensityLevel(1)",
                         "GetUnitStatus(0)", "GetUnitStatus(0)", "GetUnitStatus(1)"}))
            << "round " << round;
    }
    EXPECT_EQ(h.panel->State().Channel(0).intensity, 777);
}

TEST_F(Polling, GroupingOnAtConnectIsSwitchedOffAndRestoredAtClose) {
    h.unit.groupingEnabled = 1;
    h.messages.answerToQuestions = MessageAnswer::Yes;
    StartConnected();
    const Calls essential = h.unit.Essential();
    // Essential leaves out refreshes and pauses, so the neighbours of the switching call can be
    // checked directly: read, switch off, read back, then on to the LED hours.
    const auto off = std::find(essential.begin(), essential.end(), "SetGroupingEnabled(0,0)");
    // The steps to either side below need a real position in the list.
    ASSERT_NE(off, essential.end());
    EXPECT_EQ(*(off - 1), "GetGroupingEnabled(0)");
    EXPECT_EQ(*(off + 1), "GetGroupingEnabled(0)");
    EXPECT_EQ(*(off + 2), "GetLEDHours(0)");
    EXPECT_EQ(h.unit.groupingEnabled, 0);
    // The state keeps the value found at connect while the unit itself holds 0; closing relies on
    // it to know what to put back.
    EXPECT_EQ(h.panel->State().m_groupingEnabled, 1);

    h.unit.ClearCalls();
    h.panel->close();
    // The switch goes back before the save, so the settings are saved with grouping on again.
    EXPECT_EQ(h.unit.calls, Calls({"SetGroupingEnabled(0,1)", "SaveUserSettings(0)"}));
    EXPECT_EQ(h.messages.shown, (std::vector<ShownMessage>{SaveQuestion()}));
}

TEST_F(Polling, GroupingThatCannotBeClearedEndsThePanel) {
    h.unit.groupingEnabled = 1;
    // The unit accepts the switching call but stays grouped, so the read back still says 1.
    h.unit.groupingSticks = true;
    StartConnected();
    EXPECT_EQ(h.messages.shown,
              (std::vector<ShownMessage>{
                  OkMessage("Unabled to Clear Grouping! Exiting Application!", "Error"),
                  SaveQuestion()}));
    EXPECT_TRUE(h.panel->HasEnded());
    // The close handler hands the switch back; nothing is read after the panel has closed.
    EXPECT_EQ(h.unit.Essential().back(), "SetGroupingEnabled(0,1)");
    // The LED hours are the next read after the grouping check, so a count of zero shows that
    // reading stopped there.
    EXPECT_EQ(h.unit.Count("GetLEDHours(0)"), 0u);
}

TEST_F(Polling, GroupingStateUnreadableAfterSwitchingOffEndsThePanel) {
    h.unit.groupingEnabled = 1;
    // The first read succeeds and finds grouping on; the read back after switching off then fails
    // on all 20 attempts, which makes 21 calls. An unknown state is treated like a switch that
    // would not clear.
    h.unit.FailAfter("GetGroupingEnabled", 1);
    StartConnected();
    EXPECT_EQ(h.unit.Count("GetGroupingEnabled(0)"), 21u);
    EXPECT_EQ(h.unit.Count("SetGroupingEnabled(0,0)"), 1u);
    EXPECT_EQ(h.messages.shown,
              (std::vector<ShownMessage>{
                  OkMessage("Unabled to Clear Grouping! Exiting Application!", "Error"),
                  SaveQuestion()}));
    EXPECT_TRUE(h.panel->HasEnded());
}

}  // namespace
