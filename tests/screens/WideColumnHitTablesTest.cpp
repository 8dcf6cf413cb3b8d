// The hit tables of the trigger and grouping pages as data: which id a point hits, with all
// four bounds exclusive, for the variant with column 2 selected (panel at x 181, columns right
// of it 270 further right).
#include <gtest/gtest.h>

#include "screens/GroupingPage.h"
#include "screens/TriggerPage.h"

namespace {

struct HitCase {
    int x;
    int y;
    uint16_t hit;
};

void ExpectHits(HitTable hits, std::initializer_list<HitCase> cases) {
    for (const HitCase& c : cases) {
        EXPECT_EQ(FindHit(hits, c.x, c.y), c.hit) << c.x << ", " << c.y;
    }
}

TEST(WideColumnHits, TriggerPage) {
    const HitTable hits = TriggerPage::TriggerPageHitTable(2);
    ASSERT_EQ(hits.size(), 27u);
    ExpectHits(hits, {
                         // bottom bar: RETURN, GROUPING, MAINTENANCE, ALARMS
                         {17, 380, kNoHit},
                         {18, 360, 0},
                         {358, 409, 0},
                         {359, 380, kNoHit},
                         {483, 360, 1},
                         {624, 380, kNoHit},
                         {644, 409, 20},
                         {805, 360, 26},
                         {945, 409, 26},
                         {946, 380, kNoHit},
                         // headers: left of, at, and right of the panel
                         {3, 50, kNoHit},
                         {4, 26, 2},
                         {88, 82, 2},
                         {89, 50, kNoHit},
                         {182, 26, 4},
                         {266, 82, 4},
                         {267, 50, kNoHit},
                         {540, 50, kNoHit},
                         {541, 26, 5},
                         {625, 82, 5},
                         {803, 50, 7},
                         {804, 50, kNoHit},
                         // below a header: the column's values do not respond
                         {45, 130, kNoHit},
                         {580, 200, kNoHit},
                         // the panel's controls
                         {283, 42, 8},
                         {527, 90, 8},
                         {528, 60, kNoHit},
                         {342, 112, 10},
                         {427, 159, 10},
                         {428, 130, kNoHit},
                         {436, 112, 11},
                         {521, 159, 11},
                         {342, 185, 12},
                         {436, 232, 13},
                         {436, 233, kNoHit},
                         {199, 112, 22},
                         {332, 160, 22},
                         {333, 130, kNoHit},
                         {199, 185, 23},
                         {332, 233, 23},
                         {250, 172, kNoHit},
                     });
}

TEST(WideColumnHits, GroupingPage) {
    const HitTable hits = GroupingPage::GroupingPageHitTable(2);
    ASSERT_EQ(hits.size(), 17u);
    ExpectHits(hits, {
                         {18, 360, 0},
                         {483, 360, 1},
                         {644, 409, 11},
                         // ALARMS has an id of its own here
                         {805, 360, 12},
                         {4, 26, 2},
                         {182, 26, 4},
                         {541, 26, 5},
                         {803, 50, 7},
                         {283, 42, 8},
                         {342, 112, 9},
                         {436, 112, 10},
                         {199, 112, 13},
                         {332, 160, 13},
                         // one row only
                         {342, 185, kNoHit},
                         {199, 185, kNoHit},
                         // the on/off switch, which reaches past the window's edge
                         {805, 120, kNoHit},
                         {806, 99, 16},
                         {954, 164, 16},
                         {880, 165, kNoHit},
                     });
}

TEST(WideColumnHits, EveryVariantMovesThePanelAndTheColumnsRightOfIt) {
    for (int selected = 0; selected < 6; ++selected) {
        const int dx = 89 * selected;
        const HitTable trigger = TriggerPage::TriggerPageHitTable(selected);
        const HitTable grouping = GroupingPage::GroupingPageHitTable(selected);
        EXPECT_EQ(FindHit(trigger, 300 + dx, 135), 11) << selected;
        EXPECT_EQ(FindHit(grouping, 300 + dx, 135), 10) << selected;
        for (int column = 0; column < 6; ++column) {
            const int left = (column <= selected ? 3 : 273) + 89 * column;
            EXPECT_EQ(FindHit(trigger, left + 43, 54), 2 + column) << selected << ", " << column;
            EXPECT_EQ(FindHit(grouping, left + 43, 54), 2 + column) << selected << ", " << column;
        }
    }
}

}  // namespace
