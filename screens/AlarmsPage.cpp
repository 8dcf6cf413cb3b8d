#include "app/NB800ControlPanelDlg.h"

// The alarms page arrives with its own change; the poll already calls its tile redraw.
void CNB800ControlPanelDlg::DrawAlarmTileStates() {}
