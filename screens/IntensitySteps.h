// How the main page's arrows and intensity entry change a channel's intensity (tenths of a
// percent). Pure functions, so that every rule can be checked in a table.
#pragma once

#include <cstdint>
#include <optional>

#include "model/ChannelRecord.h"

inline constexpr uint16_t kIntensityStep = 5;

// Up arrow: from 0 to the channel's lowest intensity; below 1000 five more, never above 1000;
// 1000 and above stay.
uint16_t IntensityAfterUpArrow(uint16_t intensity, uint16_t minIntensity);

// Down arrow: above the lowest intensity five less, never below 0; at the lowest intensity
// to 0; below it unchanged.
uint16_t IntensityAfterDownArrow(uint16_t intensity, uint16_t minIntensity);

// Page Up and Page Down on a column: 5 %, as ten presses of its arrow would go.
inline constexpr int kArrowPressesPerPage = 10;
uint16_t IntensityAfterPageUp(uint16_t intensity, uint16_t minIntensity);
uint16_t IntensityAfterPageDown(uint16_t intensity, uint16_t minIntensity);

// The intensity entry: `percent` is the number dialog's decimal value afterwards and
// `entered` whether the dialog stored a new value. Accepted are 5.0 to 100.1 and 0, and a
// typed 0 (which the dialog returns as 0.05) as 0; an accepted value above 100.0 sets 1000. Nothing
// when the entry is to be dropped; the current intensity when the dialog stored nothing but its
// shown value is acceptable.
std::optional<uint16_t> IntensityAfterEntry(float percent, bool entered, uint16_t current);
