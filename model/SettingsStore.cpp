/*
 * Keeps settings as raw text under "section/name" keys and brings them to the file in batches. A
 * write goes into m_unwritten and starts one timer, whose Flush sets all waiting values on the
 * document and replaces the file. Reads look in m_unwritten first and then in the document, so
 * they see a value before it is on the disk. The document is loaded on the first read or write and
 * loaded again when the file's identity no longer matches m_read.
 */
#include "model/SettingsStore.h"

#include <algorithm>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

#include "model/ChannelName.h"
#include "model/ChannelRecord.h"
#include "model/IniText.h"

namespace {

const QString kIntensities = QStringLiteral("Intensities");
const QString kNames = QStringLiteral("Names");
const QString kTriggerData = QStringLiteral("TriggerData");

// Also what ReadIntensity passes as its fallback, so a missing key and a stored 0xFFFF take the
// same path.
constexpr int64_t kNothingStored = 0xFFFF;

QString Key(const QString& section, const QString& name) {
    return section + u'/' + name;
}

QString Numbered(const char* prefix, int number) {
    return QString::fromLatin1(prefix) + QString::number(number);
}

}  // namespace

SettingsStore::SettingsStore(QString file) : m_file(file.isEmpty() ? DefaultFile() : file) {}

SettingsStore::~SettingsStore() {
    Flush();
}

// Built from the application's organisation and name, which must therefore be set before a store
// is made without a file name.
QString SettingsStore::DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

IniDocument* SettingsStore::Document() {
    if (!m_opened) {
        // Set before the attempt, so a file that could not be read is not tried again: the
        // document then stays absent, reads give their fallback and writes are refused. A missing
        // file gives an empty document instead.
        m_opened = true;
        if (std::optional<SettingsFile::Read> read = SettingsFile::ReadFile(m_file, kMaxFileSize)) {
            m_document.emplace(read->text);
            m_read = read->identity;
        }
    }
    return m_document ? &*m_document : nullptr;
}

int64_t SettingsStore::ReadNumber(const QString& section, const QString& name, int64_t fallback) {
    if (Document() == nullptr) {
        return fallback;
    }
    const std::optional<QString> raw = Value(Key(section, name));
    return raw ? IniText::DecodeNumber(*raw).value_or(fallback) : fallback;
}

std::optional<QString> SettingsStore::ReadText(const QString& section, const QString& name) {
    if (Document() == nullptr) {
        return std::nullopt;
    }
    const std::optional<QString> raw = Value(Key(section, name));
    return raw ? IniText::DecodeText(*raw) : std::nullopt;
}

void SettingsStore::WriteNumber(const QString& section, const QString& name, int64_t value) {
    Write(Key(section, name), QString::number(value));
}

void SettingsStore::WriteText(const QString& section, const QString& name, const QString& value) {
    Write(Key(section, name), IniText::EncodeText(value));
}

// Uses m_document unchecked, so callers must first have had a non-null answer from Document().
std::optional<QString> SettingsStore::Value(const QString& key) {
    const auto unwritten = m_unwritten.constFind(key);
    return unwritten != m_unwritten.cend() ? std::optional<QString>(*unwritten)
                                           : m_document->Value(key);
}

void SettingsStore::Write(const QString& key, const QString& raw) {
    if (Document() == nullptr) {
        ReportWriteFailure();
        return;
    }
    // A second write to the same key replaces the waiting value, so only the latest reaches the
    // file.
    m_unwritten.insert(key, raw);
    if (!m_flushPending) {
        m_flushPending = true;
        // With an interval of 500 ms and the last write 120 ms ago the wait is 380 ms. Before the
        // first write the interval counts as already over, which gives a wait of 0 and a flush
        // once control is back in the event loop.
        const qint64 since =
            m_lastWrite.isValid() ? m_lastWrite.elapsed() : int64_t{m_leastWriteInterval};
        const auto wait = static_cast<int>(std::max<qint64>(0, m_leastWriteInterval - since));
        QTimer::singleShot(wait, &m_timerContext, [this] { Flush(); });
    }
}

bool SettingsStore::Flush() {
    // Cleared first, so that after a failure the next Write can start a new timer; no retry is
    // scheduled here.
    m_flushPending = false;
    if (!m_document) {
        // Without a document nothing can be waiting. That is a success if the file was never asked
        // for, and a failure if it could not be read.
        return !m_opened;
    }
    const std::optional<SettingsFile::Identity> now = SettingsFile::Look(m_file, kMaxFileSize);
    if (!now) {
        ReportWriteFailure();
        return false;
    }
    if (m_unwritten.isEmpty()) {
        return true;
    }
    if (*now != m_read) {
        // Written by another program since: its text is the one to change.
        std::optional<SettingsFile::Read> read = SettingsFile::ReadFile(m_file, kMaxFileSize);
        if (!read) {
            ReportWriteFailure();
            return false;
        }
        m_document.emplace(read->text);
        m_read = read->identity;
    }
    // The values stay in m_unwritten until the file is replaced. If that fails, setting them again
    // on the next flush does no harm.
    for (auto value = m_unwritten.cbegin(); value != m_unwritten.cend(); ++value) {
        m_document->Set(value.key(), value.value());
    }
    const std::optional<SettingsFile::Identity> written =
        SettingsFile::WriteFile(m_file, m_document->Text());
    if (!written) {
        ReportWriteFailure();
        return false;
    }
    // Remembered so that the store's own write is not taken for another program's at the next
    // flush.
    m_read = *written;
    m_unwritten.clear();
    m_lastWrite.start();
    return true;
}

void SettingsStore::ReportWriteFailure() {
    if (m_failureReported) {
        return;
    }
    // Set before the handler runs, so a handler that writes settings itself is not called again.
    m_failureReported = true;
    if (m_onWriteFailure) {
        m_onWriteFailure(m_file);
    }
}

std::optional<uint16_t> SettingsStore::ReadIntensity(uint16_t wavelength) {
    const int64_t stored =
        ReadNumber(kIntensities, Numbered("Intensity", wavelength), kNothingStored);
    // The range is checked before the cast, which would otherwise turn a stored 66536 into 1000.
    if ((stored & 0xFFFF) == kNothingStored || stored < 0 || stored > kHighestIntensity) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(stored);
}

void SettingsStore::WriteIntensity(uint16_t wavelength, uint16_t intensity) {
    WriteNumber(kIntensities, Numbered("Intensity", wavelength),
                std::min(intensity, kHighestIntensity));
}

QString SettingsStore::ReadName(uint16_t wavelength) {
    // The name is shortened on reading only; WriteName stores it at full length.
    return FirstCharacters(ReadText(kNames, Numbered("Name", wavelength)).value_or(QString()),
                           kChannelNameMaxLength);
}

void SettingsStore::WriteName(uint16_t wavelength, const QString& name) {
    WriteText(kNames, Numbered("Name", wavelength), name);
}

void SettingsStore::WriteTriggerOn(uint16_t wavelength, uint16_t triggerOn) {
    WriteNumber(kTriggerData, Numbered("On", wavelength), triggerOn);
}

void SettingsStore::WriteTriggerDelay(int channel, uint8_t order) {
    // Keyed by the channel index, unlike the other values, which follow the wavelength: channel 2
    // is stored as "TriggerData/Delay2".
    WriteNumber(kTriggerData, Numbered("Delay", channel), order);
}
