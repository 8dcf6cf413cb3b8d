#include "scripting/ControlServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <utility>

#include "scripting/PrivateFolder.h"

// The socket is served without QLocalServer: its close() removes whatever file then stands at
// the socket's name, also one another panel has made there since, and its first failed accept
// (no descriptor to spare) stops it listening for good. The connections themselves are
// QLocalSockets.

namespace control {

namespace {

constexpr int kBacklog = 16;
constexpr int kAcceptsPerWakeUp = 64;
constexpr int kAcceptRetryMs = 200;
// A line of the longest length, its '\r' and its newline: any complete line fits, and as many
// bytes without a newline are a line too long.
constexpr qint64 kReadBufferSize = kLongestLine + 2;

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString KindOfFile(mode_t mode) {
    if (S_ISREG(mode)) {
        return QStringLiteral("a regular file");
    }
    if (S_ISLNK(mode)) {
        return QStringLiteral("a symbolic link");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a FIFO");
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    return QStringLiteral("a device or another kind of file");
}

bool FillAddress(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

sockaddr* AsSockaddr(sockaddr_un& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

// Whether a process listens on the socket at `address` (errno tells why not when it does not).
// A listener whose queue is full still counts as one.
bool SomeoneListens(sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const bool answered =
        connect(probe, AsSockaddr(address), sizeof address) == 0 || errno == EAGAIN;
    const int error = errno;
    close(probe);
    errno = error;
    return answered;
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == geteuid();
}

}  // namespace

class Server::Connection : public Peer {
public:
    explicit Connection(std::unique_ptr<QLocalSocket> peerSocket) : socket(std::move(peerSocket)) {
        deadline.setSingleShot(true);
    }
    ~Connection() override {
        // Closing the socket as it goes emits signals; nobody is to hear them any more.
        socket->disconnect();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Subscribe(bool subscribed) override { m_subscribed = subscribed; }
    bool Subscribed() const override { return m_subscribed; }

    enum class State {
        Open,
        Closing,  // its last line goes out, then it is closed; nothing more is read
        Closed
    };

    std::unique_ptr<QLocalSocket> socket;
    State state = State::Open;
    // While open, the time the line at the head has to end; while closing, the time the peer
    // has to take the last line.
    QTimer deadline;

private:
    bool m_subscribed = false;
};

Server::Server(Handler handler, Limits limits, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits) {
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &Server::HandleWaiting);
    m_acceptRetry.setSingleShot(true);
    m_acceptRetry.setInterval(kAcceptRetryMs);
    connect(&m_acceptRetry, &QTimer::timeout, this, [this] {
        if (m_acceptNotifier) {
            m_acceptNotifier->setEnabled(true);
            Accept();
        }
    });
}

Server::~Server() {
    Close();
}

QString Server::Listen(const QString& path) {
    Close();
    if (path.isEmpty()) {
        return QStringLiteral("no socket path was given");
    }
    const QFileInfo place(path);
    const QString absolute = place.absoluteFilePath();
    if (QString problem = CheckPrivateFolder(place.absolutePath()); !problem.isEmpty()) {
        return problem;
    }
    const QByteArray name = QFile::encodeName(absolute);
    sockaddr_un address{};
    if (!FillAddress(name, address)) {
        return QStringLiteral("the socket path %1 is too long (%2 bytes; at most %3)")
            .arg(absolute)
            .arg(name.size())
            .arg(sizeof address.sun_path - 1);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return QStringLiteral("cannot make a socket: %1").arg(Reason(errno));
    }
    auto fail = [fd](QString why) {
        close(fd);
        return why;
    };
    // On Linux the socket file is made with the socket's own mode (less the umask): private
    // from the start.
    if (fchmod(fd, 0600) != 0) {
        return fail(QStringLiteral("cannot make the socket private: %1").arg(Reason(errno)));
    }
    int bound = bind(fd, AsSockaddr(address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        struct stat there {};
        if (lstat(name.constData(), &there) != 0) {
            return fail(QStringLiteral("cannot look at %1: %2").arg(absolute, Reason(errno)));
        }
        if (!S_ISSOCK(there.st_mode)) {
            return fail(QStringLiteral("%1 is %2, not a socket; it is left alone")
                            .arg(absolute, KindOfFile(there.st_mode)));
        }
        if (SomeoneListens(address)) {
            return fail(QStringLiteral("another panel serves scripting at %1").arg(absolute));
        }
        if (errno != ECONNREFUSED) {
            return fail(QStringLiteral("cannot tell whether %1 is served: %2")
                            .arg(absolute, Reason(errno)));
        }
        unlink(name.constData());  // left by a process that has ended
        bound = bind(fd, AsSockaddr(address), sizeof address);
    }
    if (bound != 0) {
        return fail(QStringLiteral("cannot listen at %1: %2").arg(absolute, Reason(errno)));
    }
    if (listen(fd, kBacklog) != 0) {
        const QString why = QStringLiteral("cannot listen at %1: %2").arg(absolute, Reason(errno));
        unlink(name.constData());
        return fail(why);
    }
    struct stat made {};
    if (lstat(name.constData(), &made) != 0 || !S_ISSOCK(made.st_mode)) {
        return fail(QStringLiteral("the socket %1 vanished as it was made").arg(absolute));
    }
    // A umask that took the owner's bits away: set by name, safe in a folder only this user
    // can change.
    if ((made.st_mode & 07777) != 0600 && chmod(name.constData(), 0600) != 0) {
        const QString why =
            QStringLiteral("cannot set the mode of %1: %2").arg(absolute, Reason(errno));
        unlink(name.constData());
        return fail(why);
    }
    m_listenFd = fd;
    m_path = absolute;
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, &Server::Accept);
    return {};
}

void Server::Close() {
    if (m_listenFd >= 0) {
        m_acceptNotifier.reset();
        m_acceptRetry.stop();
        close(m_listenFd);
        m_listenFd = -1;
        // Only the file this server made: another panel may have put its own in its place.
        const QByteArray name = QFile::encodeName(m_path);
        struct stat there {};
        if (lstat(name.constData(), &there) == 0 && there.st_dev == m_device &&
            there.st_ino == m_inode) {
            unlink(name.constData());
        }
        m_path.clear();
    }
    // A connection whose request is being handled stays alive until its handler returns.
    const std::vector<std::shared_ptr<Connection>> connections = std::move(m_connections);
    m_connections.clear();
    for (const std::shared_ptr<Connection>& connection : connections) {
        connection->state = Connection::State::Closed;
        connection->deadline.stop();
        connection->socket->disconnect();
        connection->socket->abort();
    }
}

bool Server::Listening() const {
    return m_listenFd >= 0;
}

QString Server::Path() const {
    return m_path;
}

int Server::Connections() const {
    int open = 0;
    for (const std::shared_ptr<Connection>& connection : m_connections) {
        open += connection->state != Connection::State::Closed ? 1 : 0;
    }
    return open;
}

void Server::HoldWhile(std::function<bool()> hold) {
    m_hold = std::move(hold);
}

void Server::Resume() {
    Schedule();
}

void Server::Notify(const QString& method, const QJsonObject& params) {
    const QByteArray line = NotificationLine(method, params);
    for (std::size_t i = 0; i < m_connections.size(); ++i) {
        const std::shared_ptr<Connection> connection = m_connections[i];
        if (connection->state == Connection::State::Open && connection->Subscribed()) {
            Write(*connection, line);
        }
    }
}

qint64 Server::BufferedBytes() const {
    qint64 bytes = 0;
    for (const std::shared_ptr<Connection>& connection : m_connections) {
        if (connection->state != Connection::State::Closed) {
            bytes += connection->socket->bytesAvailable() + connection->socket->bytesToWrite();
        }
    }
    return bytes;
}

void Server::Accept() {
    for (int n = 0; n < kAcceptsPerWakeUp && m_listenFd >= 0; ++n) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Admit(fd);
            continue;
        }
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The notifier would fire again at once for the connection still waiting.
            m_acceptNotifier->setEnabled(false);
            m_acceptRetry.start();
            return;
        }
        if (errno != EINTR && errno != ECONNABORTED && errno != EPROTO) {
            return;  // none waiting
        }
    }
}

void Server::Admit(int fd) {
    if (!PeerIsThisUser(fd)) {
        close(fd);
        return;
    }
    if (Connections() >= m_limits.mostConnections) {
        // A fresh socket's buffer always holds this one line.
        const QByteArray line = ErrorLine(
            QJsonValue::Null,
            {kTooManyConnections,
             QStringLiteral("the panel serves at most %1 scripting connections at once; this one "
                            "is closed")
                 .arg(m_limits.mostConnections),
             {}});
        send(fd, line.constData(), static_cast<std::size_t>(line.size()),
             MSG_DONTWAIT | MSG_NOSIGNAL);
        close(fd);
        return;
    }
    auto socket = std::make_unique<QLocalSocket>();
    if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        close(fd);
        return;
    }
    // Read no further than one line ahead: what a peer sends beyond waits in the kernel's
    // buffer and then in the peer, never in the panel's memory.
    socket->setReadBufferSize(kReadBufferSize);
    auto connection = std::make_shared<Connection>(std::move(socket));
    Connection* raw = connection.get();
    QLocalSocket* peer = raw->socket.get();
    connect(peer, &QLocalSocket::readyRead, this, [this, raw] { WatchInput(*raw); });
    connect(peer, &QLocalSocket::bytesWritten, this, [this] { Schedule(); });
    connect(peer, &QLocalSocket::stateChanged, this, [this, raw](QLocalSocket::LocalSocketState s) {
        if (s == QLocalSocket::UnconnectedState) {
            raw->state = Connection::State::Closed;
            raw->deadline.stop();
            Schedule();  // to be let go of outside the socket's own signal
        }
    });
    connect(&raw->deadline, &QTimer::timeout, this, [this, raw] {
        if (raw->state == Connection::State::Open) {
            CloseAfter(*raw, ErrorLine(QJsonValue::Null,
                                       {kInvalidRequest,
                                        QStringLiteral("the line was not ended within %1 ms; the "
                                                       "connection is closed")
                                            .arg(m_limits.lineDeadlineMs),
                                        {}}));
        } else {
            Drop(*raw);
        }
    });
    m_connections.push_back(std::move(connection));
    WatchInput(*raw);
}

// What came in: a line too long ends the connection, a line begun starts its deadline, and a
// complete line is handled in the next turn. Runs inside the socket's signal, so it never calls
// the handler.
void Server::WatchInput(Connection& connection) {
    QLocalSocket& socket = *connection.socket;
    if (connection.state == Connection::State::Closed) {
        return;
    }
    if (connection.state == Connection::State::Closing) {
        socket.skip(socket.bytesAvailable());  // a closing peer may write on; it is not read
        return;
    }
    if (socket.canReadLine()) {
        connection.deadline.stop();
        Schedule();
        return;
    }
    if (socket.bytesAvailable() >= kReadBufferSize) {
        const auto refusal = std::get<Refusal>(ReadRequest(socket.peek(kReadBufferSize)));
        CloseAfter(connection, ErrorLine(refusal.id, refusal.error));
        return;
    }
    if (socket.bytesAvailable() == 0) {
        connection.deadline.stop();
    } else if (!connection.deadline.isActive()) {
        connection.deadline.start(m_limits.lineDeadlineMs);
    }
}

void Server::Schedule() {
    if (!m_nextTurn.isActive()) {
        m_nextTurn.start();
    }
}

// One turn: up to requestsPerTurn requests, one connection after the other.
void Server::HandleWaiting() {
    // A handler that runs an event loop of its own (a dialog) must not see another request
    // handled inside it: it may be in the middle of changing what that request would read or
    // change. The turn that runs it goes on once it returns.
    if (m_handling) {
        return;
    }
    Reap();
    for (int handled = 0; handled < m_limits.requestsPerTurn; ++handled) {
        if (m_hold && m_hold()) {
            return;  // Resume() starts the next turn
        }
        const std::shared_ptr<Connection> next = NextReady();
        if (!next) {
            return;
        }
        HandleLine(*next);
    }
    for (const std::shared_ptr<Connection>& connection : m_connections) {
        if (Ready(*connection)) {
            Schedule();
            return;
        }
    }
}

bool Server::Ready(const Connection& connection) const {
    return connection.state == Connection::State::Open &&
           connection.socket->bytesToWrite() <= m_limits.outputPausingRequests &&
           connection.socket->canReadLine();
}

std::shared_ptr<Server::Connection> Server::NextReady() {
    const std::size_t count = m_connections.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = (m_nextInTurn + k) % count;
        if (Ready(*m_connections[index])) {
            m_nextInTurn = index + 1;
            return m_connections[index];
        }
    }
    return nullptr;
}

void Server::HandleLine(Connection& connection) {
    // A complete line is in the buffer, which holds no more than kReadBufferSize bytes (Qt's
    // limit leaves room for a terminating zero).
    QByteArray line = connection.socket->readLine(kReadBufferSize + 1);
    if (line.endsWith('\n')) {
        line.chop(1);
    }
    std::variant<Request, Refusal> read = ReadRequest(line);
    if (const Refusal* refusal = std::get_if<Refusal>(&read)) {
        if (refusal->endsConnection) {
            CloseAfter(connection, ErrorLine(refusal->id, refusal->error));
        } else if (refusal->answer) {
            Write(connection, ErrorLine(refusal->id, refusal->error));
        }
    } else {
        const Request& request = std::get<Request>(read);
        m_handling = true;
        const Answer answer = m_handler(request, connection);
        m_handling = false;
        if (!request.IsNotification()) {
            const Error* error = std::get_if<Error>(&answer);
            Write(connection, error ? ErrorLine(request.id, *error)
                                    : ResultLine(request.id, std::get<QJsonValue>(answer)));
        }
    }
    WatchInput(connection);
}

void Server::Write(Connection& connection, const QByteArray& line) {
    if (connection.state != Connection::State::Open) {
        return;
    }
    connection.socket->write(line);
    if (connection.socket->bytesToWrite() > m_limits.mostUnreadOutput) {
        Drop(connection);
    }
}

void Server::CloseAfter(Connection& connection, const QByteArray& lastLine) {
    if (connection.state != Connection::State::Open) {
        return;
    }
    connection.socket->write(lastLine);
    connection.state = Connection::State::Closing;
    connection.socket->skip(connection.socket->bytesAvailable());
    connection.deadline.start(m_limits.lineDeadlineMs);
    connection.socket->disconnectFromServer();
}

void Server::Drop(Connection& connection) {
    connection.state = Connection::State::Closed;
    connection.deadline.stop();
    connection.socket->abort();
    Schedule();
}

void Server::Reap() {
    std::erase_if(m_connections, [](const std::shared_ptr<Connection>& connection) {
        return connection->state == Connection::State::Closed;
    });
}

}  // namespace control
