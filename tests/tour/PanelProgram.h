// One run of the real program NB800ControlPanel on the virtual desktop, against the simulated
// unit, with everything it touches in a folder of its own: the working directory, the
// settings (XDG_CONFIG_HOME), the unit's start state (NB800_SIM_SCENARIO), saved settings
// (NB800_SIM_STATE_DIR) and control socket (NB800_SIM_SOCKET). The unit is read back with
// `nb800-sim show --json`. A program still running when the object goes is killed.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "tests/tour/ChildProcess.h"

namespace tour {

class PanelProgram {
public:
    explicit PanelProgram(QProcessEnvironment desktop);
    ~PanelProgram();
    PanelProgram(const PanelProgram&) = delete;
    PanelProgram& operator=(const PanelProgram&) = delete;

    // The unit's start state, and the settings file the panel finds at start (INI text).
    // Both before Start().
    bool UseScenario(const QString& scenarioFile);
    bool UseSettings(const QByteArray& iniText);

    // Starts the program; empty when it runs and its unit answers, else what went wrong.
    QString Start();
    // Waits for the program's end; its exit code, or nothing when it did not end in time.
    std::optional<int> WaitForExit(int milliseconds);
    bool Running();
    // What the program wrote to stderr so far.
    QString Errors() const;

    // Unit 0 as `nb800-sim show --json` reports it; empty when the unit does not answer.
    QJsonObject Unit() const;
    ToolRun Sim(const QStringList& command) const;
    // A value of the panel's settings file as raw text ("Section/key"), if the file holds it.
    std::optional<QString> Setting(const QString& key) const;
    // The unit's saved settings (SaveUserSettings), if a file was saved.
    std::optional<QJsonObject> SavedUnitSettings() const;

private:
    QString Path(const QString& name) const;
    QProcessEnvironment Environment() const;

    QProcessEnvironment m_desktop;
    QTemporaryDir m_root;
    QProcess m_program;
};

}  // namespace tour
