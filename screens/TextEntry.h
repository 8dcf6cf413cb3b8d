// "Text Entry": the modal dialog in which the user names a channel, or takes its wavelength
// as the name. From firmware 140 on, the title shows the module's wavelength range.
#pragma once

#include <QString>
#include <cstdint>

#include "screens/EntryDialog.h"

class CTextEntry : public EntryDialog {
    Q_OBJECT

public:
    explicit CTextEntry(QWidget* parent = nullptr);

    QString m_name;  // in: the current name; after OK: the entered text, cut to 8 characters
    uint16_t m_wavelength = 0;
    uint16_t m_rangeLow = 0;
    uint16_t m_rangeHigh = 0;
    uint16_t m_firmwareVersion = 0;

    void OnOK() override;
    void OnUseWavelength();

protected:
    void OnInitDialog() override;
};
