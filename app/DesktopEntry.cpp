/*
 * Chooses the desktop entry name from the environment and adds it to the argument list that Qt
 * reads.
 */
#include "app/DesktopEntry.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

QString DesktopEntryName() {
    // The whole value must match: "nb800-control-panel-sim" is accepted, while
    // "nb800-control-panel-2" or an unset variable gives the default.
    static const QRegularExpression kPanelEntry(
        QRegularExpression::anchoredPattern(QStringLiteral("nb800-control-panel(-[a-z]{1,32})?")));
    const QString chosen = qEnvironmentVariable("NB800_DESKTOP_ENTRY");
    return kPanelEntry.match(chosen).hasMatch() ? chosen : QString::fromLatin1(kPanelDesktopEntry);
}

std::vector<char*> ArgumentsNamingInstance(int argc, char** argv, const QString& entry,
                                           std::vector<std::string>& storage) {
    std::vector<char*> arguments(argv, argv + argc);
    const bool named = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::strcmp(argument, "-name") == 0 || std::strcmp(argument, "--name") == 0;
    });
    if (!named) {
        // Filled before the pointers are taken: changing storage afterwards could leave them
        // dangling.
        storage = {"-name", entry.toStdString()};
        arguments.push_back(storage[0].data());
        arguments.push_back(storage[1].data());
    }
    // Ends the array as argv ends; the null is not an argument, so the count to pass on is size()
    // - 1.
    arguments.push_back(nullptr);
    return arguments;
}
