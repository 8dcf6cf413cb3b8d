// The settings file's text as the panel parses it, and the raw values it decodes.
//
// Holds: any bytes parse; every value decodes (or counts as nothing stored) without fault, and
// a decoded number is the number its decoded text spells; a text encoded for the file and
// written in a file comes back as the same text; the panel's own serialisation of what it read
// is stable: reading it back and writing it again gives the same file.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/FuzzCheck.h"
#include "model/IniText.h"

namespace {

void CheckDecoding(const QString& raw) {
    const std::optional<QString> text = IniText::DecodeText(raw);
    const std::optional<qint64> number = IniText::DecodeNumber(raw);
    // A typed value (@Variant, @ByteArray, any '@' but "@@") is neither text nor number.
    NB800_FUZZ_CHECK(text.has_value() || !number.has_value());
    if (number) {
        bool ok = false;
        NB800_FUZZ_CHECK(text->trimmed().toLongLong(&ok, 10) == *number && ok);
    }
}

void CheckTextRoundTrip(const QString& text) {
    const QString raw = IniText::EncodeText(text);
    NB800_FUZZ_CHECK(IniText::DecodeText(raw) == text);
    // Through a file: written under a key, parsed again.
    IniText::Entries entries;
    entries.insert(QStringLiteral("Names/Name385"), raw);
    const IniText::Entries read = IniText::Parse(IniText::Serialise(entries));
    NB800_FUZZ_CHECK(read.size() == 1);
    NB800_FUZZ_CHECK(IniText::DecodeText(read.value(QStringLiteral("Names/Name385")).toString()) ==
                     text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const IniText::Entries entries = IniText::Parse(bytes);
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        CheckDecoding(entry.value().toString());
    }
    const IniText::Entries rewritten = IniText::Parse(IniText::Serialise(entries));
    NB800_FUZZ_CHECK(IniText::Parse(IniText::Serialise(rewritten)) == rewritten);

    // The input as one raw value, and as a text (a name, say) to encode.
    const QString text = QString::fromUtf8(bytes);
    CheckDecoding(text);
    CheckTextRoundTrip(text);
    return 0;
}
