// Helpers of the simulated unit's tests: a private temporary folder, and running the
// nb800-sim tool as a child process while the test keeps polling the library.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

// POSIX leaves this declaration to the program. RunTool passes it on, so the child sees the
// variables the test has set.
extern char** environ;

namespace nb800sim::test {

using nb800::test::TempDir;

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed before the function returns and the text
// can be read at once.
inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A client socket connected to `path` without blocking, or -1.
inline int ConnectWithoutBlocking(const std::string& path) {
    // Non-blocking, so connect returns at once even when the listener's queue is full.
    // Close-on-exec keeps the descriptor out of a tool that RunTool starts meanwhile.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the copy that stops one byte short keep sun_path terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// Things found where a readable file is expected.
enum class OddFile { Fifo, EndlessDevice, Folder, OverOneMiB };

inline const char* OddFileName(OddFile kind) {
    switch (kind) {
        case OddFile::Fifo:
            return "fifo";
        case OddFile::EndlessDevice:
            return "endless_device";
        case OddFile::Folder:
            return "folder";
        case OddFile::OverOneMiB:
            return "over_one_mib";
    }
    return "?";
}

inline void PrintTo(OddFile kind, std::ostream* out) {
    *out << OddFileName(kind);
}

// Puts such a thing at `path`. The file over 1 MiB is valid JSON ("{}" and spaces).
inline void MakeOddFile(const std::string& path, OddFile kind) {
    // Stays false when the call fails, for instance because something already exists at the path:
    // mkfifo, symlink and mkdir do not replace it.
    bool made = false;
    switch (kind) {
        case OddFile::Fifo:
            made = mkfifo(path.c_str(), 0600) == 0;
            break;
        case OddFile::EndlessDevice:
            made = symlink("/dev/zero", path.c_str()) == 0;
            break;
        case OddFile::Folder:
            made = mkdir(path.c_str(), 0700) == 0;
            break;
        case OddFile::OverOneMiB:
            // 2 + 1048576 = 1048578 bytes, two over the limit. As the content is valid JSON, a
            // refusal can only come from the size.
            WriteFile(path, "{}" + std::string(1024 * 1024, ' '));
            made = std::filesystem::file_size(path) == 1024 * 1024 + 2;
            break;
    }
    if (!made) {
        // Without the odd file a test would check some other situation and might still pass, so
        // the whole program stops here.
        std::abort();
    }
}

struct ToolRun {
    // Also -1 when the tool could not be started or was ended by a signal.
    int exitCode = -1;  // -1: did not end in time and was killed
    std::string out;
    std::string err;
};

#ifdef NB800_SIM_TOOL
// Runs the tool with `args`, calling `poll` every few milliseconds until it ends.
inline ToolRun RunTool(const TempDir& dir, const std::vector<std::string>& args,
                       const std::function<void()>& poll,
                       std::chrono::seconds limit = std::chrono::seconds(20)) {
    // Output goes to files, not pipes, so a tool that prints a lot cannot block on a full pipe
    // while nobody reads. A later run in the same folder overwrites both files.
    const std::string outPath = dir.Path("tool.out");
    const std::string errPath = dir.Path("tool.err");
    std::vector<std::string> words = {NB800_SIM_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers refer into the strings of `words`, which must not be changed or moved until
    // the child has been spawned.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0) {
        run.err = "cannot start " + words[0];
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means the child is still running; any other result ends the loop.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // This wait blocks, but SIGKILL cannot be ignored; it collects the child so that no
            // zombie stays behind. What was printed until then is still returned, with exitCode
            // left at -1.
            waitpid(child, &status, 0);
            run.out = ReadFile(outPath);
            run.err = ReadFile(errPath);
            return run;
        }
        if (poll) {
            // Runs on this same thread between two looks at the child, so a tool waiting for the
            // library to act gets its answer without a second thread.
            poll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}
#endif

}  // namespace nb800sim::test
