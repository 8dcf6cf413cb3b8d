// The unit a fresh simulation starts with, and the template for units added later.
#pragma once

#include "sim/SimUnit.h"

namespace nb800sim {

// Serial 1234 + device, model 'A', firmware 142, six fluorescence modules, light guide in,
// no alarms, all LEDs off.
SimUnit DefaultUnit(int device);

}  // namespace nb800sim
