/*
 * Turns the panel's unit and channel records into JSON for scripts, reading the state without
 * changing it. DescribeUnit and UnitStatusReport both run a per-channel function through
 * InColumnOrder, the first for identity and properties, the second for what is on, triggered or in
 * alarm. LedStatusReport makes one such status entry and can be called alone, so a single LED is
 * reported in the same form as in the full status.
 */
#include "scripting/UnitReport.h"

#include <QJsonArray>
#include <array>

#include "model/ChannelName.h"
#include "screens/ServiceSheet.h"

namespace {

// A name as it goes into the "alarms" list, with its bit in the channel status word; changing a
// name changes what scripts receive.
struct NamedBit {
    const char* name;
    uint16_t bit;
};

// The channel alarms, named as nb800-sim names them.
constexpr std::array<NamedBit, 5> kAlarms{{
    {"nvm", ChannelStatus::NvmError},
    {"adc", ChannelStatus::AdcError},
    {"type", ChannelStatus::TypeMismatch},
    {"current", ChannelStatus::CurrentAlarm},
    {"temperature", ChannelStatus::OverTemperature},
}};

// "NB800-01234" -> "NB800"; "NB800-T-01234" -> "NB800-T"; no model for an undefined type.
QJsonValue ModelOf(const QString& serial) {
    // Gives -1 without a dash and 0 when the dash comes first; both end in null, so no empty model
    // is reported.
    const qsizetype lastDash = serial.lastIndexOf(u'-');
    if (lastDash <= 0) {
        return QJsonValue::Null;
    }
    return serial.left(lastDash);
}

// The last two decimal digits are the second and third parts: 123 gives "1.2.3" and 1205 gives
// "12.0.5".
QString FirmwareText(uint16_t version) {
    return QStringLiteral("%1.%2.%3").arg(version / 100).arg(version % 100 / 10).arg(version % 10);
}

// `entry` receives the channel number found at a column, not the column itself, so it can look up
// the channel's record directly.
template <typename Entry>
QJsonArray InColumnOrder(const PanelState& state, Entry entry) {
    QJsonArray leds;
    for (int column = 0; column < kColumnCount; ++column) {
        leds.append(entry(state.ChannelAt(column)));
    }
    return leds;
}

bool Has(uint16_t word, uint16_t bit) {
    return (word & bit) != 0;
}

}  // namespace

QJsonValue Percent(uint16_t tenths) {
    // The divisor is a double to keep the tenth: 5 gives 0.5, where whole division would give 0.
    return tenths / 10.0;
}

QJsonObject DescribeUnit(const PanelState& state, const QString& panelVersion) {
    const QString serial =
        SerialNumberLine(state.m_unitIdent[0], state.m_unitSerial[0], state.m_channels[0]);
    const QJsonArray leds = InColumnOrder(state, [&](int channel) {
        const ChannelRecord& record = state.Channel(channel);
        return QJsonObject{
            {QStringLiteral("channel"), channel},
            {QStringLiteral("column"), state.ColumnOf(channel)},
            {QStringLiteral("wavelength"), record.wavelength},
            {QStringLiteral("name"), ChannelNameText(record)},
            {QStringLiteral("present"), Has(record.status, ChannelStatus::ModulePresent)},
            {QStringLiteral("available"), Has(record.status, ChannelStatus::Available)},
            {QStringLiteral("lowestIntensity"), Percent(record.minIntensity)},
            {QStringLiteral("hours"), record.hours},
        };
    });
    return {
        {QStringLiteral("serial"), serial},
        {QStringLiteral("model"), ModelOf(serial)},
        {QStringLiteral("firmware"), FirmwareText(state.m_softwareVersion[0][0])},
        {QStringLiteral("panelVersion"), panelVersion},
        {QStringLiteral("leds"), leds},
    };
}

QJsonObject LedStatusReport(const PanelState& state, int channel) {
    const ChannelRecord& record = state.Channel(channel);
    // Stays an empty list when no alarm bit is set; otherwise the names follow the order of
    // kAlarms, so NvmError with OverTemperature gives "nvm", "temperature".
    QJsonArray alarms;
    for (const NamedBit& alarm : kAlarms) {
        if (Has(record.status, alarm.bit)) {
            alarms.append(QLatin1String(alarm.name));
        }
    }
    return {
        {QStringLiteral("channel"), channel},
        {QStringLiteral("wavelength"), record.wavelength},
        {QStringLiteral("name"), ChannelNameText(record)},
        {QStringLiteral("present"), Has(record.status, ChannelStatus::ModulePresent)},
        {QStringLiteral("on"), Has(record.status, ChannelStatus::LedOn)},
        {QStringLiteral("intensity"), Percent(record.intensity)},
        {QStringLiteral("alarms"), alarms},
        // The panel shows TRIGGERED for any trigger flag; only flag 1 keeps its switch from
        // switching.
        {QStringLiteral("triggered"), record.triggerFlag != 0},
    };
}

QJsonObject UnitStatusReport(const PanelState& state) {
    // The flags below, `ledOn` included, come from the unit's own status word and are not worked
    // out from the channels.
    const uint16_t unit = state.m_unitStatus[0];
    return {
        {QStringLiteral("lightGuide"), Has(unit, UnitStatus::LightGuide)},
        {QStringLiteral("knobLocked"), Has(unit, UnitStatus::KnobLocked)},
        {QStringLiteral("alarm"), Has(unit, UnitStatus::Alarm)},
        {QStringLiteral("ledOn"), Has(unit, UnitStatus::LedOn)},
        {QStringLiteral("leds"),
         InColumnOrder(state, [&](int channel) { return LedStatusReport(state, channel); })},
    };
}
