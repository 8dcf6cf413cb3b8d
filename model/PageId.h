// Which page the panel shows: its kind and, for the trigger and grouping pages, the display
// column they have selected.
#pragma once

enum class PageKind { None, Main, Trigger, Alarms, Maintenance, Grouping };

struct PageId {
    PageKind kind = PageKind::Main;
    int column = 0;  // the selected display column of a trigger or grouping page; 0 otherwise

    static constexpr PageId Main() { return {PageKind::Main, 0}; }
    static constexpr PageId Trigger(int column) { return {PageKind::Trigger, column}; }
    static constexpr PageId Grouping(int column) { return {PageKind::Grouping, column}; }
    static constexpr PageId Alarms() { return {PageKind::Alarms, 0}; }
    static constexpr PageId Maintenance() { return {PageKind::Maintenance, 0}; }

    constexpr bool operator==(const PageId&) const = default;
};
