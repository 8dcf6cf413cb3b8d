/*
 * Answers Qt's accessibility queries about the notice through two objects: the alert, which builds
 * its name from the popup lines at each call, and a button interface for the OK area, which has no
 * widget behind it. The alert makes the button when its child is first asked for and keeps only
 * the id Qt registered it under. The button holds a guarded pointer to the notice and answers with
 * null or empty values once that is gone.
 */
#include "ui/AccessibleNotice.h"

#include <QStringList>

#include "ui/CError.h"

AccessibleNotice::AccessibleNotice(CError* notice)
    : QAccessibleWidget(notice, QAccessible::AlertMessage) {}

AccessibleNotice::~AccessibleNotice() {
    // An id of 0 means the button was never asked for, and an id that Qt no longer resolves has
    // nothing left to delete.
    if (m_okButton != 0 && QAccessible::accessibleInterface(m_okButton) != nullptr) {
        QAccessible::deleteAccessibleInterface(m_okButton);
    }
}

QString AccessibleNotice::TextOf(const CError& notice) {
    QStringList lines;
    for (const PopupLine& line : CError::LinesOf(notice.Kind())) {
        lines << QString::fromLatin1(line.text);
    }
    return lines.join(QLatin1Char(' '));
}

QString AccessibleNotice::text(QAccessible::Text t) const {
    if (t == QAccessible::Name || t == QAccessible::Description) {
        return TextOf(*static_cast<const CError*>(object()));
    }
    return QAccessibleWidget::text(t);
}

QAccessibleInterface* AccessibleNotice::child(int index) const {
    if (index != 0) {
        return nullptr;
    }
    // Registering hands the button to Qt's cache, which owns it from then on. Later calls return
    // the same object, which is what lets indexOfChild compare pointers; an id that no longer
    // resolves leads to a new button.
    if (m_okButton == 0 || QAccessible::accessibleInterface(m_okButton) == nullptr) {
        m_okButton = QAccessible::registerAccessibleInterface(
            new AccessibleNoticeButton(static_cast<CError*>(object())));
    }
    return QAccessible::accessibleInterface(m_okButton);
}

int AccessibleNotice::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface* AccessibleNotice::childAt(int x, int y) const {
    QAccessibleInterface* ok = child(0);
    return ok->rect().contains(x, y) ? ok : nullptr;
}

// ---- The OK area ----------------------------------------------------------------------------

QWindow* AccessibleNoticeButton::window() const {
    return m_notice != nullptr ? m_notice->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleNoticeButton::parent() const {
    return m_notice != nullptr ? QAccessible::queryAccessibleInterface(m_notice) : nullptr;
}

QString AccessibleNoticeButton::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? QStringLiteral("OK") : QString();
}

QRect AccessibleNoticeButton::rect() const {
    if (m_notice == nullptr) {
        return {};
    }
    const QRect area = CError::OkArea();
    // The area is in the notice's own coordinates, so its corner is mapped to the screen while its
    // size stays.
    return {m_notice->mapToGlobal(area.topLeft()), area.size()};
}

void* AccessibleNoticeButton::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the action interface is the second base and lies at another address than
    // this object, which a plain void pointer would lose.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

void AccessibleNoticeButton::doAction(const QString& actionName) {
    if (actionName == pressAction() && m_notice != nullptr) {
        m_notice->close();  // as a click on the OK area
    }
}

QStringList AccessibleNoticeButton::keyBindingsForAction(const QString& actionName) const {
    return actionName == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
}
