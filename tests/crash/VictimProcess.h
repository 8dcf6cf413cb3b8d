// Runs the crash victim as a child process in a directory of the test's choosing, with its
// stdout and stderr caught in files elsewhere.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace nb800::crash::test {

// The user and group the victim drops to with --as-nobody.
inline constexpr uid_t kNobody = 65534;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

struct VictimOutcome {
    bool exited = false;  // ended by exit (not by a signal, not by the time limit)
    int exitCode = -1;
    int signal = 0;  // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;
    std::string err;
};

class VictimProcess {
public:
    // Starts the victim program with `arguments` in `workingDirectory`, with this process's
    // environment and the "NAME=value" entries of `extraEnvironment`.
    VictimProcess(const std::filesystem::path& workingDirectory,
                  const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extraEnvironment = {});
    ~VictimProcess();
    VictimProcess(const VictimProcess&) = delete;
    VictimProcess& operator=(const VictimProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // Waits until `file` exists or the process ended; true when the file appeared.
    bool WaitForFile(const std::filesystem::path& file);
    void SendSignal(int signal) const;

    // Waits for the end; a victim still running after a generous limit is killed so that a
    // hang fails the test instead of stalling it.
    VictimOutcome Wait();

private:
    TemporaryDirectory m_output;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// Starts the victim and waits for it.
VictimOutcome RunVictim(const std::filesystem::path& workingDirectory,
                        const std::vector<std::string>& arguments, pid_t* pid = nullptr);

std::string VictimPath();

}  // namespace nb800::crash::test
