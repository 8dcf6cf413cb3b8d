/*
 * Turns the result of finding and binding the device library into either the bound entry points or
 * a text and caption for the user. DefaultLibrarySearchDirs gives the ordered folders that
 * BindDeviceLibrary searches; the file found goes to the loader, whose failure code is then looked
 * up in a table of messages.
 */
#include "device/Binding.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "device/LibraryLoader.h"
#include "device/LibrarySearch.h"

namespace {

struct FailureMessage {
    nb800::BindFailure failure;
    const char* text;
    const char* caption;
};

// The first two rows share a text, so only the caption tells those failures apart.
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

}  // namespace

QStringList DefaultLibrarySearchDirs() {
    return nb800::DeviceLibrarySearchDirs(QCoreApplication::applicationDirPath(),
                                          qEnvironmentVariable("LD_LIBRARY_PATH"),
                                          nb800::SystemLibraryDirs());
}

BindOutcome BindDeviceLibrary(const QStringList& searchDirs) {
    const std::optional<QString> path = nb800::FindDeviceLibrary(
        searchDirs, [](const QString& file) { return QFileInfo(file).isFile(); });
    const nb800::BindResult result = nb800::BindDeviceLibraryFile(path);

    BindOutcome outcome;
    // Copied on failure too: a library turned down after loading still has its handle here.
    outcome.library = result.library;
    // BindFailure::None matches no row and leaves the failure empty. With load error code 193 the
    // ModuleNotLoaded text ends in "Error Code: 193"; the other texts hold no %ld and stay as they
    // are.
    for (const FailureMessage& message : kFailureMessages) {
        if (message.failure == result.failure) {
            outcome.failure = UserMessage{
                QString::fromLatin1(message.text)
                    .replace(QLatin1String("%ld"), QString::number(result.loadErrorCode)),
                QString::fromLatin1(message.caption)};
        }
    }
    return outcome;
}
