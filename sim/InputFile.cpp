#include "sim/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace nb800sim {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

InputFile Failed(const std::string& path, int error) {
    InputFile file;
    file.status = error == ENOENT ? InputFile::Status::Missing : InputFile::Status::Unusable;
    file.error = path + ": cannot be read (" + std::strerror(error) + ")";
    return file;
}

InputFile Unusable(const std::string& path, const std::string& why) {
    return {InputFile::Status::Unusable, {}, path + ": cannot be read (" + why + ")"};
}

std::string TooLarge(std::size_t maxBytes) {
    return "larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

InputFile ReadInputFile(const std::string& path, std::size_t maxBytes) {
    const char* notRegular = "not a regular file";
    // A first look by name, so that a FIFO or a device is not even opened.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return Failed(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Unusable(path, notRegular);
    }
    // Without blocking, and checked again on the open file: the name may meanwhile lead
    // somewhere else.
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        return Failed(path, errno);
    }
    if (fstat(fd.Get(), &info) != 0) {
        return Failed(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Unusable(path, notRegular);
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        return Unusable(path, TooLarge(maxBytes));
    }
    // Read on past the size seen: the file may have grown since. One byte more than allowed
    // is enough to tell.
    std::string text;
    char buffer[64 * 1024];
    while (text.size() <= maxBytes) {
        const ssize_t count = read(fd.Get(), buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed(path, errno);
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    if (text.size() > maxBytes) {
        return Unusable(path, TooLarge(maxBytes));
    }
    return {InputFile::Status::Read, std::move(text), {}};
}

}  // namespace nb800sim
