// A panel window built as the program builds it, without binding a device library, for tests
// of what the window does with the screen framework's pieces.
#pragma once

#include <QFont>

#include "app/NB800ControlPanelDlg.h"
#include "app/PanelEnvironment.h"
#include "tests/ui/UiTestSupport.h"

namespace uitest {

// The panel's font of one cell height: m_font16, m_font20 or m_font24.
inline const QFont& SkinFont(CNB800ControlPanelDlg& panel, int cell) {
    switch (cell) {
        case 16:
            return panel.Drawing().Font16();
        case 20:
            return panel.Drawing().Font20();
        default:
            return panel.Drawing().Font24();
    }
}

// A panel window built as the program builds it, without binding a device library.
class PanelUnderTest {
public:
    PanelUnderTest() : panel(MakeEnvironment(messages)) {}
    RecordingMessages messages;
    TemporarySettings settings;
    CNB800ControlPanelDlg panel;

private:
    static PanelEnvironment MakeEnvironment(RecordingMessages& messages) {
        PanelEnvironment environment;
        environment.messages = &messages;
        environment.pause = [](int) {};
        return environment;
    }
};

}  // namespace uitest
