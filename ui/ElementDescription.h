// What a page tells a screen reader about one of its elements: what kind of element it is, a
// name a person understands, the text it shows, and its state. Each page describes its own
// elements as a list of these (Page::Describe); ui/SurfaceAccessibility turns the list into
// accessible interfaces and raises an event for each difference between two lists.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

#include "model/PanelState.h"

enum class ElementKind : uint8_t {
    Button,  // a push button: an arrow, a page button, a CLEAR button, a column header
    Switch,  // a toggle switch, checked while on
    Slider,  // a main-page slider: the slider window of column `sliderColumn`
    Text,    // static text: a readout, a name, a value, a line of the service sheet
    Lamp,    // a status lamp or an alarm tile, checked while lit
};

struct ElementDescription {
    ElementKind kind = ElementKind::Text;
    QString name;
    // The text the element shows ("25.0%", "5 min"); empty where it shows none.
    QString value;
    // What a listener should know besides ("TRIGGERED").
    QString description;
    // Where it stands on the surface.
    QRect rect;
    // The hit element a press presses; kNoHit where pressing does nothing.
    uint16_t hit = kNoHit;
    // A switch that is on, a lamp that is lit.
    bool checked = false;
    // False where the element does nothing (a column without an LED).
    bool enabled = true;
    // The column of a slider; -1 for any other element.
    int sliderColumn = -1;

    bool operator==(const ElementDescription& other) const = default;
};
