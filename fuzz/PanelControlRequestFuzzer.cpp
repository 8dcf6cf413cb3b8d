// Request lines of the panel's control socket, the first lines of the input as the server hands
// them to the reader (without their newline), and the answer lines written for them.
//
// Holds: reading is deterministic; a request read has a method of at least one character, an id
// that is a number, a string or none, and reads back the same from the line written of it; a
// refusal is -32700 or -32600 with a message, ends the connection exactly when the line is
// longer than the longest taken, and goes unanswered only for a line without id; and every
// answer and notification line written, with the peer's text in it, is one line of JSON that
// parses back with the same id, result, code, message and data.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "fuzz/FuzzCheck.h"
#include "scripting/ControlMessages.h"

namespace {

using control::Error;
using control::Refusal;
using control::Request;

constexpr int kMostLines = 8;

bool SameRead(const std::variant<Request, Refusal>& a, const std::variant<Request, Refusal>& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const Request* request = std::get_if<Request>(&a)) {
        const Request& other = std::get<Request>(b);
        return request->id == other.id && request->method == other.method &&
               request->params == other.params;
    }
    const Refusal& refusal = std::get<Refusal>(a);
    const Refusal& other = std::get<Refusal>(b);
    return refusal.id == other.id && refusal.error.code == other.error.code &&
           refusal.error.message == other.error.message && refusal.error.data == other.error.data &&
           refusal.answer == other.answer && refusal.endsConnection == other.endsConnection;
}

// The object of a written line: one line, ended by its only newline, of valid JSON.
QJsonObject WrittenObject(const QByteArray& line) {
    NB800_FUZZ_CHECK(line.endsWith('\n'));
    NB800_FUZZ_CHECK(line.count('\n') == 1);
    NB800_FUZZ_CHECK(!line.contains('\r'));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    NB800_FUZZ_CHECK(error.error == QJsonParseError::NoError);
    NB800_FUZZ_CHECK(document.isObject());
    const QJsonObject object = document.object();
    NB800_FUZZ_CHECK(object.value(QLatin1String("jsonrpc")) == QLatin1String("2.0"));
    return object;
}

void CheckErrorLine(const QJsonValue& id, const Error& error) {
    const QJsonObject answer = WrittenObject(control::ErrorLine(id, error));
    NB800_FUZZ_CHECK(answer.value(QLatin1String("id")) == (id.isUndefined() ? QJsonValue() : id));
    const QJsonObject body = answer.value(QLatin1String("error")).toObject();
    NB800_FUZZ_CHECK(body.value(QLatin1String("code")) == error.code);
    NB800_FUZZ_CHECK(body.value(QLatin1String("message")) == error.message);
    NB800_FUZZ_CHECK(body.contains(QLatin1String("data")) == !error.data.isEmpty());
    NB800_FUZZ_CHECK(error.data.isEmpty() || body.value(QLatin1String("data")) == error.data);
    NB800_FUZZ_CHECK(!answer.contains(QLatin1String("result")));
}

void CheckRequest(const Request& request) {
    NB800_FUZZ_CHECK(!request.method.isEmpty());
    NB800_FUZZ_CHECK(request.id.isUndefined() || request.id.isDouble() || request.id.isString());

    // Written again as a client would, it reads back as itself (unless written longer than a
    // line may be: numbers and escapes may take more bytes in Qt's spelling).
    QJsonObject written{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                        {QStringLiteral("method"), request.method},
                        {QStringLiteral("params"), request.params}};
    if (!request.IsNotification()) {
        written.insert(QStringLiteral("id"), request.id);
    }
    const QByteArray again = QJsonDocument(written).toJson(QJsonDocument::Compact);
    if (again.size() <= control::kLongestLine) {
        const auto reread = control::ReadRequest(again);
        NB800_FUZZ_CHECK(std::holds_alternative<Request>(reread));
        NB800_FUZZ_CHECK(SameRead(reread, std::variant<Request, Refusal>(request)));
    }

    // The peer's own text in a result, an error and a notification.
    const QJsonObject result{{QStringLiteral("method"), request.method},
                             {QStringLiteral("params"), request.params}};
    const QJsonValue answeredId = request.IsNotification() ? QJsonValue() : request.id;
    const QJsonObject answer = WrittenObject(control::ResultLine(request.id, result));
    NB800_FUZZ_CHECK(answer.value(QLatin1String("id")) == answeredId);
    NB800_FUZZ_CHECK(answer.value(QLatin1String("result")) == result);
    CheckErrorLine(request.id, {control::kMethodNotFound,
                                QStringLiteral("no method \"%1\"").arg(request.method),
                                {{QStringLiteral("method"), request.method}}});
    const QJsonObject notification =
        WrittenObject(control::NotificationLine(request.method, request.params));
    NB800_FUZZ_CHECK(notification.value(QLatin1String("method")) == request.method);
    NB800_FUZZ_CHECK(notification.value(QLatin1String("params")) == request.params);
    NB800_FUZZ_CHECK(!notification.contains(QLatin1String("id")));
}

void CheckRefusal(const Refusal& refusal, QByteArrayView line) {
    NB800_FUZZ_CHECK(refusal.error.code == control::kParseError ||
                     refusal.error.code == control::kInvalidRequest);
    NB800_FUZZ_CHECK(!refusal.error.message.isEmpty());
    NB800_FUZZ_CHECK(refusal.id.isNull() || refusal.id.isDouble() || refusal.id.isString());
    const qsizetype length = line.size() - (line.endsWith('\r') ? 1 : 0);
    NB800_FUZZ_CHECK(refusal.endsConnection == (length > control::kLongestLine));
    NB800_FUZZ_CHECK(refusal.answer || (refusal.id.isNull() && line.contains("method")));
    CheckErrorLine(refusal.id, refusal.error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A few lines are enough to show one after the other is read alike; thousands of empty
    // ones would only make each input slow.
    qsizetype start = 0;
    for (int lines = 0; lines < kMostLines && start <= input.size(); ++lines) {
        qsizetype end = input.indexOf('\n', start);
        if (end < 0) {
            end = input.size();
        }
        const QByteArrayView line = input.sliced(start, end - start);
        const auto read = control::ReadRequest(line);
        NB800_FUZZ_CHECK(SameRead(read, control::ReadRequest(line)));
        if (const Request* request = std::get_if<Request>(&read)) {
            CheckRequest(*request);
        } else {
            CheckRefusal(std::get<Refusal>(read), line);
        }
        start = end + 1;
    }
    return 0;
}
