// The settings file on the disk, touched only when what is at its place is fit for it: nothing
// (the file is made on the first write) or a regular file (a link to one included) of at most
// the cap's size. A FIFO, a device, a folder or a larger file is never opened for writing, nor
// read; a FIFO is never opened at all, so nothing waits on it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace SettingsFile {

// What was at the place when last looked at: another program writing the file changes it.
struct Identity {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const Identity&, const Identity&) = default;
};

// What is at the place now, when it is fit for the file; nothing otherwise.
std::optional<Identity> Look(const QString& file, qint64 maxSize);

// The file's text (empty when there is none yet) and what was read; nothing when what is at
// the place is not fit for it, or grows past the cap while it is read.
struct Read {
    QByteArray text;
    Identity identity;
};
std::optional<Read> ReadFile(const QString& file, qint64 maxSize);

// Replaces the file whole with `text` (a new file is written beside it and renamed over it),
// making its folder first if need be; what is at the place afterwards, or nothing when the
// text did not reach it.
std::optional<Identity> WriteFile(const QString& file, const QByteArray& text);

}  // namespace SettingsFile
