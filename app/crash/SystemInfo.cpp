/*
 * Collects what the dump says about the machine from sysconf, the cpuid instruction and uname.
 * PrepareSystemInfo resets both the stream and the text before filling them, so nothing from an
 * earlier call remains. A source that fails leaves its fields at their initial values, except the
 * processor count, which falls back to 1.
 */
#include "app/crash/SystemInfo.h"

#include <cpuid.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>

namespace nb800::crash {
namespace {

// Reads a decimal number at `text`, advancing past it and one following separator.
uint32_t TakeNumber(const char*& text) {
    uint32_t value = 0;
    // The bound keeps the value at or below 999999999, so it cannot overflow 32 bits. From
    // "6.8.0-45" three calls give 6, 8 and 0.
    while (*text >= '0' && *text <= '9' && value < 100000000) {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        ++text;
    }
    if (*text == '.') {
        ++text;
    }
    return value;
}

void AppendText(CrashWorkspace& workspace, const char* text) {
    // One byte stays reserved for the terminator; text beyond the room left is cut.
    const size_t room = sizeof(workspace.osText) - 1 - workspace.osTextLength;
    size_t length = strnlen(text, room);
    std::memcpy(workspace.osText + workspace.osTextLength, text, length);
    workspace.osTextLength += length;
    workspace.osText[workspace.osTextLength] = '\0';
}

void FillProcessor(SystemInfoStream& info) {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) != 0) {
        // The vendor string reads in the register order ebx, edx, ecx.
        info.cpu.vendorId[0] = ebx;
        info.cpu.vendorId[1] = edx;
        info.cpu.vendorId[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        // An eax of 0x000906ea gives family 6, model 0x9e (low part 0xe, extended part 9) and
        // stepping 0xa, so processorRevision becomes 0x9e0a.
        unsigned family = (eax >> 8) & 0xf;
        unsigned model = (eax >> 4) & 0xf;
        if (family == 0xf) {
            family += (eax >> 20) & 0xff;
        }
        if (family >= 0x6) {
            model += ((eax >> 16) & 0xf) << 4;
        }
        info.processorLevel = static_cast<uint16_t>(family);
        info.processorRevision = static_cast<uint16_t>(model << 8 | (eax & 0xf));
        info.cpu.versionInformation = eax;
        info.cpu.featureInformation = edx;
    }
    if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0) {
        info.cpu.amdExtendedCpuFeatures = edx;
    }
}

}  // namespace

void PrepareSystemInfo(CrashWorkspace& workspace) {
    SystemInfoStream& info = workspace.systemInfo;
    info = SystemInfoStream{};
    info.processorArchitecture = kProcessorArchitectureAmd64;
    info.platformId = kPlatformIdLinux;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info.numberOfProcessors =
        static_cast<uint8_t>(processors < 1 ? 1 : (processors > 255 ? 255 : processors));
    FillProcessor(info);

    workspace.osTextLength = 0;
    workspace.osText[0] = '\0';
    utsname names{};
    if (uname(&names) == 0) {
        const char* release = names.release;
        info.majorVersion = TakeNumber(release);
        info.minorVersion = TakeNumber(release);
        info.buildNumber = TakeNumber(release);
        AppendText(workspace, names.sysname);
        AppendText(workspace, " ");
        AppendText(workspace, names.release);
        AppendText(workspace, " ");
        AppendText(workspace, names.version);
        AppendText(workspace, " ");
        AppendText(workspace, names.machine);
    }
}

}  // namespace nb800::crash
