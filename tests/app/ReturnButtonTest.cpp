// The one button of the alarms and the maintenance page: its hit rectangle with exclusive
// edges, the pressed look with its label drawn again, and the way back to the main page.
#include <gtest/gtest.h>

#include "model/PageNumber.h"
#include "tests/app/MainPageHarness.h"
#include "tests/app/PageReference.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using pagetest::PageReference;
using pagetest::SamePixels;

// Covers x 17 to 358 and y 359 to 409. The hit rectangle leaves out the left column and top row,
// so its first point is (18, 360).
const QRect kButtonArea(17, 359, 342, 51);

class ReturnButton : public testing::TestWithParam<PageId> {
protected:
    // Opens the page under test as a user would, by a click on the main page. Any page other than
    // the alarms leads to the maintenance button, so a third page would need a branch here.
    ReturnButton() {
        page.Click(GetParam() == PageId::Alarms() ? mainpage::kAlarmsPoint
                                                  : mainpage::kMaintenancePoint);
        EXPECT_EQ(panel().State().m_page, GetParam());
    }

    CNB800ControlPanelDlg& panel() { return *page.panel; }
    const QImage& surface() { return panel().Drawing().WindowSurface().Image(); }
    Page& shown() { return *panel().Dispatcher().CurrentPage(); }

    mainpage::MainPageHarness page;
};

// A point to try and whether it should count as on the button.
struct HitPoint {
    int x, y;
    bool inside;
};

TEST_P(ReturnButton, HitRectangleHasExclusiveEdges) {
    const HitPoint points[] = {
        {17, 380, false},  {200, 359, false}, {18, 360, true},  {358, 409, true},
        {359, 380, false}, {200, 410, false}, {200, 384, true}, {600, 200, false},
    };
    // With a single hit on the page its index is 0, which is what the points inside must return.
    ASSERT_EQ(shown().Hits().size(), 1u);
    for (const HitPoint& point : points) {
        EXPECT_EQ(FindHit(shown().Hits(), point.x, point.y), point.inside ? 0 : kNoHit)
            << point.x << ", " << point.y;
    }
}

TEST_P(ReturnButton, PressShowsThePressedButtonAndReleaseOpensTheMainPage) {
    // surface() refers to the live image, so the look before the press is kept as a copy.
    const QImage before = surface().copy();
    panel().Dispatcher().OnLButtonDown(18, 360);
    EXPECT_EQ(panel().State().m_pressedHit, 0);
    PageReference pressed;
    pressed.ReturnButton(170, panel().Drawing().Font20());
    EXPECT_TRUE(SamePixels(surface(), pressed.Image(), kButtonArea));
    // Nothing else changes.
    EXPECT_TRUE(SamePixels(surface(), before, QRect(0, 0, 955, 359)));

    // Let go far from the button: the main page all the same.
    panel().Dispatcher().OnLButtonUp();
    // The release carries no position: what counts is the hit stored by the press.
    EXPECT_EQ(panel().State().m_page, PageId::Main());
    PageReference exitButton;
    exitButton.Picture(271, 7, 353, 166, 64)
        .Text(95, 374, QStringLiteral("EXIT"), pagetest::kLabelColour, panel().Drawing().Font20());
    EXPECT_TRUE(SamePixels(surface(), exitButton.Image(), QRect(7, 353, 166, 64)));
    for (int column = 0; column < kColumnCount; ++column) {
        // isHidden looks at the slider's own flag, so it does not depend on the window being on
        // the screen.
        EXPECT_FALSE(panel().Sliders().Slider(column)->isHidden()) << column;
    }
}

TEST_P(ReturnButton, PressElsewhereDrawsNothingAndItsReleaseStaysOnThePage) {
    const QImage before = surface().copy();
    // The first point lies on the excluded left edge, one pixel short of the button; the others
    // are well away from it.
    for (const QPoint at : {QPoint(17, 380), QPoint(500, 200), QPoint(900, 400)}) {
        panel().Dispatcher().OnLButtonDown(at.x(), at.y());
        EXPECT_EQ(panel().State().m_pressedHit, kNoHit);
        panel().Dispatcher().OnLButtonUp();
        EXPECT_EQ(panel().State().m_page, GetParam());
        EXPECT_TRUE(SamePixels(surface(), before)) << at.x() << ", " << at.y();
    }
    // Neither opening the page nor the stray presses may send anything to the unit.
    EXPECT_TRUE(page.Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, ReturnButton,
                         testing::Values(PageId::Alarms(), PageId::Maintenance()),
                         [](const testing::TestParamInfo<PageId>& testCase) {
                             // Every page but the alarms is named Maintenance, so a third page
                             // needs its own name or two tests would share one.
                             return testCase.param == PageId::Alarms() ? "Alarms" : "Maintenance";
                         });

}  // namespace
