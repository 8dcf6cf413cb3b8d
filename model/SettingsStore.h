// Per-user settings: intensities and names keyed by wavelength, and the trigger data sent.
// Stored with QSettings in its native format under the application's organisation and name;
// numbers are stored as numbers, texts as texts. Failed writes are not reported.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class SettingsStore {
public:
    // The stored intensity of an LED of this wavelength, in tenths of a percent. Nothing when
    // none is stored (or 0xFFFF is), when the value is not a number, or when it lies outside
    // 0..1000: the panel never sends an intensity above 1000 to the unit.
    std::optional<uint16_t> ReadIntensity(uint16_t wavelength) const;
    void WriteIntensity(uint16_t wavelength, uint16_t intensity);

    // The stored name of an LED of this wavelength: its first 8 characters, empty when none.
    QString ReadName(uint16_t wavelength) const;
    void WriteName(uint16_t wavelength, const QString& name);

    // The record of trigger data sent to the unit; the panel never reads it back.
    void WriteTriggerOn(uint16_t wavelength, uint16_t triggerOn);
    void WriteTriggerDelay(int channel, uint8_t order);

    // Profile-style access to one value of a section. A number that is missing or not a
    // number reads as `fallback`; a missing text reads as empty.
    static int64_t ReadNumber(const QString& section, const QString& name, int64_t fallback);
    static QString ReadText(const QString& section, const QString& name);
    static void WriteNumber(const QString& section, const QString& name, int value);
    static void WriteText(const QString& section, const QString& name, const QString& value);
};
