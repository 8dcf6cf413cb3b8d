#include "model/IniText.h"

#include <QList>
#include <QStringList>
#include <cctype>

namespace IniText {

namespace {

constexpr char16_t kTopLevel[] = u"General";

// Trimmed of the same (ASCII) white space as the line it came from: a key trimmed of more, such
// as U+0085 before a '#', would be written back as a line that reads as a comment.
QString Decoded(const QByteArray& bytes) {
    return QString::fromUtf8(bytes.trimmed());
}

}  // namespace

Entries Parse(const QByteArray& text) {
    Entries entries;
    QString section;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            section = Decoded(line.mid(1, end < 0 ? -1 : end - 1));
            if (section == kTopLevel) {
                section.clear();
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QString key = Decoded(line.left(equals));
        entries.insert(section.isEmpty() ? key : section + u'/' + key,
                       QVariant(Decoded(line.mid(equals + 1))));
    }
    return entries;
}

QByteArray Serialise(const Entries& entries) {
    // Top-level keys first under [General], then each section in the map's (sorted) order.
    QMap<QString, QList<std::pair<QString, QString>>> sections;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        const qsizetype slash = entry.key().lastIndexOf(u'/');
        const QString section = slash < 0 ? QString::fromUtf16(kTopLevel) : entry.key().left(slash);
        const QString key = slash < 0 ? entry.key() : entry.key().mid(slash + 1);
        const QVariant& value = entry.value();
        // Numbers a caller set directly are written as numbers; everything else is raw text.
        sections[section].append({key, value.toString()});
    }
    QByteArray text;
    auto write = [&](const QString& section) {
        if (!text.isEmpty()) {
            text += '\n';
        }
        text += '[' + section.toUtf8() + "]\n";
        for (const auto& [key, value] : sections.value(section)) {
            text += key.toUtf8() + '=' + value.toUtf8() + '\n';
        }
    };
    if (sections.contains(QString::fromUtf16(kTopLevel))) {
        write(QString::fromUtf16(kTopLevel));
    }
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (section.key() != kTopLevel) {
            write(section.key());
        }
    }
    return text;
}

namespace {

// An escape after a backslash inside a value: the character it stands for, the position after
// it advanced.
QChar Unescape(const QString& raw, qsizetype& at) {
    const QChar escape = raw[at++];
    switch (escape.unicode()) {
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
        case u'x': {
            // At most four hex digits, as the panel writes them.
            char16_t code = 0;
            int digits = 0;
            while (digits < 4 && at < raw.size() && isxdigit(raw[at].unicode()) != 0) {
                code = static_cast<char16_t>(code * 16 + QString(raw[at]).toUInt(nullptr, 16));
                ++at;
                ++digits;
            }
            return QChar(code);
        }
        default:
            return escape;  // \\, \", \; and any other character stand for themselves
    }
}

}  // namespace

std::optional<QString> DecodeText(const QString& raw) {
    qsizetype at = 0;
    if (raw.startsWith(u'@')) {
        if (!raw.startsWith(QStringLiteral("@@"))) {
            return std::nullopt;
        }
        at = 1;  // "@@" stands for one '@'
    }
    QStringList items;
    QString item;
    bool quoted = false;
    bool itemWasQuoted = false;
    for (; at < raw.size();) {
        const QChar c = raw[at++];
        if (c == u'"') {
            quoted = !quoted;
            itemWasQuoted = true;
        } else if (c == u'\\' && at < raw.size()) {
            item += Unescape(raw, at);
        } else if (c == u',' && !quoted) {
            items.append(itemWasQuoted ? item : item.trimmed());
            item.clear();
            itemWasQuoted = false;
        } else {
            item += c;
        }
    }
    items.append(itemWasQuoted ? item : item.trimmed());
    return items.join(u',');
}

std::optional<qint64> DecodeNumber(const QString& raw) {
    const std::optional<QString> text = DecodeText(raw);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text->trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString EncodeText(const QString& text) {
    bool needsQuotes = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    QString body;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                body += QStringLiteral("\\\"");
                needsQuotes = true;
                break;
            case u'\\':
                body += QStringLiteral("\\\\");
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
            case u',':
            case u';':
            case u'=':
            case u'#':
                body += c;
                needsQuotes = true;
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                    body += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    body += c;
                }
        }
    }
    if (needsQuotes) {
        return u'"' + body + u'"';
    }
    // Unquoted, a leading '@' would read as a type: "@@" stands for it.
    return body.startsWith(u'@') ? u'@' + body : body;
}

}  // namespace IniText
