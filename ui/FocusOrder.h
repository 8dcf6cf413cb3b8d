// The order in which Tab visits a page's elements. Elements without a rectangle are left out;
// the bottom bar's buttons come last, left to right.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/HitTable.h"

// Columns left to right, top to bottom within a column (the main page's six columns).
std::vector<uint16_t> ColumnMajorOrder(HitTable hits);
// Rows top to bottom, left to right within a row (a row of headers over an opened panel).
std::vector<uint16_t> RowMajorOrder(HitTable hits);

// A point that hits `hit` in `hits` (its middle, unless an earlier element covers that);
// (-1, -1) when none does.
struct HitPoint {
    int x = -1;
    int y = -1;
};
HitPoint PointHitting(HitTable hits, uint16_t hit);
