#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::DrawStatusBar() {}
void CNB800ControlPanelDlg::DrawStatusIndicators() {}
