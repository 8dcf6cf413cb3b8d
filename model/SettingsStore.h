// Per-user settings: intensities and names keyed by wavelength, and the trigger data sent.
// One settings file for the panel's life, under the user's config folder, in the INI form
// QSettings writes, through one QSettings object in a format of the panel's own: values stay
// text as the file holds them and are decoded here, as plain numbers and texts only. A value
// carrying any other type counts as nothing stored and is never decoded.
//
// The file is read on first use, and only when it is a regular file of sensible size: a FIFO,
// a device or a huge file is not read (nothing is stored then, and nothing is written over it).
// Writes reach the file right after the event that made them; the first write that cannot
// reach it is reported once, through the handler the owner sets. Each write to the file checks
// again what is at its place: should a FIFO, a device or a huge file have taken it while the
// panel runs, nothing is read from it or written over it (QSettings would open a FIFO and wait
// for good), and the values stay with the store until the file is usable again.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

class SettingsStore {
public:
    // The largest settings file read.
    // A real one holds a few kilobytes; each write rewrites the whole file, which must stay
    // cheap for the window.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // Stores in `file`; empty: DefaultFile().
    explicit SettingsStore(QString file = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // <user config folder>/<organisation>/<application>.conf, where QSettings keeps the
    // application's native settings on Linux.
    static QString DefaultFile();
    const QString& File() const { return m_file; }

    // The stored intensity of an LED of this wavelength, in tenths of a percent. Nothing when
    // none is stored (or 0xFFFF is), when the value is not a number, or when it lies outside
    // 0..1000: the panel never sends an intensity above 1000 to the unit.
    std::optional<uint16_t> ReadIntensity(uint16_t wavelength);
    // Intensities above 1000 are stored as 1000.
    void WriteIntensity(uint16_t wavelength, uint16_t intensity);

    // The stored name of an LED of this wavelength: its first 8 characters, empty when none.
    QString ReadName(uint16_t wavelength);
    void WriteName(uint16_t wavelength, const QString& name);

    // The record of trigger data sent to the unit; the panel never reads it back.
    void WriteTriggerOn(uint16_t wavelength, uint16_t triggerOn);
    void WriteTriggerDelay(int channel, uint8_t order);

    // One value of a section. A number that is missing or not a whole number reads as
    // `fallback`; a missing text, or one of another type, as nothing.
    int64_t ReadNumber(const QString& section, const QString& name, int64_t fallback);
    std::optional<QString> ReadText(const QString& section, const QString& name);
    void WriteNumber(const QString& section, const QString& name, int64_t value);
    void WriteText(const QString& section, const QString& name, const QString& value);

    // Writes what is pending now; false when it did not reach the file.
    bool Flush();
    // Called once, with the file's name, the first time a write cannot reach the file.
    void OnWriteFailure(std::function<void(const QString& file)> report) {
        m_onWriteFailure = std::move(report);
    }

private:
    QSettings* Settings();  // opened on first use; nullptr when the file must not be read
    // A raw value: one written since the last flush, else the file's.
    QVariant Value(const QString& key);
    void Write(const QString& key, const QString& raw);
    void ReportWriteFailure();

    QString m_file;
    std::unique_ptr<QSettings> m_settings;
    bool m_opened = false;
    bool m_flushPending = false;
    // Values written since the last flush, handed to QSettings only as the flush writes the
    // file: QSettings with changes of its own would write them at its end, unchecked.
    QMap<QString, QString> m_unwritten;
    bool m_failureReported = false;
    std::function<void(const QString&)> m_onWriteFailure;
    QObject m_timerContext;  // pending flushes end with the store
};
