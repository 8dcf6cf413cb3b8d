// The panel's control socket: a Unix stream socket served by Qt's local sockets on the window's
// own thread, for peers of the same user only. Each line a peer sends is one request
// (ControlMessages.h); the handler the owner gives answers it, and the answer goes back in the
// order the requests came. Notifications go to the connections that subscribed to them.
//
// Hostile or broken peers are held within limits: a line longer than kLongestLine gets an error
// and the connection is closed; a line begun and not ended in time closes it; a peer that does
// not read its answers is read no further while they wait, and is closed once too much waits;
// connections beyond the limit get one error line and are closed. Requests are handled a few
// at a time per connection, so that the window's timers run between them whatever the peers
// send.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "scripting/ControlMessages.h"

class QSocketNotifier;

namespace control {

// One connection, as a method sees it.
class Peer {
public:
    virtual ~Peer() = default;
    // Whether the connection receives the panel's notifications.
    virtual void Subscribe(bool subscribed) = 0;
    virtual bool Subscribed() const = 0;
};

// A method's answer: its result, or an error.
using Answer = std::variant<QJsonValue, Error>;
using Handler = std::function<Answer(const Request& request, Peer& peer)>;

struct Limits {
    int mostConnections = 16;
    // From a line's first byte to its newline.
    int lineDeadlineMs = 10'000;
    // Answers and notifications waiting for a peer to read them: above the first, the peer's
    // requests wait; above the second, the peer is closed.
    qint64 outputPausingRequests = 64 * 1024;
    qint64 mostUnreadOutput = 1024 * 1024;
    // Requests handled before the event loop runs again, taken in turn from the connections
    // that have one waiting: at most this many of one connection, and of all of them together.
    int requestsPerTurn = 16;
};

class Server : public QObject {
    Q_OBJECT

public:
    explicit Server(Handler handler, Limits limits = {}, QObject* parent = nullptr);
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens at `path`, whose folder must be a real folder (no link) of this user's, closed to
    // everyone else. A socket left at `path` by a process that died is replaced; one that a live
    // process serves, or anything that is not a socket, is left alone. An empty text when it
    // listens, else one line saying why not.
    QString Listen(const QString& path);
    // Stops listening, removes the socket file and closes every connection.
    void Close();
    bool Listening() const;
    QString Path() const;
    int Connections() const;

    // While `hold` answers true, no request is handled: requests wait in their connections, in
    // order, and are handled after Resume(), which the owner calls once the hold may have ended.
    void HoldWhile(std::function<bool()> hold);
    void Resume();

    // A notification to every connection subscribed.
    void Notify(const QString& method, const QJsonObject& params);

    // What the connections hold in the panel's memory: what was read and waits to be handled,
    // and the answers and notifications their peers have not taken yet.
    qint64 BufferedBytes() const;

private:
    class Connection;

    void Accept();
    void Admit(int fd);
    void WatchInput(Connection& connection);
    void Schedule();
    void HandleWaiting();
    std::shared_ptr<Connection> NextReady();
    bool Ready(const Connection& connection) const;
    void HandleLine(Connection& connection);
    void Write(Connection& connection, const QByteArray& line);
    void CloseAfter(Connection& connection, const QByteArray& lastLine);
    void Drop(Connection& connection);
    void Reap();

    Handler m_handler;
    Limits m_limits;
    std::function<bool()> m_hold;
    QString m_path;
    int m_listenFd = -1;
    // The socket file made, to be removed only while it is still that one.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::unique_ptr<QSocketNotifier> m_acceptNotifier;
    // Accepting pauses while the process has no descriptor to spare.
    QTimer m_acceptRetry;
    // Handles what waits from the event loop, a turn at a time.
    QTimer m_nextTurn;
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::size_t m_nextInTurn = 0;
    // A handler runs: no other request is handled until it returns.
    bool m_handling = false;
};

}  // namespace control
