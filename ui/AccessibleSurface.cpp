/*
 * Forwards the window's child, hit-test and focus queries to the SurfaceAccessibility that serves
 * the widget. That owner is looked up at each call and not stored, so this interface can outlive
 * it and then reports no children, index -1 or null.
 */
#include "ui/AccessibleSurface.h"

#include "ui/SurfaceAccessibility.h"

AccessibleSurface::AccessibleSurface(QWidget* surface)
    : QAccessibleWidget(surface, QAccessible::Dialog) {}

SurfaceAccessibility* AccessibleSurface::Owner() const {
    return SurfaceAccessibility::Serving(object());
}

int AccessibleSurface::childCount() const {
    SurfaceAccessibility* owner = Owner();
    return owner != nullptr ? owner->ElementCount() : 0;
}

QAccessibleInterface* AccessibleSurface::child(int index) const {
    SurfaceAccessibility* owner = Owner();
    return owner != nullptr ? owner->Child(index) : nullptr;
}

int AccessibleSurface::indexOfChild(const QAccessibleInterface* child) const {
    SurfaceAccessibility* owner = Owner();
    return owner != nullptr ? owner->IndexOfChild(child) : -1;
}

QAccessibleInterface* AccessibleSurface::childAt(int x, int y) const {
    SurfaceAccessibility* owner = Owner();
    // Qt asks in screen coordinates, and the point is handed on unchanged.
    return owner != nullptr ? owner->ChildAt(QPoint(x, y)) : nullptr;
}

QAccessibleInterface* AccessibleSurface::focusChild() const {
    SurfaceAccessibility* owner = Owner();
    return owner != nullptr ? owner->FocusedChild() : nullptr;
}
