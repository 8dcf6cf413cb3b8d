/*
 * Answers control requests by name: Handle finds the method in a table, calls it with the wrapped
 * parameters and turns a thrown Refused into the error answer. The methods that change something
 * read and check their parameters first and act afterwards, because nothing here takes back a
 * change once made. Changes go through the LED and unit objects of m_context, or straight into its
 * state, and the reports and tables sent back are built from that same state.
 */
#include "scripting/ScriptMethods.h"

#include <QJsonArray>
#include <cmath>
#include <vector>

#include "model/ChannelName.h"
#include "screens/TableLimits.h"
#include "scripting/LedNames.h"
#include "scripting/ScriptParams.h"
#include "scripting/UnitReport.h"

namespace {

// These texts name parameters, appear in refusals and in part serve as keys of the answers, so
// changing one changes the protocol that scripts see.
const QString kLed = QStringLiteral("led");
const QString kIntensity = QStringLiteral("intensity");
const QString kOn = QStringLiteral("on");
const QString kOff = QStringLiteral("off");
const QString kName = QStringLiteral("name");
const QString kSequence = QStringLiteral("sequence");
const QString kTimeouts = QStringLiteral("timeouts");
const QString kGroups = QStringLiteral("groups");
const QString kEnabled = QStringLiteral("enabled");

// The index counts from 0 as in the script's own list: "groups[0]" is the list for group number 1.
QString EntryName(const QString& member, size_t index) {
    return QStringLiteral("%1[%2]").arg(member).arg(index);
}

// A percentage in tenths: 0, or from the LED's lowest intensity to 100.0.
uint16_t ReadIntensity(const QJsonValue& value, const ChannelRecord& record) {
    if (!value.isDouble()) {
        RefuseParam(kIntensity, QStringLiteral("must be a percentage, such as 25.0"));
    }
    const double percent = value.toDouble();
    // The record keeps its minimum in tenths, so 50 is shown as 5.0.
    const QString range = QStringLiteral("0, or %1 to 100.0 for %2")
                              .arg(record.minIntensity / 10.0, 0, 'f', 1)
                              .arg(LedLabel(record));
    // This test has to come before the cast below, as a negative or very large number would not
    // fit a uint16_t. The small slack lets a floating-point error at the upper end pass.
    if (percent < 0 || percent > kHighestIntensity / 10.0 + 1e-9) {
        RefuseRange(kIntensity, QStringLiteral("%1 is not %2").arg(percent).arg(range));
    }
    const double tenths = percent * 10;
    const auto rounded = static_cast<uint16_t>(std::lround(tenths));
    // Compared with a tolerance because decimals such as 25.3 have no exact binary form: 25.3
    // becomes 253 and passes, while 25.35 gives 253.5, which is half a tenth away from its rounded
    // value and is refused.
    if (std::fabs(tenths - rounded) > 1e-6) {
        RefuseParam(kIntensity,
                    QStringLiteral("%1 has more than one decimal; intensities are set in tenths "
                                   "of a percent")
                        .arg(percent));
    }
    // Zero is exempt from the minimum. With a minimum of 50, a request for 4.9 becomes 49 and is
    // refused, 5.0 becomes 50 and passes.
    if (rounded != 0 && rounded < record.minIntensity) {
        RefuseRange(kIntensity, QStringLiteral("%1 is not %2").arg(percent).arg(range));
    }
    return rounded;
}

// At most 8 characters, each one of Latin-1 and none a control character.
QString ReadName(const QJsonValue& value) {
    if (!value.isString()) {
        RefuseParam(kName, QStringLiteral("must be a text"));
    }
    const QString name = value.toString();
    // Counted in code points, not UTF-16 units, so a character outside the basic plane counts once
    // and is reported whole in the refusal below. An empty text passes both checks.
    const QList<uint> characters = name.toUcs4();
    if (characters.size() > kChannelNameMaxLength) {
        RefuseRange(kName, QStringLiteral("has %1 characters; a name has at most %2")
                               .arg(characters.size())
                               .arg(kChannelNameMaxLength));
    }
    for (const uint c : characters) {
        if (c > 0xFF || c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            RefuseRange(kName, QStringLiteral("holds the character U+%1, which a name cannot hold "
                                              "(Latin-1 characters only, no control characters)")
                                   .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0')));
        }
    }
    return name;
}

QJsonArray Channels(const std::vector<int>& channels) {
    QJsonArray list;
    for (const int channel : channels) {
        list.append(channel);
    }
    return list;
}

// A template because the tables differ in entry width: sequence numbers are stored in 8 bits,
// time-outs in 16.
template <typename Table>
QJsonArray TableList(const Table& table) {
    QJsonArray list;
    for (const auto value : table) {
        list.append(static_cast<int>(value));
    }
    return list;
}

}  // namespace

// Names are matched exactly, case included. A new method needs an entry here and a member that
// takes the parameters and the peer; it returns only results, since its errors leave by throwing.
const ScriptMethods::Entry ScriptMethods::kMethods[] = {
    {"unit.describe", &ScriptMethods::Describe},
    {"unit.status", &ScriptMethods::Status},
    {"led.set", &ScriptMethods::SetLed},
    {"leds.switch", &ScriptMethods::SwitchLeds},
    {"trigger.get", &ScriptMethods::GetTrigger},
    {"trigger.set", &ScriptMethods::SetTrigger},
    {"grouping.get", &ScriptMethods::GetGrouping},
    {"grouping.set", &ScriptMethods::SetGrouping},
    {"events.subscribe", &ScriptMethods::Subscribe},
    {"events.unsubscribe", &ScriptMethods::Unsubscribe},
};

control::Answer ScriptMethods::Handle(const control::Request& request, control::Peer& peer) {
    // Tested before the name is looked up, so that while closing even an unknown method gets this
    // answer.
    if (m_closing) {
        return control::Error{
            control::kPanelClosing, QStringLiteral("the panel is closing: nothing was done"), {}};
    }
    for (const Entry& entry : kMethods) {
        if (request.method != QLatin1String(entry.name)) {
            continue;
        }
        // The parameters are wrapped inside the try as well, so a Refused thrown at that point
        // would also become an answer. Other exceptions are not caught here and reach the caller.
        try {
            Params params(request.params);
            return (this->*entry.method)(params, peer);
        } catch (const Refused& refused) {
            return refused.error;
        }
    }
    return control::Error{control::kMethodNotFound,
                          QStringLiteral("there is no method \"%1\"").arg(request.method),
                          {}};
}

// ---- Checks ------------------------------------------------------------------------------------

int ScriptMethods::Led(const QJsonValue& led) const {
    // Undefined stands for a member left out. A JSON null is not undefined: it goes on to
    // ResolveLed, which refuses it as neither a number nor a text.
    if (led.isUndefined()) {
        RefuseParam(kLed, QStringLiteral("is required"));
    }
    const std::variant<int, control::Error> channel = ResolveLed(m_context.state, led);
    if (const auto* error = std::get_if<control::Error>(&channel)) {
        // The returned error becomes an exception here, so callers can use the result as a plain
        // channel index.
        throw Refused{*error};
    }
    return std::get<int>(channel);
}

void ScriptMethods::RequireAvailable(int channel) const {
    const ChannelRecord& record = m_context.state.Channel(channel);
    // A different bit from the one ResolveLed tests: an LED found by wavelength has its module
    // present, yet can still be refused here. A channel given by number has had neither bit tested
    // before.
    if ((record.status & ChannelStatus::Available) == 0) {
        Refuse(control::kNotAvailable,
               QStringLiteral("%1 (channel %2) is not available: no module, or the unit does not "
                              "offer it")
                   .arg(LedLabel(record))
                   .arg(channel),
               {{QStringLiteral("channel"), channel}});
    }
}

// The on/off switch's rule, without its notice: the refusal is the answer.
void ScriptMethods::RequireSwitchable(int channel) const {
    const ChannelRecord& record = m_context.state.Channel(channel);
    const QJsonObject data{{QStringLiteral("channel"), channel}};
    // The refusing cases have no break, so they depend on Refuse never returning; if it did,
    // control would run on into the next case.
    switch (m_context.leds.RefusalToSwitch(channel)) {
        case SwitchRefusal::None:
            return;
        case SwitchRefusal::UnderTriggerControl:
            Refuse(control::kUnderTriggerControl,
                   QStringLiteral("%1 runs under the unit's trigger control; the panel does not "
                                  "switch it")
                       .arg(LedLabel(record)),
                   data);
        case SwitchRefusal::NotAvailable:
            RequireAvailable(channel);
            return;
        case SwitchRefusal::AlarmActive:
            Refuse(control::kAlarmActive,
                   QStringLiteral("AlarmActive on LED, Proceed to maintenance screen"), data);
        case SwitchRefusal::LightGuideNotInserted:
            Refuse(control::kLightGuideNotInserted, QStringLiteral("Light Guide not inserted"),
                   data);
    }
}

// The setters call this after checking their parameters, so a script hears of a mistake in its
// request even when no unit is active.
void ScriptMethods::RequireActiveUnit() {
    if (!m_context.unit.UnitActive()) {
        Refuse(control::kNoUnitActive,
               QStringLiteral("no unit is active: nothing was sent and nothing changed"));
    }
}

// ---- The unit ----------------------------------------------------------------------------------

QJsonValue ScriptMethods::Describe(Params& params, control::Peer&) {
    params.RefuseUnknown();
    return DescribeUnit(m_context.state, m_context.panelVersion);
}

QJsonValue ScriptMethods::Status(Params& params, control::Peer&) {
    params.RefuseUnknown();
    return UnitStatusReport(m_context.state);
}

// ---- LEDs --------------------------------------------------------------------------------------

QJsonValue ScriptMethods::SetLed(Params& params, control::Peer&) {
    // The LED is resolved first because the intensity check needs its record. Take calls stand
    // above RequireOneOf and RefuseUnknown here and in the other methods; a new parameter belongs
    // there too.
    const int channel = Led(params.Take(kLed));
    const QJsonValue intensityValue = params.Take(kIntensity);
    const QJsonValue onValue = params.Take(kOn);
    const QJsonValue nameValue = params.Take(kName);
    params.RequireOneOf({kIntensity, kOn, kName});
    params.RefuseUnknown();

    // Everything is read and checked before anything is done.
    const ChannelRecord& record = m_context.state.Channel(channel);
    const bool setsIntensity = !intensityValue.isUndefined();
    const uint16_t intensity = setsIntensity ? ReadIntensity(intensityValue, record) : 0;
    const bool switches = !onValue.isUndefined();
    const bool on = switches && ReadBool(onValue, kOn);
    const bool renames = !nameValue.isUndefined();
    const QString name = renames ? ReadName(nameValue) : QString();
    RequireAvailable(channel);
    // Asked only when "on" is given, so trigger control or an alarm does not keep a script from
    // renaming the LED or setting its intensity. Switching off has to pass this check as well.
    if (switches) {
        RequireSwitchable(channel);
    }
    RequireActiveUnit();

    if (renames) {
        m_context.leds.Rename(channel, name);
    }
    // Set before the switch below, so a request with both "intensity" and "on" has its new
    // intensity in place when the LED is switched.
    if (setsIntensity) {
        m_context.leds.SetIntensity(channel, intensity);
    }
    if (switches) {
        // Switch takes one set to turn on and one to turn off. For channel 2 with "on" false, the
        // first set is empty and the second holds channel 2; the other channels are in neither.
        ChannelFlags flags{};
        flags[static_cast<size_t>(channel)] = true;
        m_context.leds.Switch(on ? flags : ChannelFlags{}, on ? ChannelFlags{} : flags);
    }
    m_context.unit.ApplyChanges();
    return LedStatusReport(m_context.state, channel);
}

QJsonValue ScriptMethods::SwitchLeds(Params& params, control::Peer&) {
    const QJsonValue onValue = params.Take(kOn);
    const QJsonValue offValue = params.Take(kOff);
    params.RequireOneOf({kOn, kOff});
    params.RefuseUnknown();

    // Shared by both lists, and marked by resolved channel rather than by the text given. If "470"
    // fits channel 1, then "on": [1] with "off": ["470"] is refused as naming it twice.
    ChannelFlags named{};
    // Fills the flags that Switch needs and returns the same channels in the order of the request,
    // for the answer. A list left out gives no channels.
    const auto read = [&](const QJsonValue& value, const QString& member, ChannelFlags& flags) {
        std::vector<int> channels;
        if (value.isUndefined()) {
            return channels;
        }
        for (const QJsonValue& led : ReadList(value, member, -1)) {
            const int channel = Led(led);
            if (named[static_cast<size_t>(channel)]) {
                RefuseParam(member, QStringLiteral("names %1 (channel %2) a second time")
                                        .arg(LedLabel(m_context.state.Channel(channel)))
                                        .arg(channel));
            }
            named[static_cast<size_t>(channel)] = true;
            flags[static_cast<size_t>(channel)] = true;
            channels.push_back(channel);
        }
        return channels;
    };
    ChannelFlags on{};
    ChannelFlags off{};
    const std::vector<int> switchedOn = read(onValue, kOn, on);
    const std::vector<int> switchedOff = read(offValue, kOff, off);
    // Every LED of both lists is checked before the first is switched, so one refusal leaves them
    // all as they were.
    for (const int channel : switchedOn) {
        RequireSwitchable(channel);
    }
    for (const int channel : switchedOff) {
        RequireSwitchable(channel);
    }
    RequireActiveUnit();

    m_context.leds.Switch(on, off);
    // The answer gives channel indexes however the LEDs were named: "on": ["470"] alone, fitting
    // channel 1, is answered with "on": [1] and "off": [].
    return QJsonObject{{kOn, Channels(switchedOn)}, {kOff, Channels(switchedOff)}};
}

// ---- Trigger and grouping tables ---------------------------------------------------------------

QJsonObject ScriptMethods::TriggerTables() const {
    return {{kSequence, TableList(m_context.state.m_ttlSequence)},
            {kTimeouts, TableList(m_context.state.m_ttlTimeout)}};
}

QJsonObject ScriptMethods::GroupingTables() const {
    QJsonArray groups;
    // Groups are numbered from 1, and a channel whose entry is 0 appears in no list. Entries 1, 1,
    // 0, 2, 0, 0 give [0, 1] for the first group, [3] for the second and empty lists for any
    // others.
    for (int group = 1; group <= kGroupCount; ++group) {
        std::vector<int> members;
        for (int channel = 0; channel < kColumnCount; ++channel) {
            if (m_context.state.m_channelGroup[static_cast<size_t>(channel)] == group) {
                members.push_back(channel);
            }
        }
        groups.append(Channels(members));
    }
    return {{kGroups, groups}, {kEnabled, m_context.state.m_groupingEnabled != 0}};
}

// Read afresh from the unit, as the main page's TTL/Trigger button reads them.
QJsonValue ScriptMethods::GetTrigger(Params& params, control::Peer&) {
    params.RefuseUnknown();
    m_context.unit.LoadTriggerAndGroupingData();
    // Both flags are set here, while the two setters flag only their own tables; the answer still
    // carries the trigger tables alone.
    m_context.unit.ApplyChanges({.triggerTables = true, .grouping = true});
    return TriggerTables();
}

QJsonValue ScriptMethods::SetTrigger(Params& params, control::Peer&) {
    const QJsonValue sequenceValue = params.Take(kSequence);
    const QJsonValue timeoutsValue = params.Take(kTimeouts);
    params.RequireOneOf({kSequence, kTimeouts});
    params.RefuseUnknown();

    PanelState& state = m_context.state;
    // A copy, so a refusal at a later entry leaves the state untouched.
    TtlSequence sequence = state.m_ttlSequence;
    if (!sequenceValue.isUndefined()) {
        // The loop below indexes the table by list position without a check of its own, so it
        // relies on ReadList refusing a list longer than kColumnCount.
        const std::vector<QJsonValue> entries = ReadList(sequenceValue, kSequence, kColumnCount);
        for (size_t channel = 0; channel < entries.size(); ++channel) {
            sequence[channel] =
                static_cast<uint8_t>(ReadWhole(entries[channel], EntryName(kSequence, channel), 0,
                                               tablelimits::kLastSequenceNumber));
        }
    }
    TtlTimeouts timeouts = state.m_ttlTimeout;
    if (!timeoutsValue.isUndefined()) {
        const std::vector<QJsonValue> entries = ReadList(timeoutsValue, kTimeouts, kColumnCount);
        for (size_t channel = 0; channel < entries.size(); ++channel) {
            const QString member = EntryName(kTimeouts, channel);
            const auto minutes = static_cast<uint16_t>(
                ReadWhole(entries[channel], member, 0, tablelimits::kLongestTimeout));
            // ReadWhole can only hold the value between 0 and the longest time-out; the gap
            // between 0 and the shortest needs this test of its own.
            if (minutes != 0 && minutes < tablelimits::kShortestTimeout) {
                RefuseRange(member, QStringLiteral("a TTL time-out is 0 (none) or %1 to %2 "
                                                   "minutes, not %3")
                                        .arg(tablelimits::kShortestTimeout)
                                        .arg(tablelimits::kLongestTimeout)
                                        .arg(minutes));
            }
            // Refused only where a time-out is running now. With 30 and 0 stored for channels 0
            // and 1, such firmware makes a 0 for channel 0 an error, while a 0 for channel 1
            // changes nothing and passes.
            if (minutes == 0 && state.m_ttlTimeout[channel] != 0 &&
                !tablelimits::TimeoutCanBeSwitchedOff(state)) {
                Refuse(control::kFirmwareRefuses,
                       QStringLiteral("the unit's firmware cannot switch a running TTL time-out "
                                      "off (it needs 1.2.0 or later): %1 stays")
                           .arg(member),
                       {{QStringLiteral("member"), member}});
            }
            timeouts[channel] = minutes;
        }
    }
    RequireActiveUnit();

    // Recorded in the settings as the page's arrows record them.
    if (!sequenceValue.isUndefined()) {
        m_context.unit.SetTtlSequence(sequence, Recorded::InSettings);
    }
    if (!timeoutsValue.isUndefined()) {
        m_context.unit.SetTtlTimeouts(timeouts, Recorded::InSettings);
    }
    m_context.unit.ApplyChanges({.triggerTables = true});
    // Both tables are returned even when the request set only one.
    return TriggerTables();
}

QJsonValue ScriptMethods::GetGrouping(Params& params, control::Peer&) {
    params.RefuseUnknown();
    // Answered from the state as it stands; unlike GetTrigger, nothing is loaded from the unit
    // first.
    return GroupingTables();
}

QJsonValue ScriptMethods::SetGrouping(Params& params, control::Peer&) {
    const QJsonValue groupsValue = params.Take(kGroups);
    const QJsonValue enabledValue = params.Take(kEnabled);
    params.RequireOneOf({kGroups, kEnabled});
    params.RefuseUnknown();

    // Starts at all zeros, not from the present groups as SetTrigger does with its tables: a given
    // list replaces the whole grouping, and a channel it does not mention ends up in no group.
    ChannelGroups groups{};
    if (!groupsValue.isUndefined()) {
        const std::vector<QJsonValue> lists = ReadList(groupsValue, kGroups, kGroupCount);
        for (size_t group = 0; group < lists.size(); ++group) {
            const QString member = EntryName(kGroups, group);
            for (const QJsonValue& entry : ReadList(lists[group], member, -1)) {
                const auto channel =
                    static_cast<size_t>(ReadWhole(entry, member, 0, kColumnCount - 1));
                // A nonzero entry means an earlier list, or this same one, already named the
                // channel.
                if (groups[channel] != 0) {
                    RefuseParam(kGroups,
                                QStringLiteral("channel %1 is in two groups").arg(channel));
                }
                // Stored one higher than the list index because 0 means no group: channel 3 in
                // "groups[1]" is stored as 2.
                groups[channel] = static_cast<uint8_t>(group + 1);
            }
        }
    }
    const bool setsEnabled = !enabledValue.isUndefined();
    // Read before SetGroups runs, so a bad "enabled" is refused while the groups are still
    // unchanged.
    const bool enabled = setsEnabled && ReadBool(enabledValue, kEnabled);
    // An active unit is needed only for the groups; "enabled" alone is just written into the state
    // and works without one.
    if (!groupsValue.isUndefined()) {
        RequireActiveUnit();
        m_context.unit.SetGroups(groups);
    }
    // As the page's switch: handed to the unit when the panel closes.
    if (setsEnabled) {
        m_context.state.m_groupingEnabled = enabled ? 1 : 0;
    }
    m_context.unit.ApplyChanges({.grouping = true});
    return GroupingTables();
}

// ---- Events ------------------------------------------------------------------------------------

QJsonValue ScriptMethods::Subscribe(Params& params, control::Peer& peer) {
    // Checked first, so a refused request leaves the subscription as it was. Subscribing again
    // does no more than set the same flag and gives the same answer.
    params.RefuseUnknown();
    peer.Subscribe(true);
    return QJsonObject{{QStringLiteral("subscribed"), true}};
}

QJsonValue ScriptMethods::Unsubscribe(Params& params, control::Peer& peer) {
    params.RefuseUnknown();
    // Only the connection that asked is affected, and a peer that never subscribed gets the same
    // answer as one that did.
    peer.Subscribe(false);
    return QJsonObject{{QStringLiteral("subscribed"), false}};
}
