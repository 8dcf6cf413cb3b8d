/*
 * Gives the panel's state its starting values and works out which channel each display column
 * shows. ComputeDisplayOrder reads slot 0's records and refills m_displayOrder, which ColumnOf
 * searches in the other direction. Until it has run, the plain order 0 to 5 applies.
 */
#include "model/PanelState.h"

#include <cstring>

namespace {

void ClearName(ChannelRecord& record) {
    std::memset(record.name, 0, sizeof record.name);
}

void ClearLastFourBytes(ChannelRecord& record) {
    std::memset(record.reserved94 + sizeof record.reserved94 - 4, 0, 4);
}

}  // namespace

// Wavelengths, serial numbers and the trigger and grouping tables keep what they held, and so do
// the intensities in m_channelsShown.
void PanelState::InitialiseValues() {
    for (size_t slot = 0; slot < kUnitSlotCount; ++slot) {
        m_unitIndex[slot] = kFreeSlot;
        m_softwareVersion[slot] = {0, 0, 0};
        m_unitStatus[slot] = 0;
        for (ChannelRecord& record : m_channels[slot]) {
            record.status = 0;
            record.hours = 0;
            // In tenths of a percent, so each channel starts at 100.0 %.
            record.intensity = 1000;
            record.triggerFlag = 0;
            ClearName(record);
            ClearLastFourBytes(record);
        }
        for (ChannelRecord& shown : m_channelsShown[slot]) {
            shown.status = 0;
            shown.hours = 0;
            ClearName(shown);
            ClearLastFourBytes(shown);
        }
    }
    for (ChannelRecord& record : m_channels[0]) {
        record.reserved8[4] = 0;  // the byte at offset 12
    }
    m_displayOrder = {0, 1, 2, 3, 4, 5};
    m_page = PageId::Main();
    m_pressedHit = 0;
}

// Picks the shortest wavelength still unplaced for each position, then fills the rest with the
// leftover channels from the highest index down. With LEDs only on channels 0 (470), 2 (365) and 4
// (590) the first loop places 2, 0, 4 and the second adds 5, 3, 1. Each channel is placed exactly
// once, so the order stays a permutation.
void PanelState::ComputeDisplayOrder() {
    constexpr uint16_t kNeverChosen = 65535;
    std::array<bool, kColumnCount> placed{};
    std::array<bool, kColumnCount> filled{};

    for (size_t position = 0; position < kColumnCount; ++position) {
        int best = -1;
        for (size_t channel = 0; channel < kColumnCount; ++channel) {
            const ChannelRecord& record = m_channels[0][channel];
            if (placed[channel] || (record.status & ChannelStatus::ModulePresent) == 0 ||
                record.wavelength == kNeverChosen) {
                continue;
            }
            // Strictly smaller: on equal wavelengths the lower channel index stays chosen.
            if (best < 0 ||
                record.wavelength < m_channels[0][static_cast<size_t>(best)].wavelength) {
                best = static_cast<int>(channel);
            }
        }
        if (best >= 0) {
            m_displayOrder[position] = static_cast<uint8_t>(best);
            placed[static_cast<size_t>(best)] = true;
            filled[position] = true;
        }
    }

    for (size_t position = 0; position < kColumnCount; ++position) {
        if (filled[position]) {
            continue;
        }
        // The test comes before the decrement, so the unsigned index stops after 0 instead of
        // wrapping round.
        for (size_t channel = kColumnCount; channel-- > 0;) {
            if (!placed[channel]) {
                m_displayOrder[position] = static_cast<uint8_t>(channel);
                placed[channel] = true;
                break;
            }
        }
    }
}

int PanelState::ColumnOf(int channel) const {
    for (int column = 0; column < kColumnCount; ++column) {
        if (m_displayOrder[static_cast<size_t>(column)] == channel) {
            return column;
        }
    }
    // A channel outside 0 to 5 ends here and gets the leftmost column's number.
    return 0;
}
