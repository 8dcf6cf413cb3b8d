/*
 * Sends one command to the simulated library over a Unix socket and waits for its one-line JSON
 * answer. SendCommand encodes the arguments, connects, checks which user serves the socket, and
 * only then sends the request, reads a line and parses it. One deadline, taken before connecting,
 * bounds sending and receiving together, so a slow connect leaves them less time. Both use calls
 * that do not block and leave the waiting to WaitFor.
 */
#include "sim/ControlClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

namespace nb800sim {

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any state report of ten units by far.
constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

// Owns the descriptor, so each early return of SendCommand closes it; copying is off because two
// owners would close it twice. A negative descriptor is accepted, which lets a failed Connected be
// wrapped before it is tested.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The first flag says whether an answer came at all; ParseReply sets it for a well-formed answer
// even when the command failed.
ClientReply NotAnswered(std::string error) {
    return {false, false, {}, std::move(error)};
}

std::string NoAnswerInTime(const std::string& path, std::chrono::milliseconds timeout) {
    return "no answer from " + path + " within " + std::to_string(timeout.count()) +
           " ms; the library answers only while the panel polls the unit";
}

// Connects to `path`; a server whose queue is full makes connect wait, at most `timeout`.
int Connected(const std::string& path, std::chrono::milliseconds timeout, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path exactly as long as sun_path is refused too, since the copy below adds the terminating
    // zero byte.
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
    // 1500 ms becomes 1 s and 500000 us. On Linux this send limit also bounds connect on a Unix
    // socket, which then fails with EAGAIN, the case told apart below.
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    limit.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = errno == EAGAIN
                    ? NoAnswerInTime(path, timeout)
                    : "no simulated unit listens on " + path + " (" + std::strerror(errno) +
                          "); is the panel running with the simulated library?";
        // Closed only after the message is made, as close may overwrite errno.
        close(fd);
        return -1;
    }
    return fd;
}

// Waits until the fd is ready for one of `events`; the events that happened, or 0 when the
// deadline passed first (or poll failed).
short WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew each round, so that a signal interrupting poll does not start the full
        // wait again.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return entry.revents;
        }
        if (ready < 0 && errno != EINTR) {
            return 0;
        }
    }
}

enum class Sending { Done, Stopped, TimedOut };

// Sends the request; stops early when the server answers before it has all (a refusal) or
// closes, so that what it said can still be read.
Sending SendRequest(int fd, const std::string& request, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE, which by
        // default ends the process; MSG_DONTWAIT leaves the waiting to the deadline.
        const ssize_t count =
            send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return Sending::Stopped;
        }
        const short ready = WaitFor(fd, POLLOUT | POLLIN, deadline);
        if (ready == 0) {
            return Sending::TimedOut;
        }
        // Any other event, even together with POLLOUT, means that the server has written
        // something, hung up or failed.
        if (ready != POLLOUT) {
            return Sending::Stopped;
        }
    }
    return Sending::Done;
}

// The first line the server sends, without its newline.
std::optional<std::string> ReceiveLine(int fd, Clock::time_point deadline, std::string& error,
                                       const std::string& path, std::chrono::milliseconds timeout) {
    std::string received;
    std::size_t searched = 0;
    char buffer[64 * 1024];
    for (;;) {
        if (const auto newline = received.find('\n', searched); newline != std::string::npos) {
            received.resize(newline);
            return received;
        }
        // The next search starts at the new bytes, so a long answer is not searched from its
        // beginning each round.
        searched = received.size();
        if (received.size() > kMaxReplyBytes) {
            error = "the answer from " + path + " is longer than " +
                    std::to_string(kMaxReplyBytes) + " bytes";
            return std::nullopt;
        }
        if (WaitFor(fd, POLLIN, deadline) == 0) {
            error = NoAnswerInTime(path, timeout);
            return std::nullopt;
        }
        // WaitFor also returns on a hang-up or an error, so recv decides: 0 means closed, EAGAIN
        // or EINTR means another round.
        const ssize_t count = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count > 0) {
            received.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // A line cut off by the close counts as no answer, whatever part of it had arrived.
            error = "the connection to " + path + " closed without an answer";
            return std::nullopt;
        }
    }
}

// A text member of the reply: "" when absent, nullopt when it is not a text.
std::optional<std::string> TextMember(const nlohmann::json& reply, const char* key) {
    const auto member = reply.find(key);
    if (member == reply.end()) {
        return std::string();
    }
    if (!member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

ClientReply ParseReply(const std::string& line, const std::string& path) {
    const auto reply = nlohmann::json::parse(line, nullptr, false);
    const auto malformed = NotAnswered("a malformed answer came from " + path);
    if (reply.is_discarded() || !reply.is_object()) {
        return malformed;
    }
    const auto ok = reply.find("ok");
    const auto output = TextMember(reply, "output");
    const auto error = TextMember(reply, "error");
    // Only `ok` is required: {"ok":true} is a success with empty texts, while {"ok":1} is
    // malformed.
    if (ok == reply.end() || !ok->is_boolean() || !output || !error) {
        return malformed;
    }
    return {true, ok->get<bool>(), *output, *error};
}

}  // namespace

// An empty result means that the user matches. The uid comes from the kernel, not from anything
// the server sends.
std::string CheckServerUser(int fd, uid_t user) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return std::string("cannot tell which user serves the socket: ") + std::strerror(errno);
    }
    if (peer.uid != user) {
        return "served by another user (uid " + std::to_string(peer.uid) + ", not " +
               std::to_string(user) + "); nothing was sent to it";
    }
    return {};
}

ClientReply SendCommand(const std::string& socketPath, const std::vector<std::string>& args,
                        std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string request;
    try {
        // dump escapes newlines inside the arguments, so the one added here is the only one and
        // ends the request; it throws on text that is not UTF-8.
        request = nlohmann::json{{"args", args}}.dump() + "\n";
    } catch (const nlohmann::json::exception&) {
        return NotAnswered("the command is not valid UTF-8");
    }
    std::string error;
    const Socket fd(Connected(socketPath, timeout, error));
    if (fd.Get() < 0) {
        return NotAnswered(error);
    }
    if (error = CheckServerUser(fd.Get(), geteuid()); !error.empty()) {
        return NotAnswered(socketPath + " is " + error);
    }
    // Stopped goes on to the read, because a refusal may already be waiting there.
    if (SendRequest(fd.Get(), request, deadline) == Sending::TimedOut) {
        return NotAnswered(NoAnswerInTime(socketPath, timeout));
    }
    const auto line = ReceiveLine(fd.Get(), deadline, error, socketPath, timeout);
    if (!line) {
        return NotAnswered(error);
    }
    return ParseReply(*line, socketPath);
}

}  // namespace nb800sim
