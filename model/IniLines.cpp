#include "model/IniLines.h"

#include <algorithm>
#include <array>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// The bytes that may end a line or change how the rest of it reads.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (const char c : {'\\', '"', '\n', '\r', ';', '='}) {
        special[static_cast<unsigned char>(c)] = true;
    }
    return special;
}();

}  // namespace

IniLines::IniLines(QByteArrayView text) : m_text(text) {
    if (m_text.startsWith("\xEF\xBB\xBF")) {
        m_at = 3;  // a UTF-8 byte order mark
    }
}

bool IniLines::Next(Line& line) {
    const qsizetype size = m_text.size();
    for (;;) {
        while (m_at < size && IsSpace(m_text[m_at])) {
            ++m_at;
        }
        if (m_at >= size) {
            return false;
        }
        if (m_text[m_at] == ';') {
            while (m_at < size && !IsLineBreak(m_text[m_at])) {
                ++m_at;
            }
            continue;
        }
        line = Line{m_at, m_at, -1};
        bool quoted = false;
        qsizetype at = m_at;
        while (at < size) {
            while (at < size && !kSpecial[static_cast<unsigned char>(m_text[at])]) {
                ++at;
            }
            if (at >= size) {
                break;
            }
            const char c = m_text[at];
            if (c == '\\') {
                at += 2;  // the character after it belongs to the line, whatever it is
                if (at < size && at - 1 < size) {
                    const char taken = m_text[at - 1];
                    const char next = m_text[at];
                    if (IsLineBreak(taken) && IsLineBreak(next) && taken != next) {
                        ++at;  // "\r\n" and "\n\r" are one line break
                    }
                }
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (IsLineBreak(c) || c == ';')) {
                break;
            } else if (c == '=' && !quoted && line.equals < 0) {
                line.equals = at;
            }
            ++at;
        }
        line.end = std::min(at, size);
        m_at = line.end;
        return true;
    }
}

QByteArray IniLines::Terminated(QByteArrayView raw) {
    bool quoted = false;
    bool dangling = false;   // a backslash with nothing after it
    bool continued = false;  // a backslash and a line break at the end: the line goes on
    const qsizetype size = raw.size();
    for (qsizetype at = 0; at < size;) {
        const char c = raw[at];
        continued = false;
        if (c == '\\') {
            if (at + 1 >= size) {
                dangling = true;
                break;
            }
            const char taken = raw[at + 1];
            at += 2;
            if (IsLineBreak(taken) && at < size && IsLineBreak(raw[at]) && raw[at] != taken) {
                ++at;
            }
            continued = IsLineBreak(taken) && at == size;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        }
        ++at;
    }
    QByteArray terminated = raw.toByteArray();
    if (dangling) {
        terminated += ' ';
    }
    if (quoted) {
        terminated += '"';
    } else if (continued) {
        // The same break again ends the line: a different one would pair with the last.
        terminated += raw.back();
    }
    return terminated;
}
