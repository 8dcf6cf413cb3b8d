// The device library's entry points, bound by name into one object held by the main window.
// Nothing else in the panel opens the library.
#pragma once

#include "device/NB800Api.h"

struct DeviceLibrary {
#define NB800_DECLARE_ENTRY_POINT(name, params) nb800::fn::name* name = nullptr;
    NB800_ENTRY_POINTS(NB800_DECLARE_ENTRY_POINT)
#undef NB800_DECLARE_ENTRY_POINT

    void* handle = nullptr;  // from dlopen; never closed, as the library stays to the end
};
