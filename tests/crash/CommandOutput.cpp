/*
 * Runs programs for the tests and returns what they print. CommandOutput and RunCommand both hand
 * Run the paths of files in a TemporaryDirectory; Run starts the program, waits for it to end, and
 * the files are then read back while the directory is still in scope. Because the output goes to
 * files and not to pipes, a program that prints a lot can't block on a full pipe while it is being
 * waited for. Run does not search PATH, so the first argument has to be a path, such as one
 * FindProgram returns.
 */
#include "CommandOutput.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "VictimProcess.h"

extern char** environ;

namespace nb800::crash::test {

// Takes the first match in PATH order. Empty entries are skipped, and an unset PATH is treated as
// empty, so the result is then nullopt.
std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) {
            continue;
        }
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

namespace {

// Runs `arguments` with stdin from /dev/null, stdout into `outPath` and stderr into `errPath`
// (the same file when they are equal); the exit status as waitpid gives it, or nullopt when the
// program could not be started.
std::optional<int> Run(const std::vector<std::string>& arguments, const std::string& outPath,
                       const std::string& errPath) {
    // Points into the strings of arguments without copying them, so these must stay unchanged
    // until posix_spawn returns. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Duplicating the descriptor makes both streams share one file position, so they follow each
    // other in the file; opening it twice would let them overwrite each other. The actions run in
    // the order added, so stdout must be opened first.
    if (errPath == outPath) {
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return std::nullopt;
    }
    int status = 0;
    // Waits until the program has ended, so its output files are complete when the callers read
    // them.
    waitpid(pid, &status, 0);
    return status;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A program that ran but failed still gives its output here; nullopt means only that it could not
// be started.
std::optional<std::string> CommandOutput(const std::vector<std::string>& arguments) {
    TemporaryDirectory folder;
    const std::string outputPath = (folder / "output").string();
    if (!Run(arguments, outputPath, outputPath)) {
        return std::nullopt;
    }
    return ReadWhole(outputPath);
}

std::optional<CommandRun> RunCommand(const std::vector<std::string>& arguments) {
    TemporaryDirectory folder;
    const std::string outPath = (folder / "stdout").string();
    const std::string errPath = (folder / "stderr").string();
    const std::optional<int> status = Run(arguments, outPath, errPath);
    if (!status) {
        return std::nullopt;
    }
    CommandRun run;
    // A program ended by a signal has no exit code and is reported as -1, which no normal exit
    // gives, as those lie between 0 and 255.
    run.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    return run;
}

}  // namespace nb800::crash::test
