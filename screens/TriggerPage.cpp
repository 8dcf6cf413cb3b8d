#include "app/NB800ControlPanelDlg.h"

// The trigger pages arrive with their own change; the poll already calls this picture's redraw.
void CNB800ControlPanelDlg::DrawTriggerPageStatusPicture() {}
