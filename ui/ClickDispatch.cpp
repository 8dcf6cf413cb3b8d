#include <QMouseEvent>

#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::RedrawPage() {}
void CNB800ControlPanelDlg::OnLButtonDown(int, int) {}
void CNB800ControlPanelDlg::OnLButtonUp() {}
void CNB800ControlPanelDlg::OnSliderNotification(int) {}
void CNB800ControlPanelDlg::mousePressEvent(QMouseEvent* event) { QDialog::mousePressEvent(event); }
void CNB800ControlPanelDlg::mouseReleaseEvent(QMouseEvent* event) {
    QDialog::mouseReleaseEvent(event);
}
