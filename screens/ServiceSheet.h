// The texts of the maintenance page, from the state of slot 0: the version line, the serial
// number in the format of the unit's model, and the list of module errors.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/PanelState.h"

// At most this many error lines fit the error box.
inline constexpr int kErrorLinesShown = 7;

// "1.2.3/1.0.0.1": the unit's firmware version v (three decimal digits: v / 100,
// (v mod 100) / 10, v mod 10) and the panel's own product version.
QString VersionLine(uint16_t firmwareVersion, const QString& productVersion);

// The serial number as the unit's type letter wants it: "A" NB800-nnnnn, "T" NB800-T-nnnnn,
// "B" NB831-V-nnnnn with exactly three of the six channel records holding a module, else
// NB851-V-nnnnn; any other letter "Undefined Type".
QString SerialNumberLine(uint8_t unitIdent, uint16_t serial, const ChannelSet& channels);

// One line per module error, channel records in their own order (not the display order), and
// within a channel over temperature, current alarm, NVM error, ADC error, type mismatch, not
// present; only the first seven.
QStringList ModuleErrorLines(const ChannelSet& channels);
