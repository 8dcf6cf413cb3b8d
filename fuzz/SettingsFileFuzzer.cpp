// A settings file made of the input, as the panel meets it at connect: the stored intensities,
// names and other values read through the settings store, then a change written back.
//
// Holds: a stored intensity read is never above 1000 and a stored name never longer than eight
// characters, whatever the file holds; every value reads (or counts as nothing stored) without
// fault; what the panel writes reads back as written (an intensity above 1000 as 1000), by the
// panel and by QSettings' IniFormat alike, whatever the file held around it; and the rewritten
// file keeps every other entry as the panel's own format reads it.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/FuzzCheck.h"
#include "model/ChannelName.h"
#include "model/IniText.h"
#include "model/SettingsStore.h"

namespace {

QTemporaryDir* g_folder = nullptr;
uint64_t g_files = 0;

QByteArray FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The wavelengths the file names in "Intensities/Intensity<n>" and "Names/Name<n>", and 385.
QList<uint16_t> WavelengthsIn(const IniText::Entries& entries) {
    QList<uint16_t> wavelengths{385};
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        for (const QString& prefix :
             {QStringLiteral("Intensities/Intensity"), QStringLiteral("Names/Name")}) {
            if (entry.key().startsWith(prefix)) {
                bool ok = false;
                const uint value = entry.key().mid(prefix.size()).toUInt(&ok);
                if (ok && value <= 0xFFFF) {
                    wavelengths.append(static_cast<uint16_t>(value));
                }
            }
        }
    }
    return wavelengths;
}

void ReadEverything(SettingsStore& store, const IniText::Entries& entries) {
    for (const uint16_t wavelength : WavelengthsIn(entries)) {
        const std::optional<uint16_t> intensity = store.ReadIntensity(wavelength);
        NB800_FUZZ_CHECK(!intensity || *intensity <= kHighestIntensity);
        const QString name = store.ReadName(wavelength);
        NB800_FUZZ_CHECK(name.toUcs4().size() <= kChannelNameMaxLength);
    }
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        const qsizetype slash = entry.key().lastIndexOf(u'/');
        const QString section = slash < 0 ? QString() : entry.key().left(slash);
        const QString name = entry.key().mid(slash + 1);
        store.ReadNumber(section, name, -1);
        store.ReadText(section, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    // Each input is a file written, synced and read back: in memory where the system offers a
    // folder for it, so that the runs are not bound by the disk.
    const QString memory = QStringLiteral("/dev/shm");
    g_folder = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
                   ? new QTemporaryDir(memory + QStringLiteral("/nb800-fuzz-XXXXXX"))
                   : new QTemporaryDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The first three bytes: the wavelength and intensity written back; the next 24: the name
    // written back (UTF-8); all of it: the file.
    uint16_t wavelength = 385;
    uint16_t intensity = 0;
    if (size >= 4) {
        std::memcpy(&wavelength, data, 2);
        std::memcpy(&intensity, data + 2, 2);
    }
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QString::fromUtf8(text.mid(4, 24));

    const QString path = g_folder->filePath(QStringLiteral("settings-%1.conf").arg(++g_files));
    {
        QFile file(path);
        NB800_FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    const IniText::Entries entries = IniText::Parse(text);

    auto store = std::make_unique<SettingsStore>(path);
    ReadEverything(*store, entries);
    store->WriteIntensity(wavelength, intensity);
    store->WriteName(wavelength, name);
    NB800_FUZZ_CHECK(store->Flush());
    store.reset();

    SettingsStore reread(path);
    NB800_FUZZ_CHECK(reread.ReadIntensity(wavelength) ==
                     std::min<uint16_t>(intensity, kHighestIntensity));
    NB800_FUZZ_CHECK(reread.ReadName(wavelength) == FirstCharacters(name, kChannelNameMaxLength));

    // QSettings decodes every "@Variant(" value it reads through QDataStream, which allocates
    // what sizes the stream claims (gigabytes from a few bytes): Qt's own parser, not the
    // panel's, which counts such a value as nothing stored. Files that hold one are left to
    // the panel's own checks.
    if (!FileText(path).contains("@Variant(")) {
        QSettings settings(path, QSettings::IniFormat);
        // QSettings reads one section on demand, the one whose name comes last before the key:
        // a section "Intensities/0" hides "Intensities" from it. Every section is read first.
        settings.allKeys();
        NB800_FUZZ_CHECK(
            settings.value(QStringLiteral("Intensities/Intensity%1").arg(wavelength)).toString() ==
            QString::number(std::min<uint16_t>(intensity, kHighestIntensity)));
        const QVariant written = settings.value(QStringLiteral("Names/Name%1").arg(wavelength));
        NB800_FUZZ_CHECK(written.typeId() == QMetaType::QString && written.toString() == name);
    }

    IniText::Entries expected = entries;
    expected.insert(QStringLiteral("Intensities/Intensity%1").arg(wavelength),
                    QString::number(std::min<uint16_t>(intensity, kHighestIntensity)));
    expected.insert(QStringLiteral("Names/Name%1").arg(wavelength), IniText::EncodeText(name));
    NB800_FUZZ_CHECK(IniText::Parse(FileText(path)) ==
                     IniText::Parse(IniText::Serialise(expected)));

    QFile::remove(path);
    return 0;
}
