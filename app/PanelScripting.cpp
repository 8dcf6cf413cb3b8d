/*
 * Opens and closes the control socket through which scripts drive the running panel, and keeps the
 * menu entry and the stored setting in step with it. The socket cannot open before UnitReady;
 * until then, ticking the entry just stores the choice. Requests pass from m_server to m_methods,
 * but wait while a poll tick or a user's action runs, until Resume. UnitChanged sends notices the
 * other way.
 */
#include "app/PanelScripting.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/SinglePanel.h"
#include "model/SettingsStore.h"
#include "scripting/PrivateFolder.h"
#include "ui/PageDispatcher.h"

namespace {

const QString kSection = QStringLiteral("Scripting");
const QString kAllowed = QStringLiteral("Allowed");

}  // namespace

// m_request is declared before m_allowedThisRun, so it is filled when the flag reads it. m_server
// is declared after m_methods and so destroyed first, which keeps its handler from outliving what
// it calls.
PanelScripting::PanelScripting(Parts parts, ScriptingRequest request)
    : m_parts(std::move(parts)),
      m_request(std::move(request)),
      m_methods(m_parts.methods),
      m_server([this](const control::Request& r, control::Peer& peer) {
          return m_methods.Handle(r, peer);
      }),
      m_allowedThisRun(m_request.forThisRun) {
    // Either condition alone holds requests. Nothing here watches for them to clear, so the owner
    // has to call Resume afterwards.
    m_server.HoldWhile(
        [this] { return m_parts.methods.unit.InTick() || m_parts.dispatcher.Acting(); });
}

PanelScripting::~PanelScripting() = default;

// Beside the one-panel lock, in the panel's own folder of the runtime folder.
QString PanelScripting::DefaultSocket() {
    const QString folder = SinglePanel::DefaultFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/control");
}

QString PanelScripting::SocketPath() const {
    return m_request.socket.isEmpty() ? DefaultSocket() : m_request.socket;
}

bool PanelScripting::Allowed() const {
    return m_allowedThisRun || m_parts.settings.ReadNumber(kSection, kAllowed, 0) != 0;
}

void PanelScripting::AddMenuEntry(QMenu& menu) {
    menu.addSeparator();
    m_menuEntry = menu.addAction(QStringLiteral("Allow &Scripting"));
    m_menuEntry->setCheckable(true);
    // Checked once the unit is read and the settings say so; the menu is out of reach before.
    m_menuEntry->setChecked(m_allowedThisRun);
    m_menuEntry->setToolTip(
        QStringLiteral("Lets programs of yours switch and set the LEDs through the panel"));
    connect(m_menuEntry, &QAction::triggered, this, &PanelScripting::OnMenuEntry);
}

void PanelScripting::OnMenuEntry(bool checked) {
    // Unticking also clears the flag of --scripting; otherwise Allowed would stay true for this
    // run whatever the settings say.
    if (!checked) {
        m_allowedThisRun = false;
        m_parts.settings.WriteNumber(kSection, kAllowed, 0);
        m_server.Close();
        return;
    }
    const QString problem = m_unitReady ? Open() : QString();
    if (!problem.isEmpty()) {
        // setChecked emits toggled but not triggered, so this does not come back into OnMenuEntry.
        // The setting is left as it was, since 1 is written after a successful Open.
        m_menuEntry->setChecked(false);
        m_parts.report(QStringLiteral("Scripting cannot be allowed: %1.").arg(problem));
        return;
    }
    m_parts.settings.WriteNumber(kSection, kAllowed, 1);
}

void PanelScripting::UnitReady() {
    m_unitReady = true;
    if (!Allowed()) {
        return;
    }
    const QString problem = Open();
    if (m_menuEntry != nullptr) {
        m_menuEntry->setChecked(problem.isEmpty());
    }
    // A failed opening unticks the entry but leaves the stored permission, so the next start tries
    // again.
    if (!problem.isEmpty()) {
        m_parts.report(QStringLiteral("Scripting is off: %1.").arg(problem));
    }
}

QString PanelScripting::Open() {
    // The socket already being open counts as success, and its notices are not reset.
    if (m_server.Listening()) {
        return {};
    }
    const QString path = SocketPath();
    if (path.isEmpty()) {
        return QStringLiteral(
            "there is no runtime folder (XDG_RUNTIME_DIR); start the panel "
            "with --scripting=PATH to name a socket");
    }
    // The default folder is the panel's own and is made; a folder the user named must be there.
    if (m_request.socket.isEmpty()) {
        if (const QString problem = MakePrivateFolder(QFileInfo(path).path()); !problem.isEmpty()) {
            return problem;
        }
    }
    QString problem = m_server.Listen(path);
    if (problem.isEmpty()) {
        // Scripts that subscribe are told of changes from now on.
        m_notices = ChangeNotices();
        // The result is dropped on purpose: what this first Take finds goes to nobody.
        m_notices.Take(m_parts.methods.state);
    }
    return problem;
}

void PanelScripting::Resume() {
    m_server.Resume();
}

void PanelScripting::UnitChanged() {
    if (!m_server.Listening()) {
        return;
    }
    if (const std::optional<QJsonObject> notice = m_notices.Take(m_parts.methods.state)) {
        m_server.Notify(QStringLiteral("unit.changed"), *notice);
    }
}

void PanelScripting::Closing() {
    m_methods.RefuseFromNowOn();
}
