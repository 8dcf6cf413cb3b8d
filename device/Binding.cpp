#include "app/NB800ControlPanelDlg.h"

int CNB800ControlPanelDlg::BindDeviceLibrary() { return 0; }
