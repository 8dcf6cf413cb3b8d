#include "app/NB800ControlPanelDlg.h"
#include "ui/HitTable.h"

// ---- Page 1's hit table --------------------------------------------------------------------
// Ids 6k .. 6k + 5 belong to column k (left edge x0 = 3 + 156k); 6k + 4 and 36, 37 have no
// element. Ids 38 to 42 are the bottom bar.
namespace {

constexpr int kColumnLeft = 3;
constexpr int kColumnPitch = 156;
constexpr size_t kMainPageHitCount = 43;

// On button-down the on/off switch shows the state opposite to the channel's current one.
void DrawSwitchAboutToBe(CNB800ControlPanelDlg& panel, uint16_t hitId) {
    const ChannelRecord& channel = panel.Channel(panel.ChannelAt(hitId / 6));
    const bool on = (channel.status & ChannelStatus::LedOn) != 0;
    panel.DrawOnOffSwitch(hitId, on ? SwitchLook::Off : SwitchLook::On);
}

void RedrawNameField(CNB800ControlPanelDlg& panel, uint16_t hitId) {
    panel.RedrawChannelName(hitId / 6);
}

void RedrawIntensityField(CNB800ControlPanelDlg& panel, uint16_t hitId) {
    panel.IntensityChanged(1, hitId / 6);
}

// One column's elements with x relative to the column's left edge, by id - 6k.
constexpr HitElement kColumnElements[6] = {
    {{0, 25, 156, 85}, 163, 163, {0, 25, 156, 60}, true, nullptr, {}, &RedrawNameField},
    {{0, 85, 92, 143}, 143, 143, {0, 85, 92, 58}, true, nullptr, {}, &RedrawIntensityField},
    {{0, 143, 92, 213}, 169, 168, {0, 143, 92, 70}, true, nullptr, {}, nullptr},
    {{0, 213, 92, 283}, 167, 166, {0, 213, 92, 70}, true, nullptr, {}, nullptr},
    {},
    {{0, 283, 156, 343}, 165, 164, {0, 283, 156, 60}, false, &DrawSwitchAboutToBe, {}, nullptr},
};

// Ids 38 .. 42.
constexpr HitElement kBottomBar[5] = {
    {{7, 353, 173, 417}, 271, 271, {7, 353, 166, 64}, true, nullptr, {"EXIT", 95, 374}, nullptr},
    {{321, 359, 463, 410}, 133, 132, {321, 359, 142, 51}, true, nullptr, {}, nullptr},
    {{482, 359, 624, 410},
     133,
     132,
     {482, 359, 142, 51},
     true,
     nullptr,
     {"TTL/Trigger", 510, 374},
     nullptr},
    {{643, 359, 785, 410},
     133,
     132,
     {643, 359, 142, 51},
     true,
     nullptr,
     {"MAINTENANCE", 658, 374},
     nullptr},
    {{804, 359, 946, 410}, 133, 132, {804, 359, 142, 51}, true, nullptr, {}, nullptr},
};

constexpr std::array<HitElement, kMainPageHitCount> BuildMainPageHits() {
    std::array<HitElement, kMainPageHitCount> hits{};
    for (int column = 0; column < kColumnCount; ++column) {
        const int x0 = kColumnLeft + kColumnPitch * column;
        for (int part = 0; part < 6; ++part) {
            HitElement element = kColumnElements[part];
            if (element.hit.right > element.hit.left) {
                element.hit.left += x0;
                element.hit.right += x0;
                element.picture.x = static_cast<uint16_t>(element.picture.x + x0);
            }
            hits[static_cast<size_t>(6 * column + part)] = element;
        }
    }
    for (size_t button = 0; button < std::size(kBottomBar); ++button) {
        hits[38 + button] = kBottomBar[button];
    }
    return hits;
}

constexpr std::array<HitElement, kMainPageHitCount> kMainPageHits = BuildMainPageHits();

}  // namespace

HitTable MainPageHitTable() {
    return kMainPageHits;
}
// --------------------------------------------------------------------------------------------

void CNB800ControlPanelDlg::DrawMainPage() {}
void CNB800ControlPanelDlg::DrawOnOffSwitch(uint16_t, SwitchLook) {}
void CNB800ControlPanelDlg::RedrawChannelName(int) {}
void CNB800ControlPanelDlg::HandleMainPageRelease() {}
void CNB800ControlPanelDlg::ApplySliderIntensity(int) {}
