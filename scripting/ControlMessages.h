// The messages of the panel's control socket: JSON-RPC 2.0, one JSON object per line, UTF-8
// (docs/scripting.md). Reading a request line checks everything the envelope must be; what a
// method's parameters must be is the method's business.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <variant>

namespace control {

// JSON-RPC's own codes, and the panel's (-32000 to -32099, the range JSON-RPC leaves to
// servers).
enum ErrorCode : int {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kNoUnitActive = -32000,
    kAlarmActive = -32001,
    kLightGuideNotInserted = -32002,
    kUnderTriggerControl = -32003,
    kOutOfRange = -32004,
    kAmbiguousLed = -32005,
    kUnknownLed = -32006,
    kNotAvailable = -32007,
    kFirmwareRefuses = -32008,
    kPanelClosing = -32009,
    kTooManyConnections = -32010,
};

// The longest request line taken, without its newline, and the deepest nesting of arrays and
// objects in it (the request object itself is level 1).
inline constexpr qsizetype kLongestLine = 64 * 1024;
inline constexpr int kDeepestNesting = 32;

struct Error {
    int code = 0;
    QString message;
    QJsonObject data;  // empty: no "data" member
};

struct Request {
    QJsonValue id;  // a number or a string; undefined for a notification
    QString method;
    QJsonObject params;  // an absent "params" reads as {}
    bool IsNotification() const { return id.isUndefined(); }
};

// A line that is no request: the error to answer, with the request's id when it could be read
// (else null, as JSON-RPC asks). `answer` is false when the line was a notification, which is
// never answered, not even with an error. `endsConnection`: the line is longer than
// kLongestLine; after the answer the connection is closed, since where the next request would
// begin cannot be told.
struct Refusal {
    QJsonValue id = QJsonValue::Null;
    Error error;
    bool answer = true;
    bool endsConnection = false;
};

// One request line, without its newline (a trailing '\r' is allowed).
std::variant<Request, Refusal> ReadRequest(QByteArrayView line);

// Answer and notification lines, each one line of compact JSON ended by '\n'.
QByteArray ResultLine(const QJsonValue& id, const QJsonValue& result);
QByteArray ErrorLine(const QJsonValue& id, const Error& error);
QByteArray NotificationLine(const QString& method, const QJsonObject& params);

}  // namespace control
