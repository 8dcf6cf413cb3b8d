#include "sim/SocketFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nb800sim {

std::string MakePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "cannot create the folder " + folder + ": " + std::strerror(errno);
    }
    // Looked at through a descriptor of the folder itself, never through a link, so that what
    // is checked is what is there. Once it is found to be this user's, nobody else can rename
    // or replace it in the sticky /tmp, so the socket can then be made in it by name.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            return folder + " is not a folder (a symbolic link or another kind of file)";
        }
        return "cannot open the folder " + folder + ": " + std::strerror(errno);
    }
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    const int error = errno;
    close(fd);
    if (!known) {
        return "cannot look at the folder " + folder + ": " + std::strerror(error);
    }
    if (info.st_uid != geteuid()) {
        return folder + " belongs to uid " + std::to_string(info.st_uid) +
               ", not to this user (uid " + std::to_string(geteuid()) + ")";
    }
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return folder + " is open to other users (mode " + mode + ", not 0700)";
    }
    return {};
}

}  // namespace nb800sim
