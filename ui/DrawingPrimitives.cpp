#include <QPainter>

#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::DrawPageBackground() {}
bool CNB800ControlPanelDlg::DrawSkinBitmap(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {
    return false;
}
bool CNB800ControlPanelDlg::DrawSkinText(uint16_t, uint16_t, const QString&, QColor,
                                         const QFont&) {
    return true;
}
bool CNB800ControlPanelDlg::CreateSkinFonts() { return true; }
void CNB800ControlPanelDlg::ReleaseSkinFonts() {}
void CNB800ControlPanelDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.Image());
}
