/*
 * Creates and checks the folder with system calls; owner and mode are both read through one opened
 * descriptor, so a swap of the name in between cannot mix two folders. The first test that fails
 * supplies the returned text.
 */
#include "scripting/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString MakePrivateFolder(const QString& folder) {
    // EEXIST is no failure here: whatever already has the name goes through the check below, which
    // also refuses a file or a link.
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        return QStringLiteral("cannot create the folder %1: %2").arg(folder, Reason(errno));
    }
    return CheckPrivateFolder(folder);
}

QString CheckPrivateFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return QStringLiteral("no folder was named");
    }
    // Looked at through a descriptor of the folder itself, opened without following a link (and
    // without needing to read it).
    const int fd =
        open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR) {
            return QStringLiteral("%1 is not a folder (a symbolic link or another kind of file)")
                .arg(folder);
        }
        return QStringLiteral("cannot open the folder %1: %2").arg(folder, Reason(error));
    }
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    // Saved before close, which may overwrite errno; it has a meaning only when fstat failed.
    const int error = errno;
    close(fd);
    if (!known) {
        return QStringLiteral("cannot look at the folder %1: %2").arg(folder, Reason(error));
    }
    if (info.st_uid != geteuid()) {
        return QStringLiteral("%1 belongs to user id %2, not to this user (user id %3)")
            .arg(folder)
            .arg(info.st_uid)
            .arg(geteuid());
    }
    // Mode 0750 leaves 050 under this mask and is refused; 0700 leaves 0.
    if ((info.st_mode & 077) != 0) {
        return QStringLiteral("%1 is open to other users (mode %2, not 0700)")
            .arg(folder)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    return {};
}
