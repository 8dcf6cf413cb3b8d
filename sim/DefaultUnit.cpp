/*
 * Fills a new SimUnit from a fixed table with one row per channel; the device index changes
 * nothing but the serial number.
 */
#include "sim/DefaultUnit.h"

#include "model/ChannelRecord.h"

namespace nb800sim {

namespace {

// Rows are filled by position, so the order of the fields must match the order of the values in
// kModules.
struct ModuleTemplate {
    uint16_t wavelength;
    uint16_t rangeMin;
    uint16_t rangeMax;
    uint16_t ledType;
    uint16_t hours;
    uint16_t minPercent;
    const char* name;
    // In tenths of a percent: 350 is 35.0 %.
    uint16_t intensity;
};

// Modules are fitted in no particular order, as on a real unit.
constexpr ModuleTemplate kModules[kChannels] = {
    {385, 375, 395, 1, 1240, 10, "385nm UV", 500},
    {470, 460, 480, 2, 1312, 5, "470nm", 350},
    {550, 540, 560, 3, 988, 5, "550nm", 700},
    {635, 625, 645, 4, 1105, 5, "635nm", 250},
    {435, 425, 445, 2, 451, 5, "435nm", 600},
    {740, 730, 750, 5, 207, 10, "740nm Far Red", 450},
};

}  // namespace

SimUnit DefaultUnit(int device) {
    SimUnit unit;
    unit.serial = static_cast<uint16_t>(1234 + device);
    unit.model = 'A';
    unit.firmware = {142, 0, 0};
    unit.statusBits = UnitStatus::LightGuide;
    // Fields not set here, such as triggerOn and triggerFlag, keep the values a new SimChannel
    // starts with.
    for (int c = 0; c < kChannels; ++c) {
        const ModuleTemplate& m = kModules[c];
        SimChannel& ch = unit.channels[static_cast<std::size_t>(c)];
        ch.wavelength = m.wavelength;
        ch.present = true;
        ch.available = true;
        ch.ledType = m.ledType;
        ch.hours = m.hours;
        ch.minPercent = m.minPercent;
        ch.rangeMin = m.rangeMin;
        ch.rangeMax = m.rangeMax;
        ch.name = m.name;
        ch.intensity = m.intensity;
    }
    return unit;
}

}  // namespace nb800sim
