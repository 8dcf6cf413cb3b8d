// The logical lines of an INI file, cut as QSettings cuts them when it reads: a line ends at a
// line break outside double quotes, or at a ';' outside them (the rest of that line is a
// comment); a backslash takes the character after it, a line break included, into the line;
// white space before a line is not part of it, and a line starting with ';' is a comment.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class IniLines {
public:
    struct Line {
        qsizetype start = 0;
        qsizetype end = 0;      // one past the line's last byte
        qsizetype equals = -1;  // the first '=' outside quotes, or -1
    };

    explicit IniLines(QByteArrayView text);

    // The next line that is not a comment nor empty; false past the last one.
    bool Next(Line& line);
    // Where the next line would start looking: once Next is false, the end of the text.
    qsizetype Position() const { return m_at; }

    // `raw`, the text after a line's '=', made safe to write before a line break: an open
    // quote is closed, a backslash at its end is given a character to take (a space, which
    // stands for nothing), and a line continued at its end is ended, so that the break still
    // ends the line and the value reads as before.
    static QByteArray Terminated(QByteArrayView raw);

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};
