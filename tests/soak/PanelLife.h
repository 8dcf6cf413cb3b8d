// One run of the panel window, from its start to its close, against the simulated unit linked
// into the program: messages answered by a script, pauses that return at once, the entry
// dialogs typed into by the soak, and the popup answered like the user's OK.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/NB800ControlPanelDlg.h"
#include "tests/support/ScriptedMessages.h"

class CError;

// Closes every popup shown as the user's OK would, once its own event loop runs.
class PopupCloser : public QObject {
public:
    explicit PopupCloser(CError* popup);
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CError* m_popup;
};

class PanelLife {
public:
    using DialogScript = std::function<int(QDialog& dialog)>;

    // Scripting is allowed, at `scriptingSocket`.
    PanelLife(const QString& settingsFile, const QString& scriptingSocket, DialogScript dialogs);
    ~PanelLife();
    PanelLife(const PanelLife&) = delete;
    PanelLife& operator=(const PanelLife&) = delete;

    CNB800ControlPanelDlg& Panel() { return *m_panel; }
    bool Ended() const { return m_panel->HasEnded(); }
    // Messages shown so far whose text starts with `start`.
    int MessagesStartingWith(const QString& start) const;

    ScriptedMessages messages;
    long long ticks = 0;
    long long pauses = 0;
    bool storesLost = false;   // the settings file was no usable file when this run started
    bool fileSwapped = false;  // a FIFO took the settings file's place while this run went on
    long long storesTried = 0;
    long long storesWhileSwapped = 0;

private:
    std::unique_ptr<CNB800ControlPanelDlg> m_panel;
    std::unique_ptr<PopupCloser> m_popups;
};
