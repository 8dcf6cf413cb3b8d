// The window's client area: a persistent image that drawing paints into at once.
#pragma once

#include <QImage>

class Surface {
public:
    Surface();
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
