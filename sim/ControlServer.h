// The library's end of live control: a Unix domain socket only the user can open (mode 0600),
// served without blocking from inside UpdateData, so the library stays single-threaded.
//
// Connections wait in a small table. Each has a short deadline to send its request and take
// its answer; when more are open than the table holds, the oldest one still waiting for its
// request is dropped first. So connections that never send anything cannot lock the tool out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sim/SocketFolder.h"

namespace nb800sim {

struct ControlLimits {
    std::size_t maxRequestBytes = 64 * 1024;
    std::size_t maxConnections = 16;
    std::chrono::milliseconds deadline{2000};  // from accepting a connection to its answer sent
};

class ControlServer {
public:
    // Turns one request line into one reply line (both without the newline).
    using Handler = std::function<std::string(const std::string& request)>;

    explicit ControlServer(std::string path, SocketFolder folder = SocketFolder::UserChosen,
                           ControlLimits limits = {});
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Binds the socket. A socket file left by a dead process is replaced (a link is never
    // followed); one served by a live process is left alone. Returns an empty string, or why
    // live control is off.
    std::string Listen();
    bool Listening() const { return m_listenFd >= 0; }
    const std::string& Path() const { return m_path; }

    // Accepts waiting clients, reads what they sent and answers complete requests; returns at
    // once when there is nothing to do. A request longer than the limit gets a refusal.
    void Serve(const Handler& handle);

    std::size_t OpenConnections() const { return m_connections.size(); }

private:
    struct Connection {
        int fd = -1;
        std::chrono::steady_clock::time_point accepted;
        std::string received;
        std::string reply;  // what is still to be sent
        bool answered = false;
    };

    void AcceptWaiting();
    bool Progress(Connection& connection, const Handler& handle);  // false: close it
    bool Receive(Connection& connection, const Handler& handle);   // false: close it
    bool SendReply(Connection& connection);                        // false: done or broken
    void DropOldestWaiting();

    std::string m_path;
    SocketFolder m_folder;
    ControlLimits m_limits;
    int m_listenFd = -1;
    pid_t m_owner = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::vector<Connection> m_connections;  // oldest first
};

}  // namespace nb800sim
