// The library's end of live control: a Unix domain socket only the user can open (mode 0600),
// served without blocking from inside UpdateData, so the library stays single-threaded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace nb800sim {

class ControlServer {
public:
    // Turns one request line into one reply line (both without the newline).
    using Handler = std::function<std::string(const std::string& request)>;

    explicit ControlServer(std::string path);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Binds the socket. A socket file left by a dead process is replaced; one served by a live
    // process is left alone. Returns an empty string, or why live control is off.
    std::string Listen();
    bool Listening() const { return m_listenFd >= 0; }
    const std::string& Path() const { return m_path; }

    // Accepts waiting clients, reads what they sent and answers complete requests; returns at
    // once when there is nothing to do.
    void Serve(const Handler& handle);

private:
    struct Client {
        int fd = -1;
        std::string received;
        std::string reply;  // what is still to be sent
        bool answered = false;
        std::chrono::steady_clock::time_point since;
    };

    void AcceptClients();
    bool Receive(Client& client, const Handler& handle);  // false: close the client
    bool SendReply(Client& client);                       // false: done or broken

    std::string m_path;
    int m_listenFd = -1;
    pid_t m_owner = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::vector<Client> m_clients;
};

}  // namespace nb800sim
