/*
 * Converts between text and the record's fixed name field; what is written reads back as the
 * fitted text.
 */
#include "model/ChannelName.h"

#include <QList>

#include <cstring>

QString ChannelNameText(const ChannelRecord& record) {
    const auto length = static_cast<qsizetype>(strnlen(record.name, sizeof record.name));
    return QString::fromLatin1(record.name, length);
}

QString FirstCharacters(const QString& text, qsizetype count) {
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        // With a count of 8, one surrogate pair and seven letters end at 9 units.
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QString ChannelNameFit(const QString& text) {
    QString fitted;
    for (const uint c : FirstCharacters(text, kChannelNameMaxLength).toUcs4()) {
        // A zero is replaced too, since its byte would end the name early when read back.
        fitted.append(c == 0 || c > 0xFF ? QChar(u'?') : QChar(static_cast<char16_t>(c)));
    }
    return fitted;
}

void SetChannelName(ChannelRecord& record, const QString& text) {
    const QByteArray latin1 = ChannelNameFit(text).toLatin1();
    // At most 8 bytes are copied in afterwards, so the zeros behind them terminate the name.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, latin1.constData(), static_cast<size_t>(latin1.size()));
}
