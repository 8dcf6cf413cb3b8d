// A panel window bound to a RecordingUnit, with scripted messages, recorded pauses and a
// temporary settings store.
#pragma once

#include <functional>
#include <memory>

#include "app/NB800ControlPanelDlg.h"
#include "tests/device/RecordingUnit.h"
#include "tests/support/PageIdPrinting.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporarySettings.h"

class PanelHarness {
public:
    PanelHarness() = default;

    // Builds the window and runs its initialisation.
    CNB800ControlPanelDlg& Start() {
        PanelEnvironment environment;
        environment.messages = &messages;
        environment.preparedLibrary = unit.Library();
        environment.settingsFile = settingsFile;
        environment.unmappedUntilRead = unmappedUntilRead;
        environment.scripting = scripting;
        environment.pause = [this](int milliseconds) {
            unit.RecordPause(milliseconds);
            if (onPause) {
                onPause(milliseconds);
            }
        };
        panel = std::make_unique<CNB800ControlPanelDlg>(environment);
        if (beforeInit) {
            beforeInit();
        }
        panel->OnInitDialog();
        return *panel;
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            panel->OnTimer();
        }
    }

    // Runs between building the window and its initialisation.
    std::function<void()> beforeInit;
    // The window waits unmapped, not minimised, while the unit is read (as on Wayland).
    bool unmappedUntilRead = false;
    // Scripting as the command line would ask for it.
    ScriptingRequest scripting;
    // The settings file; empty: the temporary one.
    QString settingsFile;
    // Runs inside each pause of the poll, as events would during a real one.
    std::function<void(int)> onPause;

    TemporarySettings settings;
    RecordingUnit unit;
    ScriptedMessages messages;
    std::unique_ptr<CNB800ControlPanelDlg> panel;
};
