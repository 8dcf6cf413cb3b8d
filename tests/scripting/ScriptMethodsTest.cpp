// The scripting methods: each request checked whole before anything is done, then carried out
// with the rules of the panel's own controls, sending what a click sends, storing what a click
// stores, and reporting what changed for the page shown to draw. A refused request sends,
// stores and changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "model/ChannelName.h"
#include "tests/scripting/ScriptedUnit.h"

using namespace scriptingtest;

namespace {

// Sends scripting requests to a panel state read from a recording unit, then compares the answer,
// the calls that reached the unit and what the state and settings hold. A table of cases feeds one
// shared test body: a case may change the state or the unit after the read, makes one call, names
// the expected error or commands and may add a check of its own. The plain tests after it compare
// whole answers, the report for the page and the refusals once the panel closes. Channels count
// from 0 and intensities are held in tenths of a percent.
struct MethodCase {
    const char* name;
    // Runs after the read, because reading initialises the state again and would wipe the change.
    // It is called without a test for null, so a case with no setup passes Nothing; an empty
    // std::function would throw.
    std::function<void(ScriptedUnit&)> prepare;
    const char* method;
    const char* params;
    int error;                          // 0: answered with a result
    // Compared whole and in order with what Commands() returns, which leaves out the DeviceActive
    // checks. An extra, missing or misplaced call fails the case, and an empty list demands that
    // none is found.
    std::vector<std::string> commands;  // sent to the unit, in order
    // May be null when the answer and the commands already say enough.
    std::function<void(ScriptedUnit&)> check;
};

// gtest finds this overload by argument type and prints the case's name in a failure instead of
// the bytes of the struct.
void PrintTo(const MethodCase& c, std::ostream* out) {
    *out << c.name;
}

void Nothing(ScriptedUnit&) {}

// Adds the flag with OR so that the bits for a present and available module stay set. Assigning it
// would clear them, and a refusal could then come from availability instead of the alarm.
void Alarm(ScriptedUnit& s) {
    s.state.Channel(1).status |= ChannelStatus::OverTemperature;
}

// An intensity call carries the unit's 0 and then all six channels, so the five that were not
// asked for must keep 100 to 600. In TurnONLEDs a 1 marks a channel to light, while in TurnOFFLEDs
// a 0 marks one to darken: for 740 nm, channel 4, the six flags are 0,0,0,0,1,0 when switching on
// and 1,1,1,1,0,1 when switching off.
const MethodCase kCases[] = {
    // ---- led.set: intensity ----
    {"IntensityByWavelength",
     Nothing,
     "led.set",
     R"({"led":"470","intensity":25.0})",
     0,
     {"SetIntensityLevel(0,100,250,300,400,500,600)"},
     [](ScriptedUnit& s) {
         // 25.0 % becomes 250 tenths, the same number the command carries in the place of channel
         // 1.
         EXPECT_EQ(s.state.Channel(1).intensity, 250);
         // The settings key is built from the wavelength, 470, and not from the channel number.
         EXPECT_EQ(TemporarySettings::Stored("Intensities/Intensity470"), 250);
     }},
    {"IntensityInTenths",
     Nothing,
     "led.set",
     R"({"led":2,"intensity":12.7})",
     0,
     {"SetIntensityLevel(0,100,200,127,400,500,600)"},
     nullptr},
    {"IntensityOff",
     Nothing,
     "led.set",
     R"({"led":"560nm","intensity":0})",
     0,
     {"SetIntensityLevel(0,100,200,0,400,500,600)"},
     nullptr},
    {"IntensityFull",
     Nothing,
     "led.set",
     R"({"led":5,"intensity":100})",
     0,
     {"SetIntensityLevel(0,100,200,300,400,500,1000)"},
     nullptr},
    {"IntensityWithTwoDecimals",
     Nothing,
     "led.set",
     R"({"led":1,"intensity":12.75})",
     control::kInvalidParams,
     {},
     nullptr},
    {"IntensityBelowTheLowest",
     Nothing,
     "led.set",
     R"({"led":1,"intensity":4.9})",
     control::kOutOfRange,
     {},
     nullptr},
    {"IntensityAboveFull",
     Nothing,
     "led.set",
     R"({"led":1,"intensity":100.1})",
     control::kOutOfRange,
     {},
     nullptr},
    {"IntensityNegative",
     Nothing,
     "led.set",
     R"({"led":1,"intensity":-5})",
     control::kOutOfRange,
     {},
     nullptr},
    {"IntensityAsText",
     Nothing,
     "led.set",
     R"({"led":1,"intensity":"25"})",
     control::kInvalidParams,
     {},
     nullptr},
    // ---- led.set: switching, with the switch's refusals ----
    {"SwitchOn",
     Nothing,
     "led.set",
     R"({"led":"740","on":true})",
     0,
     {"TurnONLEDs(0,0,0,0,0,1,0)"},
     nullptr},
    {"SwitchOff",
     Nothing,
     "led.set",
     R"({"led":"740","on":false})",
     0,
     {"TurnOFFLEDs(0,1,1,1,1,0,1)"},
     nullptr},
    {"SwitchRefusedForAnAlarm",
     Alarm,
     "led.set",
     R"({"led":1,"on":true})",
     control::kAlarmActive,
     {},
     [](ScriptedUnit& s) {
         // No notice, and unlike a click the refusal leaves the channel's status as it was.
         EXPECT_EQ(s.state.Channel(1).status, 0x60 | ChannelStatus::OverTemperature);
     }},
    {"SwitchRefusedWithoutLightGuide",
     [](ScriptedUnit& s) { s.state.m_unitStatus[0] = 0; },
     "led.set",
     R"({"led":1,"on":false})",
     control::kLightGuideNotInserted,
     {},
     nullptr},
    {"SwitchRefusedUnderTriggerControl",
     [](ScriptedUnit& s) { s.state.Channel(1).triggerFlag = 1; },
     "led.set",
     R"({"led":1,"on":true})",
     control::kUnderTriggerControl,
     {},
     nullptr},
    {"SwitchOfTriggerFlagTwoAllowed",
     [](ScriptedUnit& s) { s.state.Channel(1).triggerFlag = 2; },
     "led.set",
     R"({"led":1,"on":true})",
     0,
     {"TurnONLEDs(0,0,1,0,0,0,0)"},
     nullptr},
    {"UnavailableLed",
     [](ScriptedUnit& s) { s.state.Channel(3).status = ChannelStatus::ModulePresent; },
     "led.set",
     R"({"led":3,"intensity":50})",
     control::kNotAvailable,
     {},
     nullptr},
    // ---- led.set: names ----
    {"Rename",
     Nothing,
     "led.set",
     R"({"led":"850 nm","name":"Cy7 ém"})",
     0,
     {},
     [](ScriptedUnit& s) {
         // The name has seven characters and a letter beyond ASCII that Latin-1 still holds, so it
         // passes where nine characters or a euro sign are refused. Renaming sends nothing, which
         // leaves the state and the settings as the places to look.
         EXPECT_EQ(ChannelNameText(s.state.Channel(5)), QStringLiteral("Cy7 ém"));
         EXPECT_EQ(TemporarySettings::Stored("Names/Name850"), QStringLiteral("Cy7 ém"));
     }},
    {"NameTooLong",
     Nothing,
     "led.set",
     R"({"led":5,"name":"123456789"})",
     control::kOutOfRange,
     {},
     nullptr},
    {"NameOutsideLatin1",
     Nothing,
     "led.set",
     R"({"led":5,"name":"5€"})",
     control::kOutOfRange,
     {},
     nullptr},
    {"NameWithAControlCharacter",
     Nothing,
     "led.set",
     R"({"led":5,"name":"a\nb"})",
     control::kOutOfRange,
     {},
     nullptr},
    // ---- led.set: whole requests ----
    {"AllThreeInOrder",
     Nothing,
     "led.set",
     R"({"led":"470","name":"GFP","intensity":30.5,"on":true})",
     0,
     {"SetIntensityLevel(0,100,305,300,400,500,600)", "TurnONLEDs(0,0,1,0,0,0,0)"},
     [](ScriptedUnit& s) {
         // The rename has no command of its own, so its effect is checked here. The command list
         // fixes the rest of the order: the new intensity, 305, goes out before the LED is
         // switched on, so it does not light at the old level first.
         EXPECT_EQ(ChannelNameText(s.state.Channel(1)), QStringLiteral("GFP"));
     }},
    {"ARefusalChangesNothingElse",
     Alarm,
     "led.set",
     R"({"led":1,"name":"GFP","intensity":30.5,"on":true})",
     control::kAlarmActive,
     {},
     [](ScriptedUnit& s) {
         // The alarm bars the switching, and the intensity and name in the same request must be
         // held back with it: 200 stays instead of 305. A method that applied each member as it
         // was checked would fail here.
         EXPECT_EQ(s.state.Channel(1).intensity, 200);
         EXPECT_EQ(ChannelNameText(s.state.Channel(1)), QString());
         // The key was not written before this case, so an invalid QVariant shows that the refused
         // request stored nothing.
         EXPECT_FALSE(TemporarySettings::Stored("Intensities/Intensity470").isValid());
     }},
    {"NoUnitActive",
     [](ScriptedUnit& s) { s.unit.Detach(0); },
     "led.set",
     R"({"led":1,"intensity":30})",
     control::kNoUnitActive,
     {},
     [](ScriptedUnit& s) { EXPECT_EQ(s.state.Channel(1).intensity, 200); }},
    {"NothingToSet", Nothing, "led.set", R"({"led":1})", control::kInvalidParams, {}, nullptr},
    {"NoLed", Nothing, "led.set", R"({"intensity":30})", control::kInvalidParams, {}, nullptr},
    {"UnknownMember",
     Nothing,
     "led.set",
     R"({"led":1,"intensity":30,"colour":"blue"})",
     control::kInvalidParams,
     {},
     nullptr},
    // ---- leds.switch ----
    {"SwitchSeveralTogether",
     Nothing,
     "leds.switch",
     R"({"on":["470",3],"off":["385nm",5]})",
     0,
     {"TurnONLEDs(0,0,1,0,1,0,0)", "TurnOFFLEDs(0,0,1,1,1,1,0)"},
     [](ScriptedUnit& s) {
         // Counted on the unit itself because Commands() drops the DeviceActive calls. The read
         // cleared the earlier calls, so the count covers this request alone.
         EXPECT_EQ(s.unit.Count("DeviceActive(0)"), 3u);  // the check, then one per call
     }},
    {"SwitchOnlyOn",
     Nothing,
     "leds.switch",
     R"({"on":[0,1,2,3,4,5]})",
     0,
     {"TurnONLEDs(0,1,1,1,1,1,1)"},
     nullptr},
    {"SwitchTheSameLedTwice",
     Nothing,
     "leds.switch",
     R"({"on":[1],"off":["470"]})",
     control::kInvalidParams,
     {},
     nullptr},
    {"OneRefusalRefusesAll",
     Alarm,
     "leds.switch",
     R"({"on":[0,2],"off":[1]})",
     control::kAlarmActive,
     {},
     nullptr},
    {"SwitchNothingNamed",
     Nothing,
     "leds.switch",
     R"({"up":[1]})",
     control::kInvalidParams,
     {},
     nullptr},
    // ---- trigger tables ----
    {"SequenceRecorded",
     Nothing,
     "trigger.set",
     R"({"sequence":[1,2,0,0,6,0]})",
     0,
     {"SetTTLSequencing(0,6)[1,2,0,0,6,0]"},
     [](ScriptedUnit& s) {
         // The number in the key is the position counted from 0: the fifth entry of the sequence
         // is 6 and goes to Delay4.
         EXPECT_EQ(TemporarySettings::Stored("TriggerData/Delay4"), 6);
         // Stops the check when nothing was reported, since back() on an empty vector is
         // undefined.
         ASSERT_FALSE(s.host.reported.empty());
         EXPECT_TRUE(s.host.reported.back().triggerTables);
     }},
    {"SequenceAboveSix",
     Nothing,
     "trigger.set",
     R"({"sequence":[1,2,0,0,7,0]})",
     control::kOutOfRange,
     {},
     nullptr},
    {"SequenceOfFive",
     Nothing,
     "trigger.set",
     R"({"sequence":[1,2,0,0,6]})",
     control::kInvalidParams,
     {},
     nullptr},
    {"TimeoutsSent",
     Nothing,
     "trigger.set",
     R"({"timeouts":[0,5,65535,10,0,0]})",
     0,
     {"SetTTLTimeout(0,6)[0,5,65535,10,0,0]"},
     nullptr},
    {"TimeoutOfThreeMinutes",
     Nothing,
     "trigger.set",
     R"({"timeouts":[0,3,0,0,0,0]})",
     control::kOutOfRange,
     {},
     nullptr},
    {"TimeoutSwitchedOffOnOldFirmware",
     [](ScriptedUnit& s) {
         // Puts the unit on the refusing side of the firmware limit; the case below sends the same
         // request with the version the unit reports and gets it through.
         s.state.m_softwareVersion[0][0] = 119;
         // A running timeout makes the 0 in the request a real switching off. The refusal depends
         // on that change: with firmware 110, zeros for channels whose timeout is already off are
         // sent.
         s.state.m_ttlTimeout[2] = 30;
     },
     "trigger.set",
     R"({"timeouts":[0,0,0,0,0,0]})",
     control::kFirmwareRefuses,
     {},
     nullptr},
    {"TimeoutSwitchedOffOnNewFirmware",
     [](ScriptedUnit& s) { s.state.m_ttlTimeout[2] = 30; },
     "trigger.set",
     R"({"timeouts":[0,0,0,0,0,0]})",
     0,
     {"SetTTLTimeout(0,6)[0,0,0,0,0,0]"},
     nullptr},
    {"TimeoutLeftOffOnOldFirmware",
     [](ScriptedUnit& s) { s.state.m_softwareVersion[0][0] = 110; },
     "trigger.set",
     R"({"timeouts":[0,0,7,0,0,0]})",
     0,
     {"SetTTLTimeout(0,6)[0,0,7,0,0,0]"},
     nullptr},
    {"TriggerReadAfresh",
     [](ScriptedUnit& s) { s.unit.ttlSequence = {0, 0, 1, 0, 0, 0}; },
     "trigger.get",
     "{}",
     0,
     {"GetGrouping(0,1,6)", "GetGrouping(0,2,6)", "GetGrouping(0,3,6)", "GetGrouping(0,4,6)",
      "GetTTLSequencing(0,6)", "GetTTLTimeout(0,6)"},
     [](ScriptedUnit& s) { EXPECT_EQ(s.state.m_ttlSequence[2], 1); }},
    // ---- grouping ----
    {"GroupsSent",
     Nothing,
     "grouping.set",
     R"({"groups":[[0,1],[],[5],[]]})",
     0,
     {"SetGrouping(0,1,4)[1,2,0,0,0,0]", "SetGrouping(0,2,4)[0,0,0,0,0,0]",
      "SetGrouping(0,3,4)[6,0,0,0,0,0]", "SetGrouping(0,4,4)[0,0,0,0,0,0]"},
     [](ScriptedUnit& s) { EXPECT_EQ(s.state.m_channelGroup[5], 3); }},
    {"ChannelInTwoGroups",
     Nothing,
     "grouping.set",
     R"({"groups":[[0,1],[1],[],[]]})",
     control::kInvalidParams,
     {},
     nullptr},
    {"FiveGroups",
     Nothing,
     "grouping.set",
     R"({"groups":[[0],[1],[2],[3],[4]]})",
     control::kInvalidParams,
     {},
     nullptr},
    {"SwitchNeedsNoUnitAndSendsNothing",
     [](ScriptedUnit& s) { s.unit.Detach(0); },
     "grouping.set",
     R"({"enabled":true})",
     0,
     {},
     [](ScriptedUnit& s) { EXPECT_EQ(s.state.m_groupingEnabled, 1); }},
    {"GroupsNeedAUnit",
     [](ScriptedUnit& s) { s.unit.Detach(0); },
     "grouping.set",
     R"({"groups":[[0],[],[],[]],"enabled":true})",
     control::kNoUnitActive,
     {},
     [](ScriptedUnit& s) { EXPECT_EQ(s.state.m_groupingEnabled, 0); }},
    // ---- the rest ----
    {"UnknownMethod", Nothing, "led.blink", "{}", control::kMethodNotFound, {}, nullptr},
    {"StatusTakesNoParameters",
     Nothing,
     "unit.status",
     R"({"verbose":true})",
     control::kInvalidParams,
     {},
     nullptr},
};

class Methods : public testing::TestWithParam<MethodCase> {};

// Each case builds its own ScriptedUnit, so no state, settings or recorded calls pass from one
// case to the next. The order is fixed: read, prepare, copy the channels, call, compare.
TEST_P(Methods, CarryOutOrRefuseWhole) {
    const MethodCase& c = GetParam();
    ScriptedUnit s;
    s.Read();
    c.prepare(s);
    // Copied after the preparation, so that the change a case makes itself, such as an alarm, does
    // not count as one made by the request.
    const ChannelSet before = s.state.m_channels[0];

    const control::Answer answer = s.Call(c.method, c.params);

    const control::Error* error = ErrorOf(answer);
    // Code 0 stands for an answer with a result, which is why a case that expects success gives 0.
    EXPECT_EQ(error != nullptr ? error->code : 0, c.error)
        << (error != nullptr ? error->message.toStdString() : std::string());
    // Compared for refusals too; their lists are empty, so a request that was sent in part before
    // being refused fails here.
    EXPECT_EQ(s.Commands(), c.commands);
    if (error != nullptr) {
        EXPECT_FALSE(error->message.isEmpty());
        // Comparing the bytes of the whole channel set also catches changes to fields that no case
        // names. The trigger tables and the grouping are held outside it, so a refusal that must
        // leave those alone needs its own check, as GroupsNeedAUnit has.
        EXPECT_EQ(std::memcmp(&before, &s.state.m_channels[0], sizeof before), 0);
    }
    if (c.check) {
        c.check(s);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRule, Methods, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MethodCase>& param) {
                             // gtest needs these names to be unique and made of letters, digits or
                             // underscores, so a new case in the table must keep to that.
                             return param.param.name;
                         });

// Channels 0 and 1 have their wavelengths swapped, so the order of the columns, by rising
// wavelength, differs from the order of the channels. Column 0 therefore shows channel 1 with 385
// nm.
TEST(MethodAnswers, DescribeNamesTheUnitAndItsLedsInColumnOrder) {
    ScriptedUnit s;
    // These tables are indexed by channel and set before the read, which carries them into the
    // state. The first LED answered must thus show 8 hours and a lowest intensity of 1 %, the
    // entries of channel 1.
    s.unit.wavelength = {470, 385, 560, 630, 740, 850};
    s.unit.hours = {7, 8, 9, 10, 11, 12};
    s.unit.minPercent = {5, 1, 5, 5, 5, 5};
    s.Read();
    // Set after the read, since reading initialises the state. It belongs to channel 0 and so must
    // turn up in the second entry of the answer.
    SetChannelName(s.state.Channel(0), QStringLiteral("GFP"));

    const QJsonObject unit = ResultOf(s.Call("unit.describe"));
    EXPECT_EQ(unit["serial"].toString(), QStringLiteral("NB800-04321"));
    EXPECT_EQ(unit["model"].toString(), QStringLiteral("NB800"));
    EXPECT_EQ(unit["firmware"], QStringLiteral("1.2.0"));
    EXPECT_EQ(unit["panelVersion"], QStringLiteral("1.0.0.1"));
    const QJsonArray leds = unit["leds"].toArray();
    ASSERT_EQ(leds.size(), 6);
    // Compares the whole object, so a member added to or dropped from the answer fails the test as
    // well as a wrong value.
    EXPECT_EQ(leds[0].toObject(), (QJsonObject{{"channel", 1},
                                               {"column", 0},
                                               {"wavelength", 385},
                                               {"name", ""},
                                               {"present", true},
                                               {"available", true},
                                               {"lowestIntensity", 1.0},
                                               {"hours", 8}}));
    EXPECT_EQ(leds[1].toObject()["channel"], 0);
    EXPECT_EQ(leds[1].toObject()["name"], QStringLiteral("GFP"));
    EXPECT_EQ(leds[1].toObject()["lowestIntensity"], 5.0);
}

// Flags of the unit and of channel 2 arrive through the read, while the trigger flag and the
// intensity are written to the state afterwards. The answer has to bring both sources together.
TEST(MethodAnswers, StatusSaysWhatTheUnitDoes) {
    ScriptedUnit s;
    s.unit.status[2] =
        0x60 | ChannelStatus::LedOn | ChannelStatus::NvmError | ChannelStatus::OverTemperature;
    s.unit.unitStatus = UnitStatus::LightGuide | UnitStatus::KnobLocked | UnitStatus::Alarm;
    s.Read();
    s.state.Channel(4).triggerFlag = 2;
    s.state.Channel(2).intensity = 127;

    const QJsonObject status = ResultOf(s.Call("unit.status"));
    EXPECT_EQ(status["lightGuide"], true);
    EXPECT_EQ(status["knobLocked"], true);
    EXPECT_EQ(status["alarm"], true);
    // The unit's own flags set above name no lit LED, and the answer follows them even though
    // channel 2 reports itself as on.
    EXPECT_EQ(status["ledOn"], false);
    const QJsonArray leds = status["leds"].toArray();
    // The wavelengths rise with the channel number here, so index 2 is channel 2. Its 127 tenths
    // are answered as 12.7, and its two alarm bits as a list of words.
    EXPECT_EQ(leds[2].toObject(), (QJsonObject{{"channel", 2},
                                               {"wavelength", 560},
                                               {"name", ""},
                                               {"present", true},
                                               {"on", true},
                                               {"intensity", 12.7},
                                               {"alarms", QJsonArray{"nvm", "temperature"}},
                                               {"triggered", false}}));
    // A trigger flag of 2 counts as triggered in the answer, although the table above shows that
    // it does not bar switching the LED by script.
    EXPECT_EQ(leds[4].toObject()["triggered"], true);
}

// One request must give both an answer holding the LED's new values and a single report that marks
// the intensity of channel 3 for drawing.
TEST(MethodAnswers, ASetLedAnswersTheLedAndHasThePageDrawIt) {
    ScriptedUnit s;
    s.Read();
    const QJsonObject led = ResultOf(s.Call("led.set", R"({"led":"630","intensity":42.5})"));
    EXPECT_EQ(led["channel"], 3);
    EXPECT_EQ(led["intensity"], 42.5);
    // The read cleared earlier reports, so one entry is what this request caused. The assertion
    // also guards the index below.
    ASSERT_EQ(s.host.reported.size(), 1u);
    EXPECT_TRUE(s.host.reported[0].channels[3].intensity);
}

TEST(MethodAnswers, GroupingTablesAsFourLists) {
    ScriptedUnit s;
    s.Read();
    // Each entry is the group of that channel, 1 to 4, with 0 for none. Channel 5 is in group 1,
    // channels 0 and 2 in group 2, channel 3 in group 4; group 3 comes out as an empty list, and
    // channels 1 and 4 appear nowhere.
    s.state.m_channelGroup = {2, 0, 2, 4, 0, 1};
    s.state.m_groupingEnabled = 1;
    EXPECT_EQ(ResultOf(s.Call("grouping.get")),
              (QJsonObject{{"groups", QJsonArray{QJsonArray{5}, QJsonArray{0, 2}, QJsonArray{},
                                                 QJsonArray{3}}},
                           {"enabled", true}}));
}

// The answer and the mark on the connection are checked separately, because a method could say it
// subscribed without telling the peer.
TEST(MethodAnswers, SubscribingMarksTheConnection) {
    ScriptedUnit s;
    s.Read();
    EXPECT_EQ(ResultOf(s.Call("events.subscribe"))["subscribed"], true);
    EXPECT_TRUE(s.peer.subscribed);
    EXPECT_EQ(ResultOf(s.Call("events.unsubscribe"))["subscribed"], false);
    EXPECT_FALSE(s.peer.subscribed);
}

TEST(MethodAnswers, EverythingIsRefusedOnceThePanelCloses) {
    ScriptedUnit s;
    s.Read();
    s.methods.RefuseFromNowOn();
    // Closing must be tested before anything else: the unknown method gets the closing error and
    // not the one for a missing method, and unit.status gets it in spite of parameters it does not
    // take.
    for (const char* method : {"unit.status", "led.set", "no.such"}) {
        const control::Answer answer = s.Call(method, R"({"led":1,"on":true})");
        const control::Error* error = ErrorOf(answer);
        // An assertion, because the pointer is read on the next line.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, control::kPanelClosing);
    }
    // The led.set request would have lit channel 1 on an open panel, so an empty list shows it was
    // stopped before the unit.
    EXPECT_TRUE(s.Commands().empty());
}

}  // namespace
