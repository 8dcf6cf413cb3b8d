// A test of the model that reaches the application.
#include "app/NB800ControlPanelDlg.h"
