// "Entry": the small modal dialog in which the user types one number, either a whole number
// (trigger sequence, time-out, group) or a percentage with one decimal (intensity). The caller
// sets the mode and the value of that mode, runs the dialog and reads the value back; the
// value changes only when the user confirms a valid entry.
#pragma once

#include <QDialog>
#include <cstdint>

class MessageSeam;
class QLineEdit;

class NumberEntry : public QDialog {
    Q_OBJECT

public:
    // The two error messages go through `messages`, owned by this dialog.
    explicit NumberEntry(MessageSeam& messages, QWidget* parent = nullptr);

    int m_decimalMode = 0;        // nonzero: decimal mode
    float m_decimalValue = 0.0f;  // the number in decimal mode
    uint16_t m_value = 0;         // the number in whole-number mode

    // True once a confirmed entry has overwritten the value of the dialog's mode.
    bool ValueStored() const { return m_valueStored; }

    QLineEdit* Edit() const { return m_edit; }

    // The OK handler (button or Enter).
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    MessageSeam& m_messages;
    QLineEdit* m_edit = nullptr;
    bool m_initialised = false;
    bool m_valueStored = false;
};
