// Where the panel looks for libNB800.so: the program's own folder, then LD_LIBRARY_PATH, then
// the system library folders, as a user of the platform expects. Never the current folder:
// empty and relative entries are dropped, since the loader would read them against it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nb800 {

inline constexpr const char* kDeviceLibraryFileName = "libNB800.so";

// The folders to search, in order, without duplicates. `ldLibraryPath` is the variable's value
// (separated by ':' or ';'), empty when unset.
QStringList DeviceLibrarySearchDirs(const QString& programDir, const QString& ldLibraryPath,
                                    const QStringList& systemDirs);

// The first folder of `dirs` holding the library, as an absolute path. Relative entries are
// skipped. `isFile` tells whether a path names a regular file.
std::optional<QString> FindDeviceLibrary(const QStringList& dirs,
                                         const std::function<bool(const QString&)>& isFile);

// The folders the dynamic loader searches after LD_LIBRARY_PATH: those configured in
// /etc/ld.so.conf (and the files it includes), then the built-in defaults.
QStringList SystemLibraryDirs();

// The same for a given configuration file, with `glob` expanding its include patterns.
QStringList SystemLibraryDirs(const QString& configFile,
                              const std::function<QStringList(const QString&)>& glob);

}  // namespace nb800
