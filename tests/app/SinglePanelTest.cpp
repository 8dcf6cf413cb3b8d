// The first panel's side of the one-panel-per-display rule: where it may keep its lock and
// listener, and how it treats whoever connects. The second start's side runs as the real
// program (SecondStartTest.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/SinglePanel.h"

namespace {

// Each test builds a SinglePanel on a path inside a temporary folder and calls ClaimDisplay, which
// settles whether that folder may be used and, for the first panel, leaves a lock file and a
// listening socket there. The tests then act as the other side through QLocalSocket, writing to
// ListenerPath. Both ends live in one thread, so the panel reacts only while a test runs the event
// loop, mostly through qWaitFor. This constant bounds those waits and is a margin, not an expected
// duration.
constexpr int kPatienceMs = 5000;

class RuntimeFolder : public testing::Test {
protected:
    // Only a path: nothing is made here, so a test can let the panel create the folder or put
    // something unsuitable there first.
    QString Folder() const { return m_runtime.filePath(QStringLiteral("nb800-control-panel")); }

    QTemporaryDir m_runtime;
};

// ---- where the lock lives ----------------------------------------------------------------------

TEST_F(RuntimeFolder, FirstPanelMakesAClosedFolderAndListensInIt) {
    SinglePanel first(Folder(), QStringLiteral("xcb-:0"));
    ASSERT_EQ(first.ClaimDisplay(), SinglePanel::Claim::First) << first.Problem().toStdString();
    EXPECT_TRUE(first.Problem().isEmpty());
    struct stat info {};
    // lstat does not follow links, so the mode checked belongs to the entry itself and not to a
    // folder it might point to.
    ASSERT_EQ(lstat(QFile::encodeName(Folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The display's name is a file name part: nothing of it can leave the folder.
    EXPECT_EQ(first.LockPath(), Folder() + QStringLiteral("/panel-xcb-_0.lock"));
    EXPECT_TRUE(QFileInfo::exists(first.LockPath()));
    EXPECT_TRUE(QFileInfo(first.ListenerPath()).exists());
}

TEST_F(RuntimeFolder, DisplayNamesCannotLeadOutOfTheFolder) {
    // The slashes become underscores and the dots stay: "../../x/y" turns into ".._.._x_y", a
    // single name with no separator left. The path is known without claiming the display, so
    // nothing is made on disk.
    SinglePanel panel(Folder(), QStringLiteral("../../x/y"));
    EXPECT_EQ(panel.LockPath(), Folder() + QStringLiteral("/panel-.._.._x_y.lock"));
}

// One way the folder's path can be occupied before the panel looks at it. `make` sets it up;
// `elsewhere` is an empty folder that must still be empty afterwards.
struct UnusableFolder {
    const char* name;
    std::function<void(const QString& folder, const QString& elsewhere)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the name instead of raw bytes.
void PrintTo(const UnusableFolder& c, std::ostream* os) {
    *os << c.name;
}

class UnusableFolders : public RuntimeFolder, public testing::WithParamInterface<UnusableFolder> {};

TEST_P(UnusableFolders, AreNotUsedAndNothingIsMadeThrough) {
    const QString elsewhere = m_runtime.filePath(QStringLiteral("elsewhere"));
    // Made before `make` runs, because the link case needs an existing target.
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    GetParam().make(Folder(), elsewhere);
    SinglePanel panel(Folder(), QStringLiteral("offscreen"));
    EXPECT_EQ(panel.ClaimDisplay(), SinglePanel::Claim::NoPrivateFolder);
    EXPECT_FALSE(panel.Problem().isEmpty());
    // Hidden and System are needed to notice dot files and sockets, which a plain listing leaves
    // out; without NoDotAndDotDot the folder would never count as empty.
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableFolders,
    testing::Values(UnusableFolder{"link_to_another_folder",
                                   [](const QString& folder, const QString& elsewhere) {
                                       // The target comes first and the link's own name second, so
                                       // the panel's folder path leads into `elsewhere`.
                                       ASSERT_TRUE(QFile::link(elsewhere, folder));
                                   }},
                    UnusableFolder{"open_to_others",
                                   [](const QString& folder, const QString&) {
                                       ASSERT_TRUE(QDir().mkdir(folder));
                                       // Set explicitly because the mode mkdir gives depends on
                                       // the umask. With 0755 others can list and enter the folder
                                       // but not write to it, and that is already enough for
                                       // refusal.
                                       ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755),
                                                 0);
                                   }},
                    UnusableFolder{"a_plain_file",
                                   [](const QString& folder, const QString&) {
                                       QFile file(folder);
                                       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                   }}),
    [](const testing::TestParamInfo<UnusableFolder>& param) { return param.param.name; });

TEST_F(RuntimeFolder, AFolderOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the folder away";
    }
    ASSERT_TRUE(QDir().mkdir(Folder()));
    ASSERT_EQ(chmod(QFile::encodeName(Folder()).constData(), 0700), 0);
    // The mode is already 0700, so the foreign owner is the one thing left that can cause the
    // refusal.
    ASSERT_EQ(chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
    SinglePanel panel(Folder(), QStringLiteral("offscreen"));
    EXPECT_EQ(panel.ClaimDisplay(), SinglePanel::Claim::NoPrivateFolder);
}

TEST_F(RuntimeFolder, ALockAndListenerLeftByADeadPanelAreTakenOver) {
    // Built before the folder exists, since the test needs its LockPath and ListenerPath to plant
    // the leftovers; the claim comes later.
    SinglePanel panel(Folder(), QStringLiteral("offscreen"));
    ASSERT_TRUE(QDir().mkdir(Folder()));
    ASSERT_EQ(chmod(QFile::encodeName(Folder()).constData(), 0700), 0);
    // A lock file naming a process that has ended, and the socket file it left behind.
    {
        // The enclosing block closes both files before the claim, so the lock's text has left
        // QFile's buffer by the time it is read.
        QFile lock(panel.LockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // Process id, application name and host name, one per line as QLockFile writes them. The
        // host must be this machine, because a process id can only be checked for life on its own
        // host.
        lock.write("2147483646\nNB800ControlPanel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        QFile stale(panel.ListenerPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(panel.ClaimDisplay(), SinglePanel::Claim::First) << panel.Problem().toStdString();
    EXPECT_TRUE(panel.Problem().isEmpty()) << panel.Problem().toStdString();
    QLocalSocket peer;
    peer.connectToServer(panel.ListenerPath());
    // A plain file was planted at this path, so a successful connection shows that a real
    // listening socket has replaced it.
    EXPECT_TRUE(peer.waitForConnected(kPatienceMs));
}

// ---- who connects ------------------------------------------------------------------------------

class Listener : public RuntimeFolder {
protected:
    // A failed assertion here keeps the test body from running, so the tests below can rely on a
    // claimed display and a counting callback.
    void SetUp() override {
        ASSERT_EQ(m_panel.ClaimDisplay(), SinglePanel::Claim::First);
        m_panel.OnRaiseRequest([this] { ++m_raised; });
    }

    // The caller owns the socket and has to keep it, as destroying it closes the connection.
    // Connecting succeeds before the panel has handled the peer, so even one about to be refused
    // gets through here.
    std::unique_ptr<QLocalSocket> Connect() {
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(m_panel.ListenerPath());
        EXPECT_TRUE(peer->waitForConnected(kPatienceMs));
        return peer;
    }

    // Whether the panel hung up on `peer` (within its patience, as the event loop runs).
    static bool HungUp(QLocalSocket& peer) {
        // A silent peer is dropped only when the panel's own patience runs out, so the wait is
        // that time plus the margin.
        return QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; },
                               SinglePanel::kPeerPatienceMs + kPatienceMs);
    }

    // The initializer calls Folder(), which reads m_runtime; that works because base class members
    // are constructed first.
    SinglePanel m_panel{Folder(), QStringLiteral("offscreen")};
    int m_raised = 0;
};

TEST_F(Listener, ARaiseRequestBringsThePanelForwardAndIsAnswered) {
    auto peer = Connect();
    peer->write("raise\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->canReadLine(); }, kPatienceMs));
    EXPECT_EQ(peer->readLine().trimmed(),
              "raised " + QByteArray::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(m_raised, 1);
    // The panel closes the connection after its answer, so one connection carries one request.
    EXPECT_TRUE(HungUp(*peer));
}

TEST_F(RuntimeFolder, ARequestBeforeTheWindowExistsIsCarriedOutOnceItDoes) {
    SinglePanel panel(Folder(), QStringLiteral("offscreen"));
    ASSERT_EQ(panel.ClaimDisplay(), SinglePanel::Claim::First);
    QLocalSocket peer;
    peer.connectToServer(panel.ListenerPath());
    ASSERT_TRUE(peer.waitForConnected(kPatienceMs));
    peer.write("raise\n");
    // The answer arrives although no callback is set yet, so a second start need not wait for the
    // window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.canReadLine(); }, kPatienceMs));
    int raised = 0;
    panel.OnRaiseRequest([&] { ++raised; });
    // No events run between setting the callback and this check, so OnRaiseRequest itself must
    // carry out the pending request, and just once.
    EXPECT_EQ(raised, 1);
}

struct HostilePeer {
    const char* name;
    QByteArray sends;
};

void PrintTo(const HostilePeer& c, std::ostream* os) {
    *os << c.name;
}

class HostilePeers : public Listener, public testing::WithParamInterface<HostilePeer> {};

TEST_P(HostilePeers, AreHungUpOnWithoutEffect) {
    auto peer = Connect();
    peer->write(GetParam().sends);
    // Covers both an immediate hang-up and one after the panel's patience, since HungUp waits
    // longer than that patience.
    EXPECT_TRUE(HungUp(*peer));
    EXPECT_EQ(m_raised, 0);
}

// "raise" without its newline is no request, however long the panel waits. The last case is a line
// of 206 bytes with the newline, 200 blanks before the valid word, and it must not count either.
INSTANTIATE_TEST_SUITE_P(
    Peers, HostilePeers,
    testing::Values(HostilePeer{"silent", {}}, HostilePeer{"unknown_request", "quit\n"},
                    HostilePeer{"request_without_end", "raise"},
                    HostilePeer{"endless_line", QByteArray(4096, 'r')},
                    HostilePeer{"long_line", QByteArray(200, ' ') + "raise\n"}),
    [](const testing::TestParamInfo<HostilePeer>& param) { return param.param.name; });

TEST_F(Listener, PeersBeyondTheCapAreRefusedWhileTheOthersAreServed) {
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < SinglePanel::kMostPeers; ++i) {
        // Keeping the sockets in the vector keeps the connections open, so every place stays
        // taken.
        silent.push_back(Connect());
    }
    auto extra = Connect();
    // Refused at once, while the silent ones still have their second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return extra->state() == QLocalSocket::UnconnectedState; },
                                SinglePanel::kPeerPatienceMs / 2));
    // The wait above ran the event loop, so these peers had their chance to be dropped too;
    // refusing the extra one must not cost them their places.
    for (auto& peer : silent) {
        EXPECT_EQ(peer->state(), QLocalSocket::ConnectedState);
    }
    // Once the silent ones are dropped, a request is served again.
    for (auto& peer : silent) {
        EXPECT_TRUE(HungUp(*peer));
    }
    auto late = Connect();
    late->write("raise\n");
    // The count reaches 1 only if the places of the dropped peers were given back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_raised == 1; }, kPatienceMs));
}

}  // namespace
