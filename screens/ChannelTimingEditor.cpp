/*
 * Each edit follows one path: the selected column is mapped to its channel, that channel's entry
 * is changed in a copy of the whole table, the copy goes to the unit, and the values are redrawn
 * from the panel state. The arrows and CLEAR TRIGGER store through StoreTimeout or StoreSequence,
 * which pass Recorded::InSettings; typed numbers go to the unit directly with Recorded::No.
 * Redrawing takes the column and the tables take the channel, so the two indexes must not be
 * mixed.
 */
#include "screens/ChannelTimingEditor.h"

#include "screens/NumberEntry.h"
#include "screens/PageDescription.h"
#include "screens/TableLimits.h"
#include "screens/WideColumnText.h"

using tablelimits::kLastSequenceNumber;
using tablelimits::kLongestTimeout;
using tablelimits::kShortestTimeout;

namespace {}  // namespace

QString ChannelTimingEditor::TimeoutText(uint16_t minutes, bool inPanel) {
    const QString number = QString::asprintf("%u", static_cast<unsigned>(minutes));
    return inPanel ? number + QStringLiteral(" min") : number;
}

QString ChannelTimingEditor::SequenceText(uint8_t sequence) {
    return QString::asprintf("%d", static_cast<int>(sequence));
}

// Starts from the current table because the unit call takes the whole of it; the other channels'
// entries go along unchanged.
void ChannelTimingEditor::StoreTimeout(uint8_t channel, uint16_t timeout) {
    TtlTimeouts timeouts = State().m_ttlTimeout;
    timeouts[channel] = timeout;
    m_context.unit.SetTtlTimeouts(timeouts, Recorded::InSettings);
}

void ChannelTimingEditor::StoreSequence(uint8_t channel, uint8_t sequence) {
    TtlSequence order = State().m_ttlSequence;
    order[channel] = sequence;
    m_context.unit.SetTtlSequence(order, Recorded::InSettings);
}

void ChannelTimingEditor::ClearSequence(int selected) {
    StoreSequence(ChannelOf(selected), 0);
    RefreshValues(selected);
}

void ChannelTimingEditor::StepTimeoutDown(int selected) {
    const uint8_t channel = ChannelOf(selected);
    const uint16_t timeout = State().m_ttlTimeout[channel];
    // 7 becomes 6, but 5 does not become 4: it goes to 0 if the unit allows that, and otherwise
    // nothing is stored.
    if (timeout > kShortestTimeout) {
        StoreTimeout(channel, static_cast<uint16_t>(timeout - 1));
    } else if (tablelimits::TimeoutCanBeSwitchedOff(State())) {
        // Also from a typed 1 to 4, and again when it is off already.
        StoreTimeout(channel, 0);
    }
    RefreshValues(selected);
}

void ChannelTimingEditor::StepTimeoutUp(int selected) {
    const uint8_t channel = ChannelOf(selected);
    const uint16_t timeout = State().m_ttlTimeout[channel];
    // The longest time-out stays as it is rather than wrapping round to 0, which would switch
    // the time-out off. Like every press of this arrow it still sends the table, unchanged.
    uint16_t next = kShortestTimeout;
    // For 0 neither branch applies, so next stays at 5; other values below the longest go up by
    // one, as 5 to 6.
    if (timeout == kLongestTimeout) {
        next = kLongestTimeout;
    } else if (timeout != 0) {
        next = static_cast<uint16_t>(timeout + 1);
    }
    StoreTimeout(channel, next);
    RefreshValues(selected);
}

void ChannelTimingEditor::StepSequenceDown(int selected) {
    const uint8_t channel = ChannelOf(selected);
    const uint8_t sequence = State().m_ttlSequence[channel];
    // Without this test, 0 - 1 would be cast to 255 and stored as a sequence number.
    if (sequence > 0) {
        StoreSequence(channel, static_cast<uint8_t>(sequence - 1));
    }
    RefreshValues(selected);
}

void ChannelTimingEditor::StepSequenceUp(int selected) {
    const uint8_t channel = ChannelOf(selected);
    const uint8_t sequence = State().m_ttlSequence[channel];
    if (sequence < kLastSequenceNumber) {
        StoreSequence(channel, static_cast<uint8_t>(sequence + 1));
    }
    RefreshValues(selected);
}

std::optional<uint16_t> ChannelTimingEditor::EnterNumber(uint16_t value, const QString& fieldName) {
    NumberEntry entry(m_context.services.Messages(), m_context.services.DialogOwner());
    entry.m_decimalMode = 0;
    entry.m_value = value;
    entry.NameField(fieldName);
    m_context.services.RunEntryDialog(entry);
    // Tested before m_value is used, so that an oversized number does not reach a table; the
    // callers skip their store on nullopt.
    if (entry.TooLarge()) {
        return std::nullopt;
    }
    return entry.m_value;
}

void ChannelTimingEditor::EnterTimeout(int selected) {
    const uint8_t channel = ChannelOf(selected);
    const QString field = QStringLiteral("TTL time-out of %1, minutes")
                              .arg(description::ColumnLabel(State(), selected));
    if (const std::optional<uint16_t> timeout = EnterNumber(State().m_ttlTimeout[channel], field)) {
        // The table is copied only after the dialog has closed, so it carries the other channels'
        // values as they are then. StoreTimeout is not used here because it records the table in
        // the settings.
        TtlTimeouts timeouts = State().m_ttlTimeout;
        timeouts[channel] = *timeout;
        m_context.unit.SetTtlTimeouts(timeouts, Recorded::No);
    }
    RefreshValues(selected);
}

void ChannelTimingEditor::EnterSequence(int selected) {
    const uint8_t channel = ChannelOf(selected);
    const std::optional<uint16_t> sequence = EnterNumber(
        State().m_ttlSequence[channel], QStringLiteral("Trigger sequence of %1, 0 to 6")
                                            .arg(description::ColumnLabel(State(), selected)));
    // A typed 7 comes back from EnterNumber but is past the last sequence number, so it is dropped
    // here and the refresh shows the old one. The test for a value must come first, as *sequence
    // needs one.
    if (sequence && *sequence <= kLastSequenceNumber) {
        TtlSequence order = State().m_ttlSequence;
        order[channel] = static_cast<uint8_t>(*sequence);
        m_context.unit.SetTtlSequence(order, Recorded::No);
    }
    RefreshValues(selected);
}

// ---- Drawing ---------------------------------------------------------------------------------

namespace {

// Both rows read their table by channel, while the placing in columns is left to DrawColumnValues.
// Only the time-out's text depends on the place, "5 min" in the panel and "5" elsewhere; the
// sequence row ignores that flag.
void DrawBothRows(Canvas& canvas, const PanelState& state, int selected,
                  widecolumns::NarrowFields fields) {
    widecolumns::DrawColumnValues(
        canvas, state, selected, widecolumns::kFirstRow,
        [&](uint8_t channel, bool inPanel) {
            return ChannelTimingEditor::TimeoutText(state.m_ttlTimeout[channel], inPanel);
        },
        fields);
    widecolumns::DrawColumnValues(
        canvas, state, selected, widecolumns::kSecondRow,
        [&](uint8_t channel, bool) {
            return ChannelTimingEditor::SequenceText(state.m_ttlSequence[channel]);
        },
        fields);
}

}  // namespace

void ChannelTimingEditor::DrawNamesAndValues(int selected) {
    widecolumns::DrawColumnNames(m_context.canvas, State(), selected);
    DrawBothRows(m_context.canvas, State(), selected, widecolumns::NarrowFields::Kept);
}

// Draws over values already on the screen, so the panel's two boxes are cleared first and the
// narrow fields are asked to be cleared too; otherwise parts of an old 10 could remain beside a
// new 9.
void ChannelTimingEditor::RefreshValues(int selected) {
    widecolumns::ClearPanelValue(m_context.canvas, selected, widecolumns::kFirstRow);
    widecolumns::ClearPanelValue(m_context.canvas, selected, widecolumns::kSecondRow);
    DrawBothRows(m_context.canvas, State(), selected, widecolumns::NarrowFields::Cleared);
}
