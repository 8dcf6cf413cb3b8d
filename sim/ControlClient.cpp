#include "sim/ControlClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace nb800sim {

namespace {

using Clock = std::chrono::steady_clock;

ClientReply NotAnswered(std::string error) {
    return {false, false, {}, std::move(error)};
}

int Connected(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "socket path '" + path + "' is empty or too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = "no simulated unit listens on " + path + " (" + std::strerror(errno) +
                "); is the panel running with the simulated library?";
        close(fd);
        return -1;
    }
    return fd;
}

// Waits for the fd to become ready until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

ClientReply SendCommand(const std::string& socketPath, const std::vector<std::string>& args,
                        std::chrono::milliseconds timeout) {
    std::string error;
    const int fd = Connected(socketPath, error);
    if (fd < 0) {
        return NotAnswered(error);
    }
    const auto deadline = Clock::now() + timeout;
    const std::string request = nlohmann::json{{"args", args}}.dump() + "\n";
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t count =
            send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
        } else if ((errno != EAGAIN && errno != EINTR) || !WaitFor(fd, POLLOUT, deadline)) {
            close(fd);
            return NotAnswered("the request could not be sent to " + socketPath);
        }
    }
    std::string received;
    while (received.find('\n') == std::string::npos) {
        if (!WaitFor(fd, POLLIN, deadline)) {
            close(fd);
            return NotAnswered("no answer from " + socketPath + " within " +
                               std::to_string(timeout.count()) +
                               " ms; the library answers only while the panel polls the unit");
        }
        char buffer[4096];
        const ssize_t count = recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0 && !(count < 0 && errno == EINTR)) {
            close(fd);
            return NotAnswered("the connection to " + socketPath + " closed without an answer");
        }
        received.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    }
    close(fd);
    const auto reply =
        nlohmann::json::parse(received.substr(0, received.find('\n')), nullptr, false);
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("ok") ||
        !reply["ok"].is_boolean()) {
        return NotAnswered("a malformed answer came from " + socketPath);
    }
    ClientReply result{true, reply["ok"].get<bool>(), {}, {}};
    result.output = reply.value("output", "");
    result.error = reply.value("error", "");
    return result;
}

}  // namespace nb800sim
