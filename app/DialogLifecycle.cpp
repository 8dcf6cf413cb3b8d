#include <QCloseEvent>

#include "app/MessageSeam.h"
#include "app/NB800ControlPanelDlg.h"
#include "ui/CError.h"

CNB800ControlPanelDlg::CNB800ControlPanelDlg(const PanelEnvironment& environment, QWidget* parent)
    : QDialog(parent), m_environment(environment) {
    setWindowTitle(QStringLiteral("Vyrel NIMBO/NB800 Control Panel"));
    setFixedSize(955, 424);
}

CNB800ControlPanelDlg::~CNB800ControlPanelDlg() = default;

bool CNB800ControlPanelDlg::OnInitDialog() { return true; }

MessageAnswer CNB800ControlPanelDlg::ShowMessage(const QString& text, const QString& caption,
                                                 MessageButtons buttons, MessageIcon icon) {
    return m_environment.messages->Show(this, text, caption, buttons, icon);
}

void CNB800ControlPanelDlg::RequestClose() { close(); }

void CNB800ControlPanelDlg::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

void CNB800ControlPanelDlg::moveEvent(QMoveEvent* event) { QDialog::moveEvent(event); }

void CNB800ControlPanelDlg::reject() { close(); }
