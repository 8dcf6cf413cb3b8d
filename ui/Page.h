// One kind of page of the panel as the window's dispatcher sees it: its hit table, its full
// drawing, the looks of its own elements, and its actions. Each page kind of the panel is one
// class behind this interface; the dispatcher knows none of their contents.
#pragma once

#include <cstdint>

#include <vector>

#include "model/ChangeDetector.h"
#include "ui/ElementDescription.h"
#include "ui/FocusOrder.h"
#include "ui/HitTable.h"

enum class ElementLook { Pressed, Normal };

class Page {
public:
    virtual ~Page() = default;

    // The page's clickable elements; none by default.
    virtual HitTable Hits() const { return {}; }

    // Paints the whole client area from the panel state.
    virtual void Draw() = 0;

    // The look of an element its table marks as drawn by the page.
    virtual void DrawOwnLook(uint16_t hit, ElementLook look) {
        static_cast<void>(hit);
        static_cast<void>(look);
    }

    // Button-up with a hit recorded, after its normal look is back: redraws that belong to
    // the element (a field's text, say).
    virtual void AfterRestore(uint16_t hit) { static_cast<void>(hit); }

    // The page's action on button-up, for the element pressed (kNoHit: none). Called on every
    // button-up inside the window.
    virtual void Release(uint16_t hit) = 0;

    // What the poll found changed in the unit while this page shows: the page draws what it
    // shows of it and takes that over as shown (MarkStatusShown and the like).
    virtual void ApplyUnitChanges(const UnitChanges& changes) = 0;

    // The elements Tab visits, in order; by default columns left to right, top to bottom.
    virtual std::vector<uint16_t> FocusOrder() const { return ColumnMajorOrder(Hits()); }

    // A key the page acts on while `focused` (a hit id) has the keyboard focus (Qt::Key
    // values); false for a key the page leaves alone. Tab, Space and Return never come here.
    virtual bool OnKey(int key, uint16_t focused) {
        static_cast<void>(key);
        static_cast<void>(focused);
        return false;
    }

    // The page's elements as a screen reader is to know them, in reading order: the status
    // lamps first, the bottom bar last. An element is the same element from one description to
    // the next while its place in the list, its kind, hit and slider column stay.
    virtual std::vector<ElementDescription> Describe() const { return {}; }

    // Another page is about to show: what the page keeps besides the surface (a child
    // window, say) goes away.
    virtual void Leave() {}
};

// The page object that shows a page; nullptr for none.
class PageDirectory {
public:
    virtual ~PageDirectory() = default;
    virtual Page* PageFor(PageId page) = 0;
};
