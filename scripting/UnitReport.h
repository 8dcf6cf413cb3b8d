// What `unit.describe` and `unit.status` answer: the unit and its LEDs as the panel holds them
// (slot 0), LEDs in the order of the main page's columns.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>

#include "model/PanelState.h"

// An intensity in tenths of a percent as a percentage: 127 -> 12.7.
QJsonValue Percent(uint16_t tenths);

QJsonObject DescribeUnit(const PanelState& state, const QString& panelVersion);
QJsonObject UnitStatusReport(const PanelState& state);
// One LED's entry of UnitStatusReport.
QJsonObject LedStatusReport(const PanelState& state, int channel);
