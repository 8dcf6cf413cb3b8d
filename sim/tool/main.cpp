// nb800-sim: live control of the simulated unit inside a running panel (or test).
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "sim/BitNames.h"
#include "sim/ControlClient.h"
#include "sim/ControlCommands.h"
#include "sim/SimEnvironment.h"
#include "sim/TerminalText.h"

namespace {

// Turns a command line into one request to the unit's control socket, and the reply into output
// and an exit code. Run reads options up to the first command word, checks the words and sends
// them with SendCommand; a good reply goes to stdout, while a problem goes through Fail to stderr.
// The exit code is 0 for success, help or version, 1 when an answer came but was a refusal, and 2
// otherwise, so a script can tell a refusal from a command that got no answer.
constexpr int kExitRefused = 1;  // the unit refused the command
constexpr int kExitUsage = 2;    // bad command line, or nothing answered

void PrintUsage(std::ostream& out) {
    out << "usage: nb800-sim [--socket PATH] [--timeout SECONDS] COMMAND [ARGUMENTS...]\n"
           "Controls the simulated NB800 unit of a running panel through its socket\n"
           "(NB800_SIM_SOCKET, else $XDG_RUNTIME_DIR/nb800-sim.sock).\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show this program's version and exit\n\n"
        << nb800sim::CommandHelp();
}

// One line on stderr; nothing in `problem` reaches the terminal as a control sequence.
int Fail(int exitCode, const std::string& problem) {
    std::cerr << "nb800-sim: " << nb800sim::TerminalSafe(problem, nb800sim::Newlines::Escape)
              << "\n";
    return exitCode;
}

int Run(int argc, char** argv) {
    std::string socketPath = nb800sim::SocketFromEnvironment().path;
    std::chrono::milliseconds timeout(3000);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // In `--timeout 5 show --json` the 5 sets the timeout, while --json stays part of the
        // command even though it looks like an option.
        if (!args.empty()) {
            args.push_back(arg);  // options end where the command begins
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            return 0;
        } else if (arg == "--version" || arg == "-v") {
            std::cout << "nb800-sim " << NB800_PRODUCT_VERSION << "\n";
            return 0;
        } else if (arg == "--socket" || arg == "--timeout") {
            if (i + 1 >= argc) {
                return Fail(kExitUsage, arg + (arg == "--socket" ? " needs a socket path"
                                                                 : " needs a number of seconds"));
            }
            const std::string value = argv[++i];
            if (arg == "--socket") {
                socketPath = value;
                continue;
            }
            const auto seconds = nb800sim::ParseNumber(value, 3600);
            if (!seconds || *seconds == 0) {
                return Fail(kExitUsage,
                            "--timeout takes a number of seconds, 1..3600, not '" + value + "'");
            }
            timeout = std::chrono::seconds(*seconds);
        } else if (arg.rfind("--", 0) == 0) {
            // Fail is called only for its line on stderr, because the usage text has to follow it.
            // A word with a single dash, such as -x, does not get here: it begins the command.
            Fail(kExitUsage, "unknown option " + arg);
            PrintUsage(std::cerr);
            return kExitUsage;
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // The count starts at the command itself, so a bad first argument is reported as word 2.
    for (std::size_t n = 0; n < args.size(); ++n) {
        if (!nb800sim::IsValidUtf8(args[n])) {
            return Fail(kExitUsage, "word " + std::to_string(n + 1) + " of the command ('" +
                                        args[n] + "') is not valid UTF-8");
        }
    }
    const nb800sim::ClientReply reply = nb800sim::SendCommand(socketPath, args, timeout);
    if (!reply.answered) {
        return Fail(kExitUsage, reply.error);
    }
    if (!reply.ok) {
        return Fail(kExitRefused, reply.error);
    }
    // Keep leaves line breaks in place for output of several lines, where Fail escapes them to
    // stay on one.
    std::cout << nb800sim::TerminalSafe(reply.output, nb800sim::Newlines::Keep);
    return 0;
}

}  // namespace

// An exception that left main would end the process without the exit code that callers rely on.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        return Fail(kExitUsage, std::string("unexpected failure: ") + error.what());
    } catch (...) {
        return Fail(kExitUsage, "unexpected failure");
    }
}
