#include "device/LibraryLoader.h"

#include <dlfcn.h>
#include <link.h>

#include <QFile>
#include <QFileInfo>

namespace nb800 {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The loader's record of the object `handle` names; nullptr if it has none.
const link_map* LinkMapOf(void* handle) {
    link_map* map = nullptr;
    return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

// Whether `address` lies in the object the loader mapped as `library`. Compared by the
// loader's own record, so a path spelt differently or a symbolic link makes no difference.
bool LiesIn(const void* address, const link_map* library) {
    Dl_info info{};
    link_map* owner = nullptr;
    return library != nullptr &&
           dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) != 0 &&
           owner == library;
}

// Binds every name in order into a fresh DeviceLibrary; the first name not found is returned.
// dlsym also searches the libraries the file depends on: a name found only there counts as
// not found, since every entry point must be the library file's own.
std::optional<std::string> BindEntryPoints(void* handle, DeviceLibrary& library) {
    const link_map* const self = LinkMapOf(handle);
    std::optional<std::string> missing;
    auto bind = [&](auto& entryPoint, const char* name) {
        void* address = dlsym(handle, name);
        if (address != nullptr && !LiesIn(address, self)) {
            address = nullptr;
        }
        if (address == nullptr && !missing) {
            missing = name;
        }
        // Converting a data pointer from dlsym to a function pointer is what POSIX specifies.
        entryPoint = reinterpret_cast<std::remove_reference_t<decltype(entryPoint)>>(address);
    };
#define NB800_BIND_ENTRY_POINT(name, params) bind(library.name, #name);
    NB800_ENTRY_POINTS(NB800_BIND_ENTRY_POINT)
#undef NB800_BIND_ENTRY_POINT
    return missing;
}

}  // namespace

LoadFailure ClassifyLoadFailure(const std::string& loaderText, const std::string& path,
                                bool fileStillThere) {
    // The loader names the object it failed on first: the library itself or a dependency.
    const bool aboutTheLibrary = loaderText.rfind(path + ":", 0) == 0;
    const bool cannotOpen = Contains(loaderText, "cannot open shared object file");
    if (cannotOpen && !aboutTheLibrary) {
        return {true, 0};
    }
    if (cannotOpen && !fileStillThere) {
        return {true, 0};  // the library itself went away after its note was read
    }
    if (Contains(loaderText, "undefined symbol")) {
        return {false, LoadErrorCode::UnresolvedSymbol};
    }
    if (Contains(loaderText, "Permission denied") ||
        Contains(loaderText, "Operation not permitted")) {
        return {false, LoadErrorCode::AccessDenied};
    }
    // A file of another machine is reported by the loader as not openable although it is there.
    if (cannotOpen || Contains(loaderText, "invalid ELF header") ||
        Contains(loaderText, "wrong ELF class") || Contains(loaderText, "file too short") ||
        Contains(loaderText, "ELF file") || Contains(loaderText, "only ET_DYN") ||
        Contains(loaderText, "cannot read file data")) {
        return {false, LoadErrorCode::NotALibrary};
    }
    return {false, LoadErrorCode::Other};
}

bool IsCompatibleVersion(const FileVersion& version) {
    return version.major >= 1 && version.minor >= 2 && version.third >= 2;
}

BindResult BindDeviceLibraryFile(const std::optional<QString>& path) {
    BindResult result;
    if (!path) {
        result.failure = BindFailure::NoVersionInformation;
        return result;
    }
    const std::string filePath = QFile::encodeName(*path).toStdString();

    const std::optional<VersionNoteDescriptor> note = ReadVersionNote(filePath);
    if (!note) {
        result.failure = BindFailure::NoVersionInformation;
        return result;
    }
    const std::optional<FileVersion> version = ParseFixedFileInfo(note->bytes, note->byteOrder);
    if (!version) {
        result.failure = BindFailure::BadVersionBlock;
        return result;
    }

    dlerror();
    void* handle = dlopen(filePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* text = dlerror();
        result.loaderText = text != nullptr ? text : "";
        const LoadFailure failure =
            ClassifyLoadFailure(result.loaderText, filePath, QFileInfo(*path).isFile());
        result.failure =
            failure.missingDependency ? BindFailure::ModuleNotFound : BindFailure::ModuleNotLoaded;
        result.loadErrorCode = failure.code;
        return result;
    }
    // From here on the library stays loaded, whatever follows.
    result.library.handle = handle;

    if (!IsCompatibleVersion(*version)) {
        result.failure = BindFailure::IncompatibleVersion;
        return result;
    }

    DeviceLibrary bound;
    bound.handle = handle;
    if (std::optional<std::string> missing = BindEntryPoints(handle, bound)) {
        result.failure = BindFailure::MissingEntryPoint;
        result.missingName = *missing;
        return result;
    }
    result.library = bound;
    return result;
}

}  // namespace nb800
