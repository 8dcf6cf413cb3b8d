#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::OnTimer() {}
void CNB800ControlPanelDlg::ReadUnit() {}
void CNB800ControlPanelDlg::ApplyChanges() {}
