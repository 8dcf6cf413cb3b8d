// The pages' commands to the unit in slot 0 and the closing calls. Each command keeps what it
// sends in the panel state, whether or not the unit is active, and sends it while it is.
#include <algorithm>

#include "device/LibraryCalls.h"
#include "device/UnitLink.h"
#include "model/Grouping.h"

using librarycalls::Succeeded;

namespace {

constexpr int kGroupRowSent = 4;  // SetGrouping's length, as the library's contract has it

// The library's six flags: TurnONLEDs switches on the channels at 1, TurnOFFLEDs switches off
// those at 0.
std::array<uint8_t, kColumnCount> LibraryFlags(const ChannelFlags& channels, uint8_t acting) {
    // Channels not flagged get the value the call ignores. With channel 0 flagged, TurnOn sends
    // 1,0,0,0,0,0 and TurnOff sends 0,1,1,1,1,1, so neither call touches the other five.
    std::array<uint8_t, kColumnCount> flags{};
    for (size_t channel = 0; channel < kColumnCount; ++channel) {
        flags[channel] = channels[channel] ? acting : static_cast<uint8_t>(1 - acting);
    }
    return flags;
}

}  // namespace

template <typename Call>
bool UnitLink::WhileActive(Call call) {
    // Runs the call with slot 0's device number only if that device answers as active, and returns
    // whether it ran, not whether the library accepted the command. The template is defined in
    // this source file, so a caller in another one would not find its definition.
    const int32_t unit = Unit();
    if (!Succeeded(m_library.DeviceActive(unit))) {
        return false;
    }
    call(unit);
    return true;
}

bool UnitLink::UnitActive() {
    return Succeeded(m_library.DeviceActive(Unit()));
}

void UnitLink::SetIntensity(int channel, uint16_t tenths) {
    // The state is set before sending because SendIntensities reads all six values from it. If the
    // unit is inactive the new value stays in the state only.
    m_state.Channel(channel).intensity = tenths;
    WhileActive([&](int32_t unit) { SendIntensities(unit); });
}

// A value above 1000 (one the unit reported) goes out as 1000: the panel never sends more.
void UnitLink::SendIntensities(int32_t unit) {
    const ChannelSet& channels = m_state.m_channels[0];
    auto at = [&](size_t channel) {
        // Only the value sent is limited: 1200 in the state goes out as 1000 and stays 1200 in the
        // record.
        return std::min(channels[channel].intensity, kHighestIntensity);
    };
    m_library.SetIntensityLevel(unit, at(0), at(1), at(2), at(3), at(4), at(5));
}

void UnitLink::TurnOn(const ChannelFlags& channels) {
    // Nothing in the panel state changes here; the new switch position arrives with a later status
    // read of the poll.
    WhileActive([&](int32_t unit) {
        const auto flags = LibraryFlags(channels, 1);
        m_library.TurnONLEDs(unit, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
    });
}

void UnitLink::TurnOff(const ChannelFlags& channels) {
    WhileActive([&](int32_t unit) {
        const auto flags = LibraryFlags(channels, 0);
        m_library.TurnOFFLEDs(unit, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
    });
}

void UnitLink::LoadTriggerAndGroupingData() {
    WhileActive([&](int32_t unit) {
        // Groups count from 1 and rows from 0, so group 1 fills row 0. The rows have to be loaded
        // before the channels' groups are derived from them. With an inactive unit all the tables
        // keep their old contents.
        for (int group = 1; group <= kGroupCount; ++group) {
            m_library.GetGrouping(unit, group,
                                  m_state.m_groupMembers[static_cast<size_t>(group - 1)].data(),
                                  kColumnCount);
        }
        ChannelGroupsFromMembers(m_state);
        m_library.GetTTLSequencing(unit, m_state.m_ttlSequence.data(), kColumnCount);
        m_library.GetTTLTimeout(unit, m_state.m_ttlTimeout.data(), kColumnCount);
    });
}

void UnitLink::SetTtlTimeouts(const TtlTimeouts& timeouts, Recorded recorded) {
    m_state.m_ttlTimeout = timeouts;
    // StoreTriggerData sends the table as well as recording, so the other branch sends only and
    // the unit gets the table once either way. While the unit is inactive nothing is sent or
    // recorded, whichever value is passed.
    if (recorded == Recorded::InSettings) {
        StoreTriggerData(TriggerData::Timeouts);
    } else {
        WhileActive([&](int32_t unit) { SendTtlTimeouts(unit); });
    }
}

void UnitLink::SetTtlSequence(const TtlSequence& sequence, Recorded recorded) {
    m_state.m_ttlSequence = sequence;
    if (recorded == Recorded::InSettings) {
        StoreTriggerData(TriggerData::TriggerOrder);
    } else {
        WhileActive([&](int32_t unit) { SendTtlSequencing(unit); });
    }
}

void UnitLink::SetGroups(const ChannelGroups& groups) {
    m_state.m_channelGroup = groups;
    StoreTriggerData(TriggerData::Groups);
}

void UnitLink::StoreTriggerData(TriggerData kind) {
    WhileActive([&](int32_t unit) {
        switch (kind) {
            case TriggerData::Timeouts:
                SendTtlTimeouts(unit);
                // The time-outs themselves are not written to the settings; what is recorded is
                // each channel's triggerOn, filed under its wavelength. The trigger order below is
                // filed under the channel number instead.
                for (const ChannelRecord& record : m_state.m_channels[0]) {
                    m_settings.WriteTriggerOn(record.wavelength, record.triggerOn);
                }
                break;
            case TriggerData::TriggerOrder:
                SendTtlSequencing(unit);
                for (int channel = 0; channel < kColumnCount; ++channel) {
                    m_settings.WriteTriggerDelay(
                        channel, m_state.m_ttlSequence[static_cast<size_t>(channel)]);
                }
                break;
            case TriggerData::Groups:
                // SetGrouping sends member rows, so these are rebuilt from the channels' groups
                // first. Groups are sent to the unit but not written to the settings.
                GroupMembersFromChannelGroups(m_state);
                for (int group = 1; group <= kGroupCount; ++group) {
                    m_library.SetGrouping(
                        unit, group, m_state.m_groupMembers[static_cast<size_t>(group - 1)].data(),
                        kGroupRowSent);
                }
                break;
        }
    });
}

void UnitLink::SendTtlTimeouts(int32_t unit) {
    m_library.SetTTLTimeout(unit, m_state.m_ttlTimeout.data(), kColumnCount);
}

void UnitLink::SendTtlSequencing(int32_t unit) {
    m_library.SetTTLSequencing(unit, m_state.m_ttlSequence.data(), kColumnCount);
}

// ---- Closing ------------------------------------------------------------------------------------

void UnitLink::SendGroupingEnabled(uint8_t enabled) {
    // The library's answer is dropped, so the caller cannot tell whether the unit took the switch.
    m_library.SetGroupingEnabled(Unit(), enabled);
}

void UnitLink::SaveUserSettings() {
    m_library.SaveUserSettings(Unit());
}
