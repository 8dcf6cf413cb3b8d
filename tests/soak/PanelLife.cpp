/*
 * Runs one panel window against the simulated library, with pauses, links and popups answered in
 * place of a user. The constructor gives the panel callbacks that reach back into this object, and
 * installs the popup closer and dialog runner before OnInitDialog, so that they already serve the
 * start. The destructor closes a panel that is still running.
 */
#include "tests/soak/PanelLife.h"

#include <QEvent>
#include <QTimer>

#include "tests/soak/SimulatedLibrary.h"
#include "ui/CError.h"

PopupCloser::PopupCloser(CError* popup) : m_popup(popup) {
    popup->installEventFilter(this);
}

bool PopupCloser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup && event->type() == QEvent::Show) {
        ++shown;
        // Closing waits for the event loop, so the popup finishes showing first. With the popup as
        // context, the call is dropped if it is destroyed before then.
        QTimer::singleShot(0, m_popup, [popup = m_popup] { popup->close(); });
    }
    return false;
}

PanelLife::PanelLife(const QString& settingsFile, const QString& scriptingSocket,
                     DialogScript dialogs) {
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.preparedLibrary = SimulatedLibrary();
    environment.settingsFile = settingsFile;
    environment.scripting = {.forThisRun = true, .socket = scriptingSocket};
    environment.pause = [this](int) { ++pauses; };
    environment.openUrl = [](const QUrl&, const std::function<void(bool)>& done) { done(false); };
    m_panel = std::make_unique<CNB800ControlPanelDlg>(environment);
    m_popups = std::make_unique<PopupCloser>(m_panel->ErrorPopup());
    m_panel->UseEntryDialogRunner(std::move(dialogs));
    m_panel->OnInitDialog();
}

PanelLife::~PanelLife() {
    if (!m_panel->HasEnded()) {
        m_panel->RequestClose();
    }
    // The closer holds a plain pointer to the panel's popup, so it goes first.
    m_popups.reset();
    m_panel.reset();
}

int PanelLife::MessagesStartingWith(const QString& start) const {
    int count = 0;
    for (const ShownMessage& message : messages.shown) {
        count += message.text.startsWith(start) ? 1 : 0;
    }
    return count;
}
