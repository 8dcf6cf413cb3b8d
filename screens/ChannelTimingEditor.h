// The edits behind the trigger page's panel, for the channel shown in the selected column: its
// TTL time-out in minutes (0: no time-out) and its trigger sequence number (0 leaves it out of
// the sequence, 1 to 6 switch it on at that TTL high level). The tables are the panel's, by
// channel index; every edit changes one entry and, while the unit is active, sends the whole
// table at once. When the unit is inactive the panel's table keeps the new value all the same.
// After every edit only the values are drawn again, never the page.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "screens/PageContext.h"

class ChannelTimingEditor {
public:
    explicit ChannelTimingEditor(PageContext& context) : m_context(context) {}

    // The edits, each for the channel of column `selected`.
    // CLEAR TRIGGER: the sequence number becomes 0; the table is sent even when it was 0.
    void ClearSequence(int selected);
    // The time-out arrows keep it at 0 or between 5 and 65535: 0 goes up to 5, 5 down to 0
    // (or stays, on a unit whose firmware cannot switch the time-out off).
    void StepTimeoutDown(int selected);
    void StepTimeoutUp(int selected);
    // The sequence arrows keep it between 0 and 6; at either end nothing is sent.
    void StepSequenceDown(int selected);
    void StepSequenceUp(int selected);
    // The value boxes: a typed number (any 16-bit time-out; a sequence number below 7) goes to
    // the unit without being recorded in the settings. A cancelled or rejected entry gives the
    // old value back, which is sent again.
    void EnterTimeout(int selected);
    void EnterSequence(int selected);

    // The names and both values of every column, as the page draws them.
    void DrawNamesAndValues(int selected);
    // The values as the page writes them: "5 min" in the open column, "5" in a narrow one.
    static QString TimeoutText(uint16_t minutes, bool inPanel);
    static QString SequenceText(uint8_t sequence);
    // Both value boxes of the panel cleared, then every value drawn again over its field.
    void RefreshValues(int selected);

private:
    PanelState& State() { return m_context.state; }
    uint8_t ChannelOf(int selected) const { return m_context.state.ChannelAt(selected); }
    // Runs the number entry in whole-number mode on `value`, its field named `fieldName`.
    // The whole number entered; the old value when the entry was cancelled or refused, nothing
    // when it was too large for the field.
    std::optional<uint16_t> EnterNumber(uint16_t value, const QString& fieldName);
    void StoreTimeout(uint8_t channel, uint16_t timeout);
    void StoreSequence(uint8_t channel, uint8_t sequence);

    PageContext& m_context;
};
