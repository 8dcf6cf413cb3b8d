// Test messages name a page by its number, as the click protocol counts them.
#pragma once

#include <ostream>

#include "model/PageNumber.h"

inline void PrintTo(const PageId& page, std::ostream* out) {
    *out << "page " << PageNumber::Of(page);
}
