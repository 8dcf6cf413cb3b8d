// The panel's surface as a screen reader knows it: the elements of the page shown, as the page
// describes them (Page::Describe), each an accessible interface and a child of the window's
// interface; their press and focus actions, which go through the dispatcher as a click and a
// key do; and the events that tell a listener what changed.
//
// The window owns one and calls Refresh after every moment that may change what the page shows
// (a click, a key, the poll's findings, a slider). While an assistive technology listens,
// Refresh describes the page again, compares the description with the one last reported and
// raises an event for each difference: the children changed when the page did, else a name, a
// description, a text, a checked or enabled state, the keyboard focus. While nobody listens it
// describes nothing.
#pragma once

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

#include "model/PageId.h"
#include "model/PanelState.h"
#include "ui/ElementDescription.h"

class ChannelSliders;
class PageDispatcher;
class QWidget;

class SurfaceAccessibility {
public:
    // `surface` is the window whose client area the pages draw. The panel's factory of
    // accessible interfaces (ui/AccessibleFactory.h) makes its interface from this object.
    SurfaceAccessibility(QWidget& surface, const PanelState& state, PageDispatcher& dispatcher,
                         ChannelSliders& sliders);
    ~SurfaceAccessibility();
    SurfaceAccessibility(const SurfaceAccessibility&) = delete;
    SurfaceAccessibility& operator=(const SurfaceAccessibility&) = delete;

    // The one that serves `object` as its surface; nullptr for any other object.
    static SurfaceAccessibility* Serving(const QObject* object);

    void Refresh();

    // How often the page has been described: never while nobody listens.
    int DescriptionsMade() const { return m_descriptionsMade; }

    // ---- For the accessible interfaces -----------------------------------------------------
    QWidget& Surface() const { return m_surface; }
    int ElementCount();
    QAccessibleInterface* Child(int index);
    int IndexOfChild(const QAccessibleInterface* child);
    QAccessibleInterface* ChildAt(QPoint global);
    // The element with the keyboard focus; nullptr while none has it.
    QAccessibleInterface* FocusedChild();
    // The element at `index` as last reported; nullptr for none.
    const ElementDescription* Element(int index) const;
    // The description of column `column`'s slider; nullptr while no page describes one.
    const ElementDescription* SliderElement(int column);
    bool Focusable(const ElementDescription& element) const;
    bool Focused(const ElementDescription& element) const;
    // A rectangle of the surface in screen coordinates.
    QRect OnScreen(const QRect& onSurface) const;
    // Presses the element as a click would, once the caller has returned: a press may run a
    // modal dialog, which the assistive technology's call must not wait for.
    void Press(int index);
    void Focus(int index);

private:
    struct Reported {
        PageId page;
        std::vector<ElementDescription> elements;
        // The interface made for each element (0: none yet); a slider has its window's own.
        std::vector<QAccessible::Id> ids;
        std::vector<uint16_t> focusOrder;
        uint16_t focusedHit = kNoHit;
    };

    // Describes the page shown and takes the description over, raising the events of what
    // changed when `raise` says so.
    void Update(bool raise);
    // The description, brought up to date first when it may be stale.
    const Reported& Current();
    void RaiseChildrenGone();
    void RaiseDifferences(const std::vector<ElementDescription>& before, uint16_t focusedBefore);
    void DropInterfaces();
    int IndexOfHit(uint16_t hit) const;

    QWidget& m_surface;
    const PanelState& m_state;
    PageDispatcher& m_dispatcher;
    ChannelSliders& m_sliders;
    Reported m_reported;
    // Nothing reported yet, or a moment passed while nobody listened.
    bool m_stale = true;
    bool m_updating = false;
    int m_descriptionsMade = 0;
};
