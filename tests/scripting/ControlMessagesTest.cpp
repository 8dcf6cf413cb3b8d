// Request lines as the control socket reads them, and the lines it writes back.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <variant>

#include "scripting/ControlMessages.h"

namespace control {
namespace {

// ---- reading a request line --------------------------------------------------------------------

enum class Outcome {
    Request,      // read: carried out, answered when it has an id
    Answered,     // refused with an error answer
    NotAnswered,  // refused, but a notification by JSON-RPC's own rules: nothing is sent
};

// One request line and what ReadRequest must make of it. The name also becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique within its
// instantiation.
struct LineCase {
    const char* name;
    QByteArray line;
    Outcome outcome;
    // Not looked at for Outcome::Request, where the cases pass 0 just to reach the id.
    int code = 0;                      // of a refusal
    // Null and undefined differ here: null is what a refusal carries when no id could be used,
    // undefined (kNone) is a request that had no id at all, which makes it a notification.
    QJsonValue id = QJsonValue::Null;  // of the request, or of the refusal's answer
    // The empty default is contained in any text, so a refusal case that leaves it out would check
    // nothing about the message.
    const char* message = "";          // a part of the refusal's message
};

// Keeps failure output to the case's name; some of the lines are more than 65536 bytes long.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a valid request nested exactly `levels` deep. Two levels are used up by the objects, so
// the rest are arrays: 32 levels take 30 opening and 30 closing brackets. `levels` must be at
// least 3, since with 2 the member "a" would have no value and the line would not be JSON.
QByteArray Nested(int levels) {
    // The request object is level 1 and "params" level 2.
    return R"({"jsonrpc":"2.0","id":1,"method":"m","params":{"a":)" + QByteArray(levels - 2, '[') +
           QByteArray(levels - 2, ']') + "}}";
}

// A request with `bytes` in the value of one parameter.
QByteArray WithParameter(const QByteArray& bytes) {
    // The bytes go in as they are, without escaping, so a caller can pass escapes or broken UTF-8.
    // The text before them is 55 bytes long, so the first byte of the value is byte 56 of the
    // line; the positions expected in the UTF-8 cases depend on this and change if the frame is
    // edited.
    return R"({"jsonrpc":"2.0","id":1,"method":"m","params":{"name":")" + bytes + R"("}})";
}

// A valid request of exactly `length` bytes: the frame with an empty value is measured, and the
// value is padded with what is left. The frame takes 58 bytes, so a line of 65536 gets 65478 times
// 'x'. `length` must not be below the size of the frame.
QByteArray OfLength(qsizetype length) {
    const QByteArray frame = WithParameter({});
    return WithParameter(QByteArray(length - frame.size(), 'x'));
}

// The id expected of a notification: the member is absent, which is not the same as an id written
// as null.
const QJsonValue kNone = QJsonValue(QJsonValue::Undefined);

class RequestLines : public testing::TestWithParam<LineCase> {};

// Checks one line on either path. A request must bring back its id and count as a notification
// exactly when it has none; a refusal must match in code, id, message, whether it is answered, and
// whether it ends the connection.
TEST_P(RequestLines, AreReadOrRefusedAsJsonRpcAsks) {
    const LineCase& c = GetParam();
    const std::variant<Request, Refusal> read = ReadRequest(c.line);
    if (c.outcome == Outcome::Request) {
        // The streamed text is evaluated only when the assertion fails, so std::get<Refusal> does
        // not throw while a Request is held.
        ASSERT_TRUE(std::holds_alternative<Request>(read))
            << std::get<Refusal>(read).error.message.toStdString();
        const Request& request = std::get<Request>(read);
        EXPECT_EQ(request.id, c.id);
        EXPECT_EQ(request.IsNotification(), c.id.isUndefined());
        EXPECT_FALSE(request.method.isEmpty());
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    const Refusal& refusal = std::get<Refusal>(read);
    EXPECT_EQ(refusal.error.code, c.code);
    EXPECT_EQ(refusal.id, c.id);
    EXPECT_EQ(refusal.answer, c.outcome == Outcome::Answered);
    // One trailing carriage return belongs to the line ending and does not count towards the
    // limit: a line of kLongestLine bytes plus '\r' is still taken. A line over the limit is the
    // one kind of refusal that must also end the connection; after the others it goes on.
    const qsizetype length = c.line.size() - (c.line.endsWith('\r') ? 1 : 0);
    EXPECT_EQ(refusal.endsConnection, length > kLongestLine);
    EXPECT_TRUE(refusal.error.message.contains(QLatin1String(c.message)))
        << refusal.error.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Valid, RequestLines,
    testing::Values(
        LineCase{"number_id", R"({"jsonrpc":"2.0","id":1,"method":"unit.status"})",
                 Outcome::Request, 0, 1},
        LineCase{"negative_fractional_id", R"({"jsonrpc":"2.0","id":-2.5,"method":"unit.status"})",
                 Outcome::Request, 0, -2.5},
        LineCase{
            "string_id",
            R"({"id":"a\n1","method":"led.set","params":{"led":"470","on":true},"jsonrpc":"2.0"})",
            Outcome::Request, 0, QStringLiteral("a\n1")},
        LineCase{"notification", R"({"jsonrpc":"2.0","method":"led.set","params":{"led":2}})",
                 Outcome::Request, 0, kNone},
        LineCase{"empty_params", R"({"jsonrpc":"2.0","id":3,"method":"m","params":{}})",
                 Outcome::Request, 0, 3},
        LineCase{"carriage_return_before_newline",
                 "{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"m\"}\r", Outcome::Request, 0, 4},
        LineCase{"white_space_around", " \t{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"m\"}  ",
                 Outcome::Request, 0, 5},
        LineCase{"utf8_text", WithParameter("Gr\xC3\xBCn \xE2\x9C\x93 \xF0\x9F\x94\xAC"),
                 Outcome::Request, 0, 1},
        LineCase{"escaped_lone_surrogate", WithParameter("\\ud800"), Outcome::Request, 0, 1},
        LineCase{"brackets_inside_strings", WithParameter(QByteArray(100, '[') + "\\\"{{"),
                 Outcome::Request, 0, 1},
        LineCase{"nested_as_deep_as_taken", Nested(kDeepestNesting), Outcome::Request, 0, 1},
        LineCase{"as_long_as_taken", OfLength(kLongestLine), Outcome::Request, 0, 1},
        LineCase{"as_long_as_taken_with_carriage_return", OfLength(kLongestLine) + '\r',
                 Outcome::Request, 0, 1}),
    [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

// These refusals carry a null id even where one stands in the line, as in "cut_short" with its id
// 1: nothing is taken from a line that does not parse. UTF-8 is judged before JSON, since
// "sequence_cut_at_the_end" would fail as JSON too but is reported as UTF-8. For a sequence that
// breaks off, the position is that of its lead byte: after the 7 bytes of {"a":1} the lone
// \xE2\x82 is reported at byte 8.
INSTANTIATE_TEST_SUITE_P(
    NotJsonOrNotUtf8, RequestLines,
    testing::Values(
        LineCase{"empty", "", Outcome::Answered, kParseError, QJsonValue::Null, "empty"},
        LineCase{"only_carriage_return", "\r", Outcome::Answered, kParseError, QJsonValue::Null,
                 "empty"},
        LineCase{"cut_short", R"({"jsonrpc":"2.0","id":1,)", Outcome::Answered, kParseError,
                 QJsonValue::Null, "not JSON"},
        LineCase{"text_after_the_object", R"({"jsonrpc":"2.0","id":1,"method":"m"} x)",
                 Outcome::Answered, kParseError, QJsonValue::Null, "not JSON"},
        LineCase{"single_quotes", R"({'jsonrpc':'2.0'})", Outcome::Answered, kParseError,
                 QJsonValue::Null, "not JSON"},
        // The position is of the first byte that is wrong, counted from 1.
        LineCase{"stray_continuation_byte", WithParameter("ab\x80"), Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8 (byte 58)"},
        LineCase{"overlong_slash", WithParameter("\xC0\xAF"), Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8 (byte 56)"},
        LineCase{"overlong_three_bytes", WithParameter("\xE0\x80\xAF"), Outcome::Answered,
                 kParseError, QJsonValue::Null, "not valid UTF-8"},
        LineCase{"overlong_four_bytes", WithParameter("\xF0\x82\x82\xAC"), Outcome::Answered,
                 kParseError, QJsonValue::Null, "not valid UTF-8"},
        LineCase{"surrogate", WithParameter("\xED\xA0\x80"), Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8"},
        LineCase{"above_u10ffff", WithParameter("\xF4\x90\x80\x80"), Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8"},
        LineCase{"lead_byte_f5", WithParameter("\xF5\x80\x80\x80"), Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8"},
        LineCase{"sequence_cut_by_a_quote", WithParameter("\xE2\x82"), Outcome::Answered,
                 kParseError, QJsonValue::Null, "not valid UTF-8 (byte 56)"},
        LineCase{"sequence_cut_at_the_end", "{\"a\":1}\xE2\x82", Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8 (byte 8)"},
        LineCase{"latin1_byte", WithParameter("Gr\xFCn"), Outcome::Answered, kParseError,
                 QJsonValue::Null, "not valid UTF-8"}),
    [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

// The order of the checks shows in the messages. The line of 65538 braces is also too deep and not
// JSON, yet is refused for its length; the 10000 open brackets are not JSON either, yet are
// refused for their depth. Whether a line without an id is answered depends on JSON-RPC itself:
// "params":3 is not allowed there, so it gets an answer, while "params":[1] is allowed there and
// refused only here, so nothing is sent. A member written twice gives a null id although the line
// holds 12.
INSTANTIATE_TEST_SUITE_P(
    NotARequest, RequestLines,
    testing::Values(
        LineCase{"too_long", OfLength(kLongestLine + 1), Outcome::Answered, kInvalidRequest,
                 QJsonValue::Null, "longer than 65536 bytes"},
        LineCase{"too_long_without_end", QByteArray(kLongestLine + 2, '{'), Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null, "longer than 65536 bytes"},
        LineCase{"too_deep", Nested(kDeepestNesting + 1), Outcome::Answered, kInvalidRequest,
                 QJsonValue::Null, "deeper than 32"},
        LineCase{"too_deep_and_not_even_closed", QByteArray(10000, '['), Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null, "deeper than 32"},
        LineCase{"number", "42", Outcome::Answered, kInvalidRequest, QJsonValue::Null,
                 "a request is a JSON object"},
        LineCase{"string", R"("unit.status")", Outcome::Answered, kInvalidRequest, QJsonValue::Null,
                 "a request is a JSON object"},
        LineCase{"null", "null", Outcome::Answered, kInvalidRequest, QJsonValue::Null,
                 "a request is a JSON object"},
        LineCase{"batch", R"([{"jsonrpc":"2.0","id":1,"method":"m"}])", Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null,
                 "batches are not taken; send one request per line"},
        LineCase{"empty_batch", "[]", Outcome::Answered, kInvalidRequest, QJsonValue::Null,
                 "batches are not taken"},
        // Not a JSON-RPC request object: answered, with its id where that could be read.
        LineCase{"version_1_0", R"({"jsonrpc":"1.0","id":7,"method":"m"})", Outcome::Answered,
                 kInvalidRequest, 7, "\"jsonrpc\" must be \"2.0\""},
        LineCase{"version_as_number", R"({"jsonrpc":2.0,"id":"x","method":"m"})", Outcome::Answered,
                 kInvalidRequest, QStringLiteral("x"), "\"jsonrpc\""},
        LineCase{"version_missing_in_a_notification", R"({"method":"m"})", Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null, "\"jsonrpc\""},
        LineCase{"method_a_number", R"({"jsonrpc":"2.0","id":8,"method":5})", Outcome::Answered,
                 kInvalidRequest, 8, "\"method\" must be a string"},
        LineCase{"method_missing_in_a_notification", R"({"jsonrpc":"2.0","params":{}})",
                 Outcome::Answered, kInvalidRequest, QJsonValue::Null, "\"method\""},
        LineCase{"method_empty", R"({"jsonrpc":"2.0","id":9,"method":""})", Outcome::Answered,
                 kInvalidRequest, 9, "\"method\""},
        LineCase{"id_null", R"({"jsonrpc":"2.0","id":null,"method":"m"})", Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null, "\"id\" must be a number or a string"},
        LineCase{"id_true", R"({"jsonrpc":"2.0","id":true,"method":"m"})", Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null, "\"id\""},
        LineCase{"id_an_object", R"({"jsonrpc":"2.0","id":{"a":1},"method":"m"})",
                 Outcome::Answered, kInvalidRequest, QJsonValue::Null, "\"id\""},
        LineCase{"id_an_array", R"({"jsonrpc":"2.0","id":[1],"method":"m"})", Outcome::Answered,
                 kInvalidRequest, QJsonValue::Null, "\"id\""},
        LineCase{"params_an_array", R"({"jsonrpc":"2.0","id":10,"method":"m","params":[1]})",
                 Outcome::Answered, kInvalidRequest, 10, "\"params\" must be an object"},
        LineCase{"params_a_number_in_a_notification",
                 R"({"jsonrpc":"2.0","method":"m","params":3})", Outcome::Answered, kInvalidRequest,
                 QJsonValue::Null, "\"params\""},
        LineCase{"unknown_member", R"({"jsonrpc":"2.0","id":11,"method":"m","extra":1})",
                 Outcome::Answered, kInvalidRequest, 11, "no member \"extra\""},
        LineCase{"member_written_twice", R"({"jsonrpc":"2.0","id":12,"method":"a","method":"b"})",
                 Outcome::Answered, kInvalidRequest, QJsonValue::Null, "written twice"},
        // Valid JSON-RPC notifications that only the panel's stricter rules refuse: never
        // answered, as JSON-RPC asks of every notification.
        LineCase{"notification_with_array_params", R"({"jsonrpc":"2.0","method":"m","params":[1]})",
                 Outcome::NotAnswered, kInvalidRequest, QJsonValue::Null, "\"params\""},
        LineCase{"notification_with_unknown_member", R"({"jsonrpc":"2.0","method":"m","extra":1})",
                 Outcome::NotAnswered, kInvalidRequest, QJsonValue::Null, "\"extra\""},
        LineCase{"notification_with_empty_method", R"({"jsonrpc":"2.0","method":""})",
                 Outcome::NotAnswered, kInvalidRequest, QJsonValue::Null, "\"method\""}),
    [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

// Values keep their JSON types: the led "470" stays a string and is not turned into a number. A
// request without "params" gives an empty object, the same as one that sends {}.
TEST(RequestLine, ParamsAndMethodAreReadAsSent) {
    const auto read = ReadRequest(
        R"({"jsonrpc":"2.0","id":"q","method":"led.set","params":{"led":"470","on":true,"intensity":12.5}})");
    ASSERT_TRUE(std::holds_alternative<Request>(read));
    const Request& request = std::get<Request>(read);
    EXPECT_EQ(request.method, QStringLiteral("led.set"));
    EXPECT_EQ(request.params, (QJsonObject{{"led", "470"}, {"on", true}, {"intensity", 12.5}}));

    const auto bare = ReadRequest(R"({"jsonrpc":"2.0","id":1,"method":"unit.describe"})");
    ASSERT_TRUE(std::holds_alternative<Request>(bare));
    EXPECT_TRUE(std::get<Request>(bare).params.isEmpty());
}

// Member names are case-sensitive, so "Params" is not taken for "params". The name is also given
// in the error's data, where a client can read it without picking the message apart.
TEST(RequestLine, AnUnknownMemberIsNamedInTheErrorsData) {
    const auto read = ReadRequest(R"({"jsonrpc":"2.0","id":1,"method":"m","Params":{}})");
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    EXPECT_EQ(std::get<Refusal>(read).error.data, (QJsonObject{{"member", "Params"}}));
}

// ---- writing answer and notification lines -----------------------------------------------------

// The one JSON object of a line written, checked to be one line ended by its newline.
QJsonObject ParseLine(const QByteArray& line) {
    // These checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
    // function that returns void. After a failure the function goes on and returns whatever object
    // could be parsed.
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1) << line.toStdString();
    // A carriage return within a text has to be written as an escape; a raw one would look like
    // part of a line ending to the peer.
    EXPECT_FALSE(line.contains('\r'));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// Text of the peer's that goes back into an answer, whatever it holds.
const QString kHostileText = QStringLiteral("a\nb\r\"c\\d\u2028e\u0000f\u001bg") + QChar(0xD800) +
                             QStringLiteral("\U0001F52C");

// The result must come back equal after parsing, whatever its text holds. The lone 0xD800 in
// kHostileText has no UTF-8 form, so it survives only as an escape. The large number is not a
// whole number a double can hold and is rounded to 9007199254740992 before it gets to ResultLine;
// it checks that an id of that size is written with all its digits.
TEST(AnswerLines, ResultsCarryTheirIdAndNothingElse) {
    const QJsonValue ids[] = {
        1, -7, 2.5, 9007199254740993.0, QStringLiteral("id"), kHostileText, QJsonValue::Null};
    for (const QJsonValue& id : ids) {
        const QJsonObject result{{"text", kHostileText}, {"list", QJsonArray{1, 2}}};
        const QJsonObject line = ParseLine(ResultLine(id, result));
        EXPECT_EQ(line.value("jsonrpc"), QStringLiteral("2.0"));
        EXPECT_EQ(line.value("id"), id);
        EXPECT_EQ(line.value("result"), result);
        // "jsonrpc", "id" and "result" make three; a fourth, such as an "error" beside the result,
        // would fail here.
        EXPECT_EQ(line.size(), 3);
    }
}

// QJsonObject drops a member that is set to undefined, so ResultLine has to turn undefined into
// null for the member to be written at all. The test tells the two apart, since value() of a
// missing member is undefined and isNull() is then false.
TEST(AnswerLines, AMissingIdOrResultIsWrittenAsNull) {
    const QJsonObject line = ParseLine(ResultLine(QJsonValue::Undefined, QJsonValue::Undefined));
    EXPECT_TRUE(line.value("id").isNull());
    EXPECT_TRUE(line.value("result").isNull());
}

TEST(AnswerLines, ErrorsCarryCodeAndMessageAndDataOnlyWhenSet) {
    const QJsonObject bare =
        ParseLine(ErrorLine(QStringLiteral("x"), {kMethodNotFound, kHostileText, {}}));
    EXPECT_EQ(bare.value("id"), QStringLiteral("x"));
    EXPECT_FALSE(bare.contains("result"));
    const QJsonObject error = bare.value("error").toObject();
    EXPECT_EQ(error.value("code"), kMethodNotFound);
    EXPECT_EQ(error.value("message"), kHostileText);
    EXPECT_FALSE(error.contains("data"));

    // With an object that is not empty, "data" is written and comes back whole, nested array and
    // awkward text included.
    const QJsonObject data{{"member", kHostileText}, {"channels", QJsonArray{1, 4}}};
    const QJsonObject withData = ParseLine(ErrorLine(3, {kAmbiguousLed, "two fit", data}));
    EXPECT_EQ(withData.value("id"), 3);
    EXPECT_EQ(withData.value("error").toObject().value("data"), data);
}

TEST(AnswerLines, ARefusalOfHostileTextGoesBackAsOneLine) {
    // The unknown member's name is the peer's own text; its answer is still one line.
    const auto read =
        ReadRequest(R"({"jsonrpc":"2.0","id":1,"method":"m","a\nb\r\u2028\"\u0000\ud800":1})");
    // In the raw string the escapes reach the reader as JSON escapes, so the request is one line
    // while the decoded name holds a real newline, a null and a lone surrogate. The answer has to
    // escape them again, and the message must then parse back to exactly the same text.
    ASSERT_TRUE(std::holds_alternative<Refusal>(read));
    const Refusal& refusal = std::get<Refusal>(read);
    const QJsonObject line = ParseLine(ErrorLine(refusal.id, refusal.error));
    EXPECT_EQ(line.value("error").toObject().value("message"), refusal.error.message);
}

// The missing "id" is what makes the line a notification; an id of null would not do, as the
// reader above refuses it.
TEST(NotificationLines, CarryMethodAndParamsAndNoId) {
    const QJsonObject params{{"changed", QJsonObject{{"leds", QJsonArray{1}}, {"unit", false}}},
                             {"name", kHostileText}};
    const QJsonObject line = ParseLine(NotificationLine(QStringLiteral("unit.changed"), params));
    EXPECT_EQ(line.value("jsonrpc"), QStringLiteral("2.0"));
    EXPECT_EQ(line.value("method"), QStringLiteral("unit.changed"));
    EXPECT_EQ(line.value("params"), params);
    EXPECT_FALSE(line.contains("id"));
}

TEST(NotificationLines, ReadBackAsTheNotificationTheyAre) {
    const QJsonObject params{{"status", QJsonObject{{"ledOn", true}}}};
    QByteArray line = NotificationLine(QStringLiteral("unit.changed"), params);
    // Takes off the ending newline, as the lines handed to ReadRequest in the cases above have
    // none.
    line.chop(1);
    // The writer's output has to pass the reader's strict rules: no unknown member, "params" as an
    // object and a method that is not empty. A member added to NotificationLine alone would be
    // refused here.
    const auto read = ReadRequest(line);
    ASSERT_TRUE(std::holds_alternative<Request>(read));
    EXPECT_TRUE(std::get<Request>(read).IsNotification());
    EXPECT_EQ(std::get<Request>(read).params, params);
}

}  // namespace
}  // namespace control
