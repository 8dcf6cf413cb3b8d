#include "app/LeakCheckAtEndOfMain.h"
#include "app/NB800ControlPanelApp.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    {
        CNB800ControlPanelApp app(argc, argv);
        exitCode = app.InitInstance();
    }
    return LeakCheckAtEndOfMain(exitCode);
}
