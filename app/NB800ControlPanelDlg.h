// The panel's one window: a thin owner of the panel state, the settings, the link to the unit,
// the drawing surface, the sliders, the title window, the popup and the pages. It wires the
// poll timer to the unit link, the link's findings and the mouse to the page shown, tells the
// accessibility layer after each of them, and runs start-up and closing.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/PanelEnvironment.h"
#include "device/UnitLink.h"
#include "model/PanelState.h"
#include "model/SettingsStore.h"
#include "screens/PageContext.h"
#include "screens/PanelPages.h"
#include "ui/Canvas.h"
#include "ui/ChannelSliders.h"
#include "ui/PageDispatcher.h"
#include "ui/SurfaceAccessibility.h"

class CTitle;
class CError;
class PanelScripting;
class TerminationRequests;
class QMenu;

class CNB800ControlPanelDlg : public QDialog, private UnitLinkHost, private PanelServices {
    Q_OBJECT

public:
    explicit CNB800ControlPanelDlg(const PanelEnvironment& environment, QWidget* parent = nullptr);
    ~CNB800ControlPanelDlg() override;

    // Dialog initialisation; run by the application before RunUntilClosed().
    bool OnInitDialog();
    // Shows the window (minimised behind the title window while the unit is read) and runs it
    // modally until it closes; a window held unmapped is shown once the unit is read.
    void RunUntilClosed();
    // Another start of the panel asked for it: the title window while the unit is read, else
    // the window restored, and any dialog open over it, in front.
    void BringToFront();
    // Steps of the initialisation.
    void CreateChannelSliders();
    bool CreateSkinFonts();
    void ShowTitleWindow();
    void HideTitleWindow();
    // One tick of the 50 ms poll timer.
    void OnTimer();
    // The close request of EXIT, a lost unit or a failure.
    void RequestClose() override;
    // The close handler has run; the dialog is over.
    bool HasEnded() const { return m_ended; }
    // The window waits unmapped behind the title window until the unit is read.
    bool HeldUnmapped() const { return m_heldUnmapped; }
    // A termination request (SIGTERM, SIGINT, SIGHUP) reached the window's thread: what the
    // close handler leaves in order is put in order without asking anyone, then the process
    // ends as that request always ended it (the crash handler's dump and exit code 1).
    void OnTerminationRequest(int signalNumber);
    // The part of it that leaves the unit and the settings in order: grouping handed back to
    // the unit if it groups (no question, no SaveUserSettings: nobody is there to answer), the
    // settings pending written.
    void PutInOrderBeforeTermination();

    MessageAnswer ShowMessage(const QString& text, const QString& caption,
                              MessageButtons buttons = MessageButtons::Ok,
                              MessageIcon icon = MessageIcon::None);
    void ShowPopup(PopupKind kind) override;

    // A command of the window menu (the web page, the About box) by its system command value;
    // the low four bits are ignored and other values are left to the window manager.
    void OnSysCommand(unsigned command);
    // The window menu's own entries, offered on the window surface (right button).
    QMenu& SystemMenu() const { return *m_systemMenu; }

    // The parts, for the program's tools and the tests.
    PanelState& State() { return m_state; }
    UnitLink& Unit() { return m_unit; }
    Canvas& Drawing() { return m_canvas; }
    PageDispatcher& Dispatcher() { return m_dispatcher; }
    PanelPages& Pages() { return m_pages; }
    ChannelSliders& Sliders() { return m_channelSliders; }
    SurfaceAccessibility& Accessibility() { return *m_accessibility; }
    CTitle* TitleWindow() const { return m_titleWnd; }
    PanelScripting& Scripting() { return *m_scripting; }
    CError* ErrorPopup() const { return m_errorPopup.get(); }
    // The pages' entry dialogs (name, number) and the About box run through this: exec(), or
    // the runner that tests install to script them.
    using EntryDialogRunner = std::function<int(QDialog& dialog)>;
    void UseEntryDialogRunner(EntryDialogRunner runner) { m_entryDialogRunner = std::move(runner); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab moves the focus over the page's elements, never to a child window.
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape goes through the close handler

private:
    bool InitialiseDialog();
    void HandGroupingBack();
    int BindDeviceLibrary();
    void MinimiseBehindTitleWindow();
    void RestoreMainWindow();
    void PaintMinimisedIcon(QPainter& painter);
    void PaintFocusMark(QPainter& painter);
    void ShowAboutBox();
    void OpenProductWebPage();

    // UnitLinkHost
    void Pause(int milliseconds) override;
    void UnitChanged(const UnitChanges& changes) override;
    void StartupEnded() override;
    void CloseWithMessage(const UserMessage& message, bool stopPolling) override;
    bool Ended() const override { return m_ended; }

    // PanelServices
    int RunEntryDialog(QDialog& dialog) override;
    QWidget* DialogOwner() override { return this; }
    MessageSeam& Messages() override { return *m_environment.messages; }

    PanelEnvironment m_environment;
    PanelState m_state;
    SettingsStore m_settings;
    UnitLink m_unit;
    LedActions m_ledActions;
    Canvas m_canvas;
    ChannelSliders m_channelSliders;
    QString m_productVersion;
    CTitle* m_titleWnd = nullptr;
    QMenu* m_systemMenu = nullptr;  // owned by the window
    std::unique_ptr<CError> m_errorPopup;
    QIcon m_hIcon;  // the application icon, set on the window at initialisation
    PageDispatcher m_dispatcher;
    PageContext m_pageContext;
    PanelPages m_pages;
    std::unique_ptr<PanelScripting> m_scripting;
    EntryDialogRunner m_entryDialogRunner;

    QTimer m_pollTimer;
    bool m_initialising = false;   // the timer runs, but no tick before initialisation is over
    bool m_pausing = false;        // inside a pause of the poll
    bool m_closePending = false;   // a close request arrived during a pause
    int m_terminationPending = 0;  // a termination request that arrived during a pause
    std::unique_ptr<TerminationRequests> m_terminationRequests;
    bool m_ended = false;
    bool m_heldUnmapped = false;
    // Last, so that it goes first: its interfaces ask the dispatcher and the pages.
    std::unique_ptr<SurfaceAccessibility> m_accessibility;

Q_SIGNALS:
    void MainWindowRestored();
};
