// A dump keeps no argument and no environment variable of the process: the kernel puts them
// just above the main thread's first frame, within reach of the stack kept for a shallow stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "CrashCauses.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

std::string RandomSecret(const char* prefix) {
    std::random_device source;
    std::string secret = prefix;
    for (int i = 0; i < 24; ++i) {
        secret += "0123456789abcdef"[source() % 16];
    }
    return secret;
}

std::string Utf16(const std::string& ascii) {
    std::string units;
    for (char c : ascii) {
        units += c;
        units += '\0';
    }
    return units;
}

std::string DumpBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const CrashCause& CauseNamed(const char* name) {
    return *std::find_if(
        std::begin(kCrashCauses), std::end(kCrashCauses),
        [&](const CrashCause& cause) { return std::strcmp(cause.name, name) == 0; });
}

class DumpPrivacyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DumpPrivacyTest, HoldsNeitherTheArgumentsNorTheEnvironment) {
    const std::string argument = RandomSecret("argument-secret-");
    const std::string value = RandomSecret("environment-secret-");
    TemporaryDirectory directory;
    const VictimOutcome outcome = RunCause(CauseNamed(GetParam()), directory.Path(), nullptr,
                                           {"--", argument}, {"NB800_TEST_SECRET=" + value});
    ASSERT_FALSE(outcome.timedOut);
    ASSERT_EQ(outcome.exitCode, 1);

    const std::string dump = DumpBytes(directory / "crashdump.dmp");
    ASSERT_EQ(dump.substr(0, 4), "MDMP");
    for (const std::string& secret : {argument, value, std::string("NB800_TEST_SECRET")}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(dump.find(secret), std::string::npos);
        EXPECT_EQ(dump.find(Utf16(secret)), std::string::npos);
    }
}

// A fault, a termination request ended by the handler at once, one ended after the grace period
// while the program hangs, faults on several threads at once, and a fault on a thread other
// than the main one (the main thread's stack is then read by the helper).
INSTANTIATE_TEST_SUITE_P(Causes, DumpPrivacyTest,
                         ::testing::Values("segv", "external-sigterm", "hung-after-request",
                                           "many-threads", "other-thread"),
                         [](const auto& testCase) {
                             return TestNameOf(CauseNamed(testCase.param));
                         });

}  // namespace
}  // namespace nb800::crash::test
