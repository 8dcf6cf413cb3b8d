// What a fuzz target asserts beyond "no crash, no sanitizer report": a broken invariant is
// reported with the condition and its place, and ends the run like a crash, so that libFuzzer
// keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace nb800fuzz {

[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace nb800fuzz

#define NB800_FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::nb800fuzz::Broken(#condition, __FILE__, __LINE__))
