#include "app/TerminationRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "app/crash/CrashHandler.h"

TerminationRequests::TerminationRequests(std::function<void(int)> onRequest, QObject* parent)
    : QObject(parent), m_onRequest(std::move(onRequest)) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // the requests end the process at once, as without a window
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
    CCrashHandler::HandRequestsTo(m_writeFd);
}

// The pipe stays open: a signal handler that read the descriptor just before it was taken back
// may still write to it, and a closed (or reused) descriptor must not get that byte.
TerminationRequests::~TerminationRequests() {
    if (m_writeFd >= 0) {
        CCrashHandler::HandRequestsTo(-1);
    }
}

void TerminationRequests::Read() {
    unsigned char signalNumber = 0;
    if (read(m_readFd, &signalNumber, 1) == 1 && m_onRequest) {
        m_onRequest(signalNumber);
    }
}
