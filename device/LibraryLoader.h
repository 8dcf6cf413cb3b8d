// Loads a device library file and binds its entry points: read the version note, load the
// file, check the version, bind all 84 names. All or nothing; the only place in the panel that
// calls dlopen and dlsym.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "device/DeviceLibrary.h"
#include "device/VersionNote.h"

namespace nb800 {

enum class BindFailure {
    None,
    NoVersionInformation,  // no file, or a file without a version note
    BadVersionBlock,       // a version note that is not a 52-byte block
    ModuleNotFound,        // a file the library depends on is missing
    ModuleNotLoaded,       // any other load failure; see LoadErrorCode
    IncompatibleVersion,
    MissingEntryPoint,
};

struct BindResult {
    BindFailure failure = BindFailure::None;
    long loadErrorCode = 0;   // for ModuleNotLoaded
    std::string loaderText;   // dlerror() of a failed load
    std::string missingName;  // for MissingEntryPoint: the first name not in the file itself
    DeviceLibrary library;    // complete only when failure is None; the handle once loaded
};

// The codes shown in "DLL Module not Loaded! Error Code: %ld".
namespace LoadErrorCode {
inline constexpr long AccessDenied = 5;        // the file may not be read or mapped
inline constexpr long UnresolvedSymbol = 127;  // the library needs a symbol nothing provides
inline constexpr long NotALibrary = 193;       // not a shared library for this machine
inline constexpr long Other = 1;
}  // namespace LoadErrorCode

// How a failed dlopen of `path` is reported. `missingDependency` is set when the loader could
// not find a file the library depends on; the code is then not used.
struct LoadFailure {
    bool missingDependency = false;
    long code = LoadErrorCode::Other;
};
LoadFailure ClassifyLoadFailure(const std::string& loaderText, const std::string& path,
                                bool fileStillThere);

// Major at least 1, minor at least 2, third part at least 2, each tested by itself.
bool IsCompatibleVersion(const FileVersion& version);

// Binds the library at `path` (nullopt: none was found).
BindResult BindDeviceLibraryFile(const std::optional<QString>& path);

}  // namespace nb800
