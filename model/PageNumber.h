// The pages of the panel by number. The numbers are those the pages and the click protocol
// have always used: 1 the main page, 2 + k the trigger page with display column k selected,
// 9 the alarms page, 10 the maintenance page, 12 + k the grouping page with column k selected.
#pragma once

#include <cstdint>

enum class PageKind { None, Main, Trigger, Alarms, Maintenance, Grouping };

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

constexpr PageKind KindOf(uint16_t page) {
    if (page == kMain) {
        return PageKind::Main;
    }
    if (page >= kFirstTrigger && page < kFirstTrigger + kVariants) {
        return PageKind::Trigger;
    }
    if (page == kAlarms) {
        return PageKind::Alarms;
    }
    if (page == kMaintenance) {
        return PageKind::Maintenance;
    }
    if (page >= kFirstGrouping && page < kFirstGrouping + kVariants) {
        return PageKind::Grouping;
    }
    return PageKind::None;
}

// The display column a trigger or grouping page has selected; 0 on any other page.
constexpr int SelectedColumn(uint16_t page) {
    switch (KindOf(page)) {
        case PageKind::Trigger:
            return page - kFirstTrigger;
        case PageKind::Grouping:
            return page - kFirstGrouping;
        default:
            return 0;
    }
}

}  // namespace PageNumber
