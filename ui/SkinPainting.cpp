#include "ui/SkinPainting.h"

#include <QHash>
#include <QStaticText>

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

namespace {

// Laid-out lines by font and text. The panel draws the same few dozen texts over and over;
// laying a line out costs far more than drawing it.
class TextLayouts {
public:
    const QStaticText& Get(const QString& text, const QFont& font) {
        QString key = font.key();
        key += QChar(0);
        key += text;
        if (const auto found = m_layouts.constFind(key); found != m_layouts.constEnd()) {
            return *found;
        }
        if (m_layouts.size() >= kMaxLayouts) {
            m_layouts.clear();
        }
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        layout.prepare(QTransform(), font);
        return *m_layouts.insert(key, layout);
    }

private:
    static constexpr qsizetype kMaxLayouts = 512;
    QHash<QString, QStaticText> m_layouts;
};

}  // namespace

QRect DrawTextTopLeft(QPainter& painter, int x, int y, const QString& text, const QColor& colour,
                      const QFont& font) {
    static TextLayouts layouts;
    const QStaticText& layout = layouts.Get(text, font);
    painter.setFont(font);
    painter.setPen(colour);
    // A static text is placed by the top-left corner of its first line's cell: the baseline
    // lies ascent pixels below it.
    painter.drawStaticText(QPoint(x, y), layout);
    const QSizeF size = layout.size();
    // Antialiasing and overhanging glyphs may reach a little beyond the cell.
    const int margin = font.pixelSize() > 0 ? font.pixelSize() / 4 + 1 : 4;
    return QRect(x, y, static_cast<int>(size.width()) + 1, static_cast<int>(size.height()) + 1)
        .adjusted(-margin, -margin, margin, margin);
}
