// Draws pages as the panel draws them, connected to the simulated unit in a sample state, and
// writes the window (surface and sliders) of each to a PNG. Used for the skin sheet and the
// README.
//   nb800_page_shot PAGE=OUTPUT.png...      e.g. 1=main.png 2=trigger.png 14=grouping.png
// PAGE is the page number (1 main, 2..7 trigger, 9 alarms, 10 maintenance, 12..17 grouping),
// or popup0 / popup1 for the refusal notice of that kind.
// Runs offscreen unless a platform is chosen; touches neither the user's settings nor the
// simulated unit's saved state.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "app/NB800ControlPanelDlg.h"
#include "model/PageNumber.h"
#include "ui/CError.h"
#include "ui/MessageSeam.h"

namespace {

// Two LEDs on, one under trigger control, one with an alarm; light guide in; a trigger
// sequence with time-outs and two groups.
constexpr char kSampleScenario[] = R"({"units": [{
  "status": 2,
  "ttlSequence": [1, 2, 0, 3, 0, 0], "ttlTimeouts": [0, 5, 0, 30, 0, 120],
  "groups": [[1, 2], [4], [], []],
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
    QList<std::pair<PageId, QString>> shots;
    QList<std::pair<PopupKind, QString>> popups;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(u'=');
        const QString what = argument.left(equals);
        if (equals > 0 && equals + 1 < argument.size() &&
            (what == QStringLiteral("popup0") || what == QStringLiteral("popup1"))) {
            popups.append(
                {what.endsWith(u'0') ? PopupKind::AlarmActive : PopupKind::LightGuideNotInserted,
                 argument.mid(equals + 1)});
            continue;
        }
        bool number = false;
        const uint page = equals > 0 ? what.toUInt(&number) : 0;
        if (!number || page > UINT16_MAX ||
            PageNumber::PageOf(static_cast<uint16_t>(page)).kind == PageKind::None ||
            equals + 1 >= argument.size()) {
            std::fprintf(stderr, "%s: not PAGE=OUTPUT.png: %s\n", argv[0], argv[i]);
            return 2;
        }
        shots.append({PageNumber::PageOf(static_cast<uint16_t>(page)), argument.mid(equals + 1)});
    }
    if (shots.isEmpty() && popups.isEmpty()) {
        std::fprintf(stderr, "usage: %s PAGE=OUTPUT.png...\n", argv[0]);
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
                   panel.Unit().StartupCountdown() == 0;
        },
        15000);
    if (!connected) {
        std::fprintf(stderr, "no simulated unit answered\n");
        return 1;
    }
    // Let a status read and an intensity read pass, then draw each page afresh.
    WaitFor([] { return false; }, 1200);
    bool saved = true;
    for (const auto& [page, output] : shots) {
        panel.Dispatcher().OpenPage(page);
        saved = panel.grab().save(output) && saved;
    }
    for (const auto& [kind, output] : popups) {
        panel.ErrorPopup()->SetKind(static_cast<uint8_t>(kind));
        saved = panel.ErrorPopup()->grab().save(output) && saved;
    }
    panel.RequestClose();
    return saved ? 0 : 1;
}
