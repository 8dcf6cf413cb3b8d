// The settings file's text: an INI file in the form QSettings' IniFormat reads and writes,
// read and written by the panel itself so that values stay text. Keys are "Section/key"
// (top-level keys, those of [General] or before any section, bare), spelled as QSettings
// spells them once read: "%XX", "%UXXXX" and '\' (for '/') resolved. Values are kept as the
// raw text after '=' and decoded only by the one who asks for them.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace IniText {

using Entries = QMap<QString, QVariant>;  // "Section/key" -> raw text

// Every entry of `text`; of a key given twice, the last.
Entries Parse(const QByteArray& text);
// The entries as QSettings lays them out: [General] first, then each section, keys sorted.
QByteArray Serialise(const Entries& entries);

// A raw value as text, as QSettings reads it: quoted parts and escapes resolved, list items
// joined by ','. "@@" at the start stands for one '@' and "@String(...)" for its text; any
// other typed value (@Variant(...), @ByteArray(...), any "@Name(...)") is nothing.
std::optional<QString> DecodeText(const QString& raw);
// A whole decimal number, or nothing.
std::optional<qint64> DecodeNumber(const QString& raw);
// The raw form of a text, read back by DecodeText and by QSettings as the same text.
QString EncodeText(const QString& text);

// A key as QSettings names it: no '/' at either end, and no two together.
QString Normalised(const QString& key);

// A key or section name as QSettings writes it, and as it reads one.
QByteArray EscapeKey(const QString& key);
QString UnescapeKey(const QByteArray& escaped);

// A section's name as a header line's text holds it (between '[' and ']'), as QSettings reads
// it, normalised: empty for the top level.
QString SectionName(const QByteArray& header);
// The header line of a section, "[General]" for the top level.
QByteArray SectionHeader(const QString& section);

}  // namespace IniText
