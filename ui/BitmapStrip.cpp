/*
 * Cuts a skin picture into equal frames and copies frames or free pieces of it onto a painter.
 * Load sets the layout and frame count on which the other methods rely; until it succeeds there
 * are no frames, and FrameRect and DrawFrame return false. Sizes are the picture's pixels divided
 * by the device pixel ratio.
 */
#include "ui/BitmapStrip.h"

#include <QGuiApplication>

#include "ui/SkinPainting.h"
#include "ui/SkinPictures.h"

bool BitmapStrip::Load(SkinPicture wanted, int frameWidth, int frameHeight) {
    // Starting from an empty strip keeps a missing picture from leaving the previous one in place.
    Release();
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    const QImage& picture = SkinPictures::Get(wanted, ratio);
    if (picture.isNull()) {
        return false;
    }
    m_picture = picture;
    m_width = static_cast<int>(picture.width() / ratio);
    m_height = static_cast<int>(picture.height() / ratio);
    // A square picture counts as side by side.
    m_vertical = m_width < m_height;
    m_frameWidth = frameWidth == 0 ? m_width : frameWidth;
    m_frameHeight = frameHeight == 0 ? m_height : frameHeight;
    if (m_frameWidth <= 0 || m_frameHeight <= 0) {
        m_frameCount = 0;  // an empty frame would divide by zero
        return false;
    }
    // A picture of 40 x 100 with frame height 30 is vertical and has 3 frames; the last 10 rows
    // belong to none.
    m_frameCount =
        static_cast<unsigned>(m_vertical ? m_height / m_frameHeight : m_width / m_frameWidth);
    return true;
}

bool BitmapStrip::FrameRect(unsigned index, QRect& rect) const {
    // A negative number converted to unsigned is very large and is refused here too.
    if (index >= m_frameCount) {
        return false;
    }
    const int step = static_cast<int>(index);
    const int left = m_vertical ? 0 : step * m_frameWidth;
    const int top = m_vertical ? step * m_frameHeight : 0;
    rect = QRect(left, top, m_frameWidth, m_frameHeight);
    return true;
}

bool BitmapStrip::DrawFrame(unsigned index, QPainter* surface) const {
    QRect frame;
    if (surface == nullptr || !FrameRect(index, frame)) {
        return false;
    }
    CopyOpaque(*surface, QPoint(0, 0), m_picture, frame);
    return true;
}

bool BitmapStrip::DrawPart(QPainter* surface, int x, int y, int width, int height, int sourceX,
                           int sourceY) const {
    if (surface == nullptr) {
        return false;
    }
    const QRect part(sourceX, sourceY, width == 0 ? m_width : width,
                     height == 0 ? m_height : height);
    if (!m_picture.isNull()) {
        CopyOpaque(*surface, QPoint(x, y), m_picture, part);
    }
    return true;
}

void BitmapStrip::Release() {
    *this = BitmapStrip();
}
