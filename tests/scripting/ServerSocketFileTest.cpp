// Where the control socket may be made, what it replaces and leaves alone, what it removes,
// and who may speak to it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "tests/scripting/ServerFixture.h"

namespace control::test {
namespace {

// Puts sockets, other files, links and folders at or around the place where the server is told to
// listen, then compares the error it returns with what is left on disk. Later tests start child
// processes, one under another user id, to see whom the server answers. The server runs on the
// test's own thread, so whatever waits for it has to run the event loop. Cases that need another
// user's files or processes are skipped without root; they use the id given here.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The result owns the bytes, so constData() taken from a temporary lasts to the end of the call it
// is passed to. Keep the array in a variable when the pointer is needed for longer.
QByteArray Name(const QString& path) {
    return QFile::encodeName(path);
}

// Uses lstat so that a symbolic link is described as itself and not as its target, which the link
// cases rely on. When the path cannot be read the test is marked as failed and a zeroed struct
// comes back.
struct stat Stat(const QString& path) {
    struct stat info {};
    EXPECT_EQ(lstat(Name(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// A dangling link counts as existing, since lstat does not follow it. Any failure of lstat counts
// as absent, a missing parent folder included.
bool Exists(const QString& path) {
    struct stat info {};
    return lstat(Name(path).constData(), &info) == 0;
}

// A socket bound at `path`; listening when asked. Closed, it leaves its file behind, as a
// process that died does.
int BindSocket(const QString& path, bool listening) {
    // The caller owns the descriptor and has to close it.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = Name(path);
    // No terminator is copied; the zeroed address supplies it. The path must therefore be shorter
    // than sun_path, which is not checked here.
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A caller that wants its own queue length passes false and calls listen itself.
    if (listening) {
        EXPECT_EQ(listen(fd, 4), 0);
    }
    return fd;
}

class SocketFile : public ServerTest {
protected:
    // Answers true to any method and records nothing in m_handled; a test that looks at the
    // handled requests uses Start() instead. The server is built straight in the caller's
    // variable, so it does not have to be movable.
    Server MakeServer() {
        return Server([](const Request&, Peer&) -> Answer { return QJsonValue(true); });
    }
};

// ---- the socket file ---------------------------------------------------------------------------

TEST_F(SocketFile, IsMadeWithMode0600WhateverTheUmask) {
    // Creating the socket and trusting the umask would give a different mode each round. 0 would
    // take nothing away, and 0277 would leave at most 0500, without the owner's right to write, so
    // 0600 has to be set explicitly.
    for (const mode_t umaskNow : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        const mode_t before = umask(umaskNow);
        Server server = MakeServer();
        const QString problem = server.Listen(SocketPath());
        // The umask belongs to the whole process, so it is put back before an assertion can leave
        // the test.
        umask(before);
        ASSERT_EQ(problem, QString()) << "umask " << umaskNow;
        EXPECT_TRUE(server.Listening());
        EXPECT_EQ(server.Path(), SocketPath());
        const struct stat info = Stat(SocketPath());
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "umask " << umaskNow;
        // Closing also frees the name, so the next round starts without a file in the way.
        server.Close();
        EXPECT_FALSE(Exists(SocketPath()));
        EXPECT_FALSE(server.Listening());
    }
}

TEST_F(SocketFile, OneLeftByAProcessThatEndedIsReplaced) {
    // Closing the descriptor ends the listener but leaves the file, which is what a dead process
    // leaves behind.
    close(BindSocket(SocketPath(), true));
    ASSERT_TRUE(S_ISSOCK(Stat(SocketPath()).st_mode));
    Start();
    // An answer through the same path shows that the new socket is in place and served, beyond
    // Listen having returned no error.
    EXPECT_EQ(Ask(Call(1, "echo")).value("id"), 1);
}

TEST_F(SocketFile, OneALiveProcessServesIsLeftAlone) {
    Server first = MakeServer();
    ASSERT_EQ(first.Listen(SocketPath()), QString());
    // Kept to show that the file is still the same one, and not a new socket made under the same
    // name.
    const ino_t inode = Stat(SocketPath()).st_ino;

    Server second = MakeServer();
    // The whole message is compared, so the path must be in it.
    EXPECT_EQ(second.Listen(SocketPath()),
              QStringLiteral("another panel serves scripting at %1").arg(SocketPath()));
    EXPECT_FALSE(second.Listening());
    EXPECT_EQ(Stat(SocketPath()).st_ino, inode);
    // Still the first one's: it answers.
    RawPeer peer(SocketPath());
    ASSERT_TRUE(peer.Send(Call(1, "x")));
    EXPECT_EQ(Parse(peer.NextLine().value_or("")).value("result"), true);
}

TEST_F(SocketFile, OneWhoseListenerIsBusyCountsAsServed) {
    // A listener that accepts nobody, its queue full: still a live process.
    const int listener = BindSocket(SocketPath(), false);
    // With a queue length of 0 Linux still holds one waiting connection, so two attempts are
    // enough to fill it.
    ASSERT_EQ(listen(listener, 0), 0);
    std::vector<int> queued;
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, because nobody accepts: once the queue is full a blocking connect would
        // hang the test. The results of connect are ignored, as the second attempt is expected to
        // fail.
        queued.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = Name(SocketPath());
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    Server server = MakeServer();
    // Any error will do here. What matters is that a connection that cannot be made at once is not
    // taken as proof that the listener is dead.
    EXPECT_NE(server.Listen(SocketPath()), QString());
    EXPECT_TRUE(Exists(SocketPath()));
    for (const int fd : queued) {
        close(fd);
    }
    close(listener);
}

// Each case puts something at the socket's path that is no socket. The path `elsewhere` is free
// for a link's target, and `kind` is the wording expected in the error.
struct NotASocket {
    const char* name;
    std::function<void(const QString& path, const QString& elsewhere)> make;
    const char* kind;
};

void PrintTo(const NotASocket& c, std::ostream* os) {
    *os << c.name;
}

class NotSockets : public SocketFile, public testing::WithParamInterface<NotASocket> {};

// The error has to name what was found, and the file must come through unchanged. Inode, mode and
// size together show that it was not replaced, altered or emptied.
TEST_P(NotSockets, AreLeftAloneWithAnError) {
    const QString elsewhere = m_folder.filePath(QStringLiteral("elsewhere"));
    GetParam().make(SocketPath(), elsewhere);
    const struct stat before = Stat(SocketPath());
    Server server = MakeServer();
    const QString problem = server.Listen(SocketPath());
    EXPECT_EQ(problem, QStringLiteral("%1 is %2, not a socket; it is left alone")
                           .arg(SocketPath(), QLatin1String(GetParam().kind)));
    EXPECT_FALSE(server.Listening());
    const struct stat after = Stat(SocketPath());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotSockets,
    testing::Values(NotASocket{"regular_file",
                               [](const QString& path, const QString&) {
                                   QFile file(path);
                                   ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                   // Gives the file a size of 7 bytes, so that truncating it would
                                   // show in the comparison.
                                   file.write("keep me");
                               },
                               "a regular file"},
                    NotASocket{"link_to_a_live_socket",
                               [](const QString& path, const QString& elsewhere) {
                                   // Keeps a live listener behind the link. A server that followed
                                   // the link would see a socket in use and give a different error
                                   // from the one expected.
                                   BindSocket(elsewhere, true);  // left open for the test's life
                                   ASSERT_TRUE(QFile::link(elsewhere, path));
                               },
                               "a symbolic link"},
                    NotASocket{"dangling_link",
                               [](const QString& path, const QString& elsewhere) {
                                   // Nothing is made at the target, so a check that follows links
                                   // would find no file at all and take the name as free.
                                   ASSERT_TRUE(QFile::link(elsewhere, path));
                               },
                               "a symbolic link"},
                    NotASocket{"fifo",
                               [](const QString& path, const QString&) {
                                   ASSERT_EQ(mkfifo(Name(path).constData(), 0600), 0);
                               },
                               "a FIFO"},
                    NotASocket{"folder",
                               [](const QString& path, const QString&) {
                                   ASSERT_TRUE(QDir().mkdir(path));
                               },
                               "a folder"}),
    [](const testing::TestParamInfo<NotASocket>& param) { return param.param.name; });

TEST_F(SocketFile, ClosingRemovesOnlyTheFileItMade) {
    Start();
    RawPeer peer(SocketPath());
    // The kernel completes a connect before the server accepts it. Waiting for the count makes
    // sure that the server holds this connection when it is closed below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 1; }, kPatienceMs));
    // Another process has put its own socket at the name meanwhile.
    ASSERT_EQ(unlink(Name(SocketPath()).constData()), 0);
    // The server's file has been unlinked, so this socket takes the same name with a file of its
    // own. The path alone no longer tells whose it is.
    const int other = BindSocket(SocketPath(), true);
    const ino_t otherInode = Stat(SocketPath()).st_ino;

    m_server->Close();
    EXPECT_FALSE(m_server->Listening());
    EXPECT_EQ(m_server->Path(), QString());
    ASSERT_TRUE(Exists(SocketPath()));
    // The other socket must survive, so Close() has to compare the file with the one it made and
    // not simply unlink the path.
    EXPECT_EQ(Stat(SocketPath()).st_ino, otherInode);
    // Leaving the file alone must not keep Close() from ending its own connections.
    EXPECT_TRUE(peer.WaitClosed());
    close(other);
}

TEST_F(SocketFile, TheServerGoingAwayClosesItsConnectionsAndRemovesItsFile) {
    Start();
    RawPeer peer(SocketPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->Connections() == 1; }, kPatienceMs));
    // Destroying the server without calling Close() must have the same effect as closing it.
    m_server.reset();
    EXPECT_FALSE(Exists(SocketPath()));
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(SocketFile, ListeningAgainElsewhereLeavesTheFirstPlace) {
    Start();
    const QString second = m_folder.filePath(QStringLiteral("second"));
    // A second Listen on the same server gives up the first socket and its file, so the server
    // serves one place at a time.
    ASSERT_EQ(m_server->Listen(second), QString());
    EXPECT_FALSE(Exists(SocketPath()));
    EXPECT_EQ(m_server->Path(), second);
}

TEST_F(SocketFile, APathTooLongForASocketIsRefused) {
    Server server = MakeServer();
    // The 120 characters alone exceed the 108 bytes that a socket address holds on Linux. As a
    // file name they would still be allowed, so the refusal comes from the limit for sockets.
    const QString path = m_folder.filePath(QString(120, u'p'));
    EXPECT_TRUE(server.Listen(path).contains(QLatin1String("too long")));
    EXPECT_FALSE(Exists(path));
}

// ---- the folder --------------------------------------------------------------------------------

struct UnusableFolder {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Makes `folder` as the case has it; `elsewhere` is a private folder beside it.
    std::function<void(const QString& folder, const QString& elsewhere)> make;
    const char* problem;  // a part of the error
};

void PrintTo(const UnusableFolder& c, std::ostream* os) {
    *os << c.name;
}

class UnusableFolders : public SocketFile, public testing::WithParamInterface<UnusableFolder> {};

// The body only works out the path of `folder` and leaves making it to the case, so that the
// missing one can stay missing. Besides the error, it checks that no socket appeared in either
// folder.
TEST_P(UnusableFolders, AreRefusedAndNothingIsMadeInThem) {
    const QString folder = m_folder.filePath(QStringLiteral("run"));
    const QString elsewhere = m_folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    // Set explicitly, because the umask takes part in what mkdir gives. The link's target has to
    // be private, so that the link itself is the one reason left for refusing.
    ASSERT_EQ(chmod(Name(elsewhere).constData(), 0700), 0);
    GetParam().make(folder, elsewhere);
    Server server = MakeServer();
    const QString problem = server.Listen(folder + QStringLiteral("/control"));
    // A part of the text is enough, so a case can check the mode without repeating the whole
    // message.
    EXPECT_TRUE(problem.contains(QLatin1String(GetParam().problem))) << problem.toStdString();
    EXPECT_FALSE(server.Listening());
    // QDir::System is needed for sockets to be listed; without it one made through the link would
    // go unseen.
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot));
    EXPECT_FALSE(Exists(folder + QStringLiteral("/control")));
}

// mkdir is subject to the umask, so the exact mode, including the sticky bit of 01777, needs a
// chmod afterwards.
void MakeWithMode(const QString& folder, mode_t mode) {
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(chmod(Name(folder).constData(), mode), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableFolders,
    testing::Values(
        UnusableFolder{"link_to_a_private_folder",
                       [](const QString& folder, const QString& elsewhere) {
                           ASSERT_TRUE(QFile::link(elsewhere, folder));
                       },
                       "is not a folder"},
        UnusableFolder{"group_may_read",
                       [](const QString& folder, const QString&) { MakeWithMode(folder, 0740); },
                       "open to other users (mode 0740"},
        UnusableFolder{"group_may_enter",
                       [](const QString& folder, const QString&) { MakeWithMode(folder, 0710); },
                       "open to other users"},
        UnusableFolder{"others_may_enter",
                       [](const QString& folder, const QString&) { MakeWithMode(folder, 0701); },
                       "open to other users"},
        UnusableFolder{"sticky_and_open_to_all",
                       [](const QString& folder, const QString&) { MakeWithMode(folder, 01777); },
                       "open to other users (mode 1777"},
        UnusableFolder{"missing", [](const QString&, const QString&) {}, "cannot open the folder"},
        UnusableFolder{"a_plain_file",
                       [](const QString& folder, const QString&) {
                           QFile file(folder);
                           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                       },
                       "is not a folder"}),
    [](const testing::TestParamInfo<UnusableFolder>& param) { return param.param.name; });

TEST_F(SocketFile, AFolderOfAnotherUserIsRefused) {
    // Giving a file to another user takes root, so the test is skipped for anyone else.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the folder away";
    }
    const QString folder = m_folder.filePath(QStringLiteral("run"));
    // The mode is one the server accepts, which leaves the owner as the only thing wrong with the
    // folder.
    MakeWithMode(folder, 0700);
    ASSERT_EQ(chown(Name(folder).constData(), kNobody, kNoGroup), 0);
    Server server = MakeServer();
    const QString problem = server.Listen(folder + QStringLiteral("/control"));
    // The number is the value of kNobody written out, so the two have to change together.
    EXPECT_TRUE(problem.contains(QLatin1String("belongs to user id 65534")))
        << problem.toStdString();
    EXPECT_FALSE(Exists(folder + QStringLiteral("/control")));
}

// ---- who may connect ---------------------------------------------------------------------------

// A child process that connects to `path`, as another user when `uid` says so, sends a request
// and reads until the server closes: its exit status says what it got.
enum ChildSaw { kAnswered = 0, kClosedSilently = 1, kNotConnected = 2, kNoEnd = 3, kNoUser = 4 };

// Returns the child's id to the parent, which has to collect it with WaitForChild. The child does
// not return from here: each of its paths ends in _exit with one of the values above.
pid_t StartPeerProcess(const QString& path, std::optional<uid_t> uid) {
    // The path and the request are built before the fork, because allocating memory in the child
    // is not allowed for certain in a process that may have had other threads.
    const QByteArray name = Name(path);
    const QByteArray request = Call(1, "x");
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    // Only calls that are safe after fork from here on.
    if (uid && (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(*uid) != 0)) {
        // The groups go first and the user id last, since giving up root takes away the right to
        // change the others. _exit skips the destructors and exit handlers copied from the parent,
        // which could otherwise remove the test's folder.
        _exit(kNoUser);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        _exit(kNotConnected);
    }
    // The server may already have closed the connection. MSG_NOSIGNAL keeps that from killing the
    // child by a signal, which would lose its exit status, and the result is left to the read
    // below.
    send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL);
    pollfd wait{fd, POLLIN, 0};
    char buffer[256];
    // poll also returns 1 when the other end closes, so the timeout is what leads to kNoEnd.
    if (poll(&wait, 1, kPatienceMs) != 1) {
        _exit(kNoEnd);
    }
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // An end of file and a reset connection both count as closed without an answer; a single byte
    // is enough for an answer.
    _exit(got > 0 ? kAnswered : kClosedSilently);
}

// Polls with WNOHANG inside the event loop, because the server that the child waits for runs on
// this thread and a blocking waitpid would stop it. The wait is twice the child's own 10 seconds,
// so a child that times out can still report it. Returns -1 when the child has not ended or was
// ended by a signal.
int WaitForChild(pid_t child) {
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; },
                                2 * kPatienceMs));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SocketFile, APeerOfAnotherUserIsClosedWithoutAnAnswer) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start a peer as another user";
    }
    Start();
    // The folder and the socket opened to everyone: only the credentials keep the peer out.
    ASSERT_EQ(chmod(Name(m_folder.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(Name(SocketPath()).constData(), 0666), 0);

    // The child did connect, otherwise it would report kNotConnected, and it was then closed
    // without receiving a byte.
    EXPECT_EQ(WaitForChild(StartPeerProcess(SocketPath(), kNobody)), kClosedSilently);
    // The request must not reach the handler at all; refusing to send the answer would not be
    // enough.
    EXPECT_TRUE(m_handled.empty());
    EXPECT_EQ(m_server->Connections(), 0);
    // The same child as this user is served.
    EXPECT_EQ(WaitForChild(StartPeerProcess(SocketPath(), std::nullopt)), kAnswered);
    EXPECT_EQ(m_handled.size(), 1u);
}

}  // namespace
}  // namespace control::test
