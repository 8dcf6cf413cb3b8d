// A panel on its main page, connected to a recording unit, for the main page's tests: clicks
// at client points, popups answered and recorded, entry dialogs scripted.
#pragma once

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/PanelHarness.h"
#include "ui/CError.h"

namespace mainpage {

using Calls = std::vector<std::string>;

// The elements of a column, by their offset from the column's first hit id.
enum class Element { Name, Intensity, Up, Down, Switch };

// A point inside the element, from the page's layout: column k starts at x0 = 3 + 156k.
inline QPoint PointOf(int column, Element element) {
    const int x0 = 3 + 156 * column;
    switch (element) {
        case Element::Name:
            return {x0 + 78, 55};
        case Element::Intensity:
            return {x0 + 46, 114};
        case Element::Up:
            return {x0 + 46, 178};
        case Element::Down:
            return {x0 + 46, 248};
        case Element::Switch:
            return {x0 + 78, 313};
    }
    return {};
}

inline const QPoint kExitPoint{90, 385};
inline const QPoint kGroupingPoint{392, 384};
inline const QPoint kTriggerPoint{553, 384};
inline const QPoint kMaintenancePoint{714, 384};
inline const QPoint kAlarmsPoint{875, 384};

// Records the kind of every popup shown and closes it as the user's OK would.
class PopupAnswerer : public QObject {
public:
    explicit PopupAnswerer(CError* popup) : m_popup(popup) { popup->installEventFilter(this); }
    std::vector<int> kinds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_popup && event->type() == QEvent::Show) {
            kinds.push_back(m_popup->Kind());
            QTimer::singleShot(0, m_popup, [popup = m_popup] { popup->close(); });
        }
        return false;
    }

private:
    CError* m_popup;
};

// What a scripted entry dialog does: type a text (or leave the shown one) and press a button.
struct DialogScript {
    std::optional<QString> type;
    const char* press = "ok";  // object name of the button: ok, cancel, useWavelength
    const char* thenPress = nullptr;
    // Typed key by key into the field as it opened, before `type` (if any) replaces its text.
    QString keys;
};

// An entry dialog's field as it opened.
struct OpenedField {
    QString accessibleName;
    QString text;
    bool selected = false;  // its text selected
    int cursor = 0;
};

class MainPageHarness {
public:
    // The unit's wavelengths run from high to low, so column k shows channel 5 - k.
    explicit MainPageHarness(std::array<uint16_t, 6> wavelengths = {850, 740, 630, 560, 470, 385},
                             ScriptingRequest scripting = {}) {
        h.unit.wavelength = wavelengths;
        h.scripting = std::move(scripting);
        h.unit.Attach(0);
        panel = &h.Start();
        h.Ticks(1);  // connects and reads the unit
        popups = std::make_unique<PopupAnswerer>(panel->ErrorPopup());
        panel->UseEntryDialogRunner([this](QDialog& dialog) { return RunScripted(dialog); });
        h.unit.ClearCalls();
    }

    void Click(QPoint at) {
        panel->Dispatcher().OnLButtonDown(at.x(), at.y());
        panel->Dispatcher().OnLButtonUp();
    }
    void Click(int column, Element element) { Click(PointOf(column, element)); }

    // The calls made since the last ClearCalls, without refreshes, counts and pauses.
    Calls Sent() const { return h.unit.Essential(); }

    ChannelRecord& ChannelOfColumn(int column) {
        return panel->State().Channel(panel->State().ChannelAt(column));
    }

    PanelHarness h;
    CNB800ControlPanelDlg* panel = nullptr;
    std::unique_ptr<PopupAnswerer> popups;
    std::vector<DialogScript> scripts;      // taken in order by the entry dialogs
    std::vector<QString> dialogTitles;      // of every entry dialog run
    std::vector<OpenedField> openedFields;  // of every entry dialog run

private:
    int RunScripted(QDialog& dialog) {
        dialog.show();
        dialogTitles.push_back(dialog.windowTitle());
        if (auto* field = dialog.findChild<QLineEdit*>()) {
            openedFields.push_back({field->accessibleName(), field->text(),
                                    field->hasSelectedText(), field->cursorPosition()});
        }
        if (scripts.empty()) {
            dialog.reject();
            return dialog.result();
        }
        const DialogScript script = scripts.front();
        scripts.erase(scripts.begin());
        if (!script.keys.isEmpty()) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(), script.keys);
        }
        if (script.type) {
            dialog.findChild<QLineEdit*>()->setText(*script.type);
        }
        for (const char* button : {script.press, script.thenPress}) {
            if (button != nullptr && dialog.isVisible()) {
                QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)),
                                  Qt::LeftButton);
            }
        }
        return dialog.result();
    }
};

}  // namespace mainpage
