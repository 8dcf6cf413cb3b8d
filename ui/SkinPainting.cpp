#include "ui/SkinPainting.h"

#include <QFontMetrics>

QRect CopyOpaque(QPainter& painter, QPoint to, const QImage& picture, QRect source) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect logicalBounds(QPoint(0, 0), (QSizeF(picture.size()) / ratio).toSize());
    const QRect part = source.intersected(logicalBounds);
    if (part.isEmpty()) {
        return {};
    }
    const QRect target(to + (part.topLeft() - source.topLeft()), part.size());
    const QRectF pixels(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio);
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(target), picture, pixels);
    painter.setCompositionMode(mode);
    return target;
}

QRect DrawTextTopLeft(QPainter& painter, int x, int y, const QString& text, const QColor& colour,
                      const QFont& font) {
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetrics metrics(font);
    const QPoint baseline(x, y + metrics.ascent());
    painter.drawText(baseline, text);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    // Antialiasing and overhanging glyphs may reach a pixel beyond the cell.
    return cell.united(metrics.boundingRect(text).translated(baseline)).adjusted(-1, -1, 1, 1);
}
