/*
 * Handles the command line first, so a run that only prints its output ends before the application
 * object exists.
 */
#include <cstdio>

#include "app/CommandLine.h"
#include "app/DesktopEntry.h"
#include "app/LeakCheckAtEndOfMain.h"
#include "app/NB800ControlPanelApp.h"

int main(int argc, char** argv) {
    const CommandLineOutcome commandLine = ReadCommandLine(ProcessArguments(argc, argv));
    if (!commandLine.run) {
        std::fputs(commandLine.output.toLocal8Bit().constData(),
                   commandLine.exitCode == 0 ? stdout : stderr);
        return commandLine.exitCode;
    }
    std::vector<std::string> instanceName;
    std::vector<char*> qtArguments =
        ArgumentsNamingInstance(argc, argv, DesktopEntryName(), instanceName);
    int qtArgumentCount = static_cast<int>(qtArguments.size()) - 1;
    int exitCode = 0;
    {
        // The block destroys the application before the leak check runs, while the argument count
        // and array outside it outlive the application, as Qt requires.
        CNB800ControlPanelApp app(qtArgumentCount, qtArguments.data());
        exitCode = app.InitInstance(commandLine.scripting);
    }
    return LeakCheckAtEndOfMain(exitCode);
}
