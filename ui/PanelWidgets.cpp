#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::CreateChannelSliders() {}
void CNB800ControlPanelDlg::ShowChannelSliders(bool) {}
void CNB800ControlPanelDlg::SetSliderPosition(int, int) {}
void CNB800ControlPanelDlg::ShowTitleWindow() {}
void CNB800ControlPanelDlg::HideTitleWindow() {}
void CNB800ControlPanelDlg::ShowPopup(uint8_t) {}
