// The accessible interface of the panel's window: a dialog whose children are the elements of
// the page shown (the page's own description, see ui/SurfaceAccessibility.h), not its child
// windows. Without its SurfaceAccessibility (the window going away) it has no children.
#pragma once

#include <QAccessibleWidget>

class SurfaceAccessibility;

class AccessibleSurface : public QAccessibleWidget {
public:
    explicit AccessibleSurface(QWidget* surface);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    SurfaceAccessibility* Owner() const;
};
