// Page 1, the main page: six channel columns (name, intensity readout, up and down arrows, the
// slider with its scale captions, the on/off switch) and the bottom bar. Its hit table, its
// drawing and its actions are all here, in that order.
#include <QColor>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include "app/NB800ControlPanelDlg.h"
#include "screens/ChannelName.h"
#include "screens/IntensitySteps.h"
#include "screens/NumberEntry.h"
#include "screens/TextEntry.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/HitTable.h"

namespace {

// ---- Layout and ids --------------------------------------------------------------------------
// Column k has its left edge at x0 = 3 + 156k and shows channel m_displayOrder[k]. Its hit ids
// are 6k + part; part 4 has no element. Ids 36 and 37 have none either; 38 to 42 are the bar.

constexpr uint16_t kPartsPerColumn = 6;
constexpr size_t kMainPageHitCount = 43;

enum ColumnPart : uint16_t {
    kNameField = 0,
    kIntensityField = 1,
    kUpArrow = 2,
    kDownArrow = 3,
    kOnOffSwitch = 5,
};

enum BarButton : uint16_t { kExit = 38, kGrouping, kTtlTrigger, kMaintenance, kAlarms };

constexpr int ColumnLeft(int column) {
    return kColumnLeft + kColumnPitch * column;
}
constexpr uint16_t HitId(int column, ColumnPart part) {
    return static_cast<uint16_t>(kPartsPerColumn * column + part);
}

const QColor kValueColour(132, 255, 132);  // names and intensities, m_font24

// Texts in a column, relative to its left edge.
constexpr int kNameTextDx = 20;
constexpr uint16_t kNameTextY = 45;
constexpr int kIntensityTextDx = 14;
constexpr uint16_t kIntensityTextY = 105;

// The scale captions at the ends of the slider, relative to the column's left edge.
struct ColumnPicture {
    uint16_t number;
    int dx;
    uint16_t y;
    uint16_t width;
    uint16_t height;
};
constexpr std::array<ColumnPicture, 2> kScaleCaptions{{
    {232, 92, 85, 64, 20},   // "100"
    {231, 92, 263, 64, 20},  // "0"
}};

// The on/off switch: the rocker, or the TRIGGERED plate while the channel's triggerFlag is set.
struct SwitchPictures {
    uint16_t on;
    uint16_t off;
};
constexpr SwitchPictures kRocker{165, 164};
constexpr SwitchPictures kTriggeredPlate{178, 129};

// Bottom-bar labels, ids 38 to 42. EXIT, TTL/Trigger and MAINTENANCE are drawn again over
// their pressed picture; GROUPING and ALARMS are not.
constexpr std::array<ButtonLabel, 5> kBarLabels{{
    {"EXIT", 95, 374},
    {"GROUPING", 354, 374},
    {"TTL/Trigger", 510, 374},
    {"MAINTENANCE", 658, 374},
    {"ALARMS", 845, 374},
}};

// The page each of GROUPING, TTL/Trigger, MAINTENANCE and ALARMS opens; the trigger page
// shows the unit's trigger and grouping data, read afresh.
struct PageButton {
    uint16_t hitId;
    uint16_t page;
    bool readsTriggerData;
};
constexpr std::array<PageButton, 4> kPageButtons{{
    {kGrouping, 12, false},
    {kTtlTrigger, 2, true},
    {kMaintenance, 10, false},
    {kAlarms, 9, false},
}};

// ---- Hit table -------------------------------------------------------------------------------

// On button-down the on/off switch shows the state opposite to the channel's current one.
void DrawSwitchAboutToBe(CNB800ControlPanelDlg& panel, uint16_t hitId) {
    const ChannelRecord& channel = panel.Channel(panel.ChannelAt(hitId / kPartsPerColumn));
    const bool on = (channel.status & ChannelStatus::LedOn) != 0;
    panel.DrawOnOffSwitch(hitId, on ? SwitchLook::Off : SwitchLook::On);
}

void RedrawNameField(CNB800ControlPanelDlg& panel, uint16_t hitId) {
    panel.RedrawChannelName(hitId / kPartsPerColumn);
}

void RedrawIntensityField(CNB800ControlPanelDlg& panel, uint16_t hitId) {
    panel.IntensityChanged(1, hitId / kPartsPerColumn);
}

// One column's elements with x relative to the column's left edge, by part.
constexpr HitElement kColumnElements[kPartsPerColumn] = {
    {{0, 25, 156, 85}, 163, 163, {0, 25, 156, 60}, true, nullptr, {}, &RedrawNameField},
    {{0, 85, 92, 143}, 143, 143, {0, 85, 92, 58}, true, nullptr, {}, &RedrawIntensityField},
    {{0, 143, 92, 213}, 169, 168, {0, 143, 92, 70}, true, nullptr, {}, nullptr},
    {{0, 213, 92, 283}, 167, 166, {0, 213, 92, 70}, true, nullptr, {}, nullptr},
    {},
    {{0, 283, 156, 343}, 165, 164, {0, 283, 156, 60}, false, &DrawSwitchAboutToBe, {}, nullptr},
};

// Ids 38 .. 42.
constexpr HitElement kBottomBar[5] = {
    {{7, 353, 173, 417}, 271, 271, {7, 353, 166, 64}, true, nullptr, kBarLabels[0], nullptr},
    {{321, 359, 463, 410}, 133, 132, {321, 359, 142, 51}, true, nullptr, {}, nullptr},
    {{482, 359, 624, 410}, 133, 132, {482, 359, 142, 51}, true, nullptr, kBarLabels[2], nullptr},
    {{643, 359, 785, 410}, 133, 132, {643, 359, 142, 51}, true, nullptr, kBarLabels[3], nullptr},
    {{804, 359, 946, 410}, 133, 132, {804, 359, 142, 51}, true, nullptr, {}, nullptr},
};

constexpr std::array<HitElement, kMainPageHitCount> BuildMainPageHits() {
    std::array<HitElement, kMainPageHitCount> hits{};
    for (int column = 0; column < kColumnCount; ++column) {
        const int x0 = ColumnLeft(column);
        for (int part = 0; part < kPartsPerColumn; ++part) {
            HitElement element = kColumnElements[part];
            if (element.hit.right > element.hit.left) {
                element.hit.left += x0;
                element.hit.right += x0;
                element.picture.x = static_cast<uint16_t>(element.picture.x + x0);
            }
            hits[static_cast<size_t>(kPartsPerColumn * column + part)] = element;
        }
    }
    for (size_t button = 0; button < std::size(kBottomBar); ++button) {
        hits[kExit + button] = kBottomBar[button];
    }
    return hits;
}

constexpr std::array<HitElement, kMainPageHitCount> kMainPageHits = BuildMainPageHits();

QString IntensityText(uint16_t intensity) {
    const float percent = static_cast<float>(intensity) / 10.0f;
    return QString::asprintf("%.01f%%", static_cast<double>(percent));
}

}  // namespace

HitTable MainPageHitTable() {
    return kMainPageHits;
}

// ---- Drawing ---------------------------------------------------------------------------------

void CNB800ControlPanelDlg::DrawMainPage() {
    DrawPageBackground();

    for (size_t button = 0; button < kBarLabels.size(); ++button) {
        const HitElement& element = kMainPageHits[kExit + button];
        DrawPictureAt(*this, element.normalPicture, element.picture);
        DrawButtonLabel(*this, kBarLabels[button]);
    }

    for (int column = 0; column < kColumnCount; ++column) {
        const int x0 = ColumnLeft(column);
        for (const ColumnPart part : {kNameField, kIntensityField, kUpArrow, kDownArrow}) {
            const HitElement& element = kMainPageHits[HitId(column, part)];
            DrawPictureAt(*this, element.normalPicture, element.picture);
        }
        for (const ColumnPicture& caption : kScaleCaptions) {
            DrawSkinBitmap(caption.number, static_cast<uint16_t>(x0 + caption.dx), caption.y,
                           caption.width, caption.height);
        }
        const ChannelRecord& channel = Channel(ChannelAt(column));
        // The poll moves a slider only when an intensity changes; a channel that starts at 0
        // (what the change detector assumes) would otherwise show its slider at the top.
        SetSliderPosition(column,
                          kHighestIntensity - std::min(channel.intensity, kHighestIntensity));
        const bool on = (channel.status & ChannelStatus::LedOn) != 0;
        DrawOnOffSwitch(HitId(column, kOnOffSwitch), on ? SwitchLook::On : SwitchLook::Off);
        DrawChannelIntensityText(column);
        RedrawChannelName(column);
    }

    ShowChannelSliders(true);
    DrawStatusBar();
}

void CNB800ControlPanelDlg::DrawOnOffSwitch(uint16_t hitId, SwitchLook look) {
    const int column = hitId / kPartsPerColumn;
    if (hitId % kPartsPerColumn != kOnOffSwitch || column >= kColumnCount) {
        return;
    }
    const ChannelRecord& channel = Channel(ChannelAt(column));
    const SwitchPictures& pictures = channel.triggerFlag != 0 ? kTriggeredPlate : kRocker;
    DrawPictureAt(*this, look == SwitchLook::On ? pictures.on : pictures.off,
                  kMainPageHits[hitId].picture);
}

void CNB800ControlPanelDlg::RedrawChannelName(int column) {
    const ChannelRecord& channel = Channel(ChannelAt(column));
    // An absent channel's field keeps whatever was drawn last: the empty field after a repaint.
    if ((channel.status & ChannelStatus::Available) == 0) {
        return;
    }
    const HitElement& field = kMainPageHits[HitId(column, kNameField)];
    DrawPictureAt(*this, field.normalPicture, field.picture);
    DrawSkinText(static_cast<uint16_t>(ColumnLeft(column) + kNameTextDx), kNameTextY,
                 ChannelNameText(channel), kValueColour, m_font24);
}

void CNB800ControlPanelDlg::RedrawChannelIntensity(int column) {
    const HitElement& field = kMainPageHits[HitId(column, kIntensityField)];
    DrawPictureAt(*this, field.normalPicture, field.picture);
    DrawChannelIntensityText(column);
}

// An unavailable channel shows no readout.
void CNB800ControlPanelDlg::DrawChannelIntensityText(int column) {
    const ChannelRecord& channel = Channel(ChannelAt(column));
    if ((channel.status & ChannelStatus::Available) != 0) {
        DrawSkinText(static_cast<uint16_t>(ColumnLeft(column) + kIntensityTextDx), kIntensityTextY,
                     IntensityText(channel.intensity), kValueColour, m_font24);
    }
}

// ---- Actions ---------------------------------------------------------------------------------
// All device calls go to the unit in slot 0, only while it answers DeviceActive, with the
// channels in the unit's order (never display order).

void CNB800ControlPanelDlg::HandleMainPageRelease() {
    const uint16_t hitId = m_pressedHit;
    if (hitId < kColumnCount * kPartsPerColumn) {
        const int column = hitId / kPartsPerColumn;
        const ChannelRecord& channel = Channel(ChannelAt(column));
        switch (hitId % kPartsPerColumn) {
            case kNameField:
                EditChannelName(column);
                break;
            case kIntensityField:
                EnterChannelIntensity(column);
                break;
            case kUpArrow:
                StepChannelIntensity(
                    column, IntensityAfterUpArrow(channel.intensity, channel.minIntensity));
                break;
            case kDownArrow:
                StepChannelIntensity(
                    column, IntensityAfterDownArrow(channel.intensity, channel.minIntensity));
                break;
            case kOnOffSwitch:
                SwitchChannel(column);
                break;
            default:
                break;
        }
    } else if (hitId == kExit) {
        RequestClose();
    } else {
        for (const PageButton& button : kPageButtons) {
            if (button.hitId != hitId) {
                continue;
            }
            if (button.readsTriggerData) {
                LoadTriggerAndGroupingData();
            }
            OpenPage(button.page);
        }
    }
    m_pressedHit = kNoHit;
}

void CNB800ControlPanelDlg::ApplySliderIntensity(int column) {
    const CMainSliderCtrl* slider = ChannelSlider(column);
    if (slider == nullptr) {
        return;
    }
    const auto intensity = static_cast<uint16_t>(kHighestIntensity - slider->value());
    const size_t channel = ChannelAt(column);
    ChannelRecord& shown = m_channelsShown[0][channel];
    if (intensity == shown.intensity) {
        return;
    }
    shown.intensity = intensity;
    m_channels[0][channel].intensity = intensity;
    SendIntensities();
    IntensityChanged(1, column);
}

int CNB800ControlPanelDlg::RunEntryDialog(QDialog& dialog) {
    return m_entryDialogRunner ? m_entryDialogRunner(dialog) : dialog.exec();
}

void CNB800ControlPanelDlg::EditChannelName(int column) {
    ChannelRecord& channel = Channel(ChannelAt(column));
    CTextEntry entry(this);
    entry.m_name = ChannelNameText(channel);
    entry.m_wavelength = channel.wavelength;
    entry.m_rangeLow = channel.rangeMin;
    entry.m_rangeHigh = channel.rangeMax;
    entry.m_firmwareVersion = m_softwareVersion[0][0];
    // After Cancel the dialog still holds the old name, which is then stored again.
    RunEntryDialog(entry);
    SetChannelName(channel, entry.m_name);
    RedrawChannelName(column);
    m_settings.WriteName(channel.wavelength, ChannelNameText(channel));
}

void CNB800ControlPanelDlg::EnterChannelIntensity(int column) {
    ChannelRecord& channel = Channel(ChannelAt(column));
    NumberEntry entry(*m_environment.messages, this);
    entry.m_decimalMode = 1;
    entry.m_decimalValue = static_cast<float>(channel.intensity) / 10.0f;
    RunEntryDialog(entry);
    const std::optional<uint16_t> intensity =
        IntensityAfterEntry(entry.m_decimalValue, entry.ValueStored(), channel.intensity);
    if (!intensity) {
        return;
    }
    // Without a new value the current intensity is sent and stored again.
    channel.intensity = *intensity;
    SendIntensities();
    IntensityChanged(0, column);
}

void CNB800ControlPanelDlg::StepChannelIntensity(int column, uint16_t intensity) {
    Channel(ChannelAt(column)).intensity = intensity;
    IntensityChanged(0, column);
    SendIntensities();
}

void CNB800ControlPanelDlg::SwitchChannel(int column) {
    const uint8_t channelIndex = ChannelAt(column);
    ChannelRecord& channel = Channel(channelIndex);
    const uint16_t hitId = HitId(column, kOnOffSwitch);
    const bool on = (channel.status & ChannelStatus::LedOn) != 0;
    const SwitchLook current = on ? SwitchLook::On : SwitchLook::Off;

    // Under trigger control (flag 1) or absent: take back the pressed look, send nothing.
    if (channel.triggerFlag == 1 || (channel.status & ChannelStatus::Available) == 0) {
        DrawOnOffSwitch(hitId, current);
        return;
    }
    if ((channel.status & ChannelStatus::AnyAlarm) != 0) {
        ShowPopup(0);
        // Until the next status read the channel counts as neither available nor alarmed.
        channel.status &= ChannelStatus::LedOn;
        return;
    }
    if ((m_unitStatus[0] & UnitStatus::LightGuide) == 0) {
        ShowPopup(1);
        return;
    }
    // The switch keeps its pressed look until the status poll reads the new state.
    const int32_t unit = m_unitIndex[0];
    if (m_library.DeviceActive(unit) == 0) {
        return;
    }
    std::array<uint8_t, kColumnCount> flags{};
    flags.fill(on ? 1 : 0);
    flags[channelIndex] = on ? 0 : 1;
    auto* const turn = on ? m_library.TurnOFFLEDs : m_library.TurnONLEDs;
    turn(unit, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
}

void CNB800ControlPanelDlg::OpenPage(uint16_t page) {
    m_page = page;
    ShowChannelSliders(false);
    RedrawPage();
}

void CNB800ControlPanelDlg::SendIntensities() {
    const int32_t unit = m_unitIndex[0];
    if (m_library.DeviceActive(unit) == 0) {
        return;
    }
    const ChannelSet& channels = m_channels[0];
    m_library.SetIntensityLevel(unit, channels[0].intensity, channels[1].intensity,
                                channels[2].intensity, channels[3].intensity, channels[4].intensity,
                                channels[5].intensity);
}
