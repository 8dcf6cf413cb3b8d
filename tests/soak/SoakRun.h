// The soak: the real panel window against the simulated unit for a number of poll ticks in
// accelerated time, with random events at the unit (attach, detach, a second unit, alarms, the
// light guide, the knob, failing calls) and random user actions on every page, restarting the
// panel whenever it closes. A seed fixes every choice, so a failing run can be replayed.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/PanelState.h"
#include "tests/soak/PanelLife.h"
#include "tests/soak/StoredSettingsModel.h"

class QDialog;
class QLocalSocket;

struct SoakCounts {
    long long events = 0;
    long long refusedEvents = 0;
    long long actions = 0;
    long long dialogs = 0;
    long long panelRuns = 0;
    long long lostUnitCloses = 0;
    long long fifoRuns = 0;
    long long fifoReports = 0;
    long long swappedRuns = 0;
    long long swappedReports = 0;
    long long scriptRequests = 0;
    long long scriptRefusals = 0;
};

class SoakRun {
public:
    SoakRun(long long ticks, uint64_t seed);
    ~SoakRun();

    // Runs the soak and the final checks; the failures found, one line each (none: passed).
    std::vector<std::string> Run();
    const SoakCounts& Counts() const { return m_counts; }

private:
    uint64_t Pick(uint64_t count) { return m_random() % count; }
    bool Chance(uint64_t oneIn) { return Pick(oneIn) == 0; }
    void Note(const std::string& step);
    void Fail(const std::string& failure);

    // Panel runs.
    void StartPanel();
    void EndPanel();
    void EnsurePanel();
    // A FIFO in the settings file's place: once for a whole run of the panel (from its start),
    // once for a while during a run.
    void PutFifoInPlace();
    void PutFileBack();
    void SwapSettingsFile();
    // Counts a store the panel makes; false when it cannot reach the file at all.
    bool StoreReachesFile();

    // One tick of the poll, with what it stored noted in the model.
    void Tick();
    // A change at the simulated unit, through its control commands.
    void UnitEvent();
    // A press and release (or a press let go outside the window) on the page shown.
    void UserAction();
    void PressAt(int x, int y, bool release);
    void PressElement(uint16_t hit);
    void MoveSlider();
    int RunDialog(QDialog& dialog);
    // A script's request on the panel's control socket, valid or not; the store it makes is
    // noted in the model, and so is what the poll stores while the window serves it.
    void ScriptRequest();
    std::string ScriptLine(long long id, std::string& method, bool& setsIntensity, bool& setsName);
    // The answer to request `id` (notifications of the unit's changes passed over), or empty.
    std::string ScriptAnswer(long long id);
    // The stores of the main page's redraws since `shownBefore`, as Tick notes them.
    void NoteShownIntensityStores(const std::array<uint16_t, kColumnCount>& shownBefore);

    // The final phase: every table sent once more without failures, then compared with the unit.
    void FinalChecks();
    void ClearInjectedFailures();
    bool ReachMainPage();

    long long m_ticks;
    uint64_t m_seed;
    std::mt19937_64 m_random;
    QTemporaryDir m_folder;
    QString m_settingsFile;
    std::unique_ptr<PanelLife> m_life;
    StoredSettingsModel m_model;
    SoakCounts m_counts;
    std::deque<std::string> m_recent;  // the last steps, printed with a failure
    std::vector<std::string> m_failures;
    long long m_tick = 0;
    bool m_fifoUsed = false;
    bool m_swapUsed = false;
    long long m_swapEnd = -1;
    bool m_fifoInPlace = false;
    std::unique_ptr<QLocalSocket> m_script;
    long long m_scriptId = 0;
    // The number entry's outcome, read by the action that ran it.
    float m_entryValue = 0.0f;
    bool m_entryStored = false;
};
