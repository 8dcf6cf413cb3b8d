/*
 * Keeps a unit's settings between runs in a JSON file chosen by its identity. Saving makes the
 * folder, writes the whole text to a ".new" file beside the target and then renames it over the
 * old one. Restoring reads the same path, parses the text and applies it to the unit in memory.
 * Both report failure as text, and saving builds that text from errno, so the helpers must return
 * with errno still describing their own failure.
 */
#include "sim/SavedSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "sim/InputFile.h"
#include "sim/UnitJson.h"

namespace nb800sim {

namespace {

// Creates the folder and any missing parents, private to the user.
bool MakeDirectories(const std::string& dir) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts one past the last slash, so a leading "/" is never tried alone. "/a/b"
        // gives "/a", then "/a/b": when no slash is left, pos is npos, substr takes the whole
        // string and the loop ends.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the final path must
    // still prove to be a directory.
    struct stat info {};
    return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes `text` to a file made afresh at `path`: whatever an earlier save left there (a FIFO or
// a link included) is removed first, and never opened.
bool WriteNewFile(const std::string& path, const std::string& text) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    // O_EXCL makes the open fail if something has taken the name again since the unlink.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may accept just part of the text, so the next one continues after the bytes
        // already taken. A signal before any byte was taken (EINTR) simply repeats the call.
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // close may overwrite errno, so the cause is put back for the caller's message. A
            // count of 0 sets no errno, hence EIO.
            const int error = count < 0 ? errno : EIO;
            close(fd);
            errno = error;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    // Some file systems report a failed write as late as close, so its result counts too.
    return close(fd) == 0;
}

}  // namespace

std::string SavedSettingsPath(const std::string& stateDir, const SimUnit& unit) {
    return stateDir + "/unit-" + UnitIdentity(unit) + ".json";
}

std::string SaveUnitSettings(const std::string& stateDir, const SimUnit& unit) {
    if (stateDir.empty()) {
        return "no folder for the unit's settings (set NB800_SIM_STATE_DIR or HOME)";
    }
    if (!MakeDirectories(stateDir)) {
        return stateDir + ": cannot create the folder: " + std::strerror(errno);
    }
    const std::string path = SavedSettingsPath(stateDir, unit);
    const std::string temporary = path + ".new";
    if (!WriteNewFile(temporary, UserSettingsToJson(unit).dump(2) + "\n")) {
        // The reason is copied before remove, which may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return temporary + ": cannot be written: " + reason;
    }
    // Replacing the file in one step keeps the old settings whole if the write failed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return path + ": cannot be replaced: " + reason;
    }
    return {};
}

std::string RestoreUnitSettings(const std::string& stateDir, SimUnit& unit) {
    if (stateDir.empty()) {
        return {};
    }
    const std::string path = SavedSettingsPath(stateDir, unit);
    const InputFile file = ReadInputFile(path);
    if (file.status == InputFile::Status::Missing) {
        return {};  // never saved
    }
    if (file.status != InputFile::Status::Read) {
        return file.error + "; the unit starts without its saved settings";
    }
    const nlohmann::json root = nlohmann::json::parse(file.text, nullptr, false);
    if (root.is_discarded()) {
        return path + ": not valid JSON; the unit starts without its saved settings";
    }
    // Settings are applied to a copy, since an error can be thrown after some of them were already
    // set. The caller's unit changes only when the whole file was accepted.
    SimUnit restored = unit;
    try {
        ApplyUserSettingsJson(root, restored, "settings");
    } catch (const UnitJsonError& error) {
        return path + ": " + error.what() + "; the unit starts without its saved settings";
    }
    unit = restored;
    return {};
}

}  // namespace nb800sim
