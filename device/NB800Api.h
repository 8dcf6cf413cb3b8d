// The device library's entry points, as the panel binds them by name and as a library
// implementing the unit exports them. C linkage, the platform's default calling convention;
// every entry point returns nonzero for success.
#pragma once

#include <cstdint>

// Six output pointers, one for each channel in channel order. It expands to a bare comma-separated
// list, so it belongs inside a parameter list: (int32_t device, NB800_U16_OUT6) becomes seven
// parameters. The parentheses around each parameter list in the table below also keep its commas
// from splitting the macro argument, so X still receives exactly two arguments, the name and the
// whole list.
#define NB800_U16_OUT6 uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*

// X(name, parameter list) for all 84 entry points, in the order the panel binds them.
// Entry points the panel never calls take no parameters: they are only bound.
#define NB800_ENTRY_POINTS(X)                                                              \
    X(GetNumDevicesConnected, (void))                                                      \
    X(UpdateData, (void))                                                                  \
    X(DataReady, (void))                                                                   \
    X(DeviceActive, (int32_t device))                                                      \
    X(GetDeviceName, (void))                                                               \
    X(GetDeviceDescription, (void))                                                        \
    X(SetDeviceName, (void))                                                               \
    X(GetInformation, (void))                                                              \
    X(SetProgramMode, (void))                                                              \
    X(GetUnitStatus, (int32_t device, NB800_U16_OUT6, uint16_t * unitStatus))              \
    X(GetSoftwareVersion, (int32_t device, uint16_t * v0, uint16_t * v1, uint16_t * v2))   \
    X(SetUnitSerialNumber, (void))                                                         \
    X(GetUnitSerialNumber, (int32_t device, uint16_t * serial))                            \
    X(GetSerialIdentifier, (int32_t device, uint8_t * identifier))                         \
    X(UpdateEEProm, (void))                                                                \
    X(ReadEEProm, (void))                                                                  \
    X(EnablePrivilidge, (void))                                                            \
    X(GetPrivilidge, (void))                                                               \
    X(Connect, (int32_t device))                                                           \
    X(TurnONLEDs, (int32_t device, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t))  \
    X(TurnOFFLEDs, (int32_t device, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)) \
    X(GetLEDHours, (int32_t device, NB800_U16_OUT6))                                       \
    X(SetLEDHours, (void))                                                                 \
    X(GetIntensityLevel, (int32_t device, NB800_U16_OUT6))                                 \
    X(SetIntensityLevel,                                                                   \
      (int32_t device, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t))        \
    X(SetDelayTime, (void))                                                                \
    X(SetOnTime, (void))                                                                   \
    X(SetOffTime, (void))                                                                  \
    X(SetTriggerTime, (void))                                                              \
    X(GetDelayTime, (void))                                                                \
    X(GetOnTime, (void))                                                                   \
    X(GetOffTime, (void))                                                                  \
    X(GetTriggerTime, (void))                                                              \
    X(SetPGStatus, (void))                                                                 \
    X(GetPGStatus, (void))                                                                 \
    X(SetLCDScreen, (void))                                                                \
    X(GetLCDScreen, (void))                                                                \
    X(SetLCDContrast, (void))                                                              \
    X(GetLCDContrast, (void))                                                              \
    X(SetLCDVolume, (void))                                                                \
    X(GetLCDVolume, (void))                                                                \
    X(GetLEDTemperatures, (void))                                                          \
    X(GetPGUnits, (void))                                                                  \
    X(SetPGUnits, (void))                                                                  \
    X(SetPGMode, (void))                                                                   \
    X(GetPGMode, (void))                                                                   \
    X(SetScreenSaverTimeOut, (void))                                                       \
    X(GetScreenSaverTimeOut, (void))                                                       \
    X(SetSingleShot, (void))                                                               \
    X(GetSingleShot, (void))                                                               \
    X(GetNVMErrorCount, (void))                                                            \
    X(GetLEDName, (int32_t device, char*, char*, char*, char*, char*, char*))              \
    X(GetLEDWaveLength, (int32_t device, NB800_U16_OUT6))                                  \
    X(GetLEDFWHM, (void))                                                                  \
    X(GetLEDType, (int32_t device, NB800_U16_OUT6))                                        \
    X(GetLEDMaxTemperature, (void))                                                        \
    X(GetLEDSN, (void))                                                                    \
    X(GetLEDMfgDate, (void))                                                               \
    X(GetDichroicEntry, (void))                                                            \
    X(SetDichroicEntry, (void))                                                            \
    X(GetDIO, (void))                                                                      \
    X(GetMinCurrent, (void))                                                               \
    X(SetMinCurrent, (void))                                                               \
    X(GetMinIntPercentage, (int32_t device, NB800_U16_OUT6))                               \
    X(SetMinIntPercentage, (void))                                                         \
    X(GetMinThreshold, (void))                                                             \
    X(SetMinThreshold, (void))                                                             \
    X(GetDichroic1Exception, (void))                                                       \
    X(SetDichroic1Exception, (void))                                                       \
    X(GetDichroic2Exception, (void))                                                       \
    X(SetDichroic2Exception, (void))                                                       \
    X(GetWaveLengthRange, (void))                                                          \
    X(SetWaveLengthRange, (void))                                                          \
    X(SaveUserSettings, (int32_t device))                                                  \
    X(GetLiveCellMode, (void))                                                             \
    X(SetLiveCellMode, (void))                                                             \
    X(GetTTLSequencing, (int32_t device, uint8_t * buffer, int32_t length))                \
    X(SetTTLSequencing, (int32_t device, uint8_t * buffer, int32_t length))                \
    X(GetGrouping, (int32_t device, int32_t group, uint8_t * buffer, int32_t length))      \
    X(SetGrouping, (int32_t device, int32_t group, uint8_t * buffer, int32_t length))      \
    X(GetGroupingEnabled, (int32_t device, uint8_t * enabled))                             \
    X(SetGroupingEnabled, (int32_t device, uint8_t enabled))                               \
    X(GetTTLTimeout, (int32_t device, uint16_t * buffer, int32_t count))                   \
    X(SetTTLTimeout, (int32_t device, uint16_t * buffer, int32_t count))

namespace nb800 {

// Function types: nb800::fn::GetLEDHours is `int32_t(int32_t, uint16_t*, ...)`.
namespace fn {
// The parameter list brings its own parentheses, so Connect becomes using Connect =
// int32_t(int32_t device). These are function types, not pointers, which is why DeviceLibrary adds
// the * when it declares its members. Entry points with the same parameters share one type:
// GetLEDHours, GetIntensityLevel and GetLEDWaveLength are interchangeable here, so a helper taking
// fn::GetLEDHours* accepts a pointer to any of the three.
#define NB800_DECLARE_FUNCTION_TYPE(name, params) using name = int32_t params;
// The aliases carry the same names as the exported functions, and the fn namespace keeps the two
// apart. A symbol with C linkage holds no parameter types, so dlsym finds a name whatever its
// signature is. A parameter list here that differs from the library's therefore still compiles and
// binds, and the call through it goes wrong only at run time. Before calling an entry point listed
// with (void), make sure its list matches what the library really takes.
NB800_ENTRY_POINTS(NB800_DECLARE_FUNCTION_TYPE)
#undef NB800_DECLARE_FUNCTION_TYPE
}  // namespace fn

// Ignores both arguments and adds one term to a sum. A table of three entries would expand to 0 +1
// +1 +1, which is 3.
#define NB800_COUNT_ENTRY_POINT(name, params) +1
// The leading 0 starts the sum, and the whole expression is worked out at compile time, so the
// count can serve as an array size or in a static_assert.
inline constexpr int kEntryPointCount = 0 NB800_ENTRY_POINTS(NB800_COUNT_ENTRY_POINT);
#undef NB800_COUNT_ENTRY_POINT
// Stops the build when an entry is added to or dropped from the table without this number being
// changed with it. It checks the count alone: a misspelt name, two entries swapped or a changed
// parameter list all pass. A misspelt name shows up only when the library is bound, as a missing
// entry point.
static_assert(kEntryPointCount == 84);

// The names in binding order.
#define NB800_ENTRY_POINT_NAME(name, params) #name,
// Each name is turned into a string, and the comma left after the last one is allowed in an
// initializer list. The array has kEntryPointCount elements. It expands the same table as the
// binding code in LibraryLoader.cpp, so index 0 is GetNumDevicesConnected, the first name bound.
// That order also decides which name a failed binding reports: with UpdateData and DataReady both
// absent, it is UpdateData, the earlier one.
inline constexpr const char* kEntryPointNames[] = {NB800_ENTRY_POINTS(NB800_ENTRY_POINT_NAME)};
#undef NB800_ENTRY_POINT_NAME

// Changing this alone does not change the number of channels. The six is also written out in
// NB800_U16_OUT6, in the parameter lists of TurnONLEDs, TurnOFFLEDs, SetIntensityLevel and
// GetLEDName, and in the helpers of LibraryCalls.h, which index channels 0 to 5 one by one.
inline constexpr int kChannelCount = 6;
// In bytes. GetLEDName takes six char pointers and no length, so the call cannot tell the library
// how much room there is, and the caller has to provide the full size for each of the six. A
// zero-terminated name in such a buffer has at most 19 characters.
inline constexpr int kLedNameBufferSize = 20;  // each GetLEDName buffer
// An ordinary int, so the compiler does not stop it from being passed as the device argument of an
// entry point. Compare a slot's index with it before making a call for that slot.
inline constexpr int kNoDevice = 255;          // device index of a free unit slot

}  // namespace nb800

// Declarations for a library that implements the entry points (the simulated unit).
#define NB800_DECLARE_EXPORT(name, params) \
    extern "C" __attribute__((visibility("default"))) int32_t name params;
