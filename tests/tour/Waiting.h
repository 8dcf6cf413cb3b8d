// Waiting for a condition, never for a fixed time alone.
#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace tour {

// Asks `done` every 50 ms until it holds (true) or `milliseconds` have passed (false).
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

}  // namespace tour
