// The application object: prepares the process and runs the panel window modally.
#pragma once

#include <QApplication>

#include "app/PanelEnvironment.h"

class CNB800ControlPanelApp : public QApplication {
public:
    CNB800ControlPanelApp(int& argc, char** argv);
    // Runs the panel, with scripting as the command line asks; returns the process exit code.
    int InitInstance(const ScriptingRequest& scripting = {});
};
