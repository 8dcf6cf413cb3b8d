#include "sim/SavedSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sim/UnitJson.h"

namespace nb800sim {

namespace {

// Creates the folder and any missing parents, private to the user.
bool MakeDirectories(const std::string& dir) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << UserSettingsToJson(unit).dump(2) << '\n';
        if (!file.flush()) {
            std::remove(temporary.c_str());
            return temporary + ": cannot be written";
        }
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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};  // never saved
    }
    std::ostringstream text;
    text << file.rdbuf();
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) {
        return path + ": not valid JSON; the unit starts without its saved settings";
    }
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
