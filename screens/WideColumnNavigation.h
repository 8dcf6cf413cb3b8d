// Where the trigger and grouping pages lead alike: a column header selects its column on the
// same page, RETURN goes to the main page, the other of the two pages opens with the same
// column selected, MAINTENANCE and ALARMS open theirs.
#pragma once

#include <cstdint>
#include <optional>

#include "model/PageId.h"
#include "model/PanelState.h"

namespace widecolumns {

struct NavigationHits {
    uint16_t firstHeader;  // ids firstHeader .. firstHeader + 5
    uint16_t returnButton;
    uint16_t otherPage;  // GROUPING on the trigger page, TTL/Trigger on the grouping page
    uint16_t maintenance;
    uint16_t alarms;
};

// The page `hit` on page `shown` opens; nothing for a hit that is no navigation.
constexpr std::optional<PageId> NavigationTarget(PageId shown, const NavigationHits& hits,
                                                 uint16_t hit) {
    if (hit >= hits.firstHeader && hit < hits.firstHeader + kColumnCount) {
        return PageId{shown.kind, hit - hits.firstHeader};
    }
    if (hit == hits.returnButton) {
        return PageId::Main();
    }
    if (hit == hits.otherPage) {
        return shown.kind == PageKind::Trigger ? PageId::Grouping(shown.column)
                                               : PageId::Trigger(shown.column);
    }
    if (hit == hits.maintenance) {
        return PageId::Maintenance();
    }
    if (hit == hits.alarms) {
        return PageId::Alarms();
    }
    return std::nullopt;
}

}  // namespace widecolumns
