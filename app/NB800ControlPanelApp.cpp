/*
 * Names the application for Qt and the desktop, then runs the panel window until it closes.
 * InitInstance first asks SinglePanel about another panel on the display, and ends before any
 * window is made if there is one. Otherwise it fills the environment, builds the dialog on it,
 * initialises it and runs it. If the check itself is not possible, the panel runs all the same
 * after a line on stderr.
 */
#include "app/NB800ControlPanelApp.h"

#include <QFileInfo>
#include <cstdio>

#include "app/DesktopEntry.h"
#include "app/NB800ControlPanelDlg.h"
#include "app/SinglePanel.h"
#include "ui/MessageSeam.h"

namespace {

void SayOnStandardError(const QString& line) {
    std::fputs(qPrintable(QStringLiteral("NB800ControlPanel: ") + line + u'\n'), stderr);
}

// Whether the platform lets a program restore a window of its own from minimised: xdg-shell
// offers no way back, so there the window waits unmapped instead.
bool CanRestoreMinimisedWindows() {
    // A prefix test, so that variants such as "wayland-egl" count too.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

// QApplication keeps the reference to argc and the argv pointer, so both must outlive this object.
CNB800ControlPanelApp::CNB800ControlPanelApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Corvane Technologies Corp"));
    // The executable's file name without its extension.
    setApplicationName(QFileInfo(applicationFilePath()).completeBaseName());
    setApplicationVersion(QStringLiteral(NB800_PRODUCT_VERSION));
    setDesktopFileName(DesktopEntryName());
}

int CNB800ControlPanelApp::InitInstance(const ScriptingRequest& scripting) {
    SinglePanel single(SinglePanel::DefaultFolder(), SinglePanel::DisplayKey());
    // First and NoPrivateFolder go on to start the panel; the other two claims return from here.
    switch (single.ClaimDisplay()) {
        case SinglePanel::Claim::First:
            if (!single.Problem().isEmpty()) {
                SayOnStandardError(single.Problem() +
                                   QStringLiteral("; a second panel will not find this one"));
            }
            break;
        case SinglePanel::Claim::OtherRaised:
            SayOnStandardError(QStringLiteral("a panel already runs on this display (process %1); "
                                              "it has been brought to the front")
                                   .arg(single.OtherProcess()));
            // Ends with 0 because a panel is now in front of the user; the silent case below
            // brings none up and ends with 1.
            return 0;
        case SinglePanel::Claim::OtherSilent:
            SayOnStandardError(QStringLiteral("a panel already runs on this display (process %1) "
                                              "but does not answer; end it before starting another")
                                   .arg(single.OtherProcess()));
            return 1;
        case SinglePanel::Claim::NoPrivateFolder:
            SayOnStandardError(single.Problem() +
                               QStringLiteral("; running without the check for another panel"));
            break;
    }

    // Declared before the dialog and so destroyed after it: the dialog shows its messages through
    // this pointer, up to the question about saving on close.
    MessageBoxSeam messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.installCrashHandler = true;
    // Where a minimised window cannot be restored, the dialog stays unmapped behind the title
    // window until start-up has ended.
    environment.unmappedUntilRead = !CanRestoreMinimisedWindows();
    environment.scripting = scripting;
    environment.settingsWriteInterval = kSettingsWriteInterval;
    CNB800ControlPanelDlg dialog(environment);
    // Set before OnInitDialog, since a message box in there runs the event loop and a raise
    // request may arrive meanwhile.
    single.OnRaiseRequest([&dialog] { dialog.BringToFront(); });
    // The result is not needed: false only means that the skin fonts are missing, and the panel
    // still runs. If the device library could not be bound, the dialog has already been asked to
    // close, and RunUntilClosed does not run a dialog that has ended.
    dialog.OnInitDialog();
    dialog.RunUntilClosed();
    return 0;
}
