// A panel's accessibility as a screen reader meets it, in process: the children of the
// window's accessible interface as rows (role, name, value, description, states), pressing
// through the action interface, and the events the panel raises, caught by a handler of the
// kind Qt's own tests install.
#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <ostream>
#include <string>
#include <vector>

#include "app/NB800ControlPanelDlg.h"
#include "ui/AccessibilityEvents.h"

namespace a11y {

// Every event the panel raises while it lives, and the panel works as if a screen reader
// listened.
class EventLog {
public:
    struct Event {
        QAccessible::Event type;
        QString name;  // of the interface the event is about
        QAccessible::State changed;
        QString removed;  // text updates
        QString inserted;
    };

    EventLog() {
        accessibility::InstallTestHandler([this](QAccessibleEvent* event) { Record(event); });
    }
    ~EventLog() { accessibility::InstallTestHandler(nullptr); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    std::vector<Event> events;

    std::vector<Event> Of(QAccessible::Event type) const {
        std::vector<Event> found;
        for (const Event& event : events) {
            if (event.type == type) {
                found.push_back(event);
            }
        }
        return found;
    }
    // The names of the elements an event of `type` was about, in order.
    std::vector<std::string> NamesOf(QAccessible::Event type) const {
        std::vector<std::string> names;
        for (const Event& event : Of(type)) {
            names.push_back(event.name.toStdString());
        }
        return names;
    }

private:
    void Record(QAccessibleEvent* event) {
        Event recorded{
            .type = event->type(), .name = {}, .changed = {}, .removed = {}, .inserted = {}};
        if (QAccessibleInterface* iface = event->accessibleInterface()) {
            recorded.name = iface->text(QAccessible::Name);
        }
        if (event->type() == QAccessible::StateChanged) {
            recorded.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        }
        if (event->type() == QAccessible::TextUpdated) {
            const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            recorded.removed = update->textRemoved();
            recorded.inserted = update->textInserted();
        }
        events.push_back(recorded);
    }
};

// One child as a screen reader reads it. `value`: a text's text, a slider's value in percent.
struct Row {
    std::string role;
    std::string name;
    std::string value;
    std::string description;
    std::string states;

    bool operator==(const Row& other) const = default;
};

inline void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.role << ", \"" << row.name << "\", \"" << row.value << "\", \""
         << row.description << "\", \"" << row.states << "\"}";
}

inline std::string RoleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
            return "button";
        case QAccessible::CheckBox:
            return "check box";
        case QAccessible::Slider:
            return "slider";
        case QAccessible::StaticText:
            return "text";
        default:
            return "role " + std::to_string(static_cast<int>(role));
    }
}

inline std::string StatesOf(const QAccessible::State& state) {
    std::string states;
    const auto add = [&](bool set, const char* name) {
        if (set) {
            states += states.empty() ? name : std::string(" ") + name;
        }
    };
    add(state.focusable, "focusable");
    add(state.focused, "focused");
    add(state.checkable, "checkable");
    add(state.checked, "checked");
    add(state.disabled, "disabled");
    add(state.readOnly, "readonly");
    add(state.invisible, "invisible");
    return states;
}

inline Row RowOf(QAccessibleInterface* iface) {
    Row row{.role = RoleName(iface->role()),
            .name = iface->text(QAccessible::Name).toStdString(),
            .value = {},
            .description = iface->text(QAccessible::Description).toStdString(),
            .states = StatesOf(iface->state())};
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        row.value = text->text(0, text->characterCount()).toStdString();
    } else if (QAccessibleValueInterface* value = iface->valueInterface()) {
        row.value = QString::number(value->currentValue().toDouble()).toStdString();
    }
    return row;
}

inline QAccessibleInterface* Surface(CNB800ControlPanelDlg& panel) {
    return QAccessible::queryAccessibleInterface(&panel);
}

inline std::vector<Row> Rows(CNB800ControlPanelDlg& panel) {
    QAccessibleInterface* surface = Surface(panel);
    std::vector<Row> rows;
    for (int index = 0; index < surface->childCount(); ++index) {
        rows.push_back(RowOf(surface->child(index)));
    }
    return rows;
}

// The child named `name`; nullptr for none.
inline QAccessibleInterface* Child(CNB800ControlPanelDlg& panel, const QString& name) {
    QAccessibleInterface* surface = Surface(panel);
    for (int index = 0; index < surface->childCount(); ++index) {
        if (QAccessibleInterface* child = surface->child(index);
            child->text(QAccessible::Name) == name) {
            return child;
        }
    }
    return nullptr;
}

// Runs `action` of the child named `name`, then the press it queued (and no timer: no poll
// tick comes in between).
inline bool DoAction(CNB800ControlPanelDlg& panel, const QString& name, const QString& action) {
    QAccessibleInterface* child = Child(panel, name);
    if (child == nullptr || child->actionInterface() == nullptr) {
        return false;
    }
    child->actionInterface()->doAction(action);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

}  // namespace a11y
