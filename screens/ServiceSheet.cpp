/*
 * Turns raw unit and channel values into the texts of the maintenance page. The functions keep no
 * state and depend only on their arguments and the error table, whose order is the order of the
 * lines within a channel.
 */
#include "screens/ServiceSheet.h"

#include <algorithm>

namespace {

struct ErrorTest {
    uint16_t bit;
    bool whenSet;       // the line shows while the bit is set; otherwise while it is clear
    const char* error;  // the line reads "LED <wavelength>nm <error>"
};

// A channel counts as present only with both 0x40 and 0x20; the two clear-tests are one line.
constexpr ErrorTest kErrorTests[] = {
    {ChannelStatus::OverTemperature, true, "Over Temperature"},
    {ChannelStatus::CurrentAlarm, true, "Current Alarm"},
    {ChannelStatus::NvmError, true, "NVM Error"},
    {ChannelStatus::AdcError, true, "ADC Error"},
    {ChannelStatus::TypeMismatch, true, "Type MisMatch"},
    {ChannelStatus::ModulePresent | ChannelStatus::Available, false, "Not Present"},
};

// A mask tested for being clear holds as soon as one of its bits is missing: with only 0x40 set
// out of 0x40 and 0x20, the channel is listed as "Not Present".
bool Holds(const ErrorTest& test, uint16_t status) {
    return test.whenSet ? (status & test.bit) != 0 : (status & test.bit) != test.bit;
}

}  // namespace

QString VersionLine(uint16_t firmwareVersion, const QString& productVersion) {
    const int v = firmwareVersion;
    // The last two decimal digits become the second and third parts: 123 gives "1.2.3/" and 1234
    // gives "12.3.4/", each followed by the product version.
    return QString::asprintf("%d.%d.%d/", v / 100, (v % 100) / 10, v % 10) + productVersion;
}

QString SerialNumberLine(uint8_t unitIdent, uint16_t serial, const ChannelSet& channels) {
    const int number = serial;
    switch (unitIdent) {
        case 'A':
            return QString::asprintf("NB800-%05d", number);
        case 'B': {
            // The type text depends on how many channels report a module, whether or not they are
            // available. Exactly three select the first form; any other count, even zero, selects
            // the second. Serial 42 is padded to 00042.
            const auto modules =
                std::count_if(channels.begin(), channels.end(), [](const ChannelRecord& channel) {
                    return (channel.status & ChannelStatus::ModulePresent) != 0;
                });
            return QString::asprintf(modules == 3 ? "NB831-V-%05d" : "NB851-V-%05d", number);
        }
        case 'T':
            return QString::asprintf("NB800-T-%05d", number);
        default:
            return QStringLiteral("Undefined Type");
    }
}

QStringList ModuleErrorLines(const ChannelSet& channels) {
    QStringList lines;
    for (const ChannelRecord& channel : channels) {
        for (const ErrorTest& test : kErrorTests) {
            // Checked before each test, not once per channel, so the list can end in the middle of
            // a channel's errors. Earlier channels take the places first, and what no longer fits
            // is dropped without a notice.
            if (lines.size() == kErrorLinesShown) {
                return lines;
            }
            if (Holds(test, channel.status)) {
                lines.append(QStringLiteral("LED %1nm %2")
                                 .arg(channel.wavelength)
                                 .arg(QString::fromLatin1(test.error)));
            }
        }
    }
    return lines;
}
