#include "ui/Surface.h"

Surface::Surface() : m_image(955, 424, QImage::Format_RGB32) { m_image.fill(Qt::black); }
