// The ELF files mapped into this process, as the dump's module list names them: each file's
// load address, the extent of its mappings, its path and its build id.
#pragma once

#include <cstddef>

#include "app/crash/CrashWorkspace.h"

namespace nb800::crash {

// Fills `workspace.modules` from `workspace.mapsText`. A module is a file mapped readable
// from offset 0 that starts with the ELF magic, together with the mappings of the same file
// that follow it, at least one of them executable (a file mapped only to be read is data, not
// a module).
void ScanModules(CrashWorkspace& workspace);

}  // namespace nb800::crash
