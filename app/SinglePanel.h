// One panel per user and display. The first panel holds a lock file in a private folder of
// the user's runtime folder and listens beside it; a later start finds the lock held, asks the
// first to come to the front, and ends. A lock left by a panel that died is taken over (the
// lock file names its process, which is gone).
//
// The listener serves this user only: it lies in a folder closed to everyone else, and a peer
// of another user is refused by its credentials all the same. A peer says one short line
// ("raise") within a second; more, longer or slower peers are dropped.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;

class SinglePanel : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        First,           // this is the panel of the user and display
        OtherRaised,     // another panel runs and came to the front
        OtherSilent,     // another panel holds the lock but did not answer
        NoPrivateFolder  // the folder cannot be used: the panel runs unguarded
    };

    static constexpr int kLargestRequest = 64;
    static constexpr int kMostPeers = 4;
    static constexpr int kPeerPatienceMs = 1000;
    static constexpr int kAnswerPatienceMs = 3000;

    // `folder`: <runtime folder>/nb800-control-panel by default. `display`: which display the
    // panel is on (see DisplayKey).
    SinglePanel(QString folder, const QString& display);
    ~SinglePanel() override;

    static QString DefaultFolder();
    // The platform and its display, as a file name part: "xcb-_0", "wayland-wayland-0",
    // "offscreen".
    static QString DisplayKey();

    Claim ClaimDisplay();
    // Why the folder cannot be used, after NoPrivateFolder.
    const QString& Problem() const { return m_problem; }
    // The other panel's process, after OtherRaised or OtherSilent; 0 when unknown.
    qint64 OtherProcess() const { return m_otherProcess; }

    // What a raise request does; a request that came before is carried out now.
    void OnRaiseRequest(std::function<void()> raise);

    QString LockPath() const;
    QString ListenerPath() const;

private:
    bool Listen();
    bool AskOtherToRaise();
    void Accept();
    void Serve(QLocalSocket* peer);
    void Raise();

    QString m_folder;
    QString m_display;
    QString m_problem;
    qint64 m_otherProcess = 0;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_listener;
    int m_peers = 0;
    bool m_raisePending = false;
    std::function<void()> m_raise;
};
