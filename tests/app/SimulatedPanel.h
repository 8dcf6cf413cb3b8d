// The whole panel against the simulated unit library, as the program starts it: the unit's
// socket and saved state in a folder of the test's own, the unit's state read back through
// nb800-sim, and the panel's entry dialogs answered with scripted texts.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

#include "app/NB800ControlPanelDlg.h"
#include "tests/support/ScriptedMessages.h"

namespace simulated {

inline constexpr int kWaitMilliseconds = 10000;

// Runs the event loop (and with it the panel's poll) until `done` holds.
inline bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMilliseconds) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

class SimulatedUnit {
public:
    SimulatedUnit() {
        qputenv("NB800_SIM_SOCKET", m_dir.filePath(QStringLiteral("sim.sock")).toLocal8Bit());
        qputenv("NB800_SIM_STATE_DIR", m_dir.filePath(QStringLiteral("state")).toLocal8Bit());
        qunsetenv("NB800_SIM_SCENARIO");
        qunsetenv("NB800_SIM_CALL_LOG");
    }

    // Runs nb800-sim while the panel keeps polling, which is when the library answers.
    QByteArray Tool(const QStringList& arguments) {
        QProcess tool;
        tool.start(
            QStringLiteral(NB800_SIM_TOOL),
            QStringList{QStringLiteral("--socket"), m_dir.filePath(QStringLiteral("sim.sock"))} +
                arguments);
        while (!tool.waitForFinished(10)) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    }

    // Unit 0 as `nb800-sim show --json` reports it.
    QJsonObject Unit() {
        const QJsonDocument state =
            QJsonDocument::fromJson(Tool({QStringLiteral("show"), QStringLiteral("--json")}));
        return state[QStringLiteral("units")][0].toObject();
    }

private:
    QTemporaryDir m_dir;
};

// One run of the panel. Each entry dialog takes the next scripted text and is confirmed.
class PanelRun {
public:
    PanelRun() {
        PanelEnvironment environment;
        environment.messages = &messages;
        environment.librarySearchDirs = {QStringLiteral(NB800_LIBRARY_DIR)};
        panel = std::make_unique<CNB800ControlPanelDlg>(environment);
        panel->UseEntryDialogRunner([this](QDialog& dialog) {
            dialog.show();
            if (typed.empty()) {
                ADD_FAILURE() << "an entry dialog nobody expected";
                dialog.reject();
                return dialog.result();
            }
            dialog.findChild<QLineEdit*>()->setText(typed.front());
            typed.pop_front();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
            return dialog.result();
        });
        panel->OnInitDialog();
        panel->show();
    }
    ~PanelRun() {
        if (!panel->HasEnded()) {
            panel->RequestClose();
        }
    }

    bool MainPageShown() {
        return WaitFor([this] {
            return panel->State().m_unitIndex[0] == 0 && panel->Unit().StartupCountdown() == 0 &&
                   panel->State().m_page == PageId::Main() &&
                   !panel->Drawing().WindowSurface().Stale();
        });
    }

    void Click(QPoint at) { QTest::mouseClick(panel.get(), Qt::LeftButton, Qt::NoModifier, at); }
    // Types `text` into the entry dialog that the click at `at` opens.
    void Enter(QPoint at, const QString& text) {
        typed.push_back(text);
        Click(at);
    }

    ScriptedMessages messages;
    std::deque<QString> typed;
    std::unique_ptr<CNB800ControlPanelDlg> panel;
};

}  // namespace simulated
