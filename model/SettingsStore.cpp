#include "model/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "model/ChannelName.h"
#include "model/ChannelRecord.h"
#include "model/IniText.h"

namespace {

const QString kIntensities = QStringLiteral("Intensities");
const QString kNames = QStringLiteral("Names");
const QString kTriggerData = QStringLiteral("TriggerData");

constexpr int64_t kNothingStored = 0xFFFF;

QString Key(const QString& section, const QString& name) {
    return section + u'/' + name;
}

QString Numbered(const char* prefix, int number) {
    return QString::fromLatin1(prefix) + QString::number(number);
}

// Reads what the file holds, in pieces, up to just past the cap: a single read of the cap's size
// would take (and fill) a buffer of the whole cap for every settings file, however small. A
// piece is no larger than what the file says is left, and one byte more to see its end (or that
// it grew), so that a file of a few hundred bytes takes no buffer of the largest piece's size.
bool ReadIni(QIODevice& device, QSettings::SettingsMap& map) {
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray text;
    while (text.size() <= SettingsStore::kMaxFileSize) {
        const QByteArray piece = device.read(std::min(kPiece, device.bytesAvailable() + 1));
        if (piece.isEmpty()) {
            break;
        }
        text += piece;
    }
    if (text.size() > SettingsStore::kMaxFileSize) {
        return false;
    }
    map = IniText::Parse(text);
    return true;
}

bool WriteIni(QIODevice& device, const QSettings::SettingsMap& map) {
    const QByteArray text = IniText::Serialise(map);
    return device.write(text) == text.size();
}

QSettings::Format PanelIniFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), &ReadIni, &WriteIni);
    return format;
}

// Whether the file may be handed to QSettings: absent (it is made on the first write), or a
// regular file no larger than the cap. Opened without waiting, so a FIFO answers at once.
bool FileMayBeRead(const QString& file) {
    const int descriptor =
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return errno == ENOENT;
    }
    struct stat status {};
    const bool usable = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                        status.st_size <= SettingsStore::kMaxFileSize;
    ::close(descriptor);
    return usable;
}

}  // namespace

SettingsStore::SettingsStore(QString file) : m_file(file.isEmpty() ? DefaultFile() : file) {}

SettingsStore::~SettingsStore() {
    Flush();
}

QString SettingsStore::DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QCoreApplication::organizationName() + u'/' + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

QSettings* SettingsStore::Settings() {
    if (!m_opened) {
        m_opened = true;
        if (FileMayBeRead(m_file)) {
            m_settings = std::make_unique<QSettings>(m_file, PanelIniFormat());
            m_settings->setFallbacksEnabled(false);
        }
    }
    return m_settings.get();
}

int64_t SettingsStore::ReadNumber(const QString& section, const QString& name, int64_t fallback) {
    QSettings* settings = Settings();
    if (settings == nullptr) {
        return fallback;
    }
    const QVariant value = Value(Key(section, name));
    if (value.typeId() != QMetaType::QString) {
        return fallback;
    }
    return IniText::DecodeNumber(value.toString()).value_or(fallback);
}

std::optional<QString> SettingsStore::ReadText(const QString& section, const QString& name) {
    QSettings* settings = Settings();
    if (settings == nullptr) {
        return std::nullopt;
    }
    const QVariant value = Value(Key(section, name));
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return IniText::DecodeText(value.toString());
}

void SettingsStore::WriteNumber(const QString& section, const QString& name, int64_t value) {
    Write(Key(section, name), QString::number(value));
}

void SettingsStore::WriteText(const QString& section, const QString& name, const QString& value) {
    Write(Key(section, name), IniText::EncodeText(value));
}

QVariant SettingsStore::Value(const QString& key) {
    const auto unwritten = m_unwritten.constFind(key);
    return unwritten != m_unwritten.cend() ? QVariant(*unwritten) : m_settings->value(key);
}

void SettingsStore::Write(const QString& key, const QString& raw) {
    if (Settings() == nullptr) {
        ReportWriteFailure();
        return;
    }
    m_unwritten.insert(key, raw);
    if (!m_flushPending) {
        m_flushPending = true;
        QTimer::singleShot(0, &m_timerContext, [this] { Flush(); });
    }
}

bool SettingsStore::Flush() {
    m_flushPending = false;
    if (m_settings == nullptr) {
        return !m_opened;
    }
    if (!FileMayBeRead(m_file)) {
        ReportWriteFailure();
        return false;
    }
    for (auto value = m_unwritten.cbegin(); value != m_unwritten.cend(); ++value) {
        m_settings->setValue(value.key(), value.value());
    }
    m_unwritten.clear();
    m_settings->sync();
    // setValue asked QSettings to write on its own from the event loop, unchecked; it has
    // just been done.
    QCoreApplication::removePostedEvents(m_settings.get(), QEvent::UpdateRequest);
    if (m_settings->status() == QSettings::AccessError) {
        ReportWriteFailure();
        return false;
    }
    return true;
}

void SettingsStore::ReportWriteFailure() {
    if (m_failureReported) {
        return;
    }
    m_failureReported = true;
    if (m_onWriteFailure) {
        m_onWriteFailure(m_file);
    }
}

std::optional<uint16_t> SettingsStore::ReadIntensity(uint16_t wavelength) {
    const int64_t stored =
        ReadNumber(kIntensities, Numbered("Intensity", wavelength), kNothingStored);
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
    WriteNumber(kTriggerData, Numbered("Delay", channel), order);
}
