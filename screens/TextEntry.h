// "Text Entry": the modal dialog in which the user names a channel, or takes its wavelength
// as the name. From firmware 140 on, the title shows the module's wavelength range.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QLineEdit;

class CTextEntry : public QDialog {
    Q_OBJECT

public:
    explicit CTextEntry(QWidget* parent = nullptr);

    QString m_name;  // in: the current name; after OK: the entered text, cut to 8 characters
    uint16_t m_wavelength = 0;
    uint16_t m_rangeLow = 0;
    uint16_t m_rangeHigh = 0;
    uint16_t m_firmwareVersion = 0;

    QLineEdit* Edit() const { return m_edit; }

    void OnOK();
    void OnUseWavelength();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    QLineEdit* m_edit = nullptr;
    bool m_initialised = false;
};
