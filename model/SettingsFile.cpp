/*
 * Looks at, reads and replaces the settings file, and describes by an Identity what was found each
 * time. A caller keeps the Identity from ReadFile or WriteFile and compares it with a later Look
 * to learn whether the file has changed in between. An empty optional means failure or an unfit
 * file, while a missing file is a valid result whose Identity has exists false.
 */
#include "model/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace SettingsFile {

namespace {

Identity IdentityOf(const struct stat& status) {
    return Identity{true,
                    static_cast<quint64>(status.st_dev),
                    static_cast<quint64>(status.st_ino),
                    static_cast<qint64>(status.st_size),
                    static_cast<qint64>(status.st_mtim.tv_sec),
                    static_cast<qint64>(status.st_mtim.tv_nsec)};
}

// A file of exactly maxSize bytes still fits.
bool Fit(const struct stat& status, qint64 maxSize) {
    return S_ISREG(status.st_mode) && status.st_size <= maxSize;
}

}  // namespace

std::optional<Identity> Look(const QString& file, qint64 maxSize) {
    struct stat status {};
    // stat follows links, so a link is judged by its target, and one that leads nowhere counts as
    // a missing file.
    if (::stat(QFile::encodeName(file).constData(), &status) != 0) {
        return errno == ENOENT ? std::optional<Identity>(Identity{}) : std::nullopt;
    }
    return Fit(status, maxSize) ? std::optional<Identity>(IdentityOf(status)) : std::nullopt;
}

std::optional<Read> ReadFile(const QString& file, qint64 maxSize) {
    // Opened without waiting, so that a FIFO put there after the look answers at once.
    const int descriptor =
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return errno == ENOENT ? std::optional<Read>(Read{}) : std::nullopt;
    }
    std::optional<Read> read;
    struct stat status {};
    // Checked on the open descriptor, so the verdict holds for the very file that is read,
    // whatever takes its name meanwhile.
    if (::fstat(descriptor, &status) == 0 && Fit(status, maxSize)) {
        // The size said, and one byte more to see the end (or that it grew past the cap).
        QByteArray text(std::min<qint64>(status.st_size, maxSize) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        bool failed = false;
        // A 10 byte file gets an 11 byte buffer: the first read fills 10, the next returns 0 and
        // ends the loop. A file that has grown fills the buffer, which then doubles up to maxSize
        // + 1; filling even that proves the text is over the cap.
        while (!failed) {
            if (filled == text.size()) {
                if (text.size() > maxSize) {
                    failed = true;  // grew past the cap
                    break;
                }
                text.resize(std::min<qint64>(text.size() * 2, maxSize + 1));
            }
            const ssize_t got =
                ::read(descriptor, text.data() + filled, static_cast<size_t>(text.size() - filled));
            // A signal interrupted the read before it delivered anything, so it is simply tried
            // again.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            filled += got;
        }
        if (!failed) {
            text.truncate(filled);
            // The identity was taken before the reading, so a change made during it shows up as a
            // difference at the next Look.
            read = Read{std::move(text), IdentityOf(status)};
        }
    }
    ::close(descriptor);
    return read;
}

std::optional<Identity> WriteFile(const QString& file, const QByteArray& text) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return std::nullopt;
    }
    QSaveFile saved(file);
    // Nothing replaces the old file until commit succeeds; a failure before that leaves it as it
    // was.
    if (!saved.open(QIODevice::WriteOnly) || saved.write(text) != text.size() || !saved.commit()) {
        return std::nullopt;
    }
    // The replacement is a new file with its own inode and time, so its identity has to be taken
    // afresh.
    struct stat status {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0) {
        return std::nullopt;
    }
    return IdentityOf(status);
}

}  // namespace SettingsFile
