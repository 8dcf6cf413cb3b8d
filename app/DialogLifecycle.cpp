#include <QCloseEvent>

#include "app/MessageSeam.h"
#include "app/NB800ControlPanelDlg.h"
#include "ui/CError.h"

namespace {
constexpr int kPollPeriod = 50;  // milliseconds
}

CNB800ControlPanelDlg::CNB800ControlPanelDlg(const PanelEnvironment& environment, QWidget* parent)
    : QDialog(parent), m_environment(environment) {
    setWindowTitle(QStringLiteral("Vyrel NIMBO/NB800 Control Panel"));
    // A fixed window with caption, system menu and minimise box; no resizing, no maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(955, 424);
    m_errorPopup = std::make_unique<CError>(this, *environment.messages);
    m_hIcon = QIcon(QStringLiteral(":/skin/267-icon.svg"));
    m_pollTimer.setInterval(kPollPeriod);
    connect(&m_pollTimer, &QTimer::timeout, this, &CNB800ControlPanelDlg::OnTimer);
}

CNB800ControlPanelDlg::~CNB800ControlPanelDlg() = default;

bool CNB800ControlPanelDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    m_pressedHit = 0;
    m_page = 1;
    CreateChannelSliders();

    m_libBound = 0;
    if (BindDeviceLibrary() == 0) {
        RequestClose();
        return true;
    }
    m_libBound = 1;
    InitialiseValues();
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

void CNB800ControlPanelDlg::MinimiseBehindTitleWindow() {
    setWindowState(windowState() | Qt::WindowMinimized);
    ShowTitleWindow();
}

void CNB800ControlPanelDlg::RestoreMainWindow() {
    showNormal();
    raise();
    activateWindow();
}

MessageAnswer CNB800ControlPanelDlg::ShowMessage(const QString& text, const QString& caption,
                                                 MessageButtons buttons, MessageIcon icon) {
    return m_environment.messages->Show(this, text, caption, buttons, icon);
}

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

    ReleaseSkinFonts();
    if (m_libBound == 1) {
        const int32_t unit = m_unitIndex[0];
        if (m_groupingEnabled != 0) {
            m_library.SetGroupingEnabled(unit, m_groupingEnabled);
        }
        const MessageAnswer answer = ShowMessage(
            QStringLiteral("Would you like to save settings on exit?"),
            QStringLiteral("Save Settings?"), MessageButtons::YesNo, MessageIcon::Question);
        if (answer == MessageAnswer::Yes) {
            m_library.SaveUserSettings(unit);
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
