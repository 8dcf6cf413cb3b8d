// Which page numbers exist, and for each its hit table, its drawing and its action on
// button-up. Pages 2 to 7 are the trigger page of column page - 2, 12 to 17 the grouping page
// of column page - 12.
#pragma once

#include <cstdint>
#include <span>

#include "ui/HitTable.h"

using PageAction = void (*)(CNB800ControlPanelDlg& panel);

struct PageHandlers {
    uint16_t firstPage = 0;
    uint16_t lastPage = 0;
    HitTable (*hitTable)() = nullptr;  // none: nothing on the page can be hit
    PageAction draw = nullptr;         // paints the whole client area; none: nothing
    PageAction release = nullptr;      // the page's action on button-up; none: nothing
};

using PageTable = std::span<const PageHandlers>;

// The panel's pages.
PageTable PanelPages();

// The entry covering `page`, or nullptr.
const PageHandlers* FindPage(PageTable pages, uint16_t page);

// Hit tables of the pages, each defined with its page.
HitTable MainPageHitTable();
