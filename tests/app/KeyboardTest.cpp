// The panel by keyboard alone: Tab walks every page's elements in reading order, Space and
// Return act exactly as a click on the focused element, the main page's columns take the
// arrow, page and Home/End keys, and the focus finds its way back after a page change.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <set>

#include "tests/app/MainPageHarness.h"
#include "tests/app/WideColumnPoints.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using namespace mainpage;

// keyClick is a press and a release in one, so a whole action is over when this returns. A test
// that has to look in between uses keyPress and keyRelease itself.
void Key(CNB800ControlPanelDlg& panel, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&panel, key, modifiers);
}

// Tabs until `hit` has the focus; fails after a whole round.
void FocusOn(CNB800ControlPanelDlg& panel, uint16_t hit) {
    // The main page has 35 stops, five for each of six columns and five in the bar, so 60 steps
    // cover a whole round with some to spare. If hit already has the focus, no key is sent.
    for (int step = 0; step < 60 && panel.Dispatcher().FocusedHit() != hit; ++step) {
        Key(panel, Qt::Key_Tab);
    }
    ASSERT_EQ(panel.Dispatcher().FocusedHit(), hit);
}

// The element the first Tab lands on counts as the first, and the round ends when it has the focus
// again, so the caller finds the focus there afterwards. The body has to run once before the
// check, as the focus starts out on that element. The limit of 100 ends a round that does not come
// back to it.
std::vector<uint16_t> TabRound(CNB800ControlPanelDlg& panel) {
    std::vector<uint16_t> visited;
    Key(panel, Qt::Key_Tab);
    const uint16_t first = panel.Dispatcher().FocusedHit();
    do {
        visited.push_back(panel.Dispatcher().FocusedHit());
        Key(panel, Qt::Key_Tab);
    } while (panel.Dispatcher().FocusedHit() != first && visited.size() < 100);
    return visited;
}

TEST(KeyboardOrder, TheMainPageGoesDownEachColumnThenAlongTheBar) {
    MainPageHarness page;
    std::vector<uint16_t> expected;
    for (int column = 0; column < 6; ++column) {
        // An element's number is 6 * column + part, so column 1 has 6, 7, 8, 9 and 11. Part 4 is
        // no Tab stop and is left out.
        for (const int part : {0, 1, 2, 3, 5}) {
            expected.push_back(static_cast<uint16_t>(6 * column + part));
        }
    }
    for (uint16_t bar = 38; bar <= 42; ++bar) {
        expected.push_back(bar);
    }
    EXPECT_EQ(TabRound(*page.panel), expected);
    // Shift+Tab goes back the same way.
    Key(*page.panel, Qt::Key_Tab, Qt::ShiftModifier);
    // TabRound leaves the focus on the first element, 0, so one step back wraps round to the end
    // of the bar.
    EXPECT_EQ(page.panel->Dispatcher().FocusedHit(), 42);
}

// Every page: each element with a rectangle once, the bottom bar last from left to right.
class KeyboardOrderOnEveryPage : public testing::TestWithParam<PageId> {};

TEST_P(KeyboardOrderOnEveryPage, VisitsEveryElementOnceAndTheBarLast) {
    MainPageHarness page;
    page.panel->Dispatcher().OpenPage(GetParam());
    const std::vector<uint16_t> visited = TabRound(*page.panel);
    const HitTable hits = page.panel->Dispatcher().CurrentPage()->Hits();
    std::set<uint16_t> withRect;
    for (size_t id = 0; id < hits.size(); ++id) {
        if (hits[id].hit.right > hits[id].hit.left) {
            withRect.insert(static_cast<uint16_t>(id));
        }
    }
    // Equal sets prove that no element was left out or added. The sizes are compared as well
    // because a set would hide an element visited twice.
    EXPECT_EQ(std::set<uint16_t>(visited.begin(), visited.end()), withRect);
    EXPECT_EQ(visited.size(), withRect.size());
    bool inBar = false;
    int lastLeft = -1;
    for (const uint16_t hit : visited) {
        const HitRect& rect = hits[hit].hit;
        // Rectangles that start at y 350 or further down belong to the bar. Once one has come up,
        // no higher element may follow, and each left edge must lie beyond the one before.
        // lastLeft starts at -1 so that an element at x 0 passes.
        if (rect.top >= 350) {
            inBar = true;
            EXPECT_GT(rect.left, lastLeft) << hit;
            lastLeft = rect.left;
        } else {
            EXPECT_FALSE(inBar) << "element " << hit << " after the bar";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, KeyboardOrderOnEveryPage,
                         testing::Values(PageId::Main(), PageId::Trigger(0), PageId::Trigger(5),
                                         PageId::Grouping(3), PageId::Alarms(),
                                         PageId::Maintenance()),
                         [](const testing::TestParamInfo<PageId>& param) {
                             return "Page" + std::to_string(PageNumber::Of(param.param));
                         });

TEST(KeyboardOrder, TheTriggerPageStartsWithItsHeadersLeftToRight) {
    MainPageHarness page;
    page.panel->Dispatcher().OpenPage(PageId::Trigger(2));
    const std::vector<uint16_t> visited = TabRound(*page.panel);
    // Ends the test if fewer were visited, since begin() + 6 would then run past the end. The
    // header of column k has number 2 + k.
    ASSERT_GE(visited.size(), 6u);
    EXPECT_EQ(std::vector<uint16_t>(visited.begin(), visited.begin() + 6),
              (std::vector<uint16_t>{2, 3, 4, 5, 6, 7}));
}

// A key on the focused element against a click on it, in two panels started alike: the same
// library calls, the same surface, the same page.
struct AsClickCase {
    const char* name;
    // hit and click must name the same element. Hit 8 is 6 * 1 + 2, the up arrow of column 1, and
    // so goes with PointOf(1, Element::Up).
    uint16_t hit;
    Qt::Key key;
    QPoint click;
};

void PrintTo(const AsClickCase& c, std::ostream* out) {
    *out << c.name;
}

class KeysActAsClicks : public testing::TestWithParam<AsClickCase> {};

TEST_P(KeysActAsClicks, SameCallsSameSurfaceSamePage) {
    const AsClickCase& c = GetParam();
    MainPageHarness byKey;
    byKey.panel->Dispatcher().RedrawPage();

    FocusOn(*byKey.panel, c.hit);
    // Cleared after the tabbing, so that only the calls made by the key itself are compared.
    byKey.h.unit.ClearCalls();
    Key(*byKey.panel, c.key);

    MainPageHarness byMouse;
    byMouse.panel->Dispatcher().RedrawPage();
    byMouse.Click(c.click);

    EXPECT_EQ(byKey.Sent(), byMouse.Sent());
    EXPECT_EQ(byKey.panel->State().m_page, byMouse.panel->State().m_page);
    // The focus mark is not part of this surface; otherwise the panel with a focused arrow would
    // differ from the one that was only clicked. The mark shows up in a grab of the widget, which
    // the last test here relies on.
    EXPECT_TRUE(byKey.panel->Drawing().WindowSurface().Image() ==
                byMouse.panel->Drawing().WindowSurface().Image());
    EXPECT_EQ(byKey.panel->State().m_pressedHit, byMouse.panel->State().m_pressedHit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysActAsClicks,
    testing::Values(AsClickCase{"UpArrowByReturn", 8, Qt::Key_Return, PointOf(1, Element::Up)},
                    AsClickCase{"DownArrowBySpace", 15, Qt::Key_Space, PointOf(2, Element::Down)},
                    AsClickCase{"SwitchBySpace", 23, Qt::Key_Space, PointOf(3, Element::Switch)},
                    AsClickCase{"GroupingByEnter", 39, Qt::Key_Enter, kGroupingPoint},
                    AsClickCase{"TriggerByReturn", 40, Qt::Key_Return, kTriggerPoint},
                    AsClickCase{"AlarmsBySpace", 42, Qt::Key_Space, kAlarmsPoint}),
    [](const testing::TestParamInfo<AsClickCase>& param) { return std::string(param.param.name); });

TEST(KeysOnAColumn, SpaceShowsThePressedLookWhileHeld) {
    MainPageHarness page;
    FocusOn(*page.panel, 8);  // column 1's up arrow
    QTest::keyPress(page.panel, Qt::Key_Space);
    // A held key only marks the element as pressed, like a mouse button going down. The calls
    // follow at the release.
    EXPECT_EQ(page.panel->State().m_pressedHit, 8);
    EXPECT_TRUE(page.Sent().empty());
    QTest::keyRelease(page.panel, Qt::Key_Space);
    EXPECT_EQ(page.Sent().size(), 2u);  // DeviceActive, then SetIntensityLevel
}

// Intensities in tenths of a percent: the lowest intensity of every channel is 5.0 %.
struct ColumnKeyCase {
    const char* name;
    uint16_t before;
    Qt::Key key;
    uint16_t after;
};

void PrintTo(const ColumnKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeysOnAColumnSetTheIntensity : public testing::TestWithParam<ColumnKeyCase> {};

TEST_P(KeysOnAColumnSetTheIntensity, AsTheArrowsWouldAndSendIt) {
    const ColumnKeyCase& c = GetParam();
    MainPageHarness page;
    page.ChannelOfColumn(2).intensity = c.before;
    FocusOn(*page.panel, 12);  // column 2's name: any element of the column will do
    Key(*page.panel, c.key);
    EXPECT_EQ(page.ChannelOfColumn(2).intensity, c.after);
    // The slider runs the other way round, with 0 at full intensity: 505 puts it at 495.
    EXPECT_EQ(page.panel->Sliders().Slider(2)->value(), 1000 - c.after);
}

// Up and Down step by 5, Page Up and Page Down by 50. The keys do not stop between 0 and the
// lowest intensity, so Up from 0 gives 50 and Page Down from 50 gives 0. 980 + 50 would be 1030
// and is held at 1000. End goes to 50, not to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysOnAColumnSetTheIntensity,
    testing::Values(ColumnKeyCase{"UpStepsHalfAPercent", 500, Qt::Key_Up, 505},
                    ColumnKeyCase{"DownStepsHalfAPercent", 500, Qt::Key_Down, 495},
                    ColumnKeyCase{"UpFromZeroToTheLowest", 0, Qt::Key_Up, 50},
                    ColumnKeyCase{"PageUpFivePercent", 500, Qt::Key_PageUp, 550},
                    ColumnKeyCase{"PageUpStopsAt100", 980, Qt::Key_PageUp, 1000},
                    ColumnKeyCase{"PageDownFivePercent", 500, Qt::Key_PageDown, 450},
                    ColumnKeyCase{"PageDownFromTheLowestToZero", 50, Qt::Key_PageDown, 0},
                    ColumnKeyCase{"HomeTo100", 120, Qt::Key_Home, 1000},
                    ColumnKeyCase{"EndToTheLowest", 870, Qt::Key_End, 50}),
    [](const testing::TestParamInfo<ColumnKeyCase>& param) {
        return std::string(param.param.name);
    });

TEST(KeysOnAColumn, ADigitOnTheReadoutOpensItsEntryDialog) {
    MainPageHarness page;
    FocusOn(*page.panel, 7);  // column 1's readout
    // The scripted text stands for the whole entry, whatever the digit put into the field: 42.5
    // percent is 425 tenths.
    page.scripts.push_back({QStringLiteral("42.5"), "ok"});
    Key(*page.panel, Qt::Key_4);
    EXPECT_EQ(page.ChannelOfColumn(1).intensity, 425);
    EXPECT_EQ(page.dialogTitles.size(), 1u);
}

TEST(KeysOnAColumn, TheDigitIsTheFirstCharacterOfTheNewValue) {
    MainPageHarness page;
    FocusOn(*page.panel, 7);  // column 1's readout
    DialogScript typingOn;
    typingOn.keys = QStringLiteral("2.5");  // the rest of the value, typed into the field
    page.scripts.push_back(typingOn);
    Key(*page.panel, Qt::Key_4);
    ASSERT_EQ(page.openedFields.size(), 1u);
    EXPECT_EQ(page.openedFields[0].text, QStringLiteral("4"));
    // The digit must be unselected with the cursor behind it. Were it selected, the typed 2.5
    // would replace it and the entry would be 2.5 instead of 42.5.
    EXPECT_FALSE(page.openedFields[0].selected);
    EXPECT_EQ(page.openedFields[0].cursor, 1);
    EXPECT_EQ(page.ChannelOfColumn(1).intensity, 425);
}

TEST(KeyboardFocus, AReturnedPageGetsBackTheButtonThatLeftIt) {
    MainPageHarness page;
    FocusOn(*page.panel, 42);  // ALARMS
    Key(*page.panel, Qt::Key_Return);
    ASSERT_EQ(page.panel->State().m_page, PageId::Alarms());
    EXPECT_EQ(page.panel->Dispatcher().FocusedHit(), 0);  // RETURN TO MAIN SCREEN
    Key(*page.panel, Qt::Key_Return);
    ASSERT_EQ(page.panel->State().m_page, PageId::Main());
    EXPECT_EQ(page.panel->Dispatcher().FocusedHit(), 42);
}

TEST(KeyboardFocus, AnotherColumnOfTheTriggerPageKeepsTheFocusedHeader) {
    MainPageHarness page;
    page.panel->Dispatcher().OpenPage(PageId::Trigger(0));
    FocusOn(*page.panel, 5);  // the header of column 3
    // The key opens a different page, yet the focus does not start afresh there: number 5 is the
    // header 2 + 3 on both pages.
    Key(*page.panel, Qt::Key_Space);
    EXPECT_EQ(page.panel->State().m_page, PageId::Trigger(3));
    EXPECT_EQ(page.panel->Dispatcher().FocusedHit(), 5);
}

TEST(KeyboardFocus, MouseUsersSeeNoMarkUntilTheFirstTab) {
    MainPageHarness page;
    page.panel->resize(955, 424);
    page.panel->Dispatcher().RedrawPage();
    auto shown = [&] { return page.panel->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Two page changes by mouse come first, because a page change also places the focus. Even so
    // there must be no focus rectangle before a Tab.
    page.Click(kGroupingPoint);
    page.Click(widepages::kReturnPoint);
    EXPECT_FALSE(page.panel->Dispatcher().FocusRect().has_value());
    const QImage before = shown();

    Key(*page.panel, Qt::Key_Tab);
    const std::optional<QRect> mark = page.panel->Dispatcher().FocusRect();
    ASSERT_TRUE(mark.has_value());
    const QImage withMark = shown();
    // The mark differs from the page only along the element's edge, inside its rectangle.
    QRect changed;
    // Collects the bounding box of the pixels that differ. An empty QRect united with another
    // gives the other, so no start value is needed.
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (withMark.pixel(x, y) != before.pixel(x, y)) {
                changed = changed.united(QRect(x, y, 1, 1));
            }
        }
    }
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(mark->contains(changed)) << changed.x() << "," << changed.y();
    // Four pixels in from each edge the element must look as before. A thicker mark, or one that
    // fills the element, fails here.
    const QRect inside = mark->adjusted(4, 4, -4, -4);
    EXPECT_TRUE(withMark.copy(inside) == before.copy(inside));
}

}  // namespace
