/*
 * Serves one request per connection over a Unix domain socket without waiting on any client.
 * Listen must succeed first; it binds the path, replaces a stale socket file if need be and notes
 * which file it made, so that the destructor removes no other. A Serve call then accepts clients,
 * moves the open connections as far as they will go and closes those that are done, broken or
 * late. A connection gathers bytes in `received` until a newline, gets its `reply` from the
 * handler and sends it, over several Serve calls if the socket is not ready.
 */
#include "sim/ControlServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "sim/ControlCommands.h"

namespace nb800sim {

namespace {

constexpr int kBacklog = 64;
// Bounds the accept loop, so a steady stream of new clients cannot keep Serve from returning.
constexpr int kAcceptsPerServe = 64;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, hence >=: Linux has 108 bytes, so 107
    // characters fit. An empty path would not name a file.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

sockaddr* AsSockaddr(sockaddr_un& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

// Whether a process answers on the socket at `path` (errno tells why not). Without blocking: a
// listener whose queue is full counts as one.
bool SomeoneListens(sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const bool answered =
        connect(probe, AsSockaddr(address), sizeof address) == 0 || errno == EAGAIN;
    // Listen reads errno after this returns to tell a stale socket (ECONNREFUSED) from other
    // failures, so close must not overwrite it.
    const int error = errno;
    close(probe);
    errno = error;
    return answered;
}

// '/run/x/s.sock' gives '/run/x'; 's.sock' and '/s.sock' give an empty string, for which Listen
// creates no folder of the user's choice.
std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

ControlServer::ControlServer(std::string path, SocketFolder folder, ControlLimits limits)
    : m_path(std::move(path)), m_folder(folder), m_limits(limits) {}

ControlServer::~ControlServer() {
    for (const Connection& connection : m_connections) {
        close(connection.fd);
    }
    if (m_listenFd < 0) {
        return;
    }
    close(m_listenFd);
    // Remove the socket file only if it is still the one this process made (not a child
    // after fork, nor a socket another process has bound since).
    struct stat info {};
    if (getpid() == m_owner && lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device &&
        info.st_ino == m_inode) {
        unlink(m_path.c_str());
    }
}

std::string ControlServer::Listen() {
    sockaddr_un address{};
    if (!MakeAddress(m_path, address)) {
        return "socket path '" + m_path + "' is empty or too long";
    }
    const std::string folder = ParentFolder(m_path);
    if (m_folder == SocketFolder::PrivateFallback) {
        if (std::string problem = MakePrivateFolder(folder); !problem.empty()) {
            return problem + "; running without live control";
        }
    } else if (!folder.empty()) {
        mkdir(folder.c_str(), 0700);  // a missing folder of the user's choice; bind tells
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::string("cannot create a socket: ") + std::strerror(errno);
    }
    // On Linux the socket file takes the mode of the socket: private from the start, and
    // never changed by name afterwards (a name can be made to lead elsewhere).
    if (fchmod(fd, 0600) != 0) {
        const std::string reason = std::strerror(errno);
        close(fd);
        return "cannot make the socket private: " + reason;
    }
    int bound = bind(fd, AsSockaddr(address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        struct stat info {};
        if (SomeoneListens(address)) {
            close(fd);
            return "another process serves " + m_path + "; running without live control";
        }
        // errno still comes from the connect attempt in SomeoneListens. A refused connection plus
        // a real socket at the path, seen by lstat without following a link, is the one case in
        // which the file is replaced.
        if (errno != ECONNREFUSED || lstat(m_path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
            const std::string reason = std::strerror(errno);
            close(fd);
            return m_path + " is in use and not a stale socket (" + reason +
                   "); running without live control";
        }
        unlink(m_path.c_str());  // left behind by a process that has ended
        bound = bind(fd, AsSockaddr(address), sizeof address);
    }
    if (bound != 0 || listen(fd, kBacklog) != 0) {
        const std::string reason = std::strerror(errno);
        close(fd);
        return "cannot listen on " + m_path + ": " + reason;
    }
    struct stat info {};
    lstat(m_path.c_str(), &info);
    // Set only once bind and listen have succeeded, so after a failed Listen the server stays off
    // and the destructor leaves the path alone.
    m_listenFd = fd;
    m_owner = getpid();
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return {};
}

void ControlServer::AcceptWaiting() {
    for (int n = 0; n < kAcceptsPerServe; ++n) {
        // On Linux an accepted socket does not inherit the non-blocking mode of the listening one,
        // so it is asked for again.
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;  // nothing waiting (or a transient error: try again next time)
        }
        m_connections.push_back({fd, std::chrono::steady_clock::now(), {}, {}, false});
    }
}

bool ControlServer::Receive(Connection& connection, const Handler& handle) {
    char buffer[4096];
    bool ended = false;
    // The size is tested before a read of up to 4096 bytes, so with the default limit of 65536
    // `received` can reach 69632 bytes and no more.
    while (connection.received.size() <= m_limits.maxRequestBytes) {
        const ssize_t count = recv(connection.fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            connection.received.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0) {
            ended = true;  // the client has sent all it will
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
        break;
    }
    auto newline = connection.received.find('\n');
    if (newline == std::string::npos && connection.received.size() <= m_limits.maxRequestBytes) {
        if (!ended) {
            return true;  // more to come
        }
        if (connection.received.empty()) {
            return false;
        }
        newline = connection.received.size();  // a last line without its newline
    }
    // A newline at exactly the limit still passes: 65536 bytes before it are a valid request by
    // default. Bytes after the first newline are discarded with `received`.
    if (newline == std::string::npos || newline > m_limits.maxRequestBytes) {
        connection.reply = ErrorReplyLine("the request is longer than " +
                                          std::to_string(m_limits.maxRequestBytes) + " bytes");
    } else {
        connection.reply = handle(connection.received.substr(0, newline));
    }
    connection.reply += "\n";
    connection.received.clear();
    connection.answered = true;
    return true;
}

bool ControlServer::SendReply(Connection& connection) {
    while (!connection.reply.empty()) {
        // Without MSG_NOSIGNAL a client that has gone would raise SIGPIPE, which by default ends
        // the whole process. After a partial send the rest stays in `reply` for the next round.
        const ssize_t sent = send(connection.fd, connection.reply.data(), connection.reply.size(),
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        connection.reply.erase(0, static_cast<std::size_t>(sent));
    }
    return false;  // all sent
}

bool ControlServer::Progress(Connection& connection, const Handler& handle) {
    if (!connection.answered && !Receive(connection, handle)) {
        return false;
    }
    return !connection.answered || SendReply(connection);
}

void ControlServer::DropOldestWaiting() {
    while (m_connections.size() > m_limits.maxConnections) {
        auto oldest = std::find_if(m_connections.begin(), m_connections.end(),
                                   [](const Connection& c) { return !c.answered; });
        if (oldest == m_connections.end()) {
            oldest = m_connections.begin();
        }
        close(oldest->fd);
        m_connections.erase(oldest);
    }
}

void ControlServer::Serve(const Handler& handle) {
    if (m_listenFd < 0) {
        return;
    }
    AcceptWaiting();
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_connections, [&](Connection& connection) {
        // The deadline is tested first, so a late connection is closed even if its request has
        // just arrived. Connection does not close its descriptor itself, so that has to happen
        // before the entry is erased.
        const bool keep =
            now - connection.accepted < m_limits.deadline && Progress(connection, handle);
        if (!keep) {
            close(connection.fd);
        }
        return !keep;
    });
    // Runs last, so clients accepted in this call get a chance to be answered before the table is
    // cut to its limit; up to 64 can join at once where 16 are kept by default.
    DropOldestWaiting();
}

}  // namespace nb800sim
