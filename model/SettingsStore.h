// Per-user settings: intensities and names keyed by wavelength, and the trigger data sent.
// One settings file for the panel's life, under the user's config folder, in the INI form
// QSettings writes (IniDocument): values stay text as the file holds them and are decoded here,
// as plain numbers and texts only. A value carrying any other type counts as nothing stored and
// is never decoded.
//
// The file is read on first use, and only when it is a regular file of sensible size: a FIFO,
// a device or a huge file is not read (nothing is stored then, and nothing is written over it).
// Writes reach the file right after the event that made them: the sections the panel changed
// are written again, the rest of the file as it was read, and the file is replaced whole. The
// first write that cannot reach it is reported once, through the handler the owner sets. Each
// write to the file checks again what is at its place: should a FIFO, a device or a huge file
// have taken it while the panel runs, nothing is read from it or written over it, and the
// values stay with the store until the file is usable again. Should another program have
// written the file since, it is read again and the values not yet written are set on it.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/IniDocument.h"
#include "model/SettingsFile.h"

class SettingsStore {
public:
    // The largest settings file read.
    // A real one holds a few kilobytes; each write replaces the whole file, which must stay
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
    // Writes that come within `milliseconds` of the last write to the file wait until that
    // time is up and then reach the file together, so that a flood of changes (a script's)
    // neither holds up the window with a disk sync for each nor wears the disk. 0 (the
    // default): every event's writes right after it.
    void SetLeastWriteInterval(int milliseconds) { m_leastWriteInterval = milliseconds; }
    // Called once, with the file's name, the first time a write cannot reach the file.
    void OnWriteFailure(std::function<void(const QString& file)> report) {
        m_onWriteFailure = std::move(report);
    }

private:
    IniDocument* Document();  // read on first use; nullptr when the file must not be read
    // A raw value: one written since the last flush, else the file's.
    std::optional<QString> Value(const QString& key);
    void Write(const QString& key, const QString& raw);
    void ReportWriteFailure();

    QString m_file;
    std::optional<IniDocument> m_document;
    SettingsFile::Identity m_read;  // what was at the place when last read or written
    bool m_opened = false;
    bool m_flushPending = false;
    int m_leastWriteInterval = 0;
    QElapsedTimer m_lastWrite;  // since the last write to the file
    // Values written since the last flush, set on the document as the flush writes the file:
    // kept until they reach it, and set again should the file be read again.
    QMap<QString, QString> m_unwritten;
    bool m_failureReported = false;
    std::function<void(const QString&)> m_onWriteFailure;
    QObject m_timerContext;  // pending flushes end with the store
};
