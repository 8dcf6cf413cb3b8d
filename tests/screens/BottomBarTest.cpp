// A bottom-bar button is the same element on every page that shows it: where it is hit, its
// pictures and where they stand; only whether its label is written again while pressed is the
// page's own choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screens/GroupingPage.h"
#include "screens/MainPage.h"
#include "screens/ReturnButtonPage.h"
#include "screens/TriggerPage.h"

namespace {

// One page's hit table together with the button's index in it. The index goes with the table
// because it differs from page to page: the maintenance button is 41 on the main page, 20 on the
// trigger page and 11 on the grouping page.
struct Shown {
    std::string page;
    HitTable hits;
    uint16_t id;
};

// The first entry of pages serves as the model for the others, so the list must not be empty.
struct SameButton {
    const char* button;
    std::vector<Shown> pages;
};

void PrintTo(const SameButton& b, std::ostream* os) {
    *os << b.button;
}

bool SameRect(const HitRect& a, const HitRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SamePlace(const PictureRect& a, const PictureRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The pushes below address the buttons by position, 0 return, 1 maintenance, 2 alarms, 3
// ttl-trigger, so the initial list must keep this order.
std::vector<SameButton> Cases() {
    std::vector<SameButton> cases = {
        {"return", {{"alarms and maintenance", ReturnButtonPage::ReturnButtonHitTable(), 0}}},
        {"maintenance", {{"main", MainPage::MainPageHitTable(), 41}}},
        {"alarms", {{"main", MainPage::MainPageHitTable(), 42}}},
        {"ttl-trigger", {{"main", MainPage::MainPageHitTable(), 40}}},
    };
    // The trigger and grouping tables are built for a selected column, so every selection is
    // compared; a button that moved or changed picture for one column would fail under that page's
    // name.
    for (int selected = 0; selected < kColumnCount; ++selected) {
        const std::string trigger = "trigger " + std::to_string(selected);
        const std::string grouping = "grouping " + std::to_string(selected);
        const HitTable triggerHits = TriggerPage::TriggerPageHitTable(selected);
        const HitTable groupingHits = GroupingPage::GroupingPageHitTable(selected);
        cases[0].pages.push_back({trigger, triggerHits, 0});
        cases[0].pages.push_back({grouping, groupingHits, 0});
        cases[1].pages.push_back({trigger, triggerHits, 20});
        cases[1].pages.push_back({grouping, groupingHits, 11});
        cases[2].pages.push_back({trigger, triggerHits, 26});
        cases[2].pages.push_back({grouping, groupingHits, 12});
        cases[3].pages.push_back({grouping, groupingHits, 1});
    }
    return cases;
}

class BottomBarButton : public ::testing::TestWithParam<SameButton> {};

// The model is compared with itself in the first round, which passes trivially; the later pages
// carry the test.
TEST_P(BottomBarButton, IsOneElementOnEveryPage) {
    const SameButton& b = GetParam();
    const Shown& first = b.pages.front();
    const HitElement& model = first.hits[first.id];
    // Without this check a wrong index that hits elements without a picture could pass, since None
    // equals None.
    EXPECT_NE(model.normalPicture, SkinPicture::None);
    for (const Shown& shown : b.pages) {
        SCOPED_TRACE(shown.page);
        const HitElement& element = shown.hits[shown.id];
        EXPECT_TRUE(SameRect(element.hit, model.hit));
        EXPECT_TRUE(SamePlace(element.picture, model.picture));
        EXPECT_EQ(element.normalPicture, model.normalPicture);
        EXPECT_EQ(element.pressedPicture, model.pressedPicture);
        // A null text means this page does not write the label again while pressed. That may
        // differ between pages, so text and position are compared only where both have one.
        if (element.pressLabel.text != nullptr && model.pressLabel.text != nullptr) {
            EXPECT_STREQ(element.pressLabel.text, model.pressLabel.text);
            EXPECT_EQ(element.pressLabel.x, model.pressLabel.x);
            EXPECT_EQ(element.pressLabel.y, model.pressLabel.y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, BottomBarButton, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SameButton>& p) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so "ttl-trigger" becomes ttl_trigger.
                             std::string name = p.param.button;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
