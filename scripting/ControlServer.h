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
#include <functional>
#include <variant>

#include "scripting/ControlMessages.h"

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
    // Requests handled for one connection before the event loop runs again.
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

private:
    class Connection;
    // The implementation's own members follow here.
};

}  // namespace control
