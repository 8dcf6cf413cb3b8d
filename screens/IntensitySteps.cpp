/*
 * Works out a channel's next intensity, in tenths of a percent, from an arrow press, a page key or
 * the number dialog's result, and leaves sending and storing it to the caller. The page functions
 * repeat the arrow functions, so both follow the same limits.
 */
#include "screens/IntensitySteps.h"

#include <algorithm>

namespace {

constexpr float kLowestEnteredPercent = 5.0f;
constexpr double kHighestEnteredPercent = 100.1;
// What the number dialog returns for a typed 0: it adds 0.05 to every entry.
constexpr float kTypedZero = 0.05f;

}  // namespace

uint16_t IntensityAfterUpArrow(uint16_t intensity, uint16_t minIntensity) {
    if (intensity == 0) {
        return minIntensity;
    }
    if (intensity < kHighestIntensity) {
        // The sum is an int, so the cap applies before narrowing: 998 gives 1003 and then 1000.
        return static_cast<uint16_t>(std::min(intensity + kIntensityStep, int{kHighestIntensity}));
    }
    return intensity;
}

uint16_t IntensityAfterDownArrow(uint16_t intensity, uint16_t minIntensity) {
    if (intensity > minIntensity) {
        // The test keeps the unsigned value from wrapping below zero: 3 gives 0.
        return intensity > kIntensityStep ? static_cast<uint16_t>(intensity - kIntensityStep) : 0;
    }
    if (intensity == minIntensity) {
        return 0;
    }
    return intensity;
}

uint16_t IntensityAfterPageUp(uint16_t intensity, uint16_t minIntensity) {
    // From 0 with a lowest intensity of 50, the first press gives 50 and the other nine end at 95.
    for (int press = 0; press < kArrowPressesPerPage; ++press) {
        intensity = IntensityAfterUpArrow(intensity, minIntensity);
    }
    return intensity;
}

uint16_t IntensityAfterPageDown(uint16_t intensity, uint16_t minIntensity) {
    // From 70 with a lowest intensity of 50, four presses reach 50, the fifth gives 0 and the rest
    // change nothing.
    for (int press = 0; press < kArrowPressesPerPage; ++press) {
        intensity = IntensityAfterDownArrow(intensity, minIntensity);
    }
    return intensity;
}

std::optional<uint16_t> IntensityAfterEntry(float percent, bool entered, uint16_t current) {
    if (entered && percent == kTypedZero) {
        return 0;
    }
    const bool inRange =
        percent >= kLowestEnteredPercent && static_cast<double>(percent) <= kHighestEnteredPercent;
    if (!inRange && percent != 0.0f) {
        return std::nullopt;
    }
    if (!entered) {
        return current;
    }
    // The dialog's added 0.05 makes the truncation round to the nearest tenth; what it lets
    // through above 100.0 % sets 100.0 %.
    return std::min(static_cast<uint16_t>(percent * 10.0f), kHighestIntensity);
}
