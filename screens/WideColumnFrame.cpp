/*
 * Draws the shared fixed parts of a wide-column page, taking pictures and places from the hit
 * table, so they match the areas that react to a press.
 */
#include "screens/WideColumnFrame.h"

#include <QString>

#include "screens/WideColumnLayout.h"

namespace widecolumns {

void DrawWideColumnFrame(Canvas& canvas, const HitTable& hits, const FrameParts& parts) {
    const auto drawNormal = [&](uint16_t id) {
        canvas.DrawPictureAt(hits[id].normalPicture, hits[id].picture);
    };
    for (int column = 0; column < kColumnCount; ++column) {
        drawNormal(static_cast<uint16_t>(parts.firstHeader + column));
    }
    drawNormal(parts.clearButton);
    // Written after the button's picture, which would otherwise cover it; the text and place are
    // those used again on release.
    canvas.DrawButtonLabel(hits[parts.clearButton].releaseLabel);
    for (const uint16_t arrow : parts.arrows) {
        drawNormal(arrow);
    }
    for (const bottombar::BarButton& button : parts.bar) {
        bottombar::Draw(canvas, button);
    }
    for (const InstructionLine& line : parts.instructions) {
        canvas.DrawSkinText(line.x, line.y, QString::fromUtf16(line.text), kInstructionColour,
                            canvas.Font16());
    }
}

}  // namespace widecolumns
