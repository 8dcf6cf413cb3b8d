// What goes over a connection of the control socket: lines, their answers and their order,
// notifications, and the limits that hold a broken or hostile peer.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <map>

#include "tests/scripting/ServerFixture.h"

namespace control::test {
namespace {

QJsonValue IdOf(const std::optional<QByteArray>& line) {
    return line ? Parse(*line).value("id") : QJsonValue(QJsonValue::Undefined);
}

// ---- framing and order -------------------------------------------------------------------------

class Traffic : public ServerTest {};

TEST_F(Traffic, PipelinedRequestsAreAnsweredInTheirOrderAndNotificationsNotAtAll) {
    Limits limits;
    limits.requestsPerTurn = 3;  // the answers span several turns
    Start(limits);
    RawPeer peer(SocketPath());
    // Results, errors of the handler, refused lines and notifications, all sent at once.
    QByteArray lines;
    std::vector<QJsonValue> answered;
    for (int i = 0; i < 40; ++i) {
        switch (i % 5) {
            case 0:
                lines += Call(i, "echo", {{"n", i}});
                answered.push_back(i);
                break;
            case 1:
                lines += Call(QString::number(i), "fail");
                answered.push_back(QString::number(i));
                break;
            case 2:
                lines += Call(QJsonValue::Undefined, "echo", {{"n", i}});  // a notification
                break;
            case 3:
                lines += "{\"jsonrpc\":\"2.0\",\"id\":" + QByteArray::number(i) + ",\r\n";
                answered.push_back(QJsonValue::Null);  // not JSON: no id could be read
                break;
            default:
                lines += Call(i, "nonexistent");
                answered.push_back(i);
                break;
        }
    }
    ASSERT_TRUE(peer.Send(lines));
    for (const QJsonValue& id : answered) {
        const std::optional<QByteArray> line = peer.NextLine();
        ASSERT_TRUE(line) << "no answer for " << QJsonDocument(QJsonArray{id}).toJson().data();
        const QJsonObject answer = Parse(*line);
        EXPECT_EQ(answer.value("id"), id);
        if (id.isDouble() && id.toInt() % 5 == 0) {
            EXPECT_EQ(answer.value("result"), (QJsonObject{{"n", id}}));
        } else if (id.isNull()) {
            EXPECT_EQ(answer.value("error").toObject().value("code"), kParseError);
        } else {
            EXPECT_TRUE(answer.contains("error"));
        }
    }
    // The notifications were carried out, in their place among the others.
    ASSERT_EQ(m_handled.size(), 32u);
    for (std::size_t i = 0; i < m_handled.size(); ++i) {
        const int n = static_cast<int>(i / 4 * 5 + (i % 4 < 3 ? i % 4 : 4));
        EXPECT_EQ(m_handled[i].IsNotification(), n % 5 == 2);
        if (m_handled[i].IsNotification()) {
            EXPECT_EQ(m_handled[i].params.value("n"), n);
        }
    }
    // Still open after every kind of error: one more request is answered.
    ASSERT_TRUE(peer.Send(Call(100, "echo")));
    EXPECT_EQ(IdOf(peer.NextLine()), 100);
}

TEST_F(Traffic, EachOfSeveralPeersGetsItsOwnAnswersInItsOwnOrder) {
    Limits limits;
    limits.requestsPerTurn = 2;
    Start(limits);
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int p = 0; p < 3; ++p) {
        peers.push_back(std::make_unique<RawPeer>(SocketPath()));
        QByteArray lines;
        for (int i = 0; i < 10; ++i) {
            lines += Call(QStringLiteral("%1-%2").arg(p).arg(i), "echo");
        }
        ASSERT_TRUE(peers.back()->Send(lines));
    }
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(IdOf(peers[p]->NextLine()), QStringLiteral("%1-%2").arg(p).arg(i));
        }
    }
}

TEST_F(Traffic, ALineMaySpanManyWritesAndALastLineWithoutNewlineWaits) {
    Start();
    RawPeer peer(SocketPath());
    const QByteArray line = Call(1, "echo", {{"text", QString(3000, u'a')}});
    for (qsizetype at = 0; at < line.size(); at += 7) {
        ASSERT_TRUE(peer.Send(line.mid(at, 7)));
    }
    EXPECT_EQ(IdOf(peer.NextLine()), 1);
    // The start of the next line is not handled before its newline comes.
    ASSERT_TRUE(peer.Send(Call(2, "echo").chopped(1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->BufferedBytes() > 0; }, kPatienceMs));
    EXPECT_EQ(m_handled.size(), 1u);
    ASSERT_TRUE(peer.Send("\n"));
    EXPECT_EQ(IdOf(peer.NextLine()), 2);
}

// ---- lines too long or too late -----------------------------------------------------------------

struct LongLine {
    const char* name;
    QByteArray sent;
    bool answered;  // a normal answer and the connection open; else refused and closed
};

void PrintTo(const LongLine& c, std::ostream* os) {
    *os << c.name;
}

QByteArray LineOfLength(qsizetype length) {
    const QByteArray frame = Call(1, "echo", {{"t", ""}}).chopped(1);
    return Call(1, "echo", {{"t", QString(length - frame.size(), u'x')}}).chopped(1);
}

class LongLines : public ServerTest, public testing::WithParamInterface<LongLine> {};

TEST_P(LongLines, AreRefusedAndTheConnectionClosedBeyondTheLongestTaken) {
    Start();
    RawPeer peer(SocketPath());
    // Beyond the longest line the panel may close before it has taken everything.
    const bool sentAll = peer.Send(GetParam().sent);
    if (GetParam().answered) {
        ASSERT_TRUE(sentAll);
    }
    const std::optional<QByteArray> line = peer.NextLine();
    ASSERT_TRUE(line);
    const QJsonObject answer = Parse(*line);
    if (GetParam().answered) {
        EXPECT_EQ(answer.value("id"), 1);
        EXPECT_TRUE(answer.contains("result"));
        ASSERT_TRUE(peer.Send(Call(2, "echo")));
        EXPECT_EQ(IdOf(peer.NextLine()), 2);
        return;
    }
    EXPECT_TRUE(answer.value("id").isNull());
    EXPECT_EQ(answer.value("error").toObject().value("code"), kInvalidRequest);
    EXPECT_TRUE(answer.value("error").toObject().value("message").toString().contains("65536"));
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.Unread(), QByteArray());  // nothing after the refusal
    EXPECT_TRUE(m_handled.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLines,
    testing::Values(LongLine{"longest_taken", LineOfLength(kLongestLine) + "\r\n", true},
                    LongLine{"one_byte_more", LineOfLength(kLongestLine + 1) + "\n", false},
                    LongLine{"endless", QByteArray(4 * kLongestLine, ' '), false},
                    // What follows the long line is never read as a request.
                    LongLine{"followed_by_a_request",
                             LineOfLength(kLongestLine + 100) + "\n" + Call(2, "echo"), false}),
    [](const testing::TestParamInfo<LongLine>& param) { return param.param.name; });

TEST_F(Traffic, ALineNotEndedInTimeClosesItsConnectionButASilentPeerStays) {
    Limits limits;
    limits.lineDeadlineMs = 300;
    Start(limits);
    RawPeer silent(SocketPath());
    RawPeer late(SocketPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 2; }, kPatienceMs));
    ASSERT_TRUE(late.Send(R"({"jsonrpc":"2.0","id":1,)"));
    const std::optional<QByteArray> line = late.NextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(Parse(*line).value("error").toObject().value("code"), kInvalidRequest);
    EXPECT_TRUE(late.WaitClosed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 1; }, kPatienceMs));
    // The silent peer began no line: it is still served.
    ASSERT_TRUE(silent.Send(Call(2, "echo")));
    EXPECT_EQ(IdOf(silent.NextLine()), 2);
}

TEST_F(Traffic, TheDeadlineIsOfOneLineNotOfTheConnection) {
    Limits limits;
    limits.lineDeadlineMs = 200;
    Start(limits);
    RawPeer peer(SocketPath());
    // Lines one after the other, each within its time, for longer than one deadline.
    QDeadlineTimer longer(3 * limits.lineDeadlineMs);
    int id = 0;
    while (!longer.hasExpired()) {
        ASSERT_TRUE(peer.Send(Call(++id, "echo")));
        ASSERT_EQ(IdOf(peer.NextLine()), id);
    }
}

// ---- peers that do not read --------------------------------------------------------------------

TEST_F(Traffic, APeerThatNeverReadsIsReadNoFurtherAndClosedOnceTooMuchWaits) {
    Limits limits;
    limits.outputPausingRequests = 16 * 1024;
    limits.mostUnreadOutput = 256 * 1024;
    Start(limits);
    RawPeer peer(SocketPath());
    const int small = 16 * 1024;
    setsockopt(peer.Descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ASSERT_TRUE(peer.Send(Call(0, "events.subscribe")));

    // Requests for 8 KiB answers, sent until the panel stops taking them: the kernel's buffers
    // hold what it does not read.
    const QByteArray request = Call(1, "big", {{"bytes", 8192}});
    const qint64 answerSize = ResultLine(1, QString(8192, u'x')).size();
    QByteArray flood;
    while (flood.size() < 8 * 1024 * 1024) {
        flood += request;
    }
    qsizetype sent = 0;
    qint64 mostBuffered = 0;
    // Stalled: twice in a row, with the event loop run between, nothing more taken and
    // nothing handled.
    std::size_t handledBefore = 0;
    int stillRounds = 0;
    const bool stalled = QTest::qWaitFor(
        [&] {
            mostBuffered = std::max(mostBuffered, m_server->BufferedBytes());
            const qsizetype taken = peer.SendSome(QByteArrayView(flood).sliced(sent));
            sent += std::max<qsizetype>(taken, 0);
            const bool still = taken == 0 && m_handled.size() == handledBefore;
            stillRounds = still ? stillRounds + 1 : 0;
            handledBefore = m_handled.size();
            return stillRounds == 2;
        },
        kPatienceMs);
    ASSERT_TRUE(stalled) << "the panel read on: " << sent << " bytes";
    ASSERT_EQ(m_server->Connections(), 1);
    const std::size_t handled = m_handled.size();
    EXPECT_GT(handled, 1u);  // it answered until its answers waited
    EXPECT_LT(handled, static_cast<std::size_t>(sent / request.size()) / 2);
    // In memory: at most one line ahead, and answers up to the pause and one more.
    EXPECT_LE(mostBuffered, kLongestLine + 2 + limits.outputPausingRequests + answerSize);
    EXPECT_LE(m_server->BufferedBytes(),
              kLongestLine + 2 + limits.outputPausingRequests + answerSize);

    // Its notifications still go out; once more than the most unread waits, it is closed.
    const QJsonObject params{{"text", QString(32 * 1024, u'n')}};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_server->Notify("unit.changed", params);
            EXPECT_LE(m_server->BufferedBytes(),
                      kLongestLine + 2 + limits.mostUnreadOutput + 64 * 1024);
            return m_server->Connections() == 0;
        },
        kPatienceMs));
    EXPECT_EQ(m_server->BufferedBytes(), 0);
    EXPECT_EQ(m_handled.size(), handled);  // what waited is never handled
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(Traffic, APausedPeerIsServedAgainOnceItReads) {
    Limits limits;
    limits.outputPausingRequests = 4 * 1024;
    Start(limits);
    RawPeer peer(SocketPath());
    QByteArray lines;
    for (int i = 0; i < 100; ++i) {
        lines += Call(i, "big", {{"bytes", 8192}});
    }
    ASSERT_TRUE(peer.Send(lines));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(IdOf(peer.NextLine()), i);
    }
}

TEST_F(Traffic, PeersThatGoAwayWithAnswersOwedLeaveTheServerServing) {
    Start();
    QByteArray lines;
    for (int i = 0; i < 50; ++i) {
        lines += Call(i, "big", {{"bytes", 16 * 1024}});
    }
    {
        RawPeer gone(SocketPath());
        ASSERT_TRUE(gone.Send(lines));
    }
    // A half-close ends the connection too (the answers would find nobody to take them).
    RawPeer halfClosed(SocketPath());
    ASSERT_TRUE(halfClosed.Send(lines));
    ASSERT_EQ(shutdown(halfClosed.Descriptor(), SHUT_WR), 0);
    EXPECT_TRUE(halfClosed.WaitClosed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 0; }, kPatienceMs));
    EXPECT_EQ(Ask(Call(1, "echo")).value("id"), 1);
}

// ---- connections beyond the limit --------------------------------------------------------------

TEST_F(Traffic, AConnectionBeyondTheLimitGetsOneErrorLineAndIsClosed) {
    Limits limits;
    limits.mostConnections = 2;
    Start(limits);
    auto first = std::make_unique<RawPeer>(SocketPath());
    RawPeer second(SocketPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 2; }, kPatienceMs));

    RawPeer extra(SocketPath());
    ASSERT_TRUE(extra.Send(Call(1, "echo")));
    const std::optional<QByteArray> line = extra.NextLine();
    ASSERT_TRUE(line);
    const QJsonObject refusal = Parse(*line);
    EXPECT_TRUE(refusal.value("id").isNull());
    EXPECT_EQ(refusal.value("error").toObject().value("code"), kTooManyConnections);
    EXPECT_TRUE(extra.WaitClosed());
    EXPECT_EQ(extra.Unread(), QByteArray());
    EXPECT_TRUE(m_handled.empty());

    // Those within the limit are served; once one goes, a new one is too.
    ASSERT_TRUE(second.Send(Call(2, "echo")));
    EXPECT_EQ(IdOf(second.NextLine()), 2);
    first.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 1; }, kPatienceMs));
    RawPeer next(SocketPath());
    ASSERT_TRUE(next.Send(Call(3, "echo")));
    EXPECT_EQ(IdOf(next.NextLine()), 3);
}

// ---- holding, turns and the handler ------------------------------------------------------------

TEST_F(Traffic, NothingIsHandledWhileHeldAndEverythingInOrderAfter) {
    Start();
    bool held = true;
    int consulted = 0;
    m_server->HoldWhile([&] {
        ++consulted;
        return held;
    });
    RawPeer one(SocketPath());
    RawPeer two(SocketPath());
    QByteArray first;
    QByteArray second;
    for (int i = 0; i < 5; ++i) {
        first += Call(i, "echo");
        second += Call(100 + i, "echo");
    }
    ASSERT_TRUE(one.Send(first));
    ASSERT_TRUE(two.Send(second));
    // Everything read, and a turn asked the hold since.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_server->BufferedBytes() == first.size() + second.size(); }, kPatienceMs));
    consulted = 0;
    ASSERT_TRUE(one.Send(Call(5, "echo")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return consulted > 0; }, kPatienceMs));
    one.Drain();
    two.Drain();
    EXPECT_TRUE(m_handled.empty());
    EXPECT_EQ(one.Unread(), QByteArray());
    EXPECT_EQ(two.Unread(), QByteArray());

    held = false;
    m_server->Resume();
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(IdOf(one.NextLine()), i);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(IdOf(two.NextLine()), 100 + i);
    }
}

TEST_F(Traffic, AHoldThatBeginsInATurnStopsItBeforeTheNextRequest) {
    Start();
    bool held = false;
    m_server->HoldWhile([&] { return held; });
    m_special = [&](const Request& request, Peer&) -> std::optional<Answer> {
        if (request.method == QLatin1String("hold")) {
            held = true;  // as a click's dialog opening from the handler's own work would
        }
        return std::nullopt;
    };
    RawPeer peer(SocketPath());
    ASSERT_TRUE(peer.Send(Call(1, "hold") + Call(2, "echo") + Call(3, "echo")));
    EXPECT_EQ(IdOf(peer.NextLine()), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->BufferedBytes() > 0; }, kPatienceMs));
    EXPECT_EQ(m_handled.size(), 1u);
    held = false;
    m_server->Resume();
    EXPECT_EQ(IdOf(peer.NextLine()), 2);
    EXPECT_EQ(IdOf(peer.NextLine()), 3);
}

TEST_F(Traffic, TheEventLoopRunsBetweenTurnsOfAFlood) {
    Limits limits;
    limits.requestsPerTurn = 4;
    Start(limits);
    // A timer of the event loop, as the window's poll is: it counts the loop's passes.
    int passes = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] { ++passes; });
    pass.start();
    std::vector<int> passOfRequest;
    m_special = [&](const Request&, Peer&) -> std::optional<Answer> {
        passOfRequest.push_back(passes);
        return std::nullopt;
    };
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int p = 0; p < 3; ++p) {
        peers.push_back(std::make_unique<RawPeer>(SocketPath()));
        QByteArray lines;
        for (int i = 0; i < 40; ++i) {
            lines += Call(i, "echo");
        }
        ASSERT_TRUE(peers.back()->Send(lines));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_handled.size() == 120; }, kPatienceMs));
    std::map<int, int> requestsInPass;
    for (const int p : passOfRequest) {
        ++requestsInPass[p];
    }
    for (const auto& [p, requests] : requestsInPass) {
        EXPECT_LE(requests, limits.requestsPerTurn) << "in pass " << p;
    }
}

TEST_F(Traffic, AHandlerRunningAnEventLoopIsNotEnteredAgain) {
    Start();
    int depth = 0;
    int deepest = 0;
    std::unique_ptr<RawPeer> other;
    m_special = [&](const Request& request, Peer&) -> std::optional<Answer> {
        ++depth;
        deepest = std::max(deepest, depth);
        if (request.method == QLatin1String("dialog")) {
            // A nested loop while another request is read and its turns come round.
            other = std::make_unique<RawPeer>(SocketPath());
            EXPECT_TRUE(other->Send(Call(2, "echo")));
            int passes = 0;
            QTimer pass;
            pass.setInterval(0);
            QObject::connect(&pass, &QTimer::timeout, [&] { ++passes; });
            pass.start();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return m_server->BufferedBytes() > 0 && passes > 10; }, kPatienceMs));
        }
        --depth;
        return std::nullopt;
    };
    RawPeer peer(SocketPath());
    ASSERT_TRUE(peer.Send(Call(1, "dialog")));
    EXPECT_EQ(IdOf(peer.NextLine()), 1);
    ASSERT_TRUE(other);
    EXPECT_EQ(IdOf(other->NextLine()), 2);
    EXPECT_EQ(deepest, 1);
}

TEST_F(Traffic, ClosingTheServerInsideAHandlerEndsEveryConnection) {
    Start();
    m_special = [&](const Request& request, Peer& peer) -> std::optional<Answer> {
        if (request.method == QLatin1String("close")) {
            m_server->Close();
            peer.Subscribe(true);  // the peer is still there to be spoken to
        }
        return std::nullopt;
    };
    RawPeer bystander(SocketPath());
    RawPeer peer(SocketPath());
    ASSERT_TRUE(peer.Send(Call(1, "close") + Call(2, "echo")));
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(bystander.WaitClosed());
    EXPECT_EQ(m_handled.size(), 1u);
    EXPECT_FALSE(m_server->Listening());
    EXPECT_EQ(m_server->Connections(), 0);
}

// ---- notifications -----------------------------------------------------------------------------

TEST_F(Traffic, NotificationsReachOnlySubscribedPeers) {
    Start();
    RawPeer subscriber(SocketPath());
    RawPeer other(SocketPath());
    ASSERT_TRUE(subscriber.Send(Call(1, "events.subscribe")));
    const std::optional<QByteArray> subscribed = subscriber.NextLine();
    ASSERT_TRUE(subscribed);
    EXPECT_EQ(Parse(*subscribed).value("result"), (QJsonObject{{"subscribed", true}}));

    const QJsonObject params{{"changed", QJsonObject{{"leds", QJsonArray{1}}, {"unit", false}}}};
    m_server->Notify("unit.changed", params);
    const std::optional<QByteArray> line = subscriber.NextLine();
    ASSERT_TRUE(line);
    const QJsonObject notification = Parse(*line);
    EXPECT_EQ(notification.value("method"), QStringLiteral("unit.changed"));
    EXPECT_EQ(notification.value("params"), params);
    EXPECT_FALSE(notification.contains("id"));

    // Lines come in the order written: an answer asked for after the notification comes first
    // to the peer that did not subscribe.
    ASSERT_TRUE(other.Send(Call(2, "echo")));
    const std::optional<QByteArray> answer = other.NextLine();
    ASSERT_TRUE(answer);
    EXPECT_EQ(Parse(*answer).value("id"), 2);
}

TEST_F(Traffic, APeerWorksAsAQtLocalSocketToo) {
    Start();
    QLocalSocket client;
    client.connectToServer(SocketPath());
    ASSERT_TRUE(client.waitForConnected(kPatienceMs));
    client.write(Call(1, "echo", {{"a", 1}}) + Call(2, "echo", {{"b", 2}}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client.bytesAvailable() > 0 && client.peek(4096).count('\n') == 2; },
        kPatienceMs));
    EXPECT_EQ(Parse(client.readLine()).value("result"), (QJsonObject{{"a", 1}}));
    EXPECT_EQ(Parse(client.readLine()).value("result"), (QJsonObject{{"b", 2}}));
}

}  // namespace
}  // namespace control::test
