#include "app/NB800ControlPanelApp.h"

#include <QFileInfo>

#include "app/NB800ControlPanelDlg.h"
#include "ui/MessageSeam.h"

CNB800ControlPanelApp::CNB800ControlPanelApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Corvane Technologies Corp"));
    // The executable's file name without its extension.
    setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
    setApplicationVersion(QStringLiteral(NB800_PRODUCT_VERSION));
}

int CNB800ControlPanelApp::InitInstance() {
    MessageBoxSeam messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.installCrashHandler = true;
    CNB800ControlPanelDlg dialog(environment);
    dialog.OnInitDialog();
    // A failed start-up has closed the dialog already: it is not shown at all.
    if (!dialog.HasEnded()) {
        dialog.exec();
    }
    return 0;
}
