/*
 * Lets the user edit a channel name that the caller passes in and reads back through the public
 * fields, which must be filled before OnInitDialog copies them into the controls.
 */
#include "screens/TextEntry.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "model/ChannelName.h"

namespace {

// Firmware from 1.4.0 on reports the module's wavelength range.
constexpr uint16_t kFirstFirmwareWithRange = 140;

}  // namespace

CTextEntry::CTextEntry(QWidget* parent)
    : EntryDialog(QStringLiteral("Text Entry"), QStringLiteral("Enter LED Text Name:"),
                  QStringLiteral("name"), parent) {
    auto* useWavelength = new QPushButton(QStringLiteral("Use Wavelength as Name"), this);
    useWavelength->setObjectName(QStringLiteral("useWavelength"));
    Layout()->addWidget(useWavelength, 1, 1, 1, 2);
    setTabOrder(Edit(), useWavelength);
    connect(useWavelength, &QPushButton::clicked, this, &CTextEntry::OnUseWavelength);
}

void CTextEntry::OnInitDialog() {
    Edit()->setText(m_name);
    if (m_firmwareVersion >= kFirstFirmwareWithRange) {
        // Replaces the title set by the constructor; with older firmware that title stays.
        setWindowTitle(
            QStringLiteral("WaveLength Range: %1-%2nm").arg(m_rangeLow).arg(m_rangeHigh));
    }
}

void CTextEntry::OnUseWavelength() {
    // Changes only the edit field; m_name keeps the old name until OK.
    Edit()->setText(QStringLiteral("%1nm").arg(m_wavelength));
}

void CTextEntry::OnOK() {
    // Stored before accept(), so the caller finds the cut name when the dialog closes.
    m_name = FirstCharacters(Edit()->text(), kChannelNameMaxLength);
    accept();
}
