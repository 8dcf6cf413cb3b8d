// A slider's value set from outside the mouse (as an assistive tool sets it) goes through the
// same action as dragging its knob: the unit, the readout and the settings follow, or nothing
// moves at all.
#include <gtest/gtest.h>

#include "tests/app/MainPageHarness.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using namespace mainpage;

TEST(SliderValueFromOutside, SetsTheIntensityAsADragWould) {
    MainPageHarness page;
    page.panel->Dispatcher().RedrawPage();
    CMainSliderCtrl* slider = page.panel->Sliders().Slider(2);
    slider->setValue(300);  // the sliders run upside down: 70.0 %
    EXPECT_EQ(page.ChannelOfColumn(2).intensity, 700);
    const Calls sent = page.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().rfind("SetIntensityLevel(0,", 0), 0u) << sent.back();
    EXPECT_NE(sent.back().find("700"), std::string::npos) << sent.back();
    EXPECT_EQ(page.panel->State().m_channelsShown[0][page.panel->State().ChannelAt(2)].intensity,
              700);
}

TEST(SliderValueFromOutside, ThePollMovingTheKnobSendsNothing) {
    MainPageHarness page;
    page.panel->Dispatcher().RedrawPage();
    page.h.unit.intensity[page.panel->State().ChannelAt(1)] = 420;
    for (int tick = 0; tick < 12; ++tick) {
        page.h.Ticks(1);
    }
    ASSERT_EQ(page.panel->Sliders().Slider(1)->value(), 580);
    for (const std::string& call : page.Sent()) {
        EXPECT_EQ(call.rfind("SetIntensityLevel", 0), std::string::npos) << call;
    }
}

}  // namespace
