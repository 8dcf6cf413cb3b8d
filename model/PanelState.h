// Everything the panel knows about the unit and its own pages. The device library writes much
// of it directly through the addresses the panel hands it, so field widths are exact.
#pragma once

#include <array>
#include <cstdint>

#include "model/ChannelRecord.h"
#include "model/PageId.h"

inline constexpr int kUnitSlotCount = 10;
inline constexpr int kColumnCount = 6;
inline constexpr int kGroupCount = 4;
// Main-page column k has its left edge at x = kColumnLeft + kColumnPitch * k.
inline constexpr int kColumnLeft = 3;
inline constexpr int kColumnPitch = 156;
inline constexpr uint16_t kFreeSlot = 255;
inline constexpr uint16_t kNoHit = 0xFFFF;
inline constexpr uint16_t kStartupTicks = 200;
inline constexpr uint16_t kPollReload = 10;

using ChannelSet = std::array<ChannelRecord, kColumnCount>;

struct PanelState {
    // Unit slots. Only slot 0 is ever shown or commanded; the others are filled and polled.
    std::array<uint16_t, kUnitSlotCount> m_unitIndex{};
    std::array<uint16_t, kUnitSlotCount> m_unitSerial{};
    std::array<uint8_t, kUnitSlotCount> m_unitIdent{};
    std::array<std::array<uint16_t, 3>, kUnitSlotCount> m_softwareVersion{};
    std::array<uint16_t, kUnitSlotCount> m_unitStatus{};
    std::array<uint16_t, kUnitSlotCount> m_unitStatusShown{};
    std::array<ChannelSet, kUnitSlotCount> m_channels{};
    std::array<ChannelSet, kUnitSlotCount> m_channelsShown{};

    // Column k of every page shows channel m_displayOrder[k].
    std::array<uint8_t, kColumnCount> m_displayOrder{0, 1, 2, 3, 4, 5};

    // Trigger and grouping tables of slot 0, indexed by channel.
    std::array<uint8_t, kColumnCount> m_ttlSequence{};
    std::array<uint16_t, kColumnCount> m_ttlTimeout{};
    std::array<std::array<uint8_t, kColumnCount>, kGroupCount> m_groupMembers{};
    std::array<uint8_t, kColumnCount> m_channelGroup{};
    uint8_t m_groupingEnabled = 0;

    // Pages and input.
    PageId m_page = PageId::Main();
    uint16_t m_pressedHit = 0;

    // The values dialog initialisation gives the state once the library is bound.
    void InitialiseValues();

    // Recomputes m_displayOrder from slot 0's records: present LEDs by rising wavelength.
    void ComputeDisplayOrder();

    // Channel shown in column `column`, and the column showing `channel`.
    uint8_t ChannelAt(int column) const { return m_displayOrder[static_cast<size_t>(column)]; }
    int ColumnOf(int channel) const;

    ChannelRecord& Channel(int channel) { return m_channels[0][static_cast<size_t>(channel)]; }
    const ChannelRecord& Channel(int channel) const {
        return m_channels[0][static_cast<size_t>(channel)];
    }
};
