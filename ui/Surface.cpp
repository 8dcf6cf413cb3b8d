/*
 * Holds one image sized in physical pixels and painted in logical ones; each drawing call opens
 * its own painter on it and returns the rectangle touched.
 */
#include "ui/Surface.h"

#include <QPainter>
#include <cmath>

#include "ui/SkinPainting.h"

namespace {

QImage MakeImage(qreal ratio) {
    // Rounds to whole physical pixels: at ratio 1.25, 955 x 424 becomes 1194 x 530.
    QImage image(static_cast<int>(std::lround(Surface::kWidth * ratio)),
                 static_cast<int>(std::lround(Surface::kHeight * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

}  // namespace

Surface::Surface(qreal ratio) : m_image(MakeImage(ratio)) {}

void Surface::SetRatio(qreal ratio) {
    m_image = MakeImage(ratio);
    m_stale = true;
}

bool Surface::Restore(const QImage& snapshot) {
    // Neither outcome touches m_stale: a refused snapshot leaves the image as it was, and a caller
    // tracks staleness itself.
    if (snapshot.size() != m_image.size() ||
        !qFuzzyCompare(snapshot.devicePixelRatio(), m_image.devicePixelRatio())) {
        return false;
    }
    m_image = snapshot;
    return true;
}

QRect Surface::CopyPicture(int x, int y, const QImage& picture, int width, int height) {
    QPainter painter(&m_image);
    return CopyOpaque(painter, QPoint(x, y), picture, QRect(0, 0, width, height));
}

QRect Surface::DrawText(int x, int y, const QString& text, const QColor& colour,
                        const QFont& font) {
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    return DrawTextTopLeft(painter, x, y, text, colour, font);
}
