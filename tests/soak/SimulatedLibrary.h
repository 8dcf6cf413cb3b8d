// The simulated unit's entry points, linked into the program, as a bound device library: the
// panel calls them as it calls the loaded libNB800.so, without loading a file.
#pragma once

#include "device/DeviceLibrary.h"

DeviceLibrary SimulatedLibrary();
