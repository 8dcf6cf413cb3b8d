// A control server in a private temporary folder, with a handler of a few test methods, and
// peers on plain POSIX sockets. The server runs on the test's own thread: a peer never blocks
// it, and every wait runs the event loop until a condition holds or its deadline passes.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "scripting/ControlServer.h"

namespace control::test {

constexpr int kPatienceMs = 10'000;

// A request line as a client writes it.
inline QByteArray Call(const QJsonValue& id, const QString& method,
                       const QJsonObject& params = {}) {
    QJsonObject request{{"jsonrpc", "2.0"}, {"method", method}};
    if (!id.isUndefined()) {
        request.insert("id", id);
    }
    if (!params.isEmpty()) {
        request.insert("params", params);
    }
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

inline QJsonObject Parse(const QByteArray& line) {
    return QJsonDocument::fromJson(line).object();
}

// A peer on a plain socket: it reads only when told to, so it can also be one that never reads.
class RawPeer {
public:
    explicit RawPeer(const QString& path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { close(m_fd); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Connected() const { return m_connected; }
    int Descriptor() const { return m_fd; }

    // Sends what the kernel takes now, without waiting: the number of bytes taken, -1 once the
    // server has closed the connection.
    qsizetype SendSome(QByteArrayView bytes) {
        const ssize_t sent = send(m_fd, bytes.data(), static_cast<std::size_t>(bytes.size()),
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            return errno == EAGAIN || errno == EINTR ? 0 : -1;
        }
        return sent;
    }

    // Sends all of `bytes`, letting the server run while the kernel's buffer is full; false
    // when the server closed the connection before it took them all.
    bool Send(QByteArrayView bytes) {
        qsizetype done = 0;
        bool refused = false;
        const bool sent = QTest::qWaitFor(
            [&] {
                const qsizetype taken = SendSome(bytes.sliced(done));
                refused = taken < 0;
                done += std::max<qsizetype>(taken, 0);
                return done == bytes.size() || refused;
            },
            kPatienceMs);
        return sent && !refused;
    }

    // Reads what has come, without waiting.
    void Drain() {
        char buffer[65536];
        while (!m_closed) {
            const ssize_t count = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count > 0) {
                m_received.append(buffer, count);
            } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                m_closed = true;
            } else {
                return;
            }
        }
    }

    // The next line the server sent, waiting for it; nothing when none came.
    std::optional<QByteArray> NextLine() {
        static_cast<void>(QTest::qWaitFor(
            [&] {
                Drain();
                return m_received.contains('\n') || m_closed;
            },
            kPatienceMs));
        const qsizetype end = m_received.indexOf('\n');
        if (end < 0) {
            return std::nullopt;
        }
        QByteArray line = m_received.left(end + 1);
        m_received.remove(0, end + 1);
        return line;
    }

    // Waits for the server to close the connection, reading what it sends before.
    bool WaitClosed() {
        return QTest::qWaitFor(
            [&] {
                Drain();
                return m_closed;
            },
            kPatienceMs);
    }

    // What arrived and was not taken as a line yet.
    const QByteArray& Unread() const { return m_received; }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    QByteArray m_received;
};

class ServerTest : public testing::Test {
protected:
    QString SocketPath() const { return m_folder.filePath(QStringLiteral("control")); }

    void Start(Limits limits = {}) {
        m_server = std::make_unique<Server>(
            [this](const Request& request, Peer& peer) { return Handle(request, peer); }, limits);
        ASSERT_EQ(m_server->Listen(SocketPath()), QString());
    }

    // The server's answer to one request of a fresh peer.
    QJsonObject Ask(const QByteArray& line) {
        RawPeer peer(SocketPath());
        EXPECT_TRUE(peer.Send(line));
        return Parse(peer.NextLine().value_or(QByteArray()));
    }

    // The test methods: "echo" answers its params, "fail" an error, "big" a result of
    // params.bytes characters, "events.subscribe" subscribes; `m_special` may answer first.
    Answer Handle(const Request& request, Peer& peer) {
        m_handled.push_back(request);
        if (m_special) {
            if (std::optional<Answer> answer = m_special(request, peer)) {
                return *answer;
            }
        }
        if (request.method == QLatin1String("echo")) {
            return QJsonValue(request.params);
        }
        if (request.method == QLatin1String("fail")) {
            return Error{kInvalidParams, QStringLiteral("it fails"), {{"member", "x"}}};
        }
        if (request.method == QLatin1String("big")) {
            return QJsonValue(QString(request.params.value("bytes").toInt(), u'x'));
        }
        if (request.method == QLatin1String("events.subscribe")) {
            peer.Subscribe(true);
            return QJsonValue(QJsonObject{{"subscribed", peer.Subscribed()}});
        }
        return Error{kMethodNotFound, QStringLiteral("no such method"), {}};
    }

    QTemporaryDir m_folder;  // made with mode 0700
    std::unique_ptr<Server> m_server;
    std::vector<Request> m_handled;
    std::function<std::optional<Answer>(const Request&, Peer&)> m_special;
};

}  // namespace control::test
