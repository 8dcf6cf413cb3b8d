// The main page and status bar drawn from a fixed panel state, checked pixel by pixel against
// the skin pictures and texts rendered the way the surface renders them.
#include <gtest/gtest.h>

#include <ostream>

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "model/ChannelName.h"
#include "screens/StatusBar.h"
#include "tests/app/MainPageHarness.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/SkinPainting.h"
#include "ui/SkinPictures.h"

namespace {

using mainpage::MainPageHarness;

// The colour of an Expected also selects its font in Render: this one means the 24 font,
// kLabelColour the 20 font, and other colours the 16 font.
const QColor kValueColour(132, 255, 132);
const QColor kLabelColour(189, 198, 198);
const QColor kCaptionColour(132, 132, 132);

// Columns are 156 pixels wide and start at x 3, so column 0 covers 3 to 158 and column 5 starts at
// 783 and ends just before 939.
int ColumnLeft(int column) {
    return 3 + 156 * column;
}

// What a rectangle of the page must show: the top-left part of a picture, optionally with
// one line of text over it (position relative to the rectangle).
struct Expected {
    // The defaults let a test leave out trailing members: with no text, Render draws the picture
    // alone, and with no source it takes the picture from its top-left corner.
    uint16_t picture = 0;
    QRect rect{};
    QString text{};
    QPoint textAt{};
    QColor colour{};
    QPoint source{};  // of the picture's part; the background is shown where it lies
};

// Tests adjust the panel state first and draw afterwards, then compare the surface through Shows.
// googletest builds a new fixture for each test, so state changes don't carry over.
class MainPageDrawing : public testing::Test {
protected:
    // The page member is already constructed when this body runs, so panel() can be used here.
    // Only state is set; drawing is left to the tests.
    MainPageDrawing() {
        // Six present channels, named, at known intensities, all off; light guide in.
        for (int channel = 0; channel < kColumnCount; ++channel) {
            ChannelRecord& record = panel().State().Channel(channel);
            // 0x60 makes a channel count as present with its LED off. Later tests rely on the
            // difference: 0x61 is the same channel switched on, while 0x40 alone leaves the fields
            // blank.
            record.status = 0x60;
            record.triggerFlag = 0;
            // Intensity is held in tenths of a percent: channel 0 gets 100, shown as "10.0%", and
            // channel 5 gets 600, shown as "60.0%".
            record.intensity = static_cast<uint16_t>(100 * (channel + 1));
            SetChannelName(record, QStringLiteral("LED %1").arg(channel));
        }
        panel().State().m_unitStatus[0] = UnitStatus::LightGuide;
    }

    CNB800ControlPanelDlg& panel() { return *page.panel; }
    const QImage& surface() { return panel().Drawing().WindowSurface().Image(); }
    const QFont& font(int cell) {
        switch (cell) {
            case 16:
                return panel().Drawing().Font16();
            case 20:
                return panel().Drawing().Font20();
            default:
                return panel().Drawing().Font24();
        }
    }

    // Builds the expected pixels off screen, in an image the size of the rectangle whose origin
    // stands for the rectangle's top-left corner. Text running past the rectangle is cut off, just
    // as it is in the copy Shows takes from the surface.
    QImage Render(const Expected& expected) {
        // A new QImage has undefined pixels, so the picture's part must cover the whole rectangle
        // or the comparison would read leftovers.
        QImage image(expected.rect.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        CopyOpaque(painter, QPoint(0, 0), SkinPictures::Get(SkinPicture{expected.picture}, 1.0),
                   QRect(expected.source, expected.rect.size()));
        if (!expected.text.isEmpty()) {
            // The comparison is exact, so text has to be rendered with the same hint, font and
            // position as on the surface; a differently smoothed glyph edge would already fail.
            painter.setRenderHint(QPainter::TextAntialiasing);
            const int cell = expected.colour == kValueColour   ? 24
                             : expected.colour == kLabelColour ? 20
                                                               : 16;
            DrawTextTopLeft(painter, expected.textAt.x(), expected.textAt.y(), expected.text,
                            expected.colour, font(cell));
        }
        return image;
    }

    // Compares the page with the expectation; prints what differs.
    testing::AssertionResult Shows(const Expected& expected) {
        const QImage want = Render(expected);
        // QImage equality also depends on the format, so both sides are brought to RGB32 before
        // they are compared.
        const QImage have = surface().copy(expected.rect).convertToFormat(QImage::Format_RGB32);
        if (have == want) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "picture " << expected.picture << " at (" << expected.rect.x() << ", "
               << expected.rect.y() << ") with text \"" << expected.text.toStdString() << '"';
    }

    // The text offset is relative to the field, so the name starts at y 25 + 20 = 45 on the page.
    Expected NameField(int column, const QString& text) {
        return {163, QRect(ColumnLeft(column), 25, 156, 60), text, {20, 20}, kValueColour};
    }
    Expected IntensityField(int column, const QString& text) {
        return {143, QRect(ColumnLeft(column), 85, 92, 58), text, {14, 20}, kValueColour};
    }
    Expected Switch(int column, uint16_t picture) {
        return {picture, QRect(ColumnLeft(column), 283, 156, 60), {}, {}, {}};
    }
    // The parts of a column that look the same whether its channel is present or absent. The two
    // on the left fill y 143 to 282, between the intensity field and the switch; the two on the
    // right are 64 wide beside them, and the stretch between those, y 105 to 262, is not compared.
    std::vector<Expected> FixedColumnParts(int column) {
        const int x0 = ColumnLeft(column);
        return {{168, QRect(x0, 143, 92, 70)},
                {166, QRect(x0, 213, 92, 70)},
                {232, QRect(x0 + 92, 85, 64, 20)},
                {231, QRect(x0 + 92, 263, 64, 20)}};
    }

    MainPageHarness page;
};

TEST_F(MainPageDrawing, EveryPictureAndTextAtItsPlace) {
    panel().State().Channel(2).status |= ChannelStatus::LedOn;
    panel().Pages().Main().DrawMainPage();

    for (int column = 0; column < kColumnCount; ++column) {
        // Expected values are derived from the channel that the column shows, not from the column
        // number, so the checks hold for whatever display order the panel starts with.
        const int channel = panel().State().ChannelAt(column);
        SCOPED_TRACE(testing::Message() << "column " << column);
        EXPECT_TRUE(Shows(NameField(column, QStringLiteral("LED %1").arg(channel))));
        EXPECT_TRUE(Shows(IntensityField(column, QStringLiteral("%1.0%").arg(10 * (channel + 1)))));
        for (const Expected& part : FixedColumnParts(column)) {
            EXPECT_TRUE(Shows(part));
        }
        EXPECT_TRUE(Shows(Switch(column, channel == 2 ? 165 : 164)));
        // isHidden asks only about the slider's own state; isVisible would also need its parent
        // windows to be on screen.
        EXPECT_FALSE(panel().Sliders().Slider(column)->isHidden());
    }

    // The label colour makes Render use the 20 font. The four narrow buttons stand 161 pixels
    // apart, and each label has its own x offset within its button.
    const Expected bottomBar[] = {
        {271, QRect(7, 353, 166, 64), QStringLiteral("EXIT"), {88, 21}, kLabelColour},
        {132, QRect(321, 359, 142, 51), QStringLiteral("GROUPING"), {33, 15}, kLabelColour},
        {132, QRect(482, 359, 142, 51), QStringLiteral("TTL/Trigger"), {28, 15}, kLabelColour},
        {132, QRect(643, 359, 142, 51), QStringLiteral("MAINTENANCE"), {15, 15}, kLabelColour},
        {132, QRect(804, 359, 142, 51), QStringLiteral("ALARMS"), {41, 15}, kLabelColour},
    };
    for (const Expected& button : bottomBar) {
        EXPECT_TRUE(Shows(button));
    }

    // The background shows between the elements.
    const QImage& background = SkinPictures::Get(SkinPicture{131}, 1.0);
    // The points lie right of the last column, which ends at 939; between the switches, which end
    // at 343, and the buttons, which start at 353; and between the first button, which ends at
    // 173, and the second at 321.
    for (const QPoint at : {QPoint(950, 200), QPoint(250, 348), QPoint(200, 400)}) {
        EXPECT_EQ(surface().pixel(at), background.pixel(at)) << at.x() << ", " << at.y();
    }
}

TEST_F(MainPageDrawing, AbsentChannelShowsEmptyFieldsButArrowsCaptionsAndSwitch) {
    ChannelRecord& absent = panel().State().Channel(panel().State().ChannelAt(3));
    // LedOn is set together with ModulePresent to show that neither is enough to fill the name and
    // intensity fields.
    absent.status = ChannelStatus::ModulePresent | ChannelStatus::LedOn;
    panel().Pages().Main().DrawMainPage();

    EXPECT_TRUE(Shows(NameField(3, {})));
    EXPECT_TRUE(Shows(IntensityField(3, {})));
    for (const Expected& part : FixedColumnParts(3)) {
        EXPECT_TRUE(Shows(part));
    }
    // The switch picture follows LedOn even though the channel counts as absent, hence 165 and not
    // 164.
    EXPECT_TRUE(Shows(Switch(3, 165)));
}

TEST_F(MainPageDrawing, ReversedDisplayOrderPutsChannelZeroOnTheRight) {
    // Column 0 now shows channel 5, and column 5 shows channel 0.
    panel().State().m_displayOrder = {5, 4, 3, 2, 1, 0};
    // With the other channels blanked, channel 0's name can only be found in column 5, so a page
    // that ignored the order would fail.
    for (int channel = 1; channel < kColumnCount; ++channel) {
        panel().State().Channel(channel).status = 0;
    }
    panel().State().Channel(0).status = 0x61;
    panel().Pages().Main().DrawMainPage();

    EXPECT_TRUE(Shows(NameField(5, QStringLiteral("LED 0"))));
    EXPECT_TRUE(Shows(IntensityField(5, QStringLiteral("10.0%"))));
    EXPECT_TRUE(Shows(Switch(5, 165)));
    for (int column = 0; column < 5; ++column) {
        EXPECT_TRUE(Shows(NameField(column, {}))) << column;
        EXPECT_TRUE(Shows(Switch(column, 164))) << column;
    }
}

struct SwitchLookCase {
    uint8_t triggerFlag;
    bool on;
    uint16_t picture;
};
// googletest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// SwitchLookCase; it names the failing case readably.
void PrintTo(const SwitchLookCase& c, std::ostream* os) {
    *os << "flag " << int{c.triggerFlag} << (c.on ? " on" : " off");
}

class SwitchLooks : public MainPageDrawing, public testing::WithParamInterface<SwitchLookCase> {};

TEST_P(SwitchLooks, RockerOrTriggeredPlate) {
    ChannelRecord& channel = panel().State().Channel(panel().State().ChannelAt(4));
    channel.triggerFlag = GetParam().triggerFlag;
    // The status is rebuilt whole, so bit 0 alone decides between on and off: 0x61 or 0x60.
    channel.status = static_cast<uint16_t>(0x60 | (GetParam().on ? 1 : 0));
    panel().Pages().Main().DrawMainPage();
    EXPECT_TRUE(Shows(Switch(4, GetParam().picture)));

    // The partial redraw draws the same picture for the same look.
    panel().Drawing().DrawSkinBitmap(SkinPicture{131}, 0, 0, 955, 424);
    // Switch ids are column * 6 + 5, so column 4 has id 29. The background was painted over the
    // page just before, so a redraw that did nothing would fail the check below.
    panel().Pages().Main().DrawOnOffSwitch(4 * 6 + 5,
                                           GetParam().on ? SwitchLook::On : SwitchLook::Off);
    EXPECT_TRUE(Shows(Switch(4, GetParam().picture)));
}

// Flag 0 gives the rocker pictures 164 and 165. Flag 1 gives the plate pictures 129 and 178, and
// flag 2 switched on gives 178 as well.
INSTANTIATE_TEST_SUITE_P(Looks, SwitchLooks,
                         testing::Values(SwitchLookCase{0, false, 164},
                                         SwitchLookCase{0, true, 165},
                                         SwitchLookCase{1, false, 129},
                                         SwitchLookCase{1, true, 178},
                                         SwitchLookCase{2, true, 178}));

TEST_F(MainPageDrawing, SwitchRedrawIgnoresIdsOtherThanSwitches) {
    panel().Pages().Main().DrawMainPage();
    const QImage before = surface().copy();
    // Valid ids are 5, 11, 17, 23, 29 and 35. The list takes neighbours of these, and 41 and 47,
    // which fit the pattern column * 6 + 5 but would mean columns 6 and 7.
    for (const int id : {0, 4, 6, 36, 38, 41, 47, 0xFFFF}) {
        panel().Pages().Main().DrawOnOffSwitch(static_cast<uint16_t>(id), SwitchLook::On);
    }
    EXPECT_EQ(surface(), before);
}

struct ReadoutCase {
    uint16_t intensity;
    const char* text;
};
void PrintTo(const ReadoutCase& c, std::ostream* os) {
    *os << c.intensity;
}

class Readouts : public MainPageDrawing, public testing::WithParamInterface<ReadoutCase> {};

TEST_P(Readouts, PageAndIntensityUpdateShowTheSameText) {
    const int channel = panel().State().ChannelAt(2);
    panel().State().Channel(channel).intensity = GetParam().intensity;
    panel().Pages().Main().DrawMainPage();
    EXPECT_TRUE(Shows(IntensityField(2, QString::fromLatin1(GetParam().text))));

    // The readout drawn by an intensity change matches the page's in place, picture, colour
    // and font.
    panel().Drawing().DrawPageBackground();
    // The second argument is the column. The page was wiped to the background first, so the
    // readout must come from this call and not from the earlier page drawing.
    panel().Pages().Main().IntensityChanged(KeepSlider::Yes, 2);
    EXPECT_TRUE(Shows(IntensityField(2, QString::fromLatin1(GetParam().text))));
}

// The values cover zero, less than one percent, a fraction, full and above full. 1003 is shown as
// "100.3%": the text is not limited to 100%, unlike the slider position.
INSTANTIATE_TEST_SUITE_P(Texts, Readouts,
                         testing::Values(ReadoutCase{0, "0.0%"}, ReadoutCase{5, "0.5%"},
                                         ReadoutCase{333, "33.3%"}, ReadoutCase{1000, "100.0%"},
                                         ReadoutCase{1003, "100.3%"}));

TEST_F(MainPageDrawing, NameRedrawLeavesAnAbsentChannelsFieldAsItWas) {
    panel().Pages().Main().DrawMainPage();
    // 0x40 without 0x20 makes the channel absent, although its name is still in the record.
    panel().State().Channel(panel().State().ChannelAt(1)).status = 0x40;
    panel().Drawing().DrawPageBackground();
    const QImage before = surface().copy();
    // For an absent channel the call must not even paint the empty field picture; the bare
    // background has to stay. The call for column 2 below shows that the same method does draw for
    // a present channel.
    panel().Pages().Main().RedrawChannelName(1);
    EXPECT_EQ(surface(), before);

    panel().Pages().Main().RedrawChannelName(2);
    EXPECT_TRUE(Shows(NameField(2, QStringLiteral("LED %1").arg(panel().State().ChannelAt(2)))));
}

TEST_F(MainPageDrawing, LongNameRunsPastItsField) {
    // Eight characters of the embedded face fit the field; a longer name, as a record filled
    // by other means may hold, is drawn in full.
    ChannelRecord& last = panel().State().Channel(panel().State().ChannelAt(5));
    // Written straight into the record instead of through SetChannelName. The twelve letters and
    // the terminator need 13 bytes in name.
    std::strcpy(last.name, "WWWWWWWWWWWW");
    panel().Pages().Main().DrawMainPage();
    // The last column's field ends at x 939; the name goes on over the background.
    const QImage& background = SkinPictures::Get(SkinPicture{131}, 1.0);
    // Counts pixels that differ from the background in the strip from the field's end to x 954,
    // over the 24 rows from the text's top at y 45. One is enough, so the test does not depend on
    // the exact shape of the letters.
    int changed = 0;
    for (int y = 45; y < 45 + 24; ++y) {
        for (int x = 939; x < 955; ++x) {
            changed += surface().pixel(x, y) != background.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 0);
}

// The slider scale runs the other way from the intensity: value = 1000 - intensity, so 333 gives
// 667, and 1003 is held at 0.
TEST_F(MainPageDrawing, SlidersStandAtTheirChannelsIntensity) {
    panel().State().Channel(panel().State().ChannelAt(0)).intensity = 0;
    panel().State().Channel(panel().State().ChannelAt(1)).intensity = 1000;
    panel().State().Channel(panel().State().ChannelAt(2)).intensity = 333;
    panel().State().Channel(panel().State().ChannelAt(3)).intensity =
        1003;  // above full: at the top
    // Moves the sliders to 500 first, a value none of the checks expects, so the final positions
    // must come from drawing the page.
    for (int column = 0; column < 4; ++column) {
        panel().Sliders().SetPosition(column, 500);
    }
    panel().Pages().Main().DrawMainPage();
    EXPECT_EQ(panel().Sliders().Slider(0)->value(), 1000);
    EXPECT_EQ(panel().Sliders().Slider(1)->value(), 0);
    EXPECT_EQ(panel().Sliders().Slider(2)->value(), 667);
    EXPECT_EQ(panel().Sliders().Slider(3)->value(), 0);
}

TEST_F(MainPageDrawing, SlidersHideOffThePage) {
    panel().Pages().Main().DrawMainPage();
    panel().State().m_page = PageId::Maintenance();
    // Hides the sliders while another page is current; the redraw after returning to the main page
    // has to bring them back.
    panel().Sliders().Show(false);
    panel().State().m_page = PageId::Main();
    panel().Dispatcher().RedrawPage();
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_FALSE(panel().Sliders().Slider(column)->isHidden()) << column;
    }
}

// ---- Status bar ------------------------------------------------------------------------------

struct Indicator {
    // The mask of this indicator in the unit status, followed by the pictures for the bit clear
    // and set and the left edge of the 31 by 18 picture at the top of the page.
    uint16_t bit;
    uint16_t dark;
    uint16_t lit;
    int x;
    const char* caption;
};

constexpr Indicator kIndicators[] = {
    {0x40, 140, 141, 20, "QuickKNOB Locked"},
    {0x02, 136, 137, 269, "Light Guide Inserted"},
    {0x01, 134, 135, 512, "Alarm"},
    {0x08, 138, 139, 755, "LED on"},
};

class StatusBar : public MainPageDrawing, public testing::WithParamInterface<uint16_t> {};

TEST_P(StatusBar, IndicatorsFollowTheLowByteOfTheUnitStatus) {
    const uint16_t status = GetParam();
    panel().State().m_unitStatus[0] = status;
    panel().Pages().Main().DrawMainPage();
    for (const Indicator& indicator : kIndicators) {
        const bool lit = (status & indicator.bit) != 0;
        EXPECT_TRUE(Shows({lit ? indicator.lit : indicator.dark, QRect(indicator.x, 0, 31, 18)}))
            << indicator.caption;
        // The caption stands on the background 40 pixels to the right.
        const QRect captionRect(indicator.x + 40, 0, std::min(200, 955 - indicator.x - 40), 18);
        // Passing the rectangle's own corner as the source compares the caption with the piece of
        // background that lies beneath it, not with the background's top-left corner.
        EXPECT_TRUE(Shows({131,
                           captionRect,
                           QString::fromLatin1(indicator.caption),
                           {0, 1},
                           kCaptionColour,
                           captionRect.topLeft()}));
    }
}

// All dark, all lit (0x4B), each alone, and bits outside the four that change nothing.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusBar,
                         testing::Values(0x0000, 0x004B, 0x0040, 0x0002, 0x0001, 0x0008, 0xFFB4));

TEST_F(MainPageDrawing, IndicatorRedrawLeavesTheCaptionsAlone) {
    panel().Drawing().DrawPageBackground();
    panel().State().m_unitStatus[0] = 0x4B;
    // Called directly on a bare background, so anything beyond the four pictures would show up in
    // the caption areas.
    DrawStatusIndicators(panel().Drawing(), panel().State());
    for (const Indicator& indicator : kIndicators) {
        EXPECT_TRUE(Shows({indicator.lit, QRect(indicator.x, 0, 31, 18)})) << indicator.caption;
        const QRect captionRect(indicator.x + 40, 0, std::min(200, 955 - indicator.x - 40), 18);
        // With no text given, the caption area must equal the plain background: the indicator
        // redraw draws no captions itself.
        EXPECT_TRUE(Shows({131, captionRect, {}, {}, {}, captionRect.topLeft()}))
            << indicator.caption;
    }
}

}  // namespace

namespace {

TEST_F(MainPageDrawing, PageRepaintedAfterAnAlarmRefusalShowsTheColumnBlank) {
    panel().Pages().Main().DrawMainPage();
    ChannelRecord& alarmed = panel().State().Channel(panel().State().ChannelAt(2));
    // The over-temperature bit blanks the name and intensity even though 0x60 is set. LedOn stays
    // set, which is why the switch is expected as 165 at the end.
    alarmed.status = 0x60 | ChannelStatus::OverTemperature | ChannelStatus::LedOn;
    page.h.unit.status[panel().State().ChannelAt(2)] = alarmed.status;  // should the poll read it
    page.Click(2, mainpage::Element::Switch);
    // Exactly one popup, of kind 0, must have been raised by the click; otherwise the checks below
    // would not be about a refusal, so the test stops here.
    ASSERT_EQ(page.popups->kinds, std::vector<int>{0});

    // The click leaves the surface marked stale, and the explicit RedrawPage then repaints the
    // page from the current state.
    EXPECT_TRUE(panel().Drawing().WindowSurface().Stale());
    panel().Dispatcher().RedrawPage();
    EXPECT_TRUE(Shows(NameField(2, {})));
    EXPECT_TRUE(Shows(IntensityField(2, {})));
    EXPECT_TRUE(Shows(Switch(2, 165)));
}

TEST_F(MainPageDrawing, TheTriggeredPlateIsDarkForALedThatIsOnAndLightForOneThatIsOff) {
    // Averages the lightness, 0 to 255, over the 156 by 60 pixels of a column's switch.
    auto meanLightness = [&](int column) {
        const QRect plate(ColumnLeft(column), 283, 156, 60);
        qint64 sum = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = plate.top(); y <= plate.bottom(); ++y) {
            for (int x = plate.left(); x <= plate.right(); ++x) {
                sum += QColor(surface().pixel(x, y)).lightness();
            }
        }
        return static_cast<double>(sum) / (plate.width() * plate.height());
    };
    // These are columns, not channels; ChannelAt translates them below.
    const int on = 1;
    const int off = 4;
    panel().State().Channel(panel().State().ChannelAt(on)).status |= ChannelStatus::LedOn;
    for (int column : {on, off}) {
        panel().State().Channel(panel().State().ChannelAt(column)).triggerFlag = 1;
    }
    panel().Pages().Main().DrawMainPage();
    // Compares the look and not picture numbers, so it would catch the on and off plates being
    // swapped even if the expected numbers elsewhere were swapped too.
    EXPECT_LT(meanLightness(on), meanLightness(off));
}

}  // namespace
