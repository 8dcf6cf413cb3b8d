// What a screen reader does through the accessible interfaces acts as the mouse would: a press
// goes through the click's own path (the same library calls, the same surface, the same page),
// setFocus moves the keyboard focus, and a slider's value set as a percentage moves the slider
// as a drag of its knob does.
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/AccessibilityHarness.h"
#include "tests/app/MainPageHarness.h"
#include "tests/app/WideColumnPoints.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using mainpage::Element;
using mainpage::MainPageHarness;
using mainpage::PointOf;
using widepages::Control;

// Performs a gesture through the accessible interface on one panel and by ordinary input on a
// second, then expects both to end up alike. The parameterized test does this for presses and
// toggles against mouse clicks, and the first slider test for a percentage against a moved slider.
// The other tests cover focus and elements that offer no action or ignore it. The yardstick
// throughout is the list of calls from Sent(), joined where it matters by the page, the drawn
// surface and the dialogs opened.
const QString kPress = QAccessibleActionInterface::pressAction();
const QString kToggle = QAccessibleActionInterface::toggleAction();
const QString kSetFocus = QAccessibleActionInterface::setFocusAction();

// An action on a named element against a click on it, in two panels prepared alike.
struct AsClickCase {
    const char* name;
    // Brings a panel to the state the case needs; empty means the page it starts on.
    std::function<void(MainPageHarness&)> prepare;
    const char* element;
    QString action;
    // Must lie on the element that `element` names, on the page `prepare` leaves open, or the two
    // panels do different things.
    QPoint click;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const AsClickCase& c, std::ostream* out) {
    *out << c.name;
}

class ActionsActAsClicks : public testing::TestWithParam<AsClickCase> {};

TEST_P(ActionsActAsClicks, SameCallsSameSurfaceSamePage) {
    const AsClickCase& c = GetParam();
    MainPageHarness byAction;
    // Both panels get this same redraw before `prepare`, because their images are compared pixel
    // by pixel at the end.
    byAction.panel->Dispatcher().RedrawPage();
    if (c.prepare) {
        c.prepare(byAction);
    }
    // Drops the calls made while preparing, so that Sent() holds only what the action causes.
    byAction.h.unit.ClearCalls();
    const QImage before = byAction.panel->Drawing().WindowSurface().Image();
    ASSERT_TRUE(a11y::DoAction(*byAction.panel, QString::fromLatin1(c.element), c.action));
    // Two panels that both did nothing would also compare equal, so the action must first show an
    // effect of its own: a call or a changed image.
    EXPECT_TRUE(!byAction.Sent().empty() ||
                byAction.panel->Drawing().WindowSurface().Image() != before)
        << "the action did nothing";

    MainPageHarness byMouse;
    byMouse.panel->Dispatcher().RedrawPage();
    if (c.prepare) {
        c.prepare(byMouse);
    }
    byMouse.h.unit.ClearCalls();
    byMouse.Click(c.click);

    EXPECT_EQ(byAction.Sent(), byMouse.Sent());
    EXPECT_EQ(byAction.panel->State().m_page, byMouse.panel->State().m_page);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two image objects.
    EXPECT_TRUE(byAction.panel->Drawing().WindowSurface().Image() ==
                byMouse.panel->Drawing().WindowSurface().Image());
    EXPECT_EQ(byAction.panel->State().m_pressedHit, byMouse.panel->State().m_pressedHit);
    EXPECT_EQ(byAction.dialogTitles, byMouse.dialogTitles);
}

void OpenTrigger(MainPageHarness& page) {
    page.Click(mainpage::kTriggerPoint);
}
void OpenGrouping(MainPageHarness& page) {
    page.Click(mainpage::kGroupingPoint);
}
// Queues the answer before the press that opens the entry dialog; both panels get the same script
// and so the same value.
void TypeIntensity(MainPageHarness& page) {
    page.scripts.push_back({QStringLiteral("42.5"), "ok"});
}

// Columns count from 0: column 1 is 470 nm and column 3 is 630 nm. The switch appears twice
// because it takes both the press and the toggle action. Each case's name becomes part of a test
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionsActAsClicks,
    testing::Values(
        AsClickCase{"UpArrow", {}, "470 nm: intensity up", kPress, PointOf(1, Element::Up)},
        AsClickCase{"SwitchPressed", {}, "560 nm: LED", kPress, PointOf(2, Element::Switch)},
        AsClickCase{"SwitchToggled", {}, "630 nm: LED", kToggle, PointOf(3, Element::Switch)},
        AsClickCase{"ReadoutTyped", TypeIntensity, "740 nm: intensity", kPress,
                    PointOf(4, Element::Intensity)},
        AsClickCase{"TtlTrigger", {}, "TTL/Trigger", kPress, mainpage::kTriggerPoint},
        AsClickCase{"TimeoutUp", OpenTrigger, "385 nm: TTL time-out up", kPress,
                    widepages::PanelPoint(Control::FirstUp, 0)},
        AsClickCase{"ClearGrouping", OpenGrouping, "CLEAR GROUPING", kPress,
                    widepages::PanelPoint(Control::Clear, 0)},
        AsClickCase{"AnotherColumn", OpenGrouping, "630 nm: open column", kPress,
                    widepages::HeaderPoint(3, 0)}),
    [](const testing::TestParamInfo<AsClickCase>& param) { return std::string(param.param.name); });

TEST(AccessibleActions, AnElementWithoutAnLedDoesNothing) {
    MainPageHarness page;
    // Status 0 leaves the column without an LED. Its accessible name then counts from 1, so column
    // 2 here is "Column 3".
    page.ChannelOfColumn(2).status = 0;
    const QString up = QStringLiteral("Column 3: no LED: intensity up");
    QAccessibleInterface* arrow = a11y::Child(*page.panel, up);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->actionInterface()->actionNames(), QStringList{kPress});
    // DoAction returns true once the action was handed over, whatever came of it; the empty Sent()
    // is the real check.
    ASSERT_TRUE(a11y::DoAction(*page.panel, up, kPress));
    EXPECT_TRUE(page.Sent().empty()) << testing::PrintToString(page.Sent());
}

TEST(AccessibleActions, LampsAndValuesOfferNothingToPress) {
    MainPageHarness page;
    EXPECT_EQ(a11y::Child(*page.panel, QStringLiteral("Alarm"))->actionInterface(), nullptr);
    page.Click(mainpage::kTriggerPoint);
    QAccessibleInterface* narrow = a11y::Child(*page.panel, QStringLiteral("470 nm: TTL time-out"));
    ASSERT_NE(narrow, nullptr);
    // Unlike the lamp, which has no action interface, this value has one with an empty list.
    EXPECT_TRUE(narrow->actionInterface()->actionNames().isEmpty());
}

TEST(AccessibleActions, SetFocusMovesTheKeyboardFocusAndShowsIt) {
    MainPageHarness page;
    const QString down = QStringLiteral("560 nm: intensity down");
    EXPECT_EQ(a11y::Child(*page.panel, down)->actionInterface()->actionNames(),
              (QStringList{kPress, kSetFocus}));
    ASSERT_TRUE(a11y::DoAction(*page.panel, down, kSetFocus));
    EXPECT_EQ(page.panel->Dispatcher().FocusedHit(), 15);  // column 2's down arrow
    EXPECT_TRUE(page.panel->Dispatcher().FocusRect().has_value());
    EXPECT_TRUE(a11y::Child(*page.panel, down)->state().focused);
    // The keyboard goes on from there.
    QTest::keyClick(page.panel, Qt::Key_Tab);
    // Tab goes from 15 straight to 17, passing over hit 16.
    EXPECT_EQ(page.panel->Dispatcher().FocusedHit(), 17);  // its switch
}

// The harness's column 1 shows channel 4 at 50.0 %.
TEST(AccessibleSlider, ReadsAndTakesTheIntensityInPercent) {
    MainPageHarness page;
    page.panel->Dispatcher().RedrawPage();
    QAccessibleInterface* slider =
        a11y::Child(*page.panel, QStringLiteral("470 nm: intensity slider"));
    ASSERT_NE(slider, nullptr);
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    // The channel holds tenths of a percent, so 50.0 here stands for an intensity of 500 and the
    // step of 0.5 for 5.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 0.5);
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("50.0%"));

    value->setCurrentValue(42.5);

    // As a drag of the knob to the same place: the same calls, the intensity and its readout.
    MainPageHarness dragged;
    dragged.panel->Dispatcher().RedrawPage();
    // The slider's position runs against the intensity: 42.5 % is 425 tenths, which puts the knob
    // at 1000 - 425 = 575.
    dragged.panel->Sliders().Slider(1)->setValue(1000 - 425);
    // Neither panel clears its calls, so both lists run from the start and the preparation of the
    // two has to stay the same.
    EXPECT_EQ(page.Sent(), dragged.Sent());
    EXPECT_EQ(page.ChannelOfColumn(1).intensity, 425);
    EXPECT_EQ(a11y::RowOf(a11y::Child(*page.panel, QStringLiteral("470 nm: intensity"))).value,
              "42.5%");
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 42.5);

    value->setCurrentValue(140.0);  // beyond the top: 100 %
    EXPECT_EQ(page.ChannelOfColumn(1).intensity, 1000);
}

TEST(AccessibleSlider, AColumnWithoutAnLedTakesNoValue) {
    MainPageHarness page;
    page.ChannelOfColumn(3).status = 0;
    QAccessibleInterface* slider =
        a11y::Child(*page.panel, QStringLiteral("Column 4: no LED: intensity slider"));
    ASSERT_NE(slider, nullptr);
    // setCurrentValue returns nothing, so a refused value shows only in the absence of calls.
    slider->valueInterface()->setCurrentValue(80.0);
    EXPECT_TRUE(page.Sent().empty());
}

}  // namespace
