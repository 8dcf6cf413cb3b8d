#include "scripting/ControlMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <optional>

namespace control {

namespace {

const QString kVersion = QStringLiteral("2.0");

Refusal Refuse(int code, QString message, QJsonValue id = QJsonValue::Null) {
    Refusal refusal;
    refusal.id = std::move(id);
    refusal.error.code = code;
    refusal.error.message = std::move(message);
    return refusal;
}

// Where the first byte of a sequence that is not well-formed UTF-8 lies, if any: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate (U+D800..U+DFFF) or a
// code point above U+10FFFF.
std::optional<qsizetype> FirstInvalidUtf8(QByteArrayView text) {
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        // The range the second byte must fall in: narrower after the leads whose shortest
        // continuations would be overlong, surrogates or beyond U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else {
            return i;  // a continuation byte, C0, C1 or F5..FF
        }
        if (size - i < length) {
            return i;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) {
            return i;
        }
        for (qsizetype k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

struct Shape {
    bool tooDeep = false;
    // The members of the outermost object as written, duplicates included: one ':' each.
    int outerMembers = 0;
};

// The line's brackets outside strings, counted before any parser sees it, so that a deeply
// nested line never reaches a recursive one.
Shape ScanShape(QByteArrayView line) {
    Shape shape;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > kDeepestNesting) {
                    shape.tooDeep = true;
                    return shape;
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            case ':':
                if (depth == 1) {
                    ++shape.outerMembers;
                }
                break;
            default:
                break;
        }
    }
    return shape;
}

const QString kNotAnObject =
    QStringLiteral("the line is not a request: a request is a JSON object");

// Whether the line is JSON of a number, a string, true, false or null, which Qt's parser does not
// take as a whole document: it does as the one element of an array.
bool IsJsonScalar(QByteArrayView line) {
    const QByteArrayView start = line.trimmed();
    if (start.startsWith('{') || start.startsWith('[')) {
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + line.toByteArray() + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

bool IsIdValue(const QJsonValue& id) {
    return id.isDouble() || id.isString();
}

// A Request object as JSON-RPC 2.0 itself defines it, before the panel's stricter rules.
bool IsJsonRpcRequest(const QJsonObject& object) {
    const QJsonValue params = object.value(QLatin1String("params"));
    const QJsonValue id = object.value(QLatin1String("id"));
    return object.value(QLatin1String("jsonrpc")) == kVersion &&
           object.value(QLatin1String("method")).isString() &&
           (params.isUndefined() || params.isObject() || params.isArray()) &&
           (id.isUndefined() || id.isNull() || IsIdValue(id));
}

std::optional<QString> UnknownMember(const QJsonObject& object) {
    static const QStringList known = {QStringLiteral("jsonrpc"), QStringLiteral("method"),
                                      QStringLiteral("params"), QStringLiteral("id")};
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!known.contains(member.key())) {
            return member.key();
        }
    }
    return std::nullopt;
}

std::variant<Request, Refusal> ReadEnvelope(const QJsonObject& object, bool duplicates) {
    const QJsonValue id = object.value(QLatin1String("id"));
    // JSON-RPC answers a line that is no valid Request object with id null, or with the id when
    // it could be read, and never answers a notification: a valid Request object without "id".
    // The panel's rules are stricter than JSON-RPC's (params only as an object, no members but
    // the four, each once, a method name of at least one character); a notification that breaks
    // only those is a valid JSON-RPC notification all the same, so its refusal is not sent.
    // Where a member is written twice (which one, the count does not tell), the id read may not
    // be the one meant: null.
    Refusal refusal;
    refusal.id = IsIdValue(id) && !duplicates ? id : QJsonValue(QJsonValue::Null);
    refusal.error.code = kInvalidRequest;
    refusal.answer = !(id.isUndefined() && IsJsonRpcRequest(object));
    const QJsonValue version = object.value(QLatin1String("jsonrpc"));
    const QJsonValue method = object.value(QLatin1String("method"));
    const QJsonValue params = object.value(QLatin1String("params"));
    if (version != kVersion) {
        refusal.error.message = QStringLiteral("\"jsonrpc\" must be \"2.0\"");
    } else if (!method.isString()) {
        refusal.error.message = QStringLiteral("\"method\" must be a string");
    } else if (method.toString().isEmpty()) {
        refusal.error.message = QStringLiteral("\"method\" must name a method, not be empty");
    } else if (!params.isUndefined() && !params.isObject()) {
        refusal.error.message =
            QStringLiteral("\"params\" must be an object (named parameters), or left out");
    } else if (!id.isUndefined() && !IsIdValue(id)) {
        refusal.error.message =
            QStringLiteral("\"id\" must be a number or a string, or left out for a notification");
    } else if (duplicates) {
        refusal.error.message = QStringLiteral("a member of the request is written twice");
    } else if (const std::optional<QString> unknown = UnknownMember(object)) {
        refusal.error.message = QStringLiteral(
                                    "a request has no member \"%1\"; it has \"jsonrpc\", "
                                    "\"method\", \"params\" and \"id\"")
                                    .arg(*unknown);
        refusal.error.data = {{QStringLiteral("member"), *unknown}};
    } else {
        return Request{id, method.toString(), params.toObject()};
    }
    return refusal;
}

QByteArray Line(const QJsonObject& object) {
    // Compact JSON escapes every control character inside strings, so the newline below is the
    // only one of the line, whatever text of the peer's the object carries.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// An undefined value would drop its member from the object altogether.
QJsonValue Defined(const QJsonValue& value) {
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

}  // namespace

std::variant<Request, Refusal> ReadRequest(QByteArrayView line) {
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    if (line.size() > kLongestLine) {
        Refusal refusal = Refuse(
            kInvalidRequest, QStringLiteral("the line is longer than %1 bytes; the connection is "
                                            "closed")
                                 .arg(kLongestLine));
        refusal.endsConnection = true;
        return refusal;
    }
    if (const std::optional<qsizetype> invalid = FirstInvalidUtf8(line)) {
        return Refuse(kParseError,
                      QStringLiteral("the line is not valid UTF-8 (byte %1)").arg(*invalid + 1));
    }
    const Shape shape = ScanShape(line);
    if (shape.tooDeep) {
        return Refuse(kInvalidRequest,
                      QStringLiteral("the line nests arrays and objects deeper than %1 levels")
                          .arg(kDeepestNesting));
    }
    if (line.trimmed().isEmpty()) {
        return Refuse(kParseError,
                      QStringLiteral("the line is empty; send one JSON-RPC request per line"));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        if (IsJsonScalar(line)) {
            return Refuse(kInvalidRequest, kNotAnObject);
        }
        return Refuse(kParseError, QStringLiteral("the line is not JSON: %1 at byte %2")
                                       .arg(error.errorString())
                                       .arg(error.offset + 1));
    }
    if (document.isArray()) {
        return Refuse(kInvalidRequest,
                      QStringLiteral("batches are not taken; send one request per line"));
    }
    if (!document.isObject()) {
        return Refuse(kInvalidRequest, kNotAnObject);
    }
    const QJsonObject object = document.object();
    return ReadEnvelope(object, shape.outerMembers != object.size());
}

QByteArray ResultLine(const QJsonValue& id, const QJsonValue& result) {
    return Line({{QStringLiteral("jsonrpc"), kVersion},
                 {QStringLiteral("id"), Defined(id)},
                 {QStringLiteral("result"), Defined(result)}});
}

QByteArray ErrorLine(const QJsonValue& id, const Error& error) {
    QJsonObject body{{QStringLiteral("code"), error.code},
                     {QStringLiteral("message"), error.message}};
    if (!error.data.isEmpty()) {
        body.insert(QStringLiteral("data"), error.data);
    }
    return Line({{QStringLiteral("jsonrpc"), kVersion},
                 {QStringLiteral("id"), Defined(id)},
                 {QStringLiteral("error"), body}});
}

QByteArray NotificationLine(const QString& method, const QJsonObject& params) {
    return Line({{QStringLiteral("jsonrpc"), kVersion},
                 {QStringLiteral("method"), method},
                 {QStringLiteral("params"), params}});
}

}  // namespace control
