/*
 * Draws a bar button as its normal picture with the label on top, and describes it from the same
 * label text and rectangle, so that both agree.
 */
#include "screens/BottomBar.h"

namespace bottombar {

void Draw(Canvas& canvas, const BarButton& button) {
    canvas.DrawPictureAt(button.normal, button.at);
    canvas.DrawButtonLabel(button.label);
}

ElementDescription Describe(const BarButton& button, uint16_t hit) {
    return {.kind = ElementKind::Button,
            .name = QString::fromLatin1(button.label.text),
            .rect = QRect(button.at.x, button.at.y, button.at.width, button.at.height),
            .hit = hit};
}

}  // namespace bottombar
