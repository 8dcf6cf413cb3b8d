// The panel's command line, read before the application object exists (which opens the
// display) and before any library is touched: --help and --version answer on stdout, anything
// unknown gets the usage on stderr and exit code 2. Qt's own options (-platform NAME,
// -display DISPLAY, -style NAME, ...) are left to Qt.
#pragma once

#include <QString>
#include <QStringList>

#include "app/PanelEnvironment.h"

struct CommandLineOutcome {
    bool run = true;             // start the panel
    int exitCode = 0;            // otherwise: end with this code
    QString output;              // ...after writing this to stdout (exit code 0) or stderr
    ScriptingRequest scripting;  // --scripting, --scripting=PATH
};

CommandLineOutcome ReadCommandLine(const QStringList& arguments);

// The process's arguments as Qt would read them.
QStringList ProcessArguments(int argc, char** argv);
