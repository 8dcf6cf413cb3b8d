#include <cstdio>

#include "app/CommandLine.h"
#include "app/LeakCheckAtEndOfMain.h"
#include "app/NB800ControlPanelApp.h"

int main(int argc, char** argv) {
    const CommandLineOutcome commandLine = ReadCommandLine(ProcessArguments(argc, argv));
    if (!commandLine.run) {
        std::fputs(commandLine.output.toLocal8Bit().constData(),
                   commandLine.exitCode == 0 ? stdout : stderr);
        return commandLine.exitCode;
    }
    int exitCode = 0;
    {
        CNB800ControlPanelApp app(argc, argv);
        exitCode = app.InitInstance();
    }
    return LeakCheckAtEndOfMain(exitCode);
}
