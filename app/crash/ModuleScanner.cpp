/*
 * Turns the memory map text in the workspace into the module list in one pass. Each mapping either
 * extends the open candidate or closes it, and the mapping that closes one may itself start the
 * next. A candidate is recorded only on closing, once its full extent and executable flag are
 * known.
 */
#include "app/crash/ModuleScanner.h"

#include <elf.h>

#include <cstring>

#include "app/crash/ElfBuildId.h"
#include "app/crash/MapsReader.h"
#include "app/crash/OwnMemory.h"

namespace nb800::crash {
namespace {

struct Candidate {
    Mapping first;
    uint64_t end = 0;
    bool executable = false;
};

bool SameFile(const Mapping& a, const Mapping& b) {
    return a.inode == b.inode && a.pathLength == b.pathLength &&
           std::memcmp(a.path, b.path, a.pathLength) == 0;
}

// The cheap checks come first, so memory is read only for a readable mapping of an absolute path
// at offset 0. Names such as [stack] fail on their first character.
bool StartsElfImage(const Mapping& mapping) {
    if (!mapping.readable || mapping.offset != 0 || mapping.pathLength == 0 ||
        mapping.path[0] != '/' || mapping.end - mapping.start < SELFMAG) {
        return false;
    }
    unsigned char magic[SELFMAG];
    return CopyOwnMemory(magic, mapping.start, sizeof(magic)) &&
           std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

void AddModule(const Candidate& candidate, CrashWorkspace& workspace) {
    // Once kMaxModules entries are filled, further modules are dropped.
    if (!candidate.executable || workspace.moduleCount >= kMaxModules) {
        return;
    }
    ModuleInfo& module = workspace.modules[workspace.moduleCount++];
    module.base = candidate.first.start;
    module.size = candidate.end - candidate.first.start;
    module.path = candidate.first.path;
    module.pathLength = candidate.first.pathLength;
    const LoadedImage image{candidate.first.start, candidate.first.end - candidate.first.start,
                            candidate.end};
    module.buildIdSize = ReadBuildId(image, module.buildId, sizeof(module.buildId),
                                     workspace.elfScratch, sizeof(workspace.elfScratch));
}

}  // namespace

void ScanModules(CrashWorkspace& workspace) {
    workspace.moduleCount = 0;
    MapsReader reader(workspace.mapsText, workspace.mapsLength);
    Mapping mapping;
    Candidate candidate;
    bool open = false;
    while (reader.Next(mapping)) {
        // A library mapped at 0x1000-0x2000 and again at 0x2000-0x5000 becomes one candidate with
        // end 0x5000, so its size is 0x4000. A gap between two mappings of the file counts in the
        // size as well.
        if (open && SameFile(candidate.first, mapping) && mapping.start >= candidate.end) {
            candidate.end = mapping.end;
            candidate.executable = candidate.executable || mapping.executable;
            continue;
        }
        if (open) {
            AddModule(candidate, workspace);
            open = false;
        }
        if (StartsElfImage(mapping)) {
            candidate = Candidate{mapping, mapping.end, mapping.executable};
            open = true;
        }
    }
    if (open) {
        AddModule(candidate, workspace);
    }
}

}  // namespace nb800::crash
