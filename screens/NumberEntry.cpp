#include "screens/NumberEntry.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/MessageSeam.h"
#include "screens/NumberConversion.h"

namespace {

const QString kErrorCaption = QStringLiteral("Error");
const QString kLengthMessage = QStringLiteral("Invalid length of entry!");
const QString kCharacterMessage =
    QStringLiteral("Invalid character in entry, please use only 0 to 9 and decimal point.");

}  // namespace

NumberEntry::NumberEntry(MessageSeam& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {
    setWindowTitle(QStringLiteral("Entry"));
    setModal(true);

    // Tab order as the controls are created: OK first, so it holds the initial focus.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_edit = new QLineEdit(this);
    auto* prompt = new QLabel(QStringLiteral("Enter a Number:"), this);
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    m_edit->setObjectName(QStringLiteral("number"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(prompt, 0, 0, 1, 2);
    layout->addWidget(m_edit, 0, 2, 1, 2);
    layout->addWidget(cancel, 1, 0);
    layout->addWidget(ok, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_edit);

    connect(ok, &QPushButton::clicked, this, &NumberEntry::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NumberEntry::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void NumberEntry::OnInitDialog() {
    m_edit->setText(m_decimalMode != 0 ? QString::asprintf("%.1f", double{m_decimalValue})
                                       : QString::number(m_value));
}

void NumberEntry::OnOK() {
    const QString text = m_edit->text();
    switch (number_entry::CheckText(text)) {
        case number_entry::TextCheck::TooLong:
            m_messages.Show(this, kLengthMessage, kErrorCaption, MessageButtons::Ok,
                            MessageIcon::None);
            accept();
            return;
        case number_entry::TextCheck::InvalidCharacter:
            reject();
            m_messages.Show(this, kCharacterMessage, kErrorCaption, MessageButtons::Ok,
                            MessageIcon::None);
            return;
        case number_entry::TextCheck::Valid:
            break;
    }
    if (m_decimalMode != 0) {
        m_decimalValue = number_entry::ConvertDecimalNumber(text);
    } else {
        m_value = number_entry::ConvertWholeNumber(text);
    }
    m_valueStored = true;
    accept();
}
