// The application object: prepares the process and runs the panel window modally.
#pragma once

#include <QApplication>

class CNB800ControlPanelApp : public QApplication {
public:
    CNB800ControlPanelApp(int& argc, char** argv);
    int InitInstance();  // runs the panel; returns the process exit code
};
