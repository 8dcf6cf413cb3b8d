// How a script names an LED: by its channel index (0 to 5), by its wavelength ("470", "470nm",
// "470 nm") or by its name as the panel shows it. A text is matched against the wavelengths and
// names of the LEDs whose module is present; one that fits several LEDs is refused.
#pragma once

#include <QJsonValue>
#include <variant>

#include "model/PanelState.h"
#include "scripting/ControlMessages.h"

// The channel an LED reference names, or the error to answer.
std::variant<int, control::Error> ResolveLed(const PanelState& state, const QJsonValue& led);

// "470 nm Blue", "470 nm" (a name that is empty or only repeats the wavelength): how answers and
// messages name an LED.
QString LedLabel(const ChannelRecord& record);
