/*
 * Maps page numbers to their handlers through a constant table of number ranges, searched from the
 * top for the first match.
 */
#include "ui/PageRegistry.h"

#include "app/NB800ControlPanelDlg.h"

namespace {

constexpr PageHandlers kPanelPages[] = {
    {1, 1, &MainPageHitTable, [](CNB800ControlPanelDlg& panel) { panel.DrawMainPage(); },
     [](CNB800ControlPanelDlg& panel) { panel.HandleMainPageRelease(); }},
    {2, 7, nullptr, nullptr, nullptr},    // trigger pages
    {9, 9, nullptr, nullptr, nullptr},    // alarms
    {10, 10, nullptr, nullptr, nullptr},  // maintenance
    {12, 17, nullptr, nullptr, nullptr},  // grouping pages
};

}  // namespace

PageTable PanelPages() {
    return kPanelPages;
}

const PageHandlers* FindPage(PageTable pages, uint16_t page) {
    for (const PageHandlers& entry : pages) {
        // Both ends belong to the range: page 7 matches the entry 2 to 7, while 8 and 11 match
        // none and give nullptr.
        if (entry.firstPage <= page && page <= entry.lastPage) {
            return &entry;
        }
    }
    return nullptr;
}
