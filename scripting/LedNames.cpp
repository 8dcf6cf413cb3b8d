/*
 * Turns what a script gives as an LED reference into a channel index, and a channel record into
 * the label that messages show. A number is taken as a channel index and is never tried as a
 * wavelength; a text is compared with the wavelength and the name of each present LED and must fit
 * exactly one. Both directions share one reading of wavelength texts, so "470nm" means the same in
 * a request as in a stored name.
 */
#include "scripting/LedNames.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "model/ChannelName.h"

namespace {

const QString kHowLedsAreNamed = QStringLiteral(
    "an LED is named by its channel (0 to 5), its wavelength (\"470\", \"470nm\") or its name");

control::Error InvalidLed(const QString& problem) {
    return {control::kInvalidParams, problem + QStringLiteral("; ") + kHowLedsAreNamed, {}};
}

// The wavelength a text names, or 0 when it names none.
int WavelengthNamed(const QString& text) {
    // At most five digits match, so toInt cannot overflow; "470 NM" gives 470, "Blue" and "470.5"
    // give 0.
    static const QRegularExpression kWavelength(QStringLiteral("^\\s*([0-9]{1,5})\\s*(nm)?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kWavelength.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

QString LedLabel(const ChannelRecord& record) {
    const QString wavelength = QStringLiteral("%1 nm").arg(record.wavelength);
    const QString name = ChannelNameText(record).trimmed();
    if (name.isEmpty() || WavelengthNamed(name) == record.wavelength) {
        return wavelength;
    }
    return wavelength + u' ' + name;
}

std::variant<int, control::Error> ResolveLed(const PanelState& state, const QJsonValue& led) {
    if (led.isDouble()) {
        const double number = led.toDouble();
        if (number != std::floor(number)) {
            return InvalidLed(QStringLiteral("%1 is no channel").arg(number));
        }
        if (number < 0 || number >= kColumnCount) {
            return control::Error{
                control::kUnknownLed,
                QStringLiteral("there is no channel %1: channels are 0 to 5").arg(number),
                {{QStringLiteral("led"), led}}};
        }
        // The module is not looked at here: an empty channel still resolves by its number, and the
        // caller decides what to do with it.
        return static_cast<int>(number);
    }
    if (!led.isString()) {
        return InvalidLed(QStringLiteral("\"led\" is neither a number nor a text"));
    }
    const QString text = led.toString();
    const int wavelength = WavelengthNamed(text);
    std::vector<int> fitting;
    for (int channel = 0; channel < kColumnCount; ++channel) {
        const ChannelRecord& record = state.Channel(channel);
        if ((record.status & ChannelStatus::ModulePresent) == 0) {
            continue;
        }
        // The test for 0 keeps a text such as "Blue" from matching a record whose wavelength is 0.
        // One condition covers both ways to fit, so an LED that matches by both is counted once.
        if ((wavelength != 0 && record.wavelength == wavelength) ||
            ChannelNameText(record) == text) {
            fitting.push_back(channel);
        }
    }
    if (fitting.size() == 1) {
        return fitting.front();
    }
    if (fitting.empty()) {
        return control::Error{control::kUnknownLed,
                              QStringLiteral("no LED of the unit is named \"%1\"").arg(text),
                              {{QStringLiteral("led"), led}}};
    }
    QJsonArray channels;
    for (const int channel : fitting) {
        channels.append(channel);
    }
    return control::Error{control::kAmbiguousLed,
                          QStringLiteral("\"%1\" fits %2 LEDs; name the LED by its channel")
                              .arg(text)
                              .arg(fitting.size()),
                          {{QStringLiteral("led"), led}, {QStringLiteral("channels"), channels}}};
}
