// Termination requests (SIGTERM from a logout or `kill`, SIGINT, SIGHUP) taken over by the
// window's own thread: the crash handler writes the signal's number into a pipe, whose reading
// end wakes this object in the event loop, which hands the number on. The crash handler ends
// the process itself if nothing ends it within its grace period.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class TerminationRequests final : public QObject {
public:
    explicit TerminationRequests(std::function<void(int signalNumber)> onRequest,
                                 QObject* parent = nullptr);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

private:
    void Read();

    std::function<void(int)> m_onRequest;
    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier* m_notifier = nullptr;  // owned as a child
};
