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

namespace nb800sim {

namespace {

constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kMaxClients = 16;
constexpr auto kClientTimeout = std::chrono::seconds(10);

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

sockaddr* AsSockaddr(sockaddr_un& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

// Whether a process answers on the socket at `path` (errno tells why not).
bool SomeoneListens(sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const bool answered = connect(probe, AsSockaddr(address), sizeof address) == 0;
    const int error = errno;
    close(probe);
    errno = error;
    return answered;
}

std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

ControlServer::ControlServer(std::string path) : m_path(std::move(path)) {}

ControlServer::~ControlServer() {
    for (const Client& client : m_clients) {
        close(client.fd);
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
    if (const std::string folder = ParentFolder(m_path); !folder.empty()) {
        mkdir(folder.c_str(), 0700);  // the usual folders exist; a private fallback may not
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::string("cannot create a socket: ") + std::strerror(errno);
    }
    // On Linux the socket file takes the mode of the socket: private from the start.
    fchmod(fd, 0600);
    int bound = bind(fd, AsSockaddr(address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        struct stat info {};
        if (SomeoneListens(address)) {
            close(fd);
            return "another process serves " + m_path + "; running without live control";
        }
        if (errno != ECONNREFUSED || lstat(m_path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
            const std::string reason = std::strerror(errno);
            close(fd);
            return m_path + " is in use and not a stale socket (" + reason +
                   "); running without live control";
        }
        unlink(m_path.c_str());  // left behind by a process that has ended
        bound = bind(fd, AsSockaddr(address), sizeof address);
    }
    if (bound != 0 || chmod(m_path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        const std::string reason = std::strerror(errno);
        close(fd);
        return "cannot listen on " + m_path + ": " + reason;
    }
    struct stat info {};
    lstat(m_path.c_str(), &info);
    m_listenFd = fd;
    m_owner = getpid();
    m_device = info.st_dev;
    m_inode = info.st_ino;
    return {};
}

void ControlServer::AcceptClients() {
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;  // nothing waiting (or a transient error: try again next time)
        }
        if (m_clients.size() >= kMaxClients) {
            close(fd);
            continue;
        }
        m_clients.push_back({fd, {}, {}, false, std::chrono::steady_clock::now()});
    }
}

bool ControlServer::Receive(Client& client, const Handler& handle) {
    char buffer[4096];
    bool ended = false;
    for (;;) {
        const ssize_t count = recv(client.fd, buffer, sizeof buffer, 0);
        if (count > 0) {
            client.received.append(buffer, static_cast<std::size_t>(count));
            if (client.received.size() > kMaxRequestBytes) {
                return false;
            }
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
    auto newline = client.received.find('\n');
    if (newline == std::string::npos) {
        if (!ended) {
            return true;  // more to come
        }
        if (client.received.empty()) {
            return false;
        }
        newline = client.received.size();  // a last line without its newline
    }
    client.reply = handle(client.received.substr(0, newline)) + "\n";
    client.answered = true;
    return true;
}

bool ControlServer::SendReply(Client& client) {
    while (!client.reply.empty()) {
        const ssize_t sent =
            send(client.fd, client.reply.data(), client.reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        client.reply.erase(0, static_cast<std::size_t>(sent));
    }
    return false;  // all sent
}

void ControlServer::Serve(const Handler& handle) {
    if (m_listenFd < 0) {
        return;
    }
    AcceptClients();
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(m_clients, [&](Client& client) {
        bool keep = now - client.since < kClientTimeout;
        if (keep && !client.answered) {
            keep = Receive(client, handle);
        }
        if (keep && client.answered) {
            keep = SendReply(client);
        }
        if (!keep) {
            close(client.fd);
        }
        return !keep;
    });
}

}  // namespace nb800sim
