// The pages' numbers as the click protocol has always counted them: 1 the main page, 2 + k the
// trigger page with display column k selected, 9 the alarms page, 10 the maintenance page,
// 12 + k the grouping page with column k selected. The panel names pages by PageId; the
// numbers remain for what names a page from outside (a command line) and for comparisons with
// the recorded numbers.
#pragma once

#include <cstdint>

#include "model/PageId.h"

namespace PageNumber {

inline constexpr uint16_t kMain = 1;
inline constexpr uint16_t kFirstTrigger = 2;
inline constexpr uint16_t kAlarms = 9;
inline constexpr uint16_t kMaintenance = 10;
inline constexpr uint16_t kFirstGrouping = 12;
inline constexpr int kVariants = 6;  // one trigger and one grouping page per display column

constexpr uint16_t Trigger(int column) {
    return static_cast<uint16_t>(kFirstTrigger + column);
}
constexpr uint16_t Grouping(int column) {
    return static_cast<uint16_t>(kFirstGrouping + column);
}

// The page a number names; kind None for a number without a page.
constexpr PageId PageOf(uint16_t number) {
    if (number == kMain) {
        return PageId::Main();
    }
    if (number >= kFirstTrigger && number < kFirstTrigger + kVariants) {
        return PageId::Trigger(number - kFirstTrigger);
    }
    if (number == kAlarms) {
        return PageId::Alarms();
    }
    if (number == kMaintenance) {
        return PageId::Maintenance();
    }
    if (number >= kFirstGrouping && number < kFirstGrouping + kVariants) {
        return PageId::Grouping(number - kFirstGrouping);
    }
    return {PageKind::None, 0};
}

// The number of a page; 0 for none.
constexpr uint16_t Of(PageId page) {
    switch (page.kind) {
        case PageKind::Main:
            return kMain;
        case PageKind::Trigger:
            return Trigger(page.column);
        case PageKind::Alarms:
            return kAlarms;
        case PageKind::Maintenance:
            return kMaintenance;
        case PageKind::Grouping:
            return Grouping(page.column);
        case PageKind::None:
            break;
    }
    return 0;
}

}  // namespace PageNumber
