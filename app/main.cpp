#include "app/NB800ControlPanelApp.h"

int main(int argc, char** argv) {
    CNB800ControlPanelApp app(argc, argv);
    return app.InitInstance();
}
