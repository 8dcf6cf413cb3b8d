/*
 * Lets one panel per display hold a lock file, and carries the request to come to the front from a
 * later start to the holder. ClaimDisplay decides the role: with the lock it listens, without it
 * AskOtherToRaise connects to the holder's socket. On the holder's side Accept filters peers,
 * Serve reads one line and answers, and Raise runs the handler or remembers the request until
 * OnRaiseRequest supplies one. Serving peers needs a running event loop, while asking blocks the
 * caller.
 */
#include "app/SinglePanel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "scripting/PrivateFolder.h"

namespace {

constexpr char kRaiseRequest[] = "raise";
constexpr char kRaisedAnswer[] = "raised";
constexpr int kLongestDisplayKey = 64;

// A file name part: letters, digits, '.', '-' and '_' as they are, anything else as '_'.
QString FileNamePart(const QString& text) {
    // Cutting comes first and replacement is one for one, so the part never exceeds 64 characters:
    // "xcb-:0" becomes "xcb-_0".
    QString part = text.left(kLongestDisplayKey);
    for (QChar& c : part) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        if (!plain) {
            c = u'_';
        }
    }
    return part;
}

// The kernel supplies the credentials, not the peer. If they cannot be read, the peer counts as
// another user's.
bool PeerIsThisUser(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &length) == 0 &&
           credentials.uid == geteuid();
}

}  // namespace

SinglePanel::SinglePanel(QString folder, const QString& display)
    : m_folder(std::move(folder)), m_display(FileNamePart(display)) {
    connect(&m_listener, &QLocalServer::newConnection, this, &SinglePanel::Accept);
}

SinglePanel::~SinglePanel() = default;

QString SinglePanel::DefaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/nb800-control-panel");
}

QString SinglePanel::DisplayKey() {
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        display = qEnvironmentVariable("DISPLAY");
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    }
    // With DISPLAY ":0" on xcb this gives "xcb-:0", which the constructor turns into a file name
    // part. Platforms without a display variable use their name alone.
    return display.isEmpty() ? platform : platform + u'-' + display;
}

QString SinglePanel::LockPath() const {
    return m_folder + QStringLiteral("/panel-") + m_display + QStringLiteral(".lock");
}

QString SinglePanel::ListenerPath() const {
    return m_folder + QStringLiteral("/panel-") + m_display + QStringLiteral(".socket");
}

SinglePanel::Claim SinglePanel::ClaimDisplay() {
    if (m_folder.isEmpty()) {
        m_problem = QStringLiteral("there is no runtime folder (XDG_RUNTIME_DIR)");
        return Claim::NoPrivateFolder;
    }
    m_problem = MakePrivateFolder(m_folder);
    if (!m_problem.isEmpty()) {
        return Claim::NoPrivateFolder;
    }
    m_lock = std::make_unique<QLockFile>(LockPath());
    // A live panel holds its lock for as long as it runs; only a dead holder makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // Failing to listen does not cost the claim: the lock still keeps other panels from being
        // First, but a later start gets no answer and ends with OtherSilent. Problem() then holds
        // a text after First as well.
        if (!Listen()) {
            m_problem = QStringLiteral("cannot listen at %1: %2")
                            .arg(ListenerPath(), m_listener.errorString());
        }
        return Claim::First;
    }
    // Only LockFailedError means that another process holds the lock. Other errors, such as a
    // missing permission, say nothing about another panel, so this one runs unguarded.
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_problem = QStringLiteral("cannot lock %1").arg(LockPath());
        return Claim::NoPrivateFolder;
    }
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&m_otherProcess, &host, &application)) {
        m_otherProcess = 0;
    }
    return AskOtherToRaise() ? Claim::OtherRaised : Claim::OtherSilent;
}

// Call this only with the lock held, because it removes whatever socket file lies at the path,
// even one in use.
bool SinglePanel::Listen() {
    // The lock is ours: a listener left at its place belongs to a panel that died.
    QLocalServer::removeServer(ListenerPath());
    m_listener.setSocketOptions(QLocalServer::UserAccessOption);
    m_listener.setMaxPendingConnections(kMostPeers);
    return m_listener.listen(ListenerPath());
}

bool SinglePanel::AskOtherToRaise() {
    // The other panel may hold the lock and not listen yet: it is asked again until it answers.
    const QDeadlineTimer deadline(kAnswerPatienceMs);
    while (!deadline.hasExpired()) {
        QLocalSocket other;
        other.connectToServer(ListenerPath());
        if (!other.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            // Connecting to a missing listener fails at once; the pause keeps the loop from
            // spinning and limits it to roughly 60 tries in 3000 ms.
            QThread::msleep(50);
            continue;
        }
        other.write(QByteArray(kRaiseRequest) + '\n');
        if (!other.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
        // Ends with a whole line, with more than 64 bytes, or when the peer closes or time runs
        // out. Without an answer the line read below is empty and the result is false.
        while (!other.canReadLine() && other.bytesAvailable() <= kLargestRequest &&
               other.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        }
        return other.readLine(kLargestRequest).startsWith(kRaisedAnswer);
    }
    return false;
}

void SinglePanel::Accept() {
    while (QLocalSocket* peer = m_listener.nextPendingConnection()) {
        if (m_peers >= kMostPeers || !PeerIsThisUser(*peer)) {
            peer->abort();
            peer->deleteLater();
            continue;
        }
        Serve(peer);
    }
}

void SinglePanel::Serve(QLocalSocket* peer) {
    ++m_peers;
    // The place is given back when the socket is destroyed, not when it disconnects, so a peer
    // awaiting deleteLater still counts towards kMostPeers.
    connect(peer, &QObject::destroyed, this, [this] { --m_peers; });
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // As a child of the peer the timer goes with it. It runs from acceptance and is not restarted
    // by arriving data, so a trickling peer is cut off too.
    auto* patience = new QTimer(peer);
    patience->setSingleShot(true);
    connect(patience, &QTimer::timeout, peer, [peer] {
        peer->abort();
        peer->deleteLater();
    });
    patience->start(kPeerPatienceMs);
    connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        // A line may arrive in pieces: up to 64 bytes without a line end wait for the next
        // readyRead, and the 65th drops the peer.
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > kLargestRequest) {
                peer->abort();
                peer->deleteLater();
            }
            return;
        }
        const QByteArray request = peer->readLine(kLargestRequest + 1).trimmed();
        if (request != kRaiseRequest) {
            peer->abort();
            peer->deleteLater();
            return;
        }
        peer->write(QByteArray(kRaisedAnswer) + ' ' +
                    QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        // This closes only after the pending answer is written, where abort would discard it. The
        // answer is queued before Raise and does not depend on a handler being set.
        peer->disconnectFromServer();
        Raise();
    });
}

void SinglePanel::OnRaiseRequest(std::function<void()> raise) {
    m_raise = std::move(raise);
    // Requests that came before the handler are kept as one flag, so several of them raise the
    // window once.
    if (m_raisePending) {
        m_raisePending = false;
        Raise();
    }
}

void SinglePanel::Raise() {
    if (m_raise) {
        m_raise();
    } else {
        m_raisePending = true;
    }
}
