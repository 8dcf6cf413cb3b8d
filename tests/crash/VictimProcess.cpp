/*
 * Forks and executes a program with its stdout and stderr sent to files in a temporary directory
 * the object owns, and turns the way it ended into a VictimOutcome. WaitForFile and Wait poll
 * under the same time limit. WaitForFile leaves an ended child unreaped, so that Wait can still
 * collect its status. Wait may be called once per object; the destructor kills and reaps a child
 * that nobody waited for.
 */
#include "VictimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace nb800::crash::test {
namespace {

constexpr auto kHangLimit = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string VictimPath() {
    return CRASH_VICTIM;
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nb800-crash-XXXXXX").string();
    // mkdtemp replaces the trailing Xs in place, so it needs a writable string, which afterwards
    // holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    m_path = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // Without the owner's permissions on the directory, remove_all could not list or delete its
    // entries. The error_code overloads keep the destructor from throwing on a file system error.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

VictimProcess::VictimProcess(const std::filesystem::path& workingDirectory,
                             const std::vector<std::string>& arguments,
                             const std::vector<std::string>& extraEnvironment) {
    const std::string program = VictimPath();
    const std::string outPath = (m_output / "stdout").string();
    const std::string errPath = (m_output / "stderr").string();
    // Both pointer arrays are built before fork: in a process with several threads the child may
    // make only async-signal-safe calls until execve, which rules out allocation.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry);
    }
    for (const std::string& entry : extraEnvironment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    m_pid = fork();
    if (m_pid < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    if (m_pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
            chdir(workingDirectory.c_str()) != 0) {
            // _exit skips the exit handlers and unflushed stdio buffers inherited from the test
            // process. Wait reports such a failed start as exit code 127.
            _exit(127);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
}

VictimProcess::~VictimProcess() {
    if (!m_reaped && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool VictimProcess::WaitForFile(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) {
            return true;
        }
        // With WNOHANG, waitid also succeeds while the child still runs and then leaves si_pid at
        // 0, hence the comparison with m_pid.
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == m_pid) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

void VictimProcess::SendSignal(int signal) const {
    kill(m_pid, signal);
}

VictimOutcome VictimProcess::Wait() {
    VictimOutcome outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    for (;;) {
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            outcome.timedOut = true;
            // SIGKILL cannot be caught, so the blocking waitpid returns. The outcome then has
            // timedOut set and exited false.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Once reaped, the pid may be reused by another process, so the destructor must no longer
    // signal it.
    m_reaped = true;
    outcome.exited = !outcome.timedOut && WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = ReadAll(m_output / "stdout");
    outcome.err = ReadAll(m_output / "stderr");
    return outcome;
}

VictimOutcome RunVictim(const std::filesystem::path& workingDirectory,
                        const std::vector<std::string>& arguments, pid_t* pid) {
    VictimProcess victim(workingDirectory, arguments);
    if (pid != nullptr) {
        *pid = victim.Pid();
    }
    return victim.Wait();
}

}  // namespace nb800::crash::test
