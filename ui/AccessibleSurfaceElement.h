// One element of the page shown as an accessible interface: a push button, a toggle switch (a
// check box), static text (with its shown text as a read-only text) or a lamp. It holds no
// state of its own: everything comes from the element's description as last reported, and
// pressing or focusing it goes back to the SurfaceAccessibility that made it.
#pragma once

#include <QAccessible>
#include <QPointer>

class QWidget;
class SurfaceAccessibility;
struct ElementDescription;

class AccessibleSurfaceElement : public QAccessibleInterface,
                                 public QAccessibleActionInterface,
                                 public QAccessibleTextInterface {
public:
    AccessibleSurfaceElement(QWidget& surface, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface: press (and toggle, for a switch) where pressing does
    // something, setFocus where the keyboard reaches the element.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleTextInterface: the text a static text shows, read only.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override;

private:
    SurfaceAccessibility* Owner() const;
    const ElementDescription* Element() const;

    QPointer<QWidget> m_surface;
    int m_index;
};
