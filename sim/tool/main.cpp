// nb800-sim: live control of the simulated unit inside a running panel (or test).
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "sim/BitNames.h"
#include "sim/ControlClient.h"
#include "sim/ControlCommands.h"
#include "sim/SimEnvironment.h"

namespace {

constexpr int kExitRefused = 1;  // the unit refused the command
constexpr int kExitUsage = 2;    // bad command line, or nothing answered

void PrintUsage(std::ostream& out) {
    out << "usage: nb800-sim [--socket PATH] [--timeout SECONDS] COMMAND [ARGUMENTS...]\n"
           "Controls the simulated NB800 unit of a running panel through its socket\n"
           "(NB800_SIM_SOCKET, else $XDG_RUNTIME_DIR/nb800-sim.sock).\n\n"
        << nb800sim::CommandHelp();
}

}  // namespace

int main(int argc, char** argv) {
    std::string socketPath = nb800sim::SocketFromEnvironment().path;
    std::chrono::milliseconds timeout(3000);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!args.empty()) {
            args.push_back(arg);  // options end where the command begins
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            return 0;
        } else if (arg == "--socket" && i + 1 < argc) {
            socketPath = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc) {
            const auto seconds = nb800sim::ParseNumber(argv[++i], 3600);
            if (!seconds || *seconds == 0) {
                std::cerr << "nb800-sim: --timeout takes a number of seconds, 1..3600\n";
                return kExitUsage;
            }
            timeout = std::chrono::seconds(*seconds);
        } else if (arg.rfind("--", 0) == 0) {
            std::cerr << "nb800-sim: unknown option " << arg << "\n";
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
    const nb800sim::ClientReply reply = nb800sim::SendCommand(socketPath, args, timeout);
    if (!reply.answered) {
        std::cerr << "nb800-sim: " << reply.error << "\n";
        return kExitUsage;
    }
    if (!reply.ok) {
        std::cerr << "nb800-sim: " << reply.error << "\n";
        return kExitRefused;
    }
    std::cout << reply.output;
    return 0;
}
