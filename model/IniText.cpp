/*
 * Converts between the text of an INI file and usable values in two separate stages. Parse and
 * Serialise hand the whole file to IniDocument, which cuts it into lines and calls back here for
 * key and section names while values stay raw. DecodeText, DecodeNumber and EncodeText then
 * translate one raw value at a time, so a typed or malformed value concerns only the caller who
 * asks for it. Nothing is kept between calls, so they may come in any order.
 */
#include "model/IniText.h"

#include <QList>
#include <QStringList>

#include "model/IniDocument.h"

namespace IniText {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char16_t kByteOrderMark = 0xFEFF;

// Gives -1 for anything but a hex digit; callers use that both to end a run of digits and to
// reject a bad escape.
int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// The character an escape stands for, for those of one letter; 0 for none.
char16_t SimpleEscape(char16_t letter) {
    switch (letter) {
        case u'a':
            return u'\a';
        case u'b':
            return u'\b';
        case u'f':
            return u'\f';
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u't':
            return u'\t';
        case u'v':
            return u'\v';
        case u'"':
        case u'?':
        case u'\'':
        case u'\\':
            return letter;
        default:
            // 0 can mean "none" because a NUL is spelled as an octal escape, which Unescaped
            // handles on its own.
            return 0;
    }
}

// Characters before `limit` came from escapes or quotes and are kept even when they are blanks.
void ChopTrailingSpaces(QString& text, qsizetype limit) {
    qsizetype size = text.size();
    while (size > limit && (text[size - 1] == u' ' || text[size - 1] == u'\t')) {
        --size;
    }
    text.truncate(size);
}

// The items of a raw value (one unless it is a list), escapes and quotes resolved the way
// QSettings resolves them: an escape it does not know stands for nothing, \x and \0..\7 take
// every digit that follows (the character is the low 16 bits), white space around unquoted
// items is dropped.
QStringList Unescaped(const QString& raw) {
    QStringList items;
    QString item;
    bool quoted = false;
    bool itemQuoted = false;
    // Kept for the whole value, not per item: only the very first literal character may be dropped
    // as a byte order mark.
    bool literalSeen = false;
    qsizetype at = 0;
    const qsizetype size = raw.size();
    auto skipSpaces = [&] {
        while (at < size && (raw[at] == u' ' || raw[at] == u'\t')) {
            ++at;
        }
    };
    skipSpaces();
    // Length of the item up to its last escape or closing quote. For `a\x20` followed by a blank,
    // the item is "a" and a space with the limit at 2, so only the literal blank is chopped.
    qsizetype chopLimit = 0;
    while (at < size) {
        const char16_t c = raw[at].unicode();
        if (c == u'\\') {
            ++at;
            // A lone backslash at the end adds nothing, just like the backslash and space that
            // IniLines::Terminated makes of it.
            if (at >= size) {
                break;
            }
            const char16_t letter = raw[at++].unicode();
            if (const char16_t simple = SimpleEscape(letter); simple != 0) {
                item += QChar(simple);
            } else if (letter == u'x' || (letter >= u'0' && letter <= u'7')) {
                const int base = letter == u'x' ? 16 : 8;
                // An octal escape has its first digit in `letter` already, so it starts with one
                // digit counted: \101 runs 1, 8, 65 and gives 'A'.
                char16_t code = letter == u'x' ? 0 : static_cast<char16_t>(letter - u'0');
                int digits = letter == u'x' ? 0 : 1;
                for (; at < size; ++at, ++digits) {
                    const int digit = HexValue(raw[at].unicode());
                    if (digit < 0 || digit >= base) {
                        break;
                    }
                    code = static_cast<char16_t>(code * base + digit);
                }
                // \x with no hex digit after it adds no character; what follows is read as
                // ordinary text.
                if (digits > 0) {
                    item += QChar(code);
                }
            } else if (letter == u'\n' || letter == u'\r') {
                // A line continued: "\r\n" and "\n\r" are one break.
                if (at < size && (raw[at] == u'\n' || raw[at] == u'\r') && raw[at] != letter) {
                    ++at;
                }
            }
            chopLimit = item.size();
        } else if (c == u'"') {
            ++at;
            // Stays set after the closing quote, so the final chop is skipped for an item with any
            // quoted part.
            itemQuoted = true;
            quoted = !quoted;
            if (!quoted) {
                skipSpaces();
                chopLimit = item.size();
            }
        } else if (c == u',' && !quoted) {
            if (!itemQuoted) {
                ChopTrailingSpaces(item, chopLimit);
            }
            // Empty items count: "a,,b" gives three, and an empty raw value gives one empty item.
            items.append(item);
            item.clear();
            itemQuoted = false;
            chopLimit = 0;
            ++at;
            skipSpaces();
        } else {
            // QSettings decodes the literal runs of a value as one UTF-8 stream, which drops a
            // byte order mark at its start.
            if (!literalSeen) {
                literalSeen = true;
                if (c == kByteOrderMark) {
                    ++at;
                    continue;
                }
            }
            item += raw[at++];
        }
    }
    if (!itemQuoted) {
        ChopTrailingSpaces(item, chopLimit);
    }
    items.append(item);
    return items;
}

// An item once unescaped, as text: nothing when it carries another type.
std::optional<QString> Untyped(const QString& item) {
    // Only a leading '@' can mark a type, so all other items pass through unchanged.
    if (!item.startsWith(u'@')) {
        return item;
    }
    if (item.startsWith(QStringLiteral("@@"))) {
        return item.mid(1);
    }
    if (item.startsWith(QStringLiteral("@String(")) && item.endsWith(u')')) {
        // 8 is the length of "@String(" and 9 adds the closing parenthesis: "@String(abc)" has 12
        // characters, leaving 3 from position 8.
        return item.mid(8, item.size() - 9);
    }
    qsizetype at = 1;
    while (at < item.size() && item[at].isLetter()) {
        ++at;
    }
    // At least one letter and both parentheses are required, so "@home" or "@(x)" stays plain
    // text.
    if (at > 1 && at < item.size() && item[at] == u'(' && item.endsWith(u')')) {
        return std::nullopt;  // @Variant(...), @ByteArray(...), @Invalid() and the like
    }
    return item;
}

}  // namespace

Entries Parse(const QByteArray& text) {
    return IniDocument(text).Entries();
}

QByteArray Serialise(const Entries& entries) {
    // Starting with no blocks, every section is built by IniDocument::Settle, whose sort puts the
    // empty top-level name first.
    IniDocument document;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        document.Set(entry.key(), entry.value().toString());
    }
    return document.Text();
}

std::optional<QString> DecodeText(const QString& raw) {
    QStringList items = Unescaped(raw);
    for (QString& item : items) {
        std::optional<QString> text = Untyped(item);
        // One typed item makes the whole value nothing, since a partly decoded list would pass for
        // a complete one.
        if (!text) {
            return std::nullopt;
        }
        item = std::move(*text);
    }
    // Blanks around unquoted items are gone by now, so "a, b" becomes "a,b", while the same text
    // in quotes is a single item and keeps its blank.
    return items.join(u',');
}

std::optional<qint64> DecodeNumber(const QString& raw) {
    const std::optional<QString> text = DecodeText(raw);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text->trimmed().toLongLong(&ok, 10);
    // Empty text, a list such as "1,2", a fraction and a number beyond 64 bits all fail the
    // conversion and give nothing.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString EncodeText(const QString& text) {
    // Unquoted blanks at either end would be dropped on reading. The emptiness test must come
    // first, as front() and back() need a character.
    bool needsQuotes = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    QString body;
    bool escapeHexDigit = false;  // after \x: a hex digit would read as part of its number
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // U+0001 followed by "a" is written \x1\x61, because \x1a would read as one character. The
        // flag stays set through a run of hex digits, since each escape has the same problem with
        // the next.
        if (escapeHexDigit && HexValue(code) >= 0) {
            body += QStringLiteral("\\x") + QString::number(code, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (code) {
            case u'"':
            case u'\\':
                body += u'\\';
                body += c;
                needsQuotes = true;
                break;
            case u'\t':
                body += QStringLiteral("\\t");
                break;
            case u'\n':
                body += QStringLiteral("\\n");
                break;
            case u'\r':
                body += QStringLiteral("\\r");
                break;
            // Unquoted, a ',' would split the value into items and a ';' would end the line as a
            // comment.
            case u',':
            case u';':
            case u'=':
            case u'#':
                body += c;
                needsQuotes = true;
                break;
            default:
                // The byte order mark is escaped because Unescaped drops a literal one at the
                // start of a value.
                if (code < 0x20 || code == 0x7F || code == kByteOrderMark) {
                    body += QStringLiteral("\\x") + QString::number(code, 16);
                    escapeHexDigit = true;
                } else {
                    body += c;
                }
        }
    }
    // A leading '@' would read as a type: "@@" stands for it.
    if (body.startsWith(u'@')) {
        // Checking the start of the text is enough: a text with commas is quoted, so it reads back
        // as one item.
        body.prepend(u'@');
    }
    return needsQuotes ? u'"' + body + u'"' : body;
}

QString Normalised(const QString& key) {
    QString normalised;
    normalised.reserve(key.size());
    for (const QChar c : key) {
        // "/a//b/" becomes "a/b": the leading and doubled slashes are skipped here, which leaves
        // at most one at the end to chop.
        if (c != u'/' || (!normalised.isEmpty() && !normalised.endsWith(u'/'))) {
            normalised += c;
        }
    }
    if (normalised.endsWith(u'/')) {
        normalised.chop(1);
    }
    return normalised;
}

QByteArray EscapeKey(const QString& key) {
    QByteArray escaped;
    escaped.reserve(key.size());
    for (const QChar c : key) {
        const char16_t code = c.unicode();
        if (code == u'/') {
            // '/' separates section from key in memory, and the file spells it as a backslash.
            escaped += '\\';
        } else if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') ||
                   (code >= u'0' && code <= u'9') || code == u'_' || code == u'-' || code == u'.') {
            escaped += static_cast<char>(code);
        } else if (code <= 0xFF) {
            // '%' itself takes this path and becomes "%25", so it can't be mistaken for the start
            // of an escape.
            escaped += '%';
            escaped += kHexDigits[code / 16];
            escaped += kHexDigits[code % 16];
        } else {
            // Works per UTF-16 unit: U+20AC becomes "%U20AC", and a character outside the basic
            // plane becomes two such escapes, which UnescapeKey joins again.
            escaped += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                escaped += kHexDigits[(code >> shift) & 0xF];
            }
        }
    }
    return escaped;
}

QString UnescapeKey(const QByteArray& escaped) {
    const QString decoded = QString::fromUtf8(escaped);
    QString key;
    key.reserve(decoded.size());
    const qsizetype size = decoded.size();
    for (qsizetype at = 0; at < size;) {
        const QChar c = decoded[at];
        if (c == u'\\') {
            key += u'/';
            ++at;
            continue;
        }
        // A '%' in last place is literal; testing for it also keeps the look at the next character
        // within the text.
        if (c != u'%' || at == size - 1) {
            key += c;
            ++at;
            continue;
        }
        const bool wide = decoded[at + 1] == u'U';
        const qsizetype first = at + (wide ? 2 : 1);
        const int digits = wide ? 4 : 2;
        char16_t code = 0;
        bool ok = first + digits <= size;
        for (int i = 0; ok && i < digits; ++i) {
            const int digit = HexValue(decoded[first + i].unicode());
            ok = digit >= 0;
            code = static_cast<char16_t>(code * 16 + digit);
        }
        // A short or malformed escape keeps its '%' and reading resumes right after it, so "%zz"
        // comes back unchanged.
        if (!ok) {
            key += u'%';
            ++at;
            continue;
        }
        key += QChar(code);
        at = first + digits;
    }
    return key;
}

QString SectionName(const QByteArray& header) {
    const QByteArray name = header.trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0) {
        return {};
    }
    // The '%' marks a real section called General, as opposed to the top level; only the mark is
    // removed, and the spelling's case is kept.
    if (name.compare("%general", Qt::CaseInsensitive) == 0) {
        return QString::fromLatin1(name.mid(1));
    }
    return Normalised(UnescapeKey(name));
}

QByteArray SectionHeader(const QString& section) {
    if (section.isEmpty()) {
        return "[General]";
    }
    const QByteArray escaped = EscapeKey(section);
    // Counterpart of the check in SectionName: without the '%', a section named "general" would be
    // read back as top-level keys.
    return escaped.compare("general", Qt::CaseInsensitive) == 0 ? "[%" + escaped + ']'
                                                                : '[' + escaped + ']';
}

}  // namespace IniText
