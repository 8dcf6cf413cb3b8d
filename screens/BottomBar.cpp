#include "screens/BottomBar.h"

namespace bottombar {

void Draw(Canvas& canvas, const BarButton& button) {
    canvas.DrawPictureAt(button.normal, button.at);
    canvas.DrawButtonLabel(button.label);
}

}  // namespace bottombar
