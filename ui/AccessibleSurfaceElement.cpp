/*
 * Presents an element that is named only by the surface widget and an index. Each query goes
 * through Owner and Element to the description held at that moment, so role, state, text and the
 * interfaces offered may differ between two calls. An index without a description makes the object
 * invalid. Presses and focus requests are checked against the current action names and then sent
 * to the owner by index.
 */
#include "ui/AccessibleSurfaceElement.h"

#include <QWidget>
#include <algorithm>

#include "ui/ElementDescription.h"
#include "ui/SurfaceAccessibility.h"

AccessibleSurfaceElement::AccessibleSurfaceElement(QWidget& surface, int index)
    : m_surface(&surface), m_index(index) {}

SurfaceAccessibility* AccessibleSurfaceElement::Owner() const {
    // The guarded pointer turns null when the widget is destroyed, so a client that still holds
    // this interface gets empty answers and no dangling widget.
    return m_surface != nullptr ? SurfaceAccessibility::Serving(m_surface) : nullptr;
}

const ElementDescription* AccessibleSurfaceElement::Element() const {
    const SurfaceAccessibility* owner = Owner();
    // Callers use the result within one call and do not keep it, as the next call may find another
    // description or none.
    return owner != nullptr ? owner->Element(m_index) : nullptr;
}

bool AccessibleSurfaceElement::isValid() const {
    return Element() != nullptr;
}

QWindow* AccessibleSurfaceElement::window() const {
    return m_surface != nullptr ? m_surface->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleSurfaceElement::parent() const {
    return m_surface != nullptr ? QAccessible::queryAccessibleInterface(m_surface) : nullptr;
}

QString AccessibleSurfaceElement::text(QAccessible::Text t) const {
    const ElementDescription* element = Element();
    if (element == nullptr) {
        return {};
    }
    switch (t) {
        case QAccessible::Name:
            return element->name;
        case QAccessible::Description:
            return element->description;
        case QAccessible::Value:
            return element->value;
        default:
            return {};
    }
}

QRect AccessibleSurfaceElement::rect() const {
    const ElementDescription* element = Element();
    // Owner() needs no check of its own here: Element() has just reached the description through
    // it.
    return element != nullptr ? Owner()->OnScreen(element->rect) : QRect();
}

QAccessible::Role AccessibleSurfaceElement::role() const {
    const ElementDescription* element = Element();
    if (element == nullptr) {
        return QAccessible::NoRole;
    }
    switch (element->kind) {
        case ElementKind::Button:
            return QAccessible::PushButton;
        case ElementKind::Switch:
            return QAccessible::CheckBox;
        case ElementKind::Slider:
            return QAccessible::Slider;
        case ElementKind::Text:
            return QAccessible::StaticText;
        case ElementKind::Lamp:
            // Qt's AT-SPI bridge maps QAccessible::Indicator to the unknown role; a read-only
            // check box (ATSPI_ROLE_CHECK_BOX with ATSPI_STATE_READ_ONLY, and
            // ATSPI_STATE_CHECKED while lit) is what a screen reader presents as an indicator
            // that is on or off and cannot be changed.
            return QAccessible::CheckBox;
    }
    // Reached only by a value that is none of the kinds above. With no default label, a compiler
    // can warn when a kind is added and not handled.
    return QAccessible::NoRole;
}

QAccessible::State AccessibleSurfaceElement::state() const {
    QAccessible::State state;
    const ElementDescription* element = Element();
    if (element == nullptr) {
        state.invalid = true;
        return state;
    }
    const SurfaceAccessibility* owner = Owner();
    state.disabled = !element->enabled;
    state.focusable = owner->Focusable(*element);
    state.focused = owner->Focused(*element);
    // The checked flag counts for these two kinds only; for the others it is left out of the state
    // whatever the description holds.
    if (element->kind == ElementKind::Switch || element->kind == ElementKind::Lamp) {
        state.checkable = true;
        state.checked = element->checked;
    }
    state.readOnly = element->kind == ElementKind::Text || element->kind == ElementKind::Lamp;
    return state;
}

void* AccessibleSurfaceElement::interface_cast(QAccessible::InterfaceType type) {
    const ElementDescription* element = Element();
    if (element == nullptr) {
        return nullptr;
    }
    // A lamp offers no actions, so its check box role does not suggest that it can be pressed. A
    // text keeps the action interface, since it may have a hit or take the focus. Each cast picks
    // the address of the matching base, which differs between the three.
    if (type == QAccessible::ActionInterface && element->kind != ElementKind::Lamp) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::TextInterface && element->kind == ElementKind::Text) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return nullptr;
}

// ---- Actions --------------------------------------------------------------------------------

QStringList AccessibleSurfaceElement::actionNames() const {
    const ElementDescription* element = Element();
    QStringList names;
    if (element == nullptr || element->kind == ElementKind::Lamp) {
        return names;
    }
    // An element with kNoHit offers no press. A switch lists press and toggle as two names for one
    // thing, because doAction leads both to Press.
    if (element->hit != kNoHit) {
        names << pressAction();
        if (element->kind == ElementKind::Switch) {
            names << toggleAction();
        }
    }
    if (Owner()->Focusable(*element)) {
        names << setFocusAction();
    }
    return names;
}

void AccessibleSurfaceElement::doAction(const QString& actionName) {
    SurfaceAccessibility* owner = Owner();
    // Checking against the list as it is now refuses an action that a client read earlier and the
    // element has since lost, as well as any unknown name. What passes is setFocus, press or
    // toggle.
    if (owner == nullptr || !actionNames().contains(actionName)) {
        return;
    }
    if (actionName == setFocusAction()) {
        owner->Focus(m_index);
    } else {
        owner->Press(m_index);
    }
}

// ---- The text shown -------------------------------------------------------------------------

void AccessibleSurfaceElement::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString AccessibleSurfaceElement::text(int startOffset, int endOffset) const {
    const QString value = text(QAccessible::Value);
    // A negative or too large end means the end of the text. The end is settled first because it
    // is the upper bound for the start. For a text of 5 characters, (-3, 99) becomes (0, 5), the
    // whole text, and (7, 3) becomes (3, 3), an empty string.
    if (endOffset < 0 || endOffset > value.size()) {
        endOffset = static_cast<int>(value.size());
    }
    startOffset = std::clamp(startOffset, 0, endOffset);
    return value.mid(startOffset, endOffset - startOffset);
}

int AccessibleSurfaceElement::characterCount() const {
    // Counts UTF-16 units, the same units in which the offsets of text() are measured.
    return static_cast<int>(text(QAccessible::Value).size());
}

// One run without attributes over the whole text.
QString AccessibleSurfaceElement::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
