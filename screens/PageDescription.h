// What the pages' descriptions for screen readers share (ui/ElementDescription.h): how an LED
// and a column are named, and the elements built from a hit table or a place on the surface.
// An element of a column is named after its LED and its job: "470 nm Blue: intensity up".
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

#include "model/PanelState.h"
#include "ui/ElementDescription.h"
#include "ui/HitTable.h"

namespace description {

// The LED's wavelength and name ("470 nm Blue"); the wavelength alone when the name is empty
// or only repeats it ("470nm", "470 nm", "470").
QString LedLabel(const ChannelRecord& channel);

// Whether display column `column` shows an LED: its channel is available.
bool ColumnHasLed(const PanelState& state, int column);

// The LED label of display column `column`, or "Column 4: no LED" (columns counted from 1).
QString ColumnLabel(const PanelState& state, int column);

// "<column label>: <job>".
QString ColumnElementName(const PanelState& state, int column, const QString& job);

// A hit element's rectangle on the surface (its bounds are exclusive), and a picture's.
QRect RectOf(const HitRect& hit);
QRect RectOf(const PictureRect& picture);

// An element pressed through hit `hit` of `hits`, where it stands.
ElementDescription Pressed(ElementKind kind, QString name, HitTable hits, uint16_t hit);

// A text that nothing presses.
ElementDescription Text(QString name, QString value, QRect rect);

}  // namespace description
