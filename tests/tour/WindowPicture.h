// A window's picture as the X server holds it (`xwd`), window decorations left out.
#pragma once

#include <QImage>
#include <QProcessEnvironment>

#include "tests/tour/DesktopInput.h"

namespace tour {

// Null when the window cannot be read.
QImage CaptureWindow(const QProcessEnvironment& environment, const WindowId& window);

}  // namespace tour
