// The control socket's server on its own: where it agrees to listen, and how it holds its
// connections so that idle ones cannot lock anybody out.
#include "sim/ControlServer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/sim/SimTestSupport.h"

namespace nb800sim::test {
namespace {

// lstat does not follow links, so a dangling link counts as existing. A failure of another kind,
// such as a parent folder that is not there, counts as not existing.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Whether the server has closed its end (and sent nothing before).
bool ClosedByServer(int fd) {
    // recv gives 0 once the peer has closed and nothing is left to read. An open, silent
    // connection gives -1 at once because of MSG_DONTWAIT, and a waiting byte gives 1 and is used
    // up.
    char byte = 0;
    return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// What the server sent on `fd` up to the first newline, serving meanwhile.
std::string ReadLine(int fd, const std::function<void()>& serve) {
    std::string received;
    // The rounds are bounded so that a server that stays silent fails the test after about two
    // seconds instead of hanging it. What has arrived by then is returned, with or without a
    // newline.
    for (int round = 0; round < 2000 && received.find('\n') == std::string::npos; ++round) {
        // Server and client share this thread, so nothing would be answered unless the server got
        // its turn here; for the same reason the recv below must not block.
        serve();
        char buffer[4096];
        const ssize_t count = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count > 0) {
            received.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            // The server has closed the connection, so no newline can come any more.
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return received;
}

// Gets the request without its newline and returns an answer without one: the bytes "show\n" come
// back as "echo show\n".
std::string Echo(const std::string& request) {
    return "echo " + request;
}

// --- Where the server listens ---

struct FolderCase {
    const char* name;
    // Runs before the server is created and puts in place whatever it is to find at the folder's
    // path.
    std::function<void(const std::string& folder, const TempDir& dir)> prepare;
    // A part of the expected error text; the test also checks that the error is a single line.
    const char* refusalMentions;  // nullptr: the folder is used
    bool needsRoot = false;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

// mkdir's mode is cut down by the umask, so chmod sets the exact bits afterwards, the sticky bit
// of 01777 included.
void MakeFolder(const std::string& folder, mode_t mode) {
    if (mkdir(folder.c_str(), 0700) != 0 || chmod(folder.c_str(), mode) != 0) {
        std::abort();
    }
}

class PrivateFallbackFolder : public ::testing::TestWithParam<FolderCase> {};

// The fallback folder in /tmp is anyone's to make first: the server listens there only when
// it is a real folder of this user, closed to everyone else, and otherwise makes no socket.
TEST_P(PrivateFallbackFolder, IsUsedOnlyWhenItIsTheUsersOwnAndClosed) {
    if (GetParam().needsRoot && geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    const TempDir dir;
    const std::string folder = dir.Path("nb800-sim-test");
    const std::string path = folder + "/nb800-sim.sock";
    GetParam().prepare(folder, dir);
    // PrivateFallback turns on the checks of the folder. UserChosenSocketFolder below uses a 0777
    // folder without them.
    ControlServer server(path, SocketFolder::PrivateFallback);
    const std::string error = server.Listen();
    if (GetParam().refusalMentions == nullptr) {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(server.Listening());
        struct stat info {};
        // lstat again, so that a link to a folder would not pass for the folder itself. The mode
        // must be 0700 both for a folder the server made and for one it found.
        ASSERT_EQ(lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        return;
    }
    EXPECT_NE(error.find(GetParam().refusalMentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find("running without live control"), std::string::npos) << error;
    EXPECT_FALSE(server.Listening());
    EXPECT_FALSE(Exists(path));
    // Matters for the link case, where the socket could otherwise turn up in the folder the link
    // points to.
    EXPECT_FALSE(Exists(dir.Path("elsewhere/nb800-sim.sock")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateFallbackFolder,
    ::testing::Values(
        FolderCase{"missing_is_made_private", [](const std::string&, const TempDir&) {}, nullptr},
        FolderCase{"own_and_closed",
                   [](const std::string& folder, const TempDir&) { MakeFolder(folder, 0700); },
                   nullptr},
        FolderCase{"open_to_everyone",
                   [](const std::string& folder, const TempDir&) { MakeFolder(folder, 0777); },
                   "is open to other users (mode 0777, not 0700)"},
        FolderCase{"sticky_and_open",
                   [](const std::string& folder, const TempDir&) { MakeFolder(folder, 01777); },
                   "mode 1777"},
        FolderCase{"open_to_the_group",
                   [](const std::string& folder, const TempDir&) { MakeFolder(folder, 0750); },
                   "mode 0750"},
        FolderCase{"another_users",
                   [](const std::string& folder, const TempDir&) {
                       // The folder is closed to others before it changes hands, so the owner is
                       // the one thing wrong with it.
                       MakeFolder(folder, 0700);
                       if (chown(folder.c_str(), 65534, 65534) != 0) {
                           std::abort();
                       }
                   },
                   "belongs to uid 65534, not to this user", true},
        FolderCase{"link_to_a_private_folder",
                   [](const std::string& folder, const TempDir& dir) {
                       // The link's target would pass each check by itself: a real folder, this
                       // user's own, mode 0700. A server that followed the link would accept it,
                       // so the refusal has to come from the link.
                       MakeFolder(dir.Path("elsewhere"), 0700);
                       if (symlink(dir.Path("elsewhere").c_str(), folder.c_str()) != 0) {
                           std::abort();
                       }
                   },
                   "is not a folder (a symbolic link or another kind of file)"},
        FolderCase{"a_file",
                   [](const std::string& folder, const TempDir&) { WriteFile(folder, "x"); },
                   "is not a folder"}),
    [](const auto& c) { return std::string(c.param.name); });

// A folder the user named is taken even when it is open to everyone; the socket file itself still
// gets mode 0600.
TEST(UserChosenSocketFolder, IsUsedAsItIs) {
    const TempDir dir;
    MakeFolder(dir.Path("shared"), 0777);
    ControlServer server(dir.Path("shared/nb800-sim.sock"));
    EXPECT_EQ(server.Listen(), "");
    struct stat info {};
    ASSERT_EQ(lstat(dir.Path("shared/nb800-sim.sock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(StaleSocket, IsNeverRemovedThroughALink) {
    const TempDir dir;
    {
        // Bound, never served: what a process that has ended leaves behind.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed, so copying at most one byte less than the array holds keeps the
        // path terminated.
        std::strncpy(address.sun_path, dir.Path("stale.sock").c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Closing the descriptor does not remove the file; from now on a connection to it is
        // refused.
        close(fd);
    }
    // The server is given the link, behind which lies a socket that looks abandoned. A stale file
    // at the path itself is replaced, but here Listen has to fail and leave both the link and its
    // target in place.
    ASSERT_EQ(symlink(dir.Path("stale.sock").c_str(), dir.Path("control.sock").c_str()), 0);
    ControlServer server(dir.Path("control.sock"));
    EXPECT_NE(server.Listen(), "");
    struct stat info {};
    ASSERT_EQ(lstat(dir.Path("control.sock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_TRUE(Exists(dir.Path("stale.sock")));
}

// --- How the server holds its connections ---

class ServedConnections : public ::testing::Test {
protected:
    // A failed ASSERT here ends this helper, not the test that called it.
    void Listen(ControlLimits limits) {
        server = std::make_unique<ControlServer>(dir.Path("control.sock"), SocketFolder::UserChosen,
                                                 limits);
        ASSERT_EQ(server->Listen(), "");
    }
    // No thread serves in the background: the server takes in, answers and drops connections when
    // a test calls this, which lets the tests fix the order of events.
    void Serve() { server->Serve(Echo); }
    // The kernel queues the new connection on the listening socket, and the server takes it in at
    // the next Serve.
    int Open() {
        const int fd = ConnectWithoutBlocking(dir.Path("control.sock"));
        EXPECT_GE(fd, 0);
        opened.push_back(fd);
        return fd;
    }
    void TearDown() override {
        for (const int fd : opened) {
            close(fd);
        }
    }

    // Members are destroyed in reverse order, so the server goes before the folder that holds its
    // socket. TearDown has closed the client ends before that.
    TempDir dir;
    std::unique_ptr<ControlServer> server;
    std::vector<int> opened;
};

TEST_F(ServedConnections, TheOldestIdleIsDroppedWhenTheTableIsFull) {
    ControlLimits limits;
    limits.maxConnections = 4;
    // An hour, so that a connection found closed was pushed out by the full table and not by its
    // age.
    limits.deadline = std::chrono::hours(1);
    Listen(limits);
    std::vector<int> idle;
    // Serving after each Open makes the order of arrival certain. With four places, the fifth
    // connection pushes out idle[0] and the sixth idle[1], which leaves idle[2] to idle[5].
    for (int i = 0; i < 6; ++i) {
        idle.push_back(Open());
        Serve();
    }
    EXPECT_EQ(server->OpenConnections(), 4u);
    EXPECT_TRUE(ClosedByServer(idle[0]));
    EXPECT_TRUE(ClosedByServer(idle[1]));
    for (int i = 2; i < 6; ++i) {
        EXPECT_FALSE(ClosedByServer(idle[static_cast<std::size_t>(i)])) << i;
    }

    // A client with a request is answered all the same.
    const int asking = Open();
    // MSG_NOSIGNAL turns a send to a closed connection into an error return; a SIGPIPE would end
    // the whole test program.
    ASSERT_EQ(send(asking, "show\n", 5, MSG_NOSIGNAL), 5);
    EXPECT_EQ(ReadLine(asking, [&] { Serve(); }), "echo show\n");
    EXPECT_LE(server->OpenConnections(), 4u);
}

TEST_F(ServedConnections, AnIdleConnectionIsClosedAfterTheDeadline) {
    ControlLimits limits;
    limits.deadline = std::chrono::milliseconds(20);
    Listen(limits);
    const int idle = Open();
    // Takes the connection in, and its 20 ms start to count. The sleep lasts twice as long, and
    // the Serve after it is what closes the connection.
    Serve();
    ASSERT_FALSE(ClosedByServer(idle));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Serve();
    EXPECT_TRUE(ClosedByServer(idle));
    EXPECT_EQ(server->OpenConnections(), 0u);
}

TEST_F(ServedConnections, ARequestOverTheLimitGetsARefusal) {
    Listen({});
    const int fd = Open();
    // 65536 + 100 = 65636 bytes without a newline, so the refusal must come from the length and
    // cannot wait for the end of the line.
    const std::string request(ControlLimits{}.maxRequestBytes + 100, 'x');
    std::size_t sent = 0;
    std::string reply;
    // Sending and serving take turns. The request may not fit into the socket's buffer at once,
    // and a blocking send would wait for a server that runs in this same thread.
    for (int round = 0; round < 1000 && reply.find('\n') == std::string::npos; ++round) {
        if (sent < request.size()) {
            const ssize_t count =
                send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            // A full buffer gives -1 and counts as nothing sent; the rest follows in a later
            // round.
            sent += count > 0 ? static_cast<std::size_t>(count) : 0;
        }
        reply += ReadLine(fd, [&] { Serve(); });
    }
    const auto answer = nlohmann::json::parse(reply);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"], "the request is longer than 65536 bytes");
}

}  // namespace
}  // namespace nb800sim::test
