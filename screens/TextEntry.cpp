#include "screens/TextEntry.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "screens/ChannelName.h"

namespace {

// Firmware from 1.4.0 on reports the module's wavelength range.
constexpr uint16_t kFirstFirmwareWithRange = 140;

}  // namespace

CTextEntry::CTextEntry(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Text Entry"));
    setModal(true);

    // Tab order as the controls are created: OK first, so it holds the initial focus.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_edit = new QLineEdit(this);
    auto* useWavelength = new QPushButton(QStringLiteral("Use Wavelength as Name"), this);
    auto* prompt = new QLabel(QStringLiteral("Enter LED Text Name:"), this);
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    useWavelength->setObjectName(QStringLiteral("useWavelength"));
    m_edit->setObjectName(QStringLiteral("name"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(prompt, 0, 0, 1, 2);
    layout->addWidget(m_edit, 0, 2);
    layout->addWidget(cancel, 1, 0);
    layout->addWidget(useWavelength, 1, 1);
    layout->addWidget(ok, 1, 2, Qt::AlignRight);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_edit);
    setTabOrder(m_edit, useWavelength);

    connect(ok, &QPushButton::clicked, this, &CTextEntry::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(useWavelength, &QPushButton::clicked, this, &CTextEntry::OnUseWavelength);
}

void CTextEntry::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CTextEntry::OnInitDialog() {
    m_edit->setText(m_name);
    if (m_firmwareVersion >= kFirstFirmwareWithRange) {
        setWindowTitle(
            QStringLiteral("WaveLength Range: %1-%2nm").arg(m_rangeLow).arg(m_rangeHigh));
    }
}

void CTextEntry::OnUseWavelength() {
    m_edit->setText(QStringLiteral("%1nm").arg(m_wavelength));
}

void CTextEntry::OnOK() {
    m_name = FirstCharacters(m_edit->text(), kChannelNameMaxLength);
    accept();
}
