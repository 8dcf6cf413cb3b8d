// The desktop entry the running panel belongs to: its Wayland app id and the name docks and
// task bars match its windows by. The simulated unit's launcher names its own entry.
#pragma once

#include <QString>
#include <string>
#include <vector>

inline constexpr char kPanelDesktopEntry[] = "nb800-control-panel";

// NB800_DESKTOP_ENTRY when it names one of the panel's entries ("nb800-control-panel" or
// "nb800-control-panel-<lower-case letters>"), else the panel's own entry.
QString DesktopEntryName();

// The program's arguments for the application object, with "-name <entry>" added unless one
// is given: X11 takes the instance part of the windows' class from it, which the entry's
// StartupWMClass names. The array stays valid while `storage` lives.
std::vector<char*> ArgumentsNamingInstance(int argc, char** argv, const QString& entry,
                                           std::vector<std::string>& storage);
