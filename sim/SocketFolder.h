// The folder of the live-control socket. The user's own choice (NB800_SIM_SOCKET, or the
// runtime folder) is used as it is; the fallback in /tmp, which anyone could have made first,
// is used only while it is this user's private folder.
#pragma once

#include <string>

namespace nb800sim {

enum class SocketFolder {
    UserChosen,       // the user's responsibility
    PrivateFallback,  // /tmp/nb800-sim-<uid>: made here, and checked
};

// Makes the folder with mode 0700 when it is missing. Returns an empty string when it is a
// real folder (not a symbolic link), owned by this user and closed to everyone else; else
// one line saying why it may not be used.
std::string MakePrivateFolder(const std::string& folder);

}  // namespace nb800sim
