/*
 * Compares a fresh status report with the last one kept and builds a notice from the differences.
 * LED entries are compared channel by channel, the rest as one object, so a change to channel 2's
 * LED alone gives `leds` [2] and `unit` false.
 */
#include "scripting/ChangeNotices.h"

#include <QJsonArray>
#include <QJsonValue>

#include "scripting/UnitReport.h"

namespace {

const QString kLeds = QStringLiteral("leds");

// The LED entries of a status report by channel.
QJsonObject LedsByChannel(const QJsonObject& status) {
    QJsonObject byChannel;
    for (const QJsonValue& led : status.value(kLeds).toArray()) {
        byChannel.insert(QString::number(led[QStringLiteral("channel")].toInt()), led);
    }
    return byChannel;
}

// Taken by value, so the caller's report keeps its LEDs.
QJsonObject WithoutLeds(QJsonObject status) {
    status.remove(kLeds);
    return status;
}

}  // namespace

std::optional<QJsonObject> ChangeNotices::Take(const PanelState& state) {
    QJsonObject status = UnitStatusReport(state);
    if (!m_last) {
        m_last = std::move(status);
        return std::nullopt;
    }
    const QJsonObject before = LedsByChannel(*m_last);
    const QJsonObject now = LedsByChannel(status);
    QJsonArray changedLeds;
    for (int channel = 0; channel < kColumnCount; ++channel) {
        const QString key = QString::number(channel);
        // A missing entry reads as undefined: one that appears or goes counts as changed, one
        // absent from both reports does not.
        if (before.value(key) != now.value(key)) {
            changedLeds.append(channel);
        }
    }
    const bool unitChanged = WithoutLeds(*m_last) != WithoutLeds(status);
    if (changedLeds.isEmpty() && !unitChanged) {
        return std::nullopt;
    }
    m_last = status;
    return QJsonObject{
        {QStringLiteral("changed"),
         QJsonObject{{kLeds, changedLeds}, {QStringLiteral("unit"), unitChanged}}},
        {QStringLiteral("status"), status},
    };
}
