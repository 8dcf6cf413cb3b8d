// Scripting the panel while it runs: the control socket, open while scripting is allowed (the
// window menu's "Allow Scripting", kept in the settings, or --scripting for one run) and a unit
// has been read. Requests are served on the window's thread and held while a poll tick or a
// user's action (with its dialog) is under way, so that a script and a click never run at once;
// what the panel finds changed in the unit goes to the scripts that subscribed.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/PanelEnvironment.h"
#include "scripting/ChangeNotices.h"
#include "scripting/ControlServer.h"
#include "scripting/ScriptMethods.h"

class PageDispatcher;
class QAction;
class QMenu;
class SettingsStore;

class PanelScripting : public QObject {
    Q_OBJECT

public:
    struct Parts {
        ScriptContext methods;
        SettingsStore& settings;
        PageDispatcher& dispatcher;
        // Says a problem to the user (a message box).
        std::function<void(const QString& problem)> report;
    };

    PanelScripting(Parts parts, ScriptingRequest request);
    ~PanelScripting() override;

    // $XDG_RUNTIME_DIR/nb800-control-panel/control; empty without a runtime folder.
    static QString DefaultSocket();

    // The checkable "Allow Scripting" entry, appended to the window menu.
    void AddMenuEntry(QMenu& menu);
    // The unit has been read: the socket opens when scripting is allowed.
    void UnitReady();
    // A poll tick or a user's action has ended: the requests held meanwhile are handled.
    void Resume();
    // The panel found the unit changed (or a request changed it): subscribed scripts are told.
    void UnitChanged();
    // The panel closes: every request from now on is refused; the socket goes with the window.
    void Closing();

    bool Listening() const { return m_server.Listening(); }
    QString SocketPath() const;

private:
    bool Allowed() const;
    void OnMenuEntry(bool checked);
    // An empty text when the socket listens, else why not.
    QString Open();

    Parts m_parts;
    ScriptingRequest m_request;
    ScriptMethods m_methods;
    ChangeNotices m_notices;
    control::Server m_server;
    QAction* m_menuEntry = nullptr;  // owned by the menu
    bool m_unitReady = false;
    bool m_allowedThisRun = false;
};
