// nb800_soak [TICKS] [SEED]: the soak of the whole panel (see SoakRun.h). Prints the seed
// first, so that a failing run can be replayed with the same two arguments.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "app/LeakCheckAtEndOfMain.h"
#include "tests/soak/SoakRun.h"

namespace {

// The offscreen platform says for every window that it cannot do what only a screen can; the
// soak opens hundreds. Everything else Qt says is passed on.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QStringLiteral("This plugin does not support"))) {
        std::cerr << qFormatLogMessage(type, context, text).toStdString() << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    long long ticks = 1000000;
    uint64_t seed = std::random_device()();
    try {
        if (argc > 1) {
            ticks = std::stoll(argv[1]);
        }
        if (argc > 2) {
            seed = std::stoull(argv[2]);
        }
    } catch (const std::exception&) {
        std::cerr << "usage: nb800_soak [TICKS] [SEED]\n";
        return 2;
    }
    std::cout << "soak: " << ticks << " ticks, seed " << seed << " (replay: scripts/soak " << ticks
              << ' ' << seed << ")" << std::endl;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The popup's own event loop ends before any timer of the panel fires: no poll tick runs
    // but those the soak calls, so the seed alone decides the run.
    qputenv("QT_NO_GLIB", "1");
    std::vector<std::string> failures;
    SoakCounts counts;
    {
        QApplication application(argc, argv);
        qInstallMessageHandler(QuietOffscreenNotes);
        SoakRun run(ticks, seed);
        failures = run.Run();
        counts = run.Counts();
    }
    std::cout << "soak: " << counts.panelRuns << " panel runs (" << counts.lostUnitCloses
              << " closed on a lost unit), " << counts.events << " unit events ("
              << counts.refusedEvents << " refused), " << counts.actions << " user actions, "
              << counts.dialogs << " entry dialogs; settings file a FIFO for " << counts.fifoRuns
              << " panel run (" << counts.fifoReports << " save failure reports), for a while "
              << "during " << counts.swappedRuns << " (" << counts.swappedReports
              << " save failure reports); " << counts.scriptRequests << " script requests ("
              << counts.scriptRefusals << " refused)\n";
    for (const std::string& failure : failures) {
        std::cout << "FAILED " << failure << '\n';
    }
    std::cout << (failures.empty() ? "soak: passed" : "soak: FAILED") << std::endl;
    return LeakCheckAtEndOfMain(failures.empty() ? 0 : 1);
}
