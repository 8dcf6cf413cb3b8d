#include "app/NB800ControlPanelDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <cstdio>

#include "app/CAboutDlg.h"
#include "app/DesktopOpener.h"
#include "app/PanelScripting.h"
#include "app/ProductWebPage.h"
#include "app/SystemMenu.h"
#include "app/TerminationRequests.h"
#include "app/crash/CrashHandler.h"
#include "device/Binding.h"
#include "ui/AccessibleFactory.h"
#include "ui/CError.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/CTitle.h"
#include "ui/SkinPictures.h"

namespace {

constexpr int kPollPeriod = 50;  // milliseconds

}  // namespace

CNB800ControlPanelDlg::CNB800ControlPanelDlg(const PanelEnvironment& environment, QWidget* parent)
    : QDialog(parent),
      m_environment(environment),
      m_settings(environment.settingsFile),
      m_unit(m_state, m_settings, *this),
      m_ledActions(m_state, m_unit, m_settings),
      m_canvas(*this),
      m_channelSliders(*this),
      m_dispatcher(m_state, m_canvas),
      m_pageContext{m_state,      m_unit,   m_settings,
                    m_ledActions, m_canvas, m_channelSliders,
                    m_dispatcher, *this,    QStringLiteral(NB800_PRODUCT_VERSION)},
      m_pages(m_pageContext) {
    // Before anything asks for the window's accessible interface.
    InstallPanelAccessibleFactory();
    m_accessibility =
        std::make_unique<SurfaceAccessibility>(*this, m_state, m_dispatcher, m_channelSliders);
    setWindowTitle(QStringLiteral("Vyrel NIMBO/NB800 Control Panel"));
    // A fixed window with caption, system menu and minimise box; no resizing, no maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Surface::kWidth, Surface::kHeight);
    m_settings.SetLeastWriteInterval(environment.settingsWriteInterval);
    m_dispatcher.UsePages(m_pages);
    m_scripting = std::make_unique<PanelScripting>(
        PanelScripting::Parts{
            .methods = {m_state, m_unit, m_ledActions, QStringLiteral(NB800_PRODUCT_VERSION)},
            .settings = m_settings,
            .dispatcher = m_dispatcher,
            .report =
                [this](const QString& problem) { ShowMessage(problem, QStringLiteral("Error")); }},
        environment.scripting);
    // Requests held while a click's action ran are handled once it is done.
    m_dispatcher.OnActionEnded([this] { m_scripting->Resume(); });
    // The surface takes the keyboard: its elements are the window's controls.
    setFocusPolicy(Qt::StrongFocus);
    m_dispatcher.OnFocusMoved([this](const QRect& area) { update(area); });
    m_settings.OnWriteFailure([this](const QString& file) {
        ShowMessage(QStringLiteral("Unable to save settings!\n%1 cannot be written; names and "
                                   "intensities changed now will not be kept.")
                        .arg(file),
                    QStringLiteral("Error"));
    });
    m_errorPopup = std::make_unique<CError>(this, *environment.messages);
    m_hIcon = QIcon(QStringLiteral(":/skin/267-icon.svg"));
    m_systemMenu = new QMenu(this);
    connect(m_systemMenu, &QMenu::triggered, this,
            [this](QAction* entry) { OnSysCommand(entry->data().toUInt()); });
    m_pollTimer.setInterval(kPollPeriod);
    connect(&m_pollTimer, &QTimer::timeout, this, &CNB800ControlPanelDlg::OnTimer);
    if (environment.installCrashHandler) {
        CCrashHandler::Install();
        m_terminationRequests = std::make_unique<TerminationRequests>(
            [this](int signalNumber) { OnTerminationRequest(signalNumber); });
    }
}

CNB800ControlPanelDlg::~CNB800ControlPanelDlg() = default;

// ---- Start-up ---------------------------------------------------------------------------------

bool CNB800ControlPanelDlg::OnInitDialog() {
    // A message box inside initialisation runs the event loop after the timer has started: its
    // ticks wait until initialisation returns.
    m_initialising = true;
    const bool result = InitialiseDialog();
    m_initialising = false;
    return result;
}

bool CNB800ControlPanelDlg::InitialiseDialog() {
    AddSystemMenuEntries(*m_systemMenu);
    m_scripting->AddMenuEntry(*m_systemMenu);
    setWindowIcon(m_hIcon);
    m_state.m_pressedHit = 0;
    m_state.m_page = PageId::Main();
    CreateChannelSliders();

    if (BindDeviceLibrary() == 0) {
        RequestClose();
        return true;
    }
    m_state.InitialiseValues();
    m_productVersion = QStringLiteral(NB800_PRODUCT_VERSION);
    m_pollTimer.start();

    // Without the fonts the window stays in its normal state and no title window is shown;
    // the poll runs on all the same.
    if (!CreateSkinFonts()) {
        return false;
    }
    MinimiseBehindTitleWindow();
    return true;
}

void CNB800ControlPanelDlg::CreateChannelSliders() {
    m_pages.Main().CreateSliders();
    // After the page's own handler of each notification.
    for (int column = 0; column < kColumnCount; ++column) {
        if (CMainSliderCtrl* slider = m_channelSliders.Slider(column)) {
            connect(slider, &CMainSliderCtrl::Notification, this,
                    [this] { m_accessibility->Refresh(); });
        }
    }
}

int CNB800ControlPanelDlg::BindDeviceLibrary() {
    BindOutcome outcome;
    if (m_environment.preparedLibrary) {
        outcome.library = *m_environment.preparedLibrary;
    } else {
        outcome = ::BindDeviceLibrary(m_environment.librarySearchDirs.isEmpty()
                                          ? DefaultLibrarySearchDirs()
                                          : m_environment.librarySearchDirs);
    }
    if (outcome.failure) {
        ShowMessage(outcome.failure->text, outcome.failure->caption);
        return 0;
    }
    m_unit.Bind(outcome.library);
    return 1;
}

bool CNB800ControlPanelDlg::CreateSkinFonts() {
    const Canvas::FontsMade fonts = m_canvas.CreateSkinFonts();
    // The popup registers the same face when the panel is built; one report of bad font data
    // is enough.
    const bool reported = m_errorPopup != nullptr && m_errorPopup->FontRegistrationFailed();
    if (fonts.registrationFailed && !reported) {
        ShowMessage(QStringLiteral("Unable to load Font!"), QStringLiteral("Error"));
    }
    return fonts.made;
}

void CNB800ControlPanelDlg::ShowTitleWindow() {
    if (m_titleWnd == nullptr) {
        // A window of its own, not owned by the panel: the panel is minimised while it shows.
        m_titleWnd = new CTitle();
        connect(this, &QObject::destroyed,
                [title = QPointer<CTitle>(m_titleWnd)] { delete title.data(); });
    }
    m_titleWnd->CentreOnScreen();
    m_titleWnd->show();
    m_titleWnd->raise();
}

void CNB800ControlPanelDlg::HideTitleWindow() {
    if (m_titleWnd != nullptr) {
        m_titleWnd->hide();
    }
}

void CNB800ControlPanelDlg::MinimiseBehindTitleWindow() {
    if (m_environment.unmappedUntilRead) {
        m_heldUnmapped = true;
    } else {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
    ShowTitleWindow();
}

void CNB800ControlPanelDlg::RestoreMainWindow() {
    m_heldUnmapped = false;
    showNormal();
    raise();
    activateWindow();
    Q_EMIT MainWindowRestored();
}

void CNB800ControlPanelDlg::RunUntilClosed() {
    if (m_heldUnmapped && !m_ended) {
        QEventLoop untilRead;
        connect(this, &CNB800ControlPanelDlg::MainWindowRestored, &untilRead, &QEventLoop::quit);
        connect(this, &QDialog::finished, &untilRead, &QEventLoop::quit);
        untilRead.exec();
    }
    if (!m_ended) {
        exec();
    }
}

void CNB800ControlPanelDlg::BringToFront() {
    if (m_titleWnd != nullptr && m_titleWnd->isVisible()) {
        m_titleWnd->raise();
        m_titleWnd->activateWindow();
    } else if (!m_ended) {
        RestoreMainWindow();
    }
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog != nullptr && dialog != this) {
        dialog->raise();
        dialog->activateWindow();
    }
}

// ---- The poll ---------------------------------------------------------------------------------

void CNB800ControlPanelDlg::OnTimer() {
    if (m_initialising || m_unit.InTick()) {
        return;  // a pause or a message box inside the tick runs the event loop
    }
    m_unit.OnTimer();
    m_scripting->Resume();  // requests that came during the tick
    if (m_terminationPending != 0) {
        OnTerminationRequest(m_terminationPending);
    }
    if (m_closePending && !m_ended) {
        m_closePending = false;
        RequestClose();
    }
}

void CNB800ControlPanelDlg::Pause(int milliseconds) {
    m_pausing = true;
    if (m_environment.pause) {
        m_environment.pause(milliseconds);
    } else {
        // The window keeps painting; clicks and keys wait until the poll is done with the unit.
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_pausing = false;
}

void CNB800ControlPanelDlg::UnitChanged(const UnitChanges& changes) {
    m_dispatcher.ApplyUnitChanges(changes);
    m_scripting->UnitChanged();
    m_accessibility->Refresh();
}

void CNB800ControlPanelDlg::StartupEnded() {
    HideTitleWindow();
    RestoreMainWindow();
    m_scripting->UnitReady();
    m_accessibility->Refresh();
    // Lets scripts/bench time the start-up of the whole program from outside.
    if (qEnvironmentVariableIsSet("NB800_REPORT_MAIN_WINDOW_RESTORED")) {
        std::fputs("NB800ControlPanel: main window restored\n", stderr);
        std::fflush(stderr);
    }
}

void CNB800ControlPanelDlg::CloseWithMessage(const UserMessage& message, bool stopPolling) {
    if (stopPolling) {
        m_pollTimer.stop();
    }
    ShowMessage(message.text, message.caption);
    RequestClose();
}

// ---- Messages, popup, dialogs ------------------------------------------------------------------

MessageAnswer CNB800ControlPanelDlg::ShowMessage(const QString& text, const QString& caption,
                                                 MessageButtons buttons, MessageIcon icon) {
    return m_environment.messages->Show(this, text, caption, buttons, icon);
}

void CNB800ControlPanelDlg::ShowPopup(PopupKind kind) {
    m_errorPopup->SetKind(static_cast<uint8_t>(kind));
    m_errorPopup->exec();
    // The panel underneath is drawn again in full from the state once the caller is done,
    // as after any window that covered it.
    m_canvas.WindowSurface().MarkStale();
    update();
}

int CNB800ControlPanelDlg::RunEntryDialog(QDialog& dialog) {
    return m_entryDialogRunner ? m_entryDialogRunner(dialog) : dialog.exec();
}

// ---- Window menu commands ----------------------------------------------------------------------

void CNB800ControlPanelDlg::OnSysCommand(unsigned command) {
    switch (SystemCommand::Match(command)) {
        case SystemCommand::kAboutBox:
            ShowAboutBox();
            break;
        case SystemCommand::kWebPage:
            OpenProductWebPage();
            break;
        default:
            break;  // moving, minimising, closing and the rest are the window manager's
    }
}

void CNB800ControlPanelDlg::ShowAboutBox() {
    CAboutDlg about(this);
    about.m_versionText = QStringLiteral(NB800_PRODUCT_VERSION);
    RunEntryDialog(about);
}

void CNB800ControlPanelDlg::OpenProductWebPage() {
    const auto reportFailure = [this](bool opened) {
        if (!opened) {
            m_environment.messages->Show(
                nullptr, QStringLiteral("Default Browser Cannot Be Opened!"),
                QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::None);
        }
    };
    const std::optional<QUrl> address = BrowsableAddress(ProductWebPageAddress(m_settings));
    if (!address) {
        reportFailure(false);
    } else if (m_environment.openUrl) {
        m_environment.openUrl(*address, reportFailure);
    } else {
        OpenWithDesktopOpener(DefaultDesktopOpener(), *address, this, reportFailure);
    }
}

// ---- Window events ----------------------------------------------------------------------------

void CNB800ControlPanelDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (isMinimized()) {
        PaintMinimisedIcon(painter);
        return;
    }
    const Surface& surface = m_canvas.WindowSurface();
    if (surface.Stale() || !qFuzzyCompare(surface.Ratio(), devicePixelRatioF())) {
        m_dispatcher.RedrawPage();
        m_accessibility->Refresh();  // the page drawn afresh may show a state read meanwhile
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect();
    const qreal ratio = surface.Ratio();
    painter.drawImage(area, surface.Image(),
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    PaintFocusMark(painter);
}

// Over the surface, not into it: a dashed frame in black and white along the element's edge,
// seen on every background of the skin and hiding nothing of the element.
void CNB800ControlPanelDlg::PaintFocusMark(QPainter& painter) {
    const std::optional<QRect> focus = m_dispatcher.FocusRect();
    if (!focus) {
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect frame = focus->adjusted(1, 1, -1, -1);
    QPen pen(Qt::white, 2, Qt::CustomDashLine);
    pen.setDashPattern({2, 2});
    painter.setPen(pen);
    painter.drawRect(frame);
    pen.setColor(Qt::black);
    pen.setDashOffset(2);
    painter.setPen(pen);
    painter.drawRect(frame);
}

void CNB800ControlPanelDlg::PaintMinimisedIcon(QPainter& painter) {
    painter.fillRect(rect(), palette().window());
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    const qreal ratio = devicePixelRatioF();
    QPixmap icon;
    if (const QImage& picture = SkinPictures::Get(SkinPicture::Icon, ratio); !picture.isNull()) {
        icon = QPixmap::fromImage(picture.scaled(QSize(size, size) * ratio, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation));
        icon.setDevicePixelRatio(ratio);
    } else {
        icon = windowIcon().pixmap(QSize(size, size), ratio);
    }
    painter.drawPixmap((width() - size + 1) / 2, (height() - size + 1) / 2, icon);
}

void CNB800ControlPanelDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_dispatcher.OnLButtonDown(at.x(), at.y());
    }
    QDialog::mousePressEvent(event);
}

void CNB800ControlPanelDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Qt delivers a button-up outside the window to the window that had the press; the panel
    // does not see it: nothing is restored and no action runs.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        m_dispatcher.OnLButtonUp();
        m_accessibility->Refresh();
    }
    QDialog::mouseReleaseEvent(event);
}

void CNB800ControlPanelDlg::keyPressEvent(QKeyEvent* event) {
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (!m_ended && m_dispatcher.OnKeyPress(event->key(), shift, event->isAutoRepeat())) {
        event->accept();
        m_accessibility->Refresh();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape closes through the close handler
}

void CNB800ControlPanelDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!m_ended && m_dispatcher.OnKeyRelease(event->key(), event->isAutoRepeat())) {
        event->accept();
        m_accessibility->Refresh();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

bool CNB800ControlPanelDlg::focusNextPrevChild(bool next) {
    static_cast<void>(next);
    return false;
}

void CNB800ControlPanelDlg::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_systemMenu->isEmpty()) {
        m_systemMenu->popup(event->globalPos());
    }
    event->accept();
}

// ---- Closing ----------------------------------------------------------------------------------

void CNB800ControlPanelDlg::RequestClose() {
    close();
}

void CNB800ControlPanelDlg::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    if (m_pausing) {
        // The poll is in the middle of a conversation with the unit: close once it is done.
        m_closePending = true;
        event->ignore();
        return;
    }
    m_ended = true;
    m_scripting->Closing();

    m_canvas.ReleaseSkinFonts();
    HandGroupingBack();
    if (m_unit.Bound()) {
        const MessageAnswer answer = ShowMessage(
            QStringLiteral("Would you like to save settings on exit?"),
            QStringLiteral("Save Settings?"), MessageButtons::YesNo, MessageIcon::Question);
        if (answer == MessageAnswer::Yes) {
            m_unit.SaveUserSettings();
        }
    }
    // The window goes away with the dialog, and with it the timer's ticks.
    m_pollTimer.stop();
    event->accept();
    done(QDialog::Rejected);
}

void CNB800ControlPanelDlg::reject() {
    close();
}

void CNB800ControlPanelDlg::OnTerminationRequest(int signalNumber) {
    if (m_pausing) {
        // The poll is in the middle of a conversation with the unit: once the tick is done.
        m_terminationPending = signalNumber;
        return;
    }
    PutInOrderBeforeTermination();
    CCrashHandler::EndAfterRequest(signalNumber);
}

void CNB800ControlPanelDlg::PutInOrderBeforeTermination() {
    m_pollTimer.stop();
    m_scripting.reset();  // no script is answered any more, and the socket file goes
    if (!m_ended) {
        HandGroupingBack();  // the close handler has done so already
    }
    m_settings.Flush();
}

// The unit runs without grouping while the panel is open; the switch it had goes back to it.
void CNB800ControlPanelDlg::HandGroupingBack() {
    if (m_unit.Bound() && m_state.m_groupingEnabled != 0) {
        m_unit.SendGroupingEnabled(m_state.m_groupingEnabled);
    }
}
