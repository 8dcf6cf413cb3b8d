/*
 * Puts a page's hit elements into a reading order, by columns or by rows, and finds a point at
 * which a press lands on a given element. In both orders the bottom bar comes last, left to right.
 * Elements with an empty rectangle are left out of the order and get a default point.
 */
#include "ui/FocusOrder.h"

#include <algorithm>
#include <tuple>

namespace {

// The bottom bar starts below every column and panel of every page.
constexpr int kBottomBarTop = 350;
// Elements whose left edges (or top edges) lie this close are in one column (or row).
constexpr int kAlignment = 20;

bool HasRect(const HitElement& element) {
    return element.hit.right > element.hit.left && element.hit.bottom > element.hit.top;
}

template <typename Key>
std::vector<uint16_t> Ordered(HitTable hits, Key key) {
    std::vector<uint16_t> order;
    for (size_t id = 0; id < hits.size(); ++id) {
        if (HasRect(hits[id])) {
            order.push_back(static_cast<uint16_t>(id));
        }
    }
    // Stable, so elements with equal keys keep their table order.
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        const HitRect& first = hits[a].hit;
        const HitRect& second = hits[b].hit;
        const bool firstInBar = first.top >= kBottomBarTop;
        const bool secondInBar = second.top >= kBottomBarTop;
        if (firstInBar != secondInBar) {
            // Whichever of the two is outside the bar goes first.
            return secondInBar;
        }
        if (firstInBar) {
            return first.left < second.left;
        }
        return key(first) < key(second);
    });
    return order;
}

}  // namespace

std::vector<uint16_t> ColumnMajorOrder(HitTable hits) {
    return Ordered(hits, [](const HitRect& rect) {
        // Integer division forms fixed bands: left edges 100 and 119 share band 5, while 120 opens
        // band 6.
        return std::make_tuple(rect.left / kAlignment, rect.top, rect.left);
    });
}

std::vector<uint16_t> RowMajorOrder(HitTable hits) {
    return Ordered(hits, [](const HitRect& rect) {
        return std::make_tuple(rect.top / kAlignment, rect.left, rect.top);
    });
}

HitPoint PointHitting(HitTable hits, uint16_t hit) {
    if (hit >= hits.size() || !HasRect(hits[hit])) {
        return {};
    }
    const HitRect& rect = hits[hit].hit;
    const HitPoint middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // Another element may overlap the middle, so FindHit has to confirm it. Otherwise the inner
    // points are tried row by row, and the first that reaches this element is used.
    if (FindHit(hits, middle.x, middle.y) == hit) {
        return middle;
    }
    for (int y = rect.top + 1; y < rect.bottom; ++y) {
        for (int x = rect.left + 1; x < rect.right; ++x) {
            if (FindHit(hits, x, y) == hit) {
                return {x, y};
            }
        }
    }
    return {};
}
