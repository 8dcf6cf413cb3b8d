// What the settings file must hold after the soak: the intensity and the name last stored for
// each wavelength, kept as the soak's actions and the panel's poll store them.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class StoredSettingsModel {
public:
    void StoreIntensity(uint16_t wavelength, uint16_t intensity) {
        m_intensities[wavelength] = intensity;
    }
    void StoreName(uint16_t wavelength, const QString& name) { m_names[wavelength] = name; }

    // Every difference between the model and the file's text, one line each; none when the
    // file holds exactly the model's intensities and names (other sections are not looked at).
    std::vector<std::string> DifferencesFrom(const QByteArray& fileText) const;

    std::size_t Size() const { return m_intensities.size() + m_names.size(); }

private:
    std::map<uint16_t, uint16_t> m_intensities;
    std::map<uint16_t, QString> m_names;
};
