#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::DrawMainPage() {}
void CNB800ControlPanelDlg::DrawOnOffSwitch(uint16_t, SwitchLook) {}
void CNB800ControlPanelDlg::RedrawChannelName(int) {}
void CNB800ControlPanelDlg::HandleMainPageRelease() {}
void CNB800ControlPanelDlg::ApplySliderIntensity(int) {}
