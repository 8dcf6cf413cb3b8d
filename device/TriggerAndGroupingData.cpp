#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::LoadTriggerAndGroupingData() {}
