#include "app/NB800ControlPanelApp.h"

#include <QFileInfo>

#include "app/MessageSeam.h"
#include "app/NB800ControlPanelDlg.h"

CNB800ControlPanelApp::CNB800ControlPanelApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Corvane Technologies Corp"));
    setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
    setApplicationVersion(QStringLiteral(NB800_PRODUCT_VERSION));
}

int CNB800ControlPanelApp::InitInstance() {
    MessageBoxSeam messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    CNB800ControlPanelDlg dialog(environment);
    if (dialog.OnInitDialog()) {
        dialog.show();
    }
    dialog.exec();
    return 0;
}
