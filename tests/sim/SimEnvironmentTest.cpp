// Where the simulated unit takes its socket from: the user's choice, or the private fallback.
#include "sim/SimEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace nb800sim {
namespace {

// Sets (or unsets) an environment variable for the length of a test.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment. A null value unsets the variable, which is a
    // different state from setting it to "".
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty m_old means the variable did not exist before, so it is removed again instead of
    // being left behind as an empty string.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

struct SocketCase {
    const char* name;
    const char* socket;   // NB800_SIM_SOCKET, nullptr: unset
    const char* runtime;  // XDG_RUNTIME_DIR, nullptr: unset
    std::string path;
    SocketFolder folder;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SocketCase& c, std::ostream* out) {
    *out << c.name;
}

class SocketFromEnvironmentTest : public ::testing::TestWithParam<SocketCase> {};

// Both variables are set before the first call and restored when the test ends, so the caller's
// own environment cannot decide a case. The path and folder kind are then checked a second time
// through ConfigFromEnvironment, which has to agree with SocketFromEnvironment.
TEST_P(SocketFromEnvironmentTest, OnlyTheFallbackInTmpIsCheckedAsPrivate) {
    const ScopedEnv socket("NB800_SIM_SOCKET", GetParam().socket);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", GetParam().runtime);
    const SocketLocation location = SocketFromEnvironment();
    EXPECT_EQ(location.path, GetParam().path);
    EXPECT_EQ(location.folder, GetParam().folder);
    const SimConfig config = ConfigFromEnvironment();
    EXPECT_EQ(config.socketPath, GetParam().path);
    EXPECT_EQ(config.socketFolder, GetParam().folder);
}

// The first case sets both variables and so fixes their order: the explicit socket wins over the
// runtime folder. The fallback carries the effective user id, so user 1000 gets
// /tmp/nb800-sim-1000/nb800-sim.sock.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketFromEnvironmentTest,
    ::testing::Values(SocketCase{"explicit", "/srv/shared/unit.sock", "/run/user/1000",
                                 "/srv/shared/unit.sock", SocketFolder::UserChosen},
                      SocketCase{"runtime_folder", nullptr, "/run/user/1000",
                                 "/run/user/1000/nb800-sim.sock", SocketFolder::UserChosen},
                      SocketCase{"fallback", nullptr, nullptr,
                                 "/tmp/nb800-sim-" + std::to_string(geteuid()) + "/nb800-sim.sock",
                                 SocketFolder::PrivateFallback},
                      SocketCase{"empty_values_count_as_unset", "", "",
                                 "/tmp/nb800-sim-" + std::to_string(geteuid()) + "/nb800-sim.sock",
                                 SocketFolder::PrivateFallback}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace nb800sim
