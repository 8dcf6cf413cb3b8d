// Ends the test program with SIGALRM when the guarded code is still running after `seconds`,
// so that a call that would wait forever (opening a FIFO without a writer) fails its test
// instead of hanging the test run.
#pragma once

#include <unistd.h>

namespace nb800::test {

class HangGuard {
public:
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace nb800::test
