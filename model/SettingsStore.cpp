#include "model/SettingsStore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include "model/ChannelName.h"

namespace {

const QString kIntensities = QStringLiteral("Intensities");
const QString kNames = QStringLiteral("Names");
const QString kTriggerData = QStringLiteral("TriggerData");

constexpr int64_t kNothingStored = 0xFFFF;

QSettings OpenSettings() {
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

QString Key(const QString& section, const QString& name) {
    return section + u'/' + name;
}

QString Numbered(const char* prefix, int number) {
    return QString::fromLatin1(prefix) + QString::number(number);
}

}  // namespace

int64_t SettingsStore::ReadNumber(const QString& section, const QString& name, int64_t fallback) {
    const QVariant value = OpenSettings().value(Key(section, name));
    if (!value.isValid()) {
        return fallback;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            return ok ? number : fallback;
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            bool ok = false;
            const qlonglong number = value.toString().trimmed().toLongLong(&ok);
            return ok ? number : fallback;
        }
        default:
            return fallback;
    }
}

QString SettingsStore::ReadText(const QString& section, const QString& name) {
    const QVariant value = OpenSettings().value(Key(section, name));
    if (!value.isValid()) {
        return {};
    }
    // A hand-edited text with a comma comes back as a list from the native file format.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(u',');
    }
    return value.toString();
}

void SettingsStore::WriteNumber(const QString& section, const QString& name, int value) {
    OpenSettings().setValue(Key(section, name), value);
}

void SettingsStore::WriteText(const QString& section, const QString& name, const QString& value) {
    OpenSettings().setValue(Key(section, name), value);
}

std::optional<uint16_t> SettingsStore::ReadIntensity(uint16_t wavelength) const {
    const int64_t stored =
        ReadNumber(kIntensities, Numbered("Intensity", wavelength), kNothingStored);
    if ((stored & 0xFFFF) == kNothingStored || stored < 0 || stored > kHighestIntensity) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(stored);
}

void SettingsStore::WriteIntensity(uint16_t wavelength, uint16_t intensity) {
    WriteNumber(kIntensities, Numbered("Intensity", wavelength), intensity);
}

QString SettingsStore::ReadName(uint16_t wavelength) const {
    return FirstCharacters(ReadText(kNames, Numbered("Name", wavelength)), kChannelNameMaxLength);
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
