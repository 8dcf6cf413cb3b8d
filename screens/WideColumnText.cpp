/*
 * Writes channel names, and values one row at a time, across the columns. A column is a position,
 * not a channel: ChannelAt maps it before status or text is looked up. The selected column's value
 * goes to the panel, the others to narrow columns, whose places shift with the selection.
 */
#include "screens/WideColumnText.h"

#include <QColor>

#include "model/ChannelName.h"

namespace widecolumns {

namespace {

const QColor kValueColour(132, 255, 132);

bool Shown(const PanelState& state, int column) {
    return (state.Channel(state.ChannelAt(column)).status & ChannelStatus::Available) != 0;
}

}  // namespace

void DrawColumnNames(Canvas& canvas, const PanelState& state, int selected) {
    for (int column = 0; column < kColumnCount; ++column) {
        if (Shown(state, column)) {
            canvas.DrawSkinText(static_cast<uint16_t>(NameX(column, selected)), kNameY,
                                ChannelNameText(state.Channel(state.ChannelAt(column))),
                                kValueColour, canvas.Font24());
        }
    }
}

void DrawColumnValues(Canvas& canvas, const PanelState& state, int selected, const ValueRow& row,
                      const ValueText& text, NarrowFields fields) {
    for (int column = 0; column < kColumnCount; ++column) {
        // Skipped before the field is drawn too: even with Cleared, an unavailable channel's
        // narrow field is left as it stands.
        if (!Shown(state, column)) {
            continue;
        }
        const uint8_t channel = state.ChannelAt(column);
        // `fields` has no effect here; blanking the panel's box takes a ClearPanelValue call
        // before this one.
        if (column == selected) {
            canvas.DrawSkinText(static_cast<uint16_t>(InPanel(kPanelValueX, selected)),
                                row.panelTextY, text(channel, true), kValueColour, canvas.Font24());
            continue;
        }
        const int x = NarrowValueX(column, selected);
        // The picture goes down first, or it would cover the value.
        if (fields == NarrowFields::Cleared) {
            canvas.DrawPictureAt(kNarrowFieldPicture, NarrowField(column, selected, row));
        }
        canvas.DrawSkinText(static_cast<uint16_t>(x), row.narrowTextY, text(channel, false),
                            kValueColour, canvas.Font24());
    }
}

void ClearPanelValue(Canvas& canvas, int selected, const ValueRow& row) {
    canvas.DrawPictureAt(kValueBoxPicture, ValueBoxPicture(row, selected));
}

}  // namespace widecolumns
