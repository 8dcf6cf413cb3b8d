// Draws the main page as the panel draws it, connected to the simulated unit in a sample
// state, and writes the window (surface and sliders) to a PNG. Used for the skin sheet and
// the README.
//   nb800_main_page_shot OUTPUT.png
// Runs offscreen unless a platform is chosen; touches neither the user's settings nor the
// simulated unit's saved state.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

#include "app/NB800ControlPanelDlg.h"
#include "ui/MessageSeam.h"

namespace {

// Two LEDs on, one under trigger control, one with an alarm; light guide in.
constexpr char kSampleScenario[] = R"({"units": [{
  "status": 2,
  "channels": [
    {"name": "UV", "intensity": 500, "on": true},
    {"name": "Blue", "intensity": 755, "on": true},
    {"name": "Green", "intensity": 1000},
    {"name": "Red", "intensity": 125, "triggerFlag": 1},
    {"name": "Violet", "intensity": 330, "alarms": ["temperature"]},
    {"name": "NIR", "intensity": 0}
  ]
}]})";

class SilentMessages final : public MessageSeam {
public:
    MessageAnswer Show(QWidget*, const QString& text, const QString& caption, MessageButtons,
                       MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return MessageAnswer::No;
    }
};

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }

    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    QFile scenario(scratch.filePath(QStringLiteral("scenario.json")));
    if (!scenario.open(QIODevice::WriteOnly) || scenario.write(kSampleScenario) < 0) {
        return 1;
    }
    scenario.close();
    qputenv("NB800_SIM_SCENARIO", scenario.fileName().toLocal8Bit());
    qputenv("NB800_SIM_STATE_DIR", scratch.filePath(QStringLiteral("state")).toLocal8Bit());
    qputenv("NB800_SIM_SOCKET", scratch.filePath(QStringLiteral("sim.sock")).toLocal8Bit());

    SilentMessages messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.librarySearchDirs = {QCoreApplication::applicationDirPath()};
    CNB800ControlPanelDlg panel(environment);
    panel.OnInitDialog();
    panel.show();
    const bool connected = WaitFor(
        [&] {
            return panel.State().m_unitIndex[0] != kFreeSlot &&
                   panel.State().m_startupCountdown == 0;
        },
        15000);
    if (!connected) {
        std::fprintf(stderr, "no simulated unit answered\n");
        return 1;
    }
    // Let a status read and an intensity read pass, then draw the page afresh.
    WaitFor([] { return false; }, 1200);
    panel.Dispatcher().RedrawPage();
    const bool saved = panel.grab().save(QString::fromLocal8Bit(argv[1]));
    panel.RequestClose();
    return saved ? 0 : 1;
}
