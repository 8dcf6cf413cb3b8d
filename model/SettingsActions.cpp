#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::IntensityChanged(int, int) {}
void CNB800ControlPanelDlg::StoreTriggerData(int) {}
