/*
 * Compares the model with a settings file's text in both directions. The two maps are first
 * flattened into the keys the file uses, and each of these is looked up in the parsed entries. A
 * second pass over the entries then finds keys in the same two sections that the model does not
 * have.
 */
#include "tests/soak/StoredSettingsModel.h"

#include <QByteArray>
#include <optional>

#include "model/IniText.h"

std::vector<std::string> StoredSettingsModel::DifferencesFrom(const QByteArray& fileText) const {
    const IniText::Entries entries = IniText::Parse(fileText);
    std::vector<std::string> differences;
    std::map<QString, QString> expected;
    for (const auto& [wavelength, intensity] : m_intensities) {
        expected[QStringLiteral("Intensities/Intensity%1").arg(wavelength)] =
            QString::number(intensity);
    }
    for (const auto& [wavelength, name] : m_names) {
        expected[QStringLiteral("Names/Name%1").arg(wavelength)] = name;
    }
    for (const auto& [key, value] : expected) {
        const QVariant raw = entries.value(key);
        // A missing key and text without a decoded value both give nullopt, which differs from
        // every expected string. A name stored as "" therefore still needs its entry in the file.
        const std::optional<QString> stored =
            raw.isValid() ? IniText::DecodeText(raw.toString()) : std::nullopt;
        if (stored != value) {
            differences.push_back(key.toStdString() + ": expected \"" + value.toStdString() +
                                  "\", file has " +
                                  (raw.isValid() ? '"' + raw.toString().toStdString() + '"'
                                                 : std::string("nothing")));
        }
    }
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        const bool ours = entry.key().startsWith(QStringLiteral("Intensities/")) ||
                          entry.key().startsWith(QStringLiteral("Names/"));
        // A key with a wrong value is in `expected`, so the loop above has reported it and it is
        // not reported twice.
        if (ours && expected.count(entry.key()) == 0) {
            differences.push_back(entry.key().toStdString() + ": stored, but never by the soak");
        }
    }
    return differences;
}
