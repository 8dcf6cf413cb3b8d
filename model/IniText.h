// The settings file's text: an INI file as QSettings writes it, read and written by the panel
// itself so that values stay text. Sections and keys keep the spelling of the file; values are
// kept as the raw text after '=' and decoded only by the one who asks for them.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace IniText {

using Entries = QMap<QString, QVariant>;  // "Section/key" (top-level keys bare) -> raw text

// Parses `text`; keys in [General] or before any section are top-level. Comment lines start
// with ';' or '#'.
Entries Parse(const QByteArray& text);
QByteArray Serialise(const Entries& entries);

// A raw value as text: quoted parts and escapes resolved, list items joined by ','. Nothing
// for a value that carries a type (@Variant(...), @ByteArray(...), any '@' but "@@").
std::optional<QString> DecodeText(const QString& raw);
// A whole decimal number, or nothing.
std::optional<qint64> DecodeNumber(const QString& raw);

// The raw form of a text, read back by DecodeText as the same text.
QString EncodeText(const QString& text);

}  // namespace IniText
