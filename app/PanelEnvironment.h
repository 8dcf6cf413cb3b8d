// What the panel takes from its surroundings. The program uses the defaults but for the crash
// handler, which it turns on; tests replace the message seam, the library search, the library
// itself, the pauses and the browser.
#pragma once

#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "device/DeviceLibrary.h"
#include "ui/MessageSeam.h"

// A flood of changes (a script stepping an intensity) reaches the settings file at most five
// times a second; a click's change is written right after it as ever.
inline constexpr int kSettingsWriteInterval = 200;

// Whether and where scripting is asked for on the command line.
struct ScriptingRequest {
    bool forThisRun = false;  // --scripting, whatever the settings say
    QString socket;           // --scripting=PATH; empty: the default place
};

struct PanelEnvironment {
    MessageSeam* messages = nullptr;  // required
    // Folders searched for libNB800.so, in order. Empty: the program's own folder, then
    // LD_LIBRARY_PATH, then the system library folders.
    QStringList librarySearchDirs;
    // A library bound already (a test double): taken as it is, without searching or loading.
    std::optional<DeviceLibrary> preparedLibrary;
    // Pauses of the connect and read retries, in milliseconds. Empty: a pause that keeps the
    // window painting without starting another poll tick.
    std::function<void(int milliseconds)> pause;
    // The settings file. Empty: the user's config folder (SettingsStore::DefaultFile).
    QString settingsFile;
    // Changes to the settings that come within this many milliseconds of the last write wait
    // and reach the file together (SettingsStore::SetLeastWriteInterval). The program takes
    // kSettingsWriteInterval; 0 writes every event's changes right after it.
    int settingsWriteInterval = 0;
    // Whether the window installs the crash handler as it is built (the program does; a test
    // keeps its own failure reports).
    bool installCrashHandler = false;
    // While the unit is read, the window waits unmapped behind the title window instead of
    // minimised: for platforms where a program cannot restore its own minimised window.
    bool unmappedUntilRead = false;
    // Opens an address in the user's default browser and calls back with whether it could,
    // possibly later, from the event loop. Empty: the desktop's opener (xdg-open), its exit
    // status awaited without blocking.
    std::function<void(const QUrl& address, std::function<void(bool opened)> done)> openUrl;
    // Scripting asked for on the command line.
    ScriptingRequest scripting;
};
