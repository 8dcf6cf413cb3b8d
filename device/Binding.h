// Finds, checks and binds the device library at start-up: all or nothing, with the one
// message the user is shown when it fails.
#pragma once

#include <QStringList>
#include <optional>

#include "device/DeviceLibrary.h"
#include "model/UserMessage.h"

struct BindOutcome {
    DeviceLibrary library;  // complete only without a failure; holds the handle once loaded
    std::optional<UserMessage> failure;
};

// Folders searched for libNB800.so, in order: the program's own folder, LD_LIBRARY_PATH, then
// the system library folders.
QStringList DefaultLibrarySearchDirs();

// Binds the first libNB800.so found in `searchDirs`.
BindOutcome BindDeviceLibrary(const QStringList& searchDirs);
