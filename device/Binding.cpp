#include <QCoreApplication>
#include <QFileInfo>

#include "app/NB800ControlPanelDlg.h"
#include "device/LibraryLoader.h"
#include "device/LibrarySearch.h"

namespace {

struct FailureMessage {
    nb800::BindFailure failure;
    const char* text;
    const char* caption;
};

constexpr FailureMessage kFailureMessages[] = {
    {nb800::BindFailure::NoVersionInformation, "Unable to obtain DLL version information!",
     "NB800.DLL Module load failure"},
    {nb800::BindFailure::BadVersionBlock, "Unable to obtain DLL version information!",
     "LUXA40.DLL Module load failure"},
    {nb800::BindFailure::ModuleNotFound, "DLL Module not Found!", "NB800.DLL Module load failure"},
    {nb800::BindFailure::ModuleNotLoaded, "DLL Module not Loaded! Error Code: %ld",
     "NB800.DLL Module load failure"},
    {nb800::BindFailure::IncompatibleVersion, "Incompatible DLL Version!",
     "NB800.DLL Module load failure"},
    {nb800::BindFailure::MissingEntryPoint, "Unable to load all DLL functions!",
     "LUXA40.DLL Module load failure"},
};

QStringList SearchDirs(const PanelEnvironment& environment) {
    if (!environment.librarySearchDirs.isEmpty()) {
        return environment.librarySearchDirs;
    }
    return nb800::DeviceLibrarySearchDirs(QCoreApplication::applicationDirPath(),
                                          qEnvironmentVariable("LD_LIBRARY_PATH"),
                                          nb800::SystemLibraryDirs());
}

}  // namespace

int CNB800ControlPanelDlg::BindDeviceLibrary() {
    nb800::BindResult result;
    if (m_environment.preparedLibrary) {
        result.library = *m_environment.preparedLibrary;
    } else {
        const std::optional<QString> path =
            nb800::FindDeviceLibrary(SearchDirs(m_environment),
                                     [](const QString& file) { return QFileInfo(file).isFile(); });
        result = nb800::BindDeviceLibraryFile(path);
    }

    if (result.failure != nb800::BindFailure::None) {
        m_library.handle = result.library.handle;  // a library once loaded stays loaded
        for (const FailureMessage& message : kFailureMessages) {
            if (message.failure == result.failure) {
                const QString text =
                    QString::fromLatin1(message.text)
                        .replace(QLatin1String("%ld"), QString::number(result.loadErrorCode));
                ShowMessage(text, QString::fromLatin1(message.caption), MessageButtons::Ok);
            }
        }
        return 0;
    }

    m_library = result.library;
    m_prevDeviceCount = 0;
    m_deviceCount = 0;
    return 1;
}
