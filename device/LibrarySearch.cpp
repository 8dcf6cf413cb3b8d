/*
 * Builds the ordered list of folders to look in and picks the first that holds the library file.
 * The system part comes from reading the loader's configuration recursively and then adding fixed
 * defaults. That raw list may hold repeats and relative entries, which DeviceLibrarySearchDirs
 * drops as it merges the program folder, the variable's entries and the system folders.
 */
#include "device/LibrarySearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace nb800 {

namespace {

bool IsUsableDir(const QString& dir) {
    return !dir.isEmpty() && QDir::isAbsolutePath(dir);
}

// The first appearance of a folder fixes its rank. Paths are compared once cleaned, so /usr/lib/
// and /usr/lib/../lib both count as /usr/lib; symbolic links are not resolved.
void AppendUnique(QStringList& list, QSet<QString>& seen, const QString& dir) {
    if (!IsUsableDir(dir)) {
        return;
    }
    const QString clean = QDir::cleanPath(dir);
    if (!seen.contains(clean)) {
        seen.insert(clean);
        list.append(clean);
    }
}

QStringList DefaultLibraryDirs() {
    QStringList dirs;
#ifdef NB800_MULTIARCH
    dirs << QStringLiteral("/lib/" NB800_MULTIARCH) << QStringLiteral("/usr/lib/" NB800_MULTIARCH);
#endif
    dirs << QStringLiteral("/lib") << QStringLiteral("/usr/lib") << QStringLiteral("/lib64")
         << QStringLiteral("/usr/lib64");
    return dirs;
}

// An include is followed where it stands, so folders from the included files come before those on
// later lines of this file.
void ReadLoaderConfig(const QString& file, const std::function<QStringList(const QString&)>& glob,
                      QStringList& dirs, QSet<QString>& visited, int depth) {
    constexpr int kMaxIncludeDepth = 8;
    const QString key = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // The visited set ends include cycles and keeps a file named twice from being read again. The
    // starting file has depth 0, so files down to depth 8 are read.
    if (depth > kMaxIncludeDepth || visited.contains(key)) {
        return;
    }
    visited.insert(key);
    QFile config(file);
    if (!config.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return;
    }
    const QString baseDir = QFileInfo(file).absolutePath();
    while (!config.atEnd()) {
        QString line = QString::fromLocal8Bit(config.readLine());
        // Without a # indexOf gives -1, and left(-1) returns the whole line.
        line = line.left(line.indexOf(u'#')).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // The size test guards line[7], the character after the seven letters of the keyword.
        if (line.startsWith(QLatin1String("include")) && line.size() > 7 && line[7].isSpace()) {
            const QStringList patterns =
                line.mid(8).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (QString pattern : patterns) {
                if (!QDir::isAbsolutePath(pattern)) {
                    pattern = baseDir + u'/' + pattern;
                }
                for (const QString& included : glob(pattern)) {
                    ReadLoaderConfig(included, glob, dirs, visited, depth + 1);
                }
            }
            continue;
        }
        // A folder per line, possibly several separated by blanks, commas or colons.
        dirs << line.split(QRegularExpression(QStringLiteral("[\\s,:]+")), Qt::SkipEmptyParts);
    }
}

QStringList GlobFiles(const QString& pattern) {
    const QFileInfo info(pattern);
    QDir dir(info.absolutePath());
    QStringList files;
    // Sorting by name fixes the order of includes, and with it the search order.
    for (const QString& name : dir.entryList({info.fileName()}, QDir::Files, QDir::Name)) {
        files << dir.filePath(name);
    }
    return files;
}

}  // namespace

QStringList DeviceLibrarySearchDirs(const QString& programDir, const QString& ldLibraryPath,
                                    const QStringList& systemDirs) {
    QStringList dirs;
    QSet<QString> seen;
    AppendUnique(dirs, seen, programDir);
    // An unset variable splits into one empty part, which AppendUnique drops.
    for (const QString& entry :
         ldLibraryPath.split(QRegularExpression(QStringLiteral("[:;]")), Qt::KeepEmptyParts)) {
        AppendUnique(dirs, seen, entry);
    }
    for (const QString& dir : systemDirs) {
        AppendUnique(dirs, seen, dir);
    }
    return dirs;
}

std::optional<QString> FindDeviceLibrary(const QStringList& dirs,
                                         const std::function<bool(const QString&)>& isFile) {
    for (const QString& dir : dirs) {
        if (!IsUsableDir(dir)) {
            continue;
        }
        const QString candidate =
            QDir::cleanPath(dir + u'/' + QLatin1String(kDeviceLibraryFileName));
        if (isFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

QStringList SystemLibraryDirs(const QString& configFile,
                              const std::function<QStringList(const QString&)>& glob) {
    QStringList dirs;
    QSet<QString> visited;
    ReadLoaderConfig(configFile, glob, dirs, visited, 0);
    dirs << DefaultLibraryDirs();
    return dirs;
}

QStringList SystemLibraryDirs() {
    return SystemLibraryDirs(QStringLiteral("/etc/ld.so.conf"), GlobFiles);
}

}  // namespace nb800
