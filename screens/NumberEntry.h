// "Entry": the small modal dialog in which the user types one number, either a whole number
// (trigger sequence, time-out, group) or a percentage with one decimal (intensity). The caller
// sets the mode and the value of that mode, runs the dialog and reads the value back; the
// value changes only when the user confirms a valid entry.
#pragma once

#include <cstdint>

#include "screens/EntryDialog.h"

class MessageSeam;

class NumberEntry : public EntryDialog {
    Q_OBJECT

public:
    // The two error messages go through `messages`, owned by this dialog.
    explicit NumberEntry(MessageSeam& messages, QWidget* parent = nullptr);

    int m_decimalMode = 0;        // nonzero: decimal mode
    float m_decimalValue = 0.0f;  // the number in decimal mode
    uint16_t m_value = 0;         // the number in whole-number mode

    // True once a confirmed entry has overwritten the value of the dialog's mode.
    bool ValueStored() const { return m_valueStored; }
    // True when a confirmed whole number did not fit the 16-bit field (above 65535): the value
    // is left as it was, and the caller changes nothing.
    bool TooLarge() const { return m_tooLarge; }

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    MessageSeam& m_messages;
    bool m_valueStored = false;
    bool m_tooLarge = false;
};
