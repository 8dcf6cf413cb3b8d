/*
 * Puts the current number into the edit field and, on OK, turns the text back into a number. OnOK
 * checks the text first and then converts it in the way m_decimalMode selects. The outcome is left
 * in the value and two flags. The dialog result alone does not tell the caller whether the value
 * changed, because a text that is too long also ends in accept().
 */
#include "screens/NumberEntry.h"

#include <QLineEdit>

#include "screens/NumberConversion.h"
#include "ui/MessageSeam.h"

namespace {

const QString kErrorCaption = QStringLiteral("Error");
const QString kLengthMessage = QStringLiteral("Invalid length of entry!");
const QString kCharacterMessage =
    QStringLiteral("Invalid character in entry, please use only 0 to 9 and decimal point.");

}  // namespace

NumberEntry::NumberEntry(MessageSeam& messages, QWidget* parent)
    : EntryDialog(QStringLiteral("Entry"), QStringLiteral("Enter a Number:"),
                  QStringLiteral("number"), parent),
      m_messages(messages) {}

void NumberEntry::OnInitDialog() {
    Edit()->setText(m_decimalMode != 0 ? QString::asprintf("%.1f", double{m_decimalValue})
                                       : QString::number(m_value));
}

void NumberEntry::OnOK() {
    const QString text = Edit()->text();
    switch (number_entry::CheckText(text)) {
        case number_entry::TextCheck::TooLong:
            m_messages.Show(this, kLengthMessage, kErrorCaption, MessageButtons::Ok,
                            MessageIcon::None);
            accept();
            return;
        case number_entry::TextCheck::InvalidCharacter:
            // The dialog is ended before the message appears, the reverse of the order used for a
            // text that is too long. The value and both flags stay untouched.
            reject();
            m_messages.Show(this, kCharacterMessage, kErrorCaption, MessageButtons::Ok,
                            MessageIcon::None);
            return;
        // An empty text passes the check too: it stores 0 in whole-number mode and 0.05 in decimal
        // mode.
        case number_entry::TextCheck::Valid:
            break;
    }
    if (m_decimalMode != 0) {
        m_decimalValue = number_entry::ConvertDecimalNumber(text);
    } else if (const std::optional<uint16_t> number = number_entry::ConvertWholeNumber(text)) {
        m_value = *number;
    } else {
        m_tooLarge = true;
        accept();
        return;
    }
    m_valueStored = true;
    accept();
}
