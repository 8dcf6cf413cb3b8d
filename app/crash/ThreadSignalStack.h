// An alternate signal stack for a thread the program starts. The crash handler runs on it, so
// that a thread whose own stack is used up (a stack overflow) still gets its dump written:
// without one, the kernel cannot deliver the fault and ends the process without a dump.
// Every thread the panel's code starts creates one at the start of its body:
//
//     std::thread worker([] {
//         const nb800::crash::ThreadSignalStack signalStack;
//         ...
//     });
//
// The thread that installs the crash handler has one already (CCrashHandler::Install).
#pragma once

#include <cstddef>

namespace nb800::crash {

class ThreadSignalStack {
public:
    static constexpr size_t kSize = 128 * 1024;

    // Maps the stack (below a guard page) and makes it the calling thread's signal stack.
    // Without memory the thread goes on without one.
    ThreadSignalStack();
    // Takes the stack back from the thread, if it is still the thread's, and unmaps it. Must
    // run on the thread that created it.
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

    bool Active() const { return m_active; }

private:
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
    bool m_active = false;
};

}  // namespace nb800::crash
