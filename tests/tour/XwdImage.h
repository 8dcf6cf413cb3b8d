// Pictures of windows as the X server holds them: `xwd` writes a window's pixels in the X
// window dump format, decoded here into a QImage. Only what a 24-bit TrueColor screen such as
// Xvfb's gives is read (ZPixmap, 32 bits per pixel, 8 bits per colour); anything else, or a
// dump whose sizes do not add up, gives a null image.
#pragma once

#include <QByteArray>
#include <QImage>

namespace tour {

QImage DecodeXwd(const QByteArray& dump);

}  // namespace tour
