// The pages' numbers as the click protocol counts them, both ways.
#include <gtest/gtest.h>

#include "model/PageNumber.h"
#include "tests/support/PageIdPrinting.h"

namespace {

TEST(PageNumber, EveryPageHasItsNumberAndBack) {
    struct Known {
        uint16_t number;
        PageId page;
    };
    // Lists both ends of the trigger pages, 2 to 7, and of the grouping pages, 12 to 17. The index
    // counts from 0, so Trigger(5) is 2 + 5 = 7.
    const Known known[] = {
        {1, PageId::Main()},       {2, PageId::Trigger(0)},     {7, PageId::Trigger(5)},
        {9, PageId::Alarms()},     {10, PageId::Maintenance()}, {12, PageId::Grouping(0)},
        {17, PageId::Grouping(5)},
    };
    for (const Known& k : known) {
        EXPECT_EQ(PageNumber::PageOf(k.number), k.page) << k.number;
        EXPECT_EQ(PageNumber::Of(k.page), k.number) << k.number;
    }
}

TEST(PageNumber, NumbersWithoutAPageNameNone) {
    // The gaps at 8 and 11, the numbers just outside the range, and the largest 16-bit value.
    for (const int number : {0, 8, 11, 18, 255, 65535}) {
        EXPECT_EQ(PageNumber::PageOf(static_cast<uint16_t>(number)).kind, PageKind::None) << number;
    }
    // No page gives 0, which itself names no page, so this case also survives the way back.
    EXPECT_EQ(PageNumber::Of({PageKind::None, 0}), 0);
}

}  // namespace
