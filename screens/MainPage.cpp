/*
 * Draws the six-column main page and turns releases, keys and slider moves on it into unit
 * commands. One constant hit table serves drawing, description and actions, so a picture and its
 * touch area share their coordinates. Columns are display positions; the panel state translates
 * each to its channel before a record is read or a command is sent. Intensities and names go out
 * through m_context.leds and are redrawn at once, whereas a switched LED waits for
 * ApplyUnitChanges to bring its new status. Drawing ends by showing the slider windows, and Leave
 * hides them again.
 */
#include "screens/MainPage.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

#include "model/ChannelName.h"
#include "screens/BottomBar.h"
#include "screens/IntensitySteps.h"
#include "screens/NumberEntry.h"
#include "screens/PageDescription.h"
#include "screens/StatusBar.h"
#include "screens/TextEntry.h"
#include "ui/CMainSliderCtrl.h"

namespace {

// ---- Layout and ids --------------------------------------------------------------------------
// Column k has its left edge at x0 = 3 + 156k and shows channel m_displayOrder[k]. Its hit ids
// are 6k + part; part 4 has no element. Ids 36 and 37 have none either; 38 to 42 are the bar.

constexpr uint16_t kPartsPerColumn = 6;
// One more than the highest id, 42, so a hit id indexes the table directly. The unused ids stay in
// it as empty elements.
constexpr size_t kMainPageHitCount = 43;

enum ColumnPart : uint16_t {
    kNameField = 0,
    kIntensityField = 1,
    kUpArrow = 2,
    kDownArrow = 3,
    kOnOffSwitch = 5,
};

// The values count up from 38 in the order of kBar. BuildMainPageHits and DescribeElements compute
// a button's id as kExit plus its index in kBar, so both lists have to be reordered together.
enum BarButton : uint16_t { kExit = 38, kGrouping, kTtlTrigger, kMaintenance, kAlarms };

constexpr int ColumnLeft(int column) {
    return kColumnLeft + kColumnPitch * column;
}
// The reverse of the division and remainder used on incoming ids: column 3's up arrow is 6 * 3 + 2
// = 20, and 20 / 6 and 20 % 6 give 3 and 2 back.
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
    SkinPicture picture;
    int dx;
    uint16_t y;
    uint16_t width;
    uint16_t height;
};
constexpr std::array<ColumnPicture, 2> kScaleCaptions{{
    {.picture = SkinPicture::Scale100, .dx = 92, .y = 85, .width = 64, .height = 20},
    {.picture = SkinPicture::Scale0, .dx = 92, .y = 263, .width = 64, .height = 20},
}};

// The on/off switch: the rocker, or the TRIGGERED plate while the channel's triggerFlag is set.
struct SwitchPictures {
    SkinPicture on;
    SkinPicture off;
};
constexpr SwitchPictures kRocker{.on = SkinPicture::SwitchOn, .off = SkinPicture::SwitchOff};
constexpr SwitchPictures kTriggeredPlate{.on = SkinPicture::TriggeredDark,
                                         .off = SkinPicture::TriggeredLit};

// The bottom bar, ids 38 to 42, left to right. EXIT, TTL/Trigger and MAINTENANCE write their
// label again over their pressed picture; GROUPING and ALARMS do not.
struct BarPlace {
    bottombar::BarButton button;
    bottombar::PressedLabel pressedLabel;
};
constexpr std::array<BarPlace, 5> kBar{{
    {bottombar::kExit, bottombar::PressedLabel::Drawn},
    {bottombar::kGroupingBesideExit, bottombar::PressedLabel::Hidden},
    {bottombar::kTtlTrigger, bottombar::PressedLabel::Drawn},
    {bottombar::kMaintenance, bottombar::PressedLabel::Drawn},
    {bottombar::kAlarms, bottombar::PressedLabel::Hidden},
}};

// The page each of GROUPING, TTL/Trigger, MAINTENANCE and ALARMS opens; the trigger page
// shows the unit's trigger and grouping data, read afresh.
struct PageButton {
    uint16_t hitId;
    PageId page;
    bool readsTriggerData;
};
// EXIT has no entry because HandleMainPageRelease deals with it before it searches this table.
constexpr std::array<PageButton, 4> kPageButtons{{
    {kGrouping, PageId::Grouping(0), false},
    {kTtlTrigger, PageId::Trigger(0), true},
    {kMaintenance, PageId::Maintenance(), false},
    {kAlarms, PageId::Alarms(), false},
}};

// ---- Hit table -------------------------------------------------------------------------------

// One column's elements with x relative to the column's left edge, by part.
// The on/off switch draws its own look: on button-down the state opposite to the channel's.
constexpr HitElement kColumnElements[kPartsPerColumn] = {
    {.hit = {.left = 0, .top = 25, .right = 156, .bottom = 85},
     .pressedPicture = SkinPicture::NameWindow,
     .normalPicture = SkinPicture::NameWindow,
     .picture = {.x = 0, .y = 25, .width = 156, .height = 60}},
    {.hit = {.left = 0, .top = 85, .right = 92, .bottom = 143},
     .pressedPicture = SkinPicture::IntensityWindow,
     .normalPicture = SkinPicture::IntensityWindow,
     .picture = {.x = 0, .y = 85, .width = 92, .height = 58}},
    {.hit = {.left = 0, .top = 143, .right = 92, .bottom = 213},
     .pressedPicture = SkinPicture::UpArrowPressed,
     .normalPicture = SkinPicture::UpArrow,
     .picture = {.x = 0, .y = 143, .width = 92, .height = 70}},
    {.hit = {.left = 0, .top = 213, .right = 92, .bottom = 283},
     .pressedPicture = SkinPicture::DownArrowPressed,
     .normalPicture = SkinPicture::DownArrow,
     .picture = {.x = 0, .y = 213, .width = 92, .height = 70}},
    {},
    {.hit = {.left = 0, .top = 283, .right = 156, .bottom = 343},
     .pressedPicture = SkinPicture::SwitchOn,
     .normalPicture = SkinPicture::SwitchOff,
     .picture = {.x = 0, .y = 283, .width = 156, .height = 60},
     .restoredOnRelease = false,
     .ownLook = true},
};

// Copies the column template six times, shifted to each column's left edge, and then adds the bar.
// The up arrow of column 1 lands at id 8 with its left edge moved from 0 to 159 and its right edge
// from 92 to 251.
constexpr std::array<HitElement, kMainPageHitCount> BuildMainPageHits() {
    std::array<HitElement, kMainPageHitCount> hits{};
    for (int column = 0; column < kColumnCount; ++column) {
        const int x0 = ColumnLeft(column);
        for (int part = 0; part < kPartsPerColumn; ++part) {
            HitElement element = kColumnElements[part];
            // The unused part has left and right both 0. Without this test only its edges would be
            // shifted, and it would no longer equal an empty element.
            if (element.hit.right > element.hit.left) {
                element.hit.left += x0;
                element.hit.right += x0;
                element.picture.x = static_cast<uint16_t>(element.picture.x + x0);
            }
            hits[static_cast<size_t>(kPartsPerColumn * column + part)] = element;
        }
    }
    for (size_t button = 0; button < kBar.size(); ++button) {
        hits[kExit + button] = bottombar::Element(kBar[button].button, kBar[button].pressedLabel);
    }
    return hits;
}

constexpr std::array<HitElement, kMainPageHitCount> kMainPageHits = BuildMainPageHits();

// Turns tenths into a percentage with one decimal: 473 gives "47.3%". The readout and the
// description for screen readers both use it, so they show the same text.
QString IntensityText(uint16_t intensity) {
    const float percent = static_cast<float>(intensity) / 10.0f;
    return QString::asprintf("%.01f%%", static_cast<double>(percent));
}

}  // namespace

MainPage::MainPage(PageContext& context) : PanelPage(context) {}

HitTable MainPage::MainPageHitTable() {
    return kMainPageHits;
}

// Takes a display position, not a channel number: if the display order starts with channel 3,
// column 0 yields the record of channel 3. The result is a reference into the panel state, so
// writing through it changes the state itself.
ChannelRecord& MainPage::ChannelOfColumn(int column) {
    return State().Channel(State().ChannelAt(column));
}

void MainPage::DrawOwnLook(uint16_t hit, ElementLook look) {
    // Only the on/off switch draws its own look, and only when pressed: the state it is about
    // to take, the opposite of the channel's.
    if (look == ElementLook::Pressed) {
        const bool on = (ChannelOfColumn(hit / kPartsPerColumn).status & ChannelStatus::LedOn) != 0;
        DrawOnOffSwitch(hit, on ? SwitchLook::Off : SwitchLook::On);
    }
}

// The window pictures of the name and the intensity carry no text, so the text has to be written
// again after they are restored. Bar ids, from 36 on, are left alone, since dividing them would
// give a column that does not exist.
void MainPage::AfterRestore(uint16_t hit) {
    if (hit >= kColumnCount * kPartsPerColumn) {
        return;
    }
    const int column = hit / kPartsPerColumn;
    if (hit % kPartsPerColumn == kNameField) {
        RedrawChannelName(column);
    } else if (hit % kPartsPerColumn == kIntensityField) {
        // The slider stays where it is, as only the field was restored. This path also stores the
        // intensity in the settings again.
        IntensityChanged(KeepSlider::Yes, column);
    }
}

void MainPage::ApplyUnitChanges(const UnitChanges& changes) {
    for (int channel = 0; channel < kColumnCount; ++channel) {
        const ChannelChanges& change = changes.channels[static_cast<size_t>(channel)];
        // Changes arrive by channel but are drawn by column, so this is the reverse of the
        // ChannelAt lookup used elsewhere on the page.
        const int column = State().ColumnOf(channel);
        if (change.status) {
            MarkStatusShown(State(), channel);
            const bool on = (State().Channel(channel).status & ChannelStatus::LedOn) != 0;
            DrawOnOffSwitch(HitId(column, kOnOffSwitch), on ? SwitchLook::On : SwitchLook::Off);
        }
        if (change.intensity) {
            MarkIntensityShown(State(), channel);
            // Moves the slider to the intensity the record now holds and also stores that
            // intensity, so a change reported by the unit reaches the settings as well as the
            // screen.
            IntensityChanged(KeepSlider::No, column);
        }
        if (change.name) {
            MarkNameShown(State(), channel);
            RedrawChannelName(column);
        }
    }
    PanelPage::ApplyUnitChanges(changes);
}

// ShowIntensity plus storing. Paths that send an intensity through LedActions::SetIntensity call
// ShowIntensity alone, because that call has already stored it.
void MainPage::IntensityChanged(KeepSlider keep, int column) {
    ShowIntensity(keep, column);
    m_context.leds.StoreIntensity(State().ChannelAt(column));
}

void MainPage::ShowIntensity(KeepSlider keep, int column) {
    // An intensity of 250 (25 %) puts the slider at position 750. Yes is for callers whose slider
    // already stands in the right place, such as a drag by the user.
    if (keep == KeepSlider::No) {
        // The sliders run upside down: position 0 is the top, 100 %.
        m_context.sliders.SetPosition(column,
                                      kHighestIntensity - ChannelOfColumn(column).intensity);
    }
    RedrawChannelIntensity(column);
}

// ---- Drawing ---------------------------------------------------------------------------------

void MainPage::DrawMainPage() {
    Canvas& canvas = Paint();
    // Only pictures that do not depend on a channel's state go into the layer. Switches, readouts,
    // names and slider positions vary with the state and are drawn after it.
    canvas.DrawLayer(PageId::Main(), [&] {
        canvas.DrawPageBackground();
        for (const BarPlace& place : kBar) {
            bottombar::Draw(canvas, place.button);
        }
        for (int column = 0; column < kColumnCount; ++column) {
            const int x0 = ColumnLeft(column);
            // The on/off switch is left out because its picture depends on the trigger flag and
            // the LED state.
            for (const ColumnPart part : {kNameField, kIntensityField, kUpArrow, kDownArrow}) {
                const HitElement& element = kMainPageHits[HitId(column, part)];
                canvas.DrawPictureAt(element.normalPicture, element.picture);
            }
            for (const ColumnPicture& caption : kScaleCaptions) {
                canvas.DrawSkinBitmap(caption.picture, static_cast<uint16_t>(x0 + caption.dx),
                                      caption.y, caption.width, caption.height);
            }
        }
    });

    for (int column = 0; column < kColumnCount; ++column) {
        const ChannelRecord& channel = ChannelOfColumn(column);
        // The poll moves a slider only when an intensity changes; a channel that starts at 0
        // (what the change detector assumes) would otherwise show its slider at the top.
        m_context.sliders.SetPosition(
            column, kHighestIntensity - std::min(channel.intensity, kHighestIntensity));
        const bool on = (channel.status & ChannelStatus::LedOn) != 0;
        DrawOnOffSwitch(HitId(column, kOnOffSwitch), on ? SwitchLook::On : SwitchLook::Off);
        // The layer has already drawn the empty field, so the text alone is enough here; a later
        // change has to go through RedrawChannelIntensity, which repaints the field first.
        DrawChannelIntensityText(column);
        RedrawChannelName(column);
    }

    // Shown only after the loop has set every position, so the sliders do not appear at old
    // positions and then jump.
    m_context.sliders.Show(true);
    DrawStatusBar(canvas, State());
}

void MainPage::DrawOnOffSwitch(uint16_t hitId, SwitchLook look) {
    const int column = hitId / kPartsPerColumn;
    // The id indexes the hit table below, and its column selects a record, so anything but a
    // switch id inside the six columns is ignored.
    if (hitId % kPartsPerColumn != kOnOffSwitch || column >= kColumnCount) {
        return;
    }
    const ChannelRecord& channel = ChannelOfColumn(column);
    // Any nonzero flag selects the plate, while LedActions refuses manual switching only for flag
    // 1. The plate alone therefore does not tell whether a press will be refused.
    const SwitchPictures& pictures = channel.triggerFlag != 0 ? kTriggeredPlate : kRocker;
    Paint().DrawPictureAt(look == SwitchLook::On ? pictures.on : pictures.off,
                          kMainPageHits[hitId].picture);
}

void MainPage::RedrawChannelName(int column) {
    const ChannelRecord& channel = ChannelOfColumn(column);
    // An absent channel's field keeps whatever was drawn last: the empty field after a repaint.
    if ((channel.status & ChannelStatus::Available) == 0) {
        return;
    }
    const HitElement& field = kMainPageHits[HitId(column, kNameField)];
    // The empty field goes down first to wipe the old text; otherwise the end of a longer old name
    // would stay visible beside a shorter new one.
    Paint().DrawPictureAt(field.normalPicture, field.picture);
    Paint().DrawSkinText(static_cast<uint16_t>(ColumnLeft(column) + kNameTextDx), kNameTextY,
                         ChannelNameText(channel), kValueColour, Paint().Font24());
}

// Repaints the field even for an unavailable channel, whose readout thus goes blank.
// RedrawChannelName differs: it leaves the field of such a channel untouched.
void MainPage::RedrawChannelIntensity(int column) {
    const HitElement& field = kMainPageHits[HitId(column, kIntensityField)];
    Paint().DrawPictureAt(field.normalPicture, field.picture);
    DrawChannelIntensityText(column);
}

// An unavailable channel shows no readout.
void MainPage::DrawChannelIntensityText(int column) {
    const ChannelRecord& channel = ChannelOfColumn(column);
    if ((channel.status & ChannelStatus::Available) != 0) {
        Paint().DrawSkinText(static_cast<uint16_t>(ColumnLeft(column) + kIntensityTextDx),
                             kIntensityTextY, IntensityText(channel.intensity), kValueColour,
                             Paint().Font24());
    }
}

// ---- Description -----------------------------------------------------------------------------
// Column by column as Tab goes (name, readout, arrows), with the slider beside the arrows before
// the switch below them; then the bottom bar.

std::vector<ElementDescription> MainPage::DescribeElements() const {
    std::vector<ElementDescription> elements;
    for (int column = 0; column < kColumnCount; ++column) {
        const ChannelRecord& channel = State().Channel(State().ChannelAt(column));
        // Decides for the whole column whether its elements are enabled and whether name and
        // readout get a value; a column without an LED still lists its elements, but disabled and
        // without values.
        const bool shown = description::ColumnHasLed(State(), column);
        const auto name = [&](const char* job) {
            return description::ColumnElementName(State(), column, QString::fromLatin1(job));
        };
        const auto element = [&](ElementKind kind, const char* job, ColumnPart part) {
            ElementDescription described =
                description::Pressed(kind, name(job), kMainPageHits, HitId(column, part));
            described.enabled = shown;
            return described;
        };
        ElementDescription nameField = element(ElementKind::Text, "name", kNameField);
        ElementDescription readout = element(ElementKind::Text, "intensity", kIntensityField);
        if (shown) {
            nameField.value = ChannelNameText(channel);
            readout.value = IntensityText(channel.intensity);
        }
        // The slider is a window of its own and has no hit id, so its place comes from the window
        // and it is identified by its column. Without a window the rectangle is empty.
        const CMainSliderCtrl* sliderWindow = m_context.sliders.Slider(column);
        const ElementDescription slider{
            .kind = ElementKind::Slider,
            .name = name("intensity slider"),
            .rect = sliderWindow != nullptr ? sliderWindow->geometry() : QRect(),
            .enabled = shown,
            .sliderColumn = column};
        ElementDescription onOff = element(ElementKind::Switch, "LED", kOnOffSwitch);
        // Follows the status bit, not the picture: while a press waits for the next status read,
        // the switch is still described by the old state.
        onOff.checked = (channel.status & ChannelStatus::LedOn) != 0;
        if (channel.triggerFlag != 0) {
            onOff.description = QStringLiteral("TRIGGERED");
        }
        elements.insert(
            elements.end(),
            {nameField, readout, element(ElementKind::Button, "intensity up", kUpArrow),
             element(ElementKind::Button, "intensity down", kDownArrow), slider, onOff});
    }
    for (size_t button = 0; button < kBar.size(); ++button) {
        elements.push_back(
            bottombar::Describe(kBar[button].button, static_cast<uint16_t>(kExit + button)));
    }
    return elements;
}

// ---- Actions ---------------------------------------------------------------------------------
// All device calls go to the unit in slot 0, only while it answers DeviceActive, with the
// channels in the unit's order (never display order).

void MainPage::HandleMainPageRelease(uint16_t hitId) {
    // Ids below 36 belong to a column; the quotient is the column and the remainder the part. The
    // record is read at release time, so the arrows step from the intensity the channel has now,
    // not from the one it had when the button went down.
    if (hitId < kColumnCount * kPartsPerColumn) {
        const int column = hitId / kPartsPerColumn;
        const ChannelRecord& channel = ChannelOfColumn(column);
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
        m_context.services.RequestClose();
    } else {
        for (const PageButton& button : kPageButtons) {
            if (button.hitId != hitId) {
                continue;
            }
            if (button.readsTriggerData) {
                // Has to come before OpenPage, so that the trigger page opens on the data just
                // read.
                m_context.unit.LoadTriggerAndGroupingData();
            }
            OpenPage(button.page);
        }
    }
    // Reached after each branch above, so no hit stays recorded as pressed, whatever the release
    // did.
    State().m_pressedHit = kNoHit;
}

// Returns true when the key was used and false when it was not. Arrow, page, Home and End keys act
// on the column whichever of its parts has the focus; bar buttons take none of these keys.
bool MainPage::OnKey(int key, uint16_t focused) {
    if (focused >= kColumnCount * kPartsPerColumn) {
        return false;
    }
    const int column = focused / kPartsPerColumn;
    const ChannelRecord& channel = ChannelOfColumn(column);
    switch (key) {
        case Qt::Key_Up:
            // Goes through the release handler, so a key press and a touch on the arrow follow the
            // same rule.
            HandleMainPageRelease(HitId(column, kUpArrow));
            return true;
        case Qt::Key_Down:
            HandleMainPageRelease(HitId(column, kDownArrow));
            return true;
        case Qt::Key_PageUp:
            StepChannelIntensity(column,
                                 IntensityAfterPageUp(channel.intensity, channel.minIntensity));
            return true;
        case Qt::Key_PageDown:
            StepChannelIntensity(column,
                                 IntensityAfterPageDown(channel.intensity, channel.minIntensity));
            return true;
        case Qt::Key_Home:
            StepChannelIntensity(column, kHighestIntensity);
            return true;
        case Qt::Key_End:
            // End stops at the channel's lowest intensity and does not switch to 0; one more Down
            // goes from there to 0.
            StepChannelIntensity(column, channel.minIntensity);
            return true;
        default:
            break;
    }
    // A digit works only on the readout itself. It opens the dialog with that digit already
    // entered, so typing 75 on the readout does not lose the 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && focused == HitId(column, kIntensityField)) {
        EnterChannelIntensity(column, QString::number(key - Qt::Key_0));
        return true;
    }
    return false;
}

// The sliders are windows, not part of the painted page, so drawing another page would not remove
// them.
void MainPage::Leave() {
    m_context.sliders.Show(false);
}

void MainPage::CreateSliders() {
    // The callback keeps a pointer to this page, so the page has to exist for as long as the
    // sliders can call it. It passes a column, which ApplySliderIntensity translates to a channel.
    m_context.sliders.CreateChannelSliders([this](int column) { ApplySliderIntensity(column); });
}

void MainPage::ApplySliderIntensity(int column) {
    const CMainSliderCtrl* slider = m_context.sliders.Slider(column);
    if (slider == nullptr) {
        return;
    }
    // Undoes the upside-down scale: position 750 gives 250, which is 25 %.
    const auto intensity = static_cast<uint16_t>(kHighestIntensity - slider->value());
    const size_t channel = State().ChannelAt(column);
    ChannelRecord& shown = State().m_channelsShown[0][channel];
    // Compares with the value last shown, so a callback that brings no new intensity ends here
    // without a command to the unit or a write to the settings.
    if (intensity == shown.intensity) {
        return;
    }
    // Updated before sending, so that a second callback at the same position already finds its
    // value here and stops.
    shown.intensity = intensity;
    m_context.leds.SetIntensity(static_cast<int>(channel), intensity);
    // The user has just put the slider there, so only the readout is redrawn.
    ShowIntensity(KeepSlider::Yes, column);
}

void MainPage::EditChannelName(int column) {
    ChannelRecord& channel = ChannelOfColumn(column);
    CTextEntry entry(m_context.services.DialogOwner());
    // The dialog works on its own copy of the name; the record changes only in Rename, after the
    // dialog has closed.
    entry.m_name = ChannelNameText(channel);
    entry.m_wavelength = channel.wavelength;
    entry.m_rangeLow = channel.rangeMin;
    entry.m_rangeHigh = channel.rangeMax;
    entry.m_firmwareVersion = State().m_softwareVersion[0][0];
    entry.NameField(QStringLiteral("Name of ") + description::ColumnLabel(State(), column));
    // After Cancel the dialog still holds the old name, which is then stored again.
    m_context.services.RunEntryDialog(entry);
    m_context.leds.Rename(State().ChannelAt(column), entry.m_name);
    // Draws from the record rather than from the dialog's text, so the field shows the name as
    // shortened by Rename.
    RedrawChannelName(column);
}

void MainPage::EnterChannelIntensity(int column, const QString& typed) {
    const ChannelRecord& channel = ChannelOfColumn(column);
    NumberEntry entry(m_context.services.Messages(), m_context.services.DialogOwner());
    entry.m_decimalMode = 1;
    // The dialog works in percent and the record in tenths: 473 is shown as 47.3.
    entry.m_decimalValue = static_cast<float>(channel.intensity) / 10.0f;
    entry.NameField(QStringLiteral("Intensity of %1, 0 or 5.0 to 100.0")
                        .arg(description::ColumnLabel(State(), column)));
    if (!typed.isEmpty()) {
        entry.StartWith(typed);
    }
    m_context.services.RunEntryDialog(entry);
    const std::optional<uint16_t> intensity =
        IntensityAfterEntry(entry.m_decimalValue, entry.ValueStored(), channel.intensity);
    // An entry such as 3.0 lies between 0 and the lowest accepted 5.0. It is dropped here: nothing
    // is sent or stored, and readout and slider stay as they were.
    if (!intensity) {
        return;
    }
    // Without a new value the current intensity is sent and stored again.
    StepChannelIntensity(column, *intensity);
}

// The command comes first because ShowIntensity takes no value and reads the record. Readout and
// slider thus show what the record holds after the call, not the argument.
void MainPage::StepChannelIntensity(int column, uint16_t intensity) {
    m_context.leds.SetIntensity(State().ChannelAt(column), intensity);
    ShowIntensity(KeepSlider::No, column);
}

void MainPage::SwitchChannel(int column) {
    const uint8_t channelIndex = State().ChannelAt(column);
    ChannelRecord& channel = State().Channel(channelIndex);
    // The LED state as last read from the unit, which decides the direction: a lit LED is turned
    // off and a dark one on.
    const bool on = (channel.status & ChannelStatus::LedOn) != 0;
    switch (m_context.leds.RefusalToSwitch(channelIndex)) {
        case SwitchRefusal::None: {
            // The switch keeps its pressed look until the status poll reads the new state.
            ChannelFlags flags{};
            flags[channelIndex] = true;
            // One of the two lists flags the channel and the other is empty, so Switch sends a
            // single command.
            m_context.leds.Switch(on ? ChannelFlags{} : flags, on ? flags : ChannelFlags{});
            break;
        }
        case SwitchRefusal::UnderTriggerControl:
        case SwitchRefusal::NotAvailable:
            // Take back the pressed look; nothing is sent.
            DrawOnOffSwitch(HitId(column, kOnOffSwitch), on ? SwitchLook::On : SwitchLook::Off);
            break;
        case SwitchRefusal::AlarmActive:
            // The line after the popup clears the Available bit, so another press before the next
            // status read is refused as NotAvailable and does not bring up the popup again.
            m_context.services.ShowPopup(PopupKind::AlarmActive);
            // Until the next status read the channel counts as neither available nor alarmed.
            channel.status &= ChannelStatus::LedOn;
            break;
        case SwitchRefusal::LightGuideNotInserted:
            // The status is left as it is, unlike in the alarm case, so each further press without
            // the light guide shows the popup again.
            m_context.services.ShowPopup(PopupKind::LightGuideNotInserted);
            break;
    }
}
