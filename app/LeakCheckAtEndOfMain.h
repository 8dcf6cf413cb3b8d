// In a build with AddressSanitizer, the leak check runs at the end of main rather than as the
// process exits. At exit Qt ends the threads of its thread pools (image conversions start
// them), and a thread still ending holds its thread data only in its own thread-local storage,
// which the check no longer sees: now and then that data was reported as a leak of 152 bytes
// with nothing but one Qt Core frame on its stack. At the end of main those threads idle and
// everything they hold is reachable; what the program itself leaked is found just as well.
// A no-op in other builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

inline int LeakCheckAtEndOfMain(int exitCode) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    return exitCode;
}
