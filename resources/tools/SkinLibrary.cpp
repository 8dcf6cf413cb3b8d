/*
 * Indexes the numbered SVG files of a folder once, at construction, and opens a picture's file
 * afresh for each size or render request, so callers look pictures up by number alone.
 */
#include "SkinLibrary.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

SkinLibrary::SkinLibrary(const QString& folder) {
    static const QRegularExpression leadingNumber(QStringLiteral("^(\\d+)-"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        const QRegularExpressionMatch match = leadingNumber.match(name);
        // Names without leading digits and a hyphen are passed over. When two names give the same
        // number, such as 07-b.svg and 7-a.svg, the later insert replaces the earlier.
        if (match.hasMatch())
            m_files.insert(match.captured(1).toInt(), dir.filePath(name));
    }
}

QString SkinLibrary::fileName(int number) const {
    return QFileInfo(m_files.value(number)).fileName();
}

QSize SkinLibrary::size(int number) const {
    return QSvgRenderer(m_files.value(number)).defaultSize();
}

QImage SkinLibrary::render(int number, qreal devicePixelRatio) const {
    QSvgRenderer renderer(m_files.value(number));
    const QSize logical = renderer.defaultSize();
    QImage image(logical * devicePixelRatio, QImage::Format_RGB32);
    image.fill(Qt::magenta);  // shows any pixel a picture leaves uncovered
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    // Set only after painting, so that the painter works in device pixels: a 100x50 picture at
    // ratio 2 fills 200x100 pixels and then counts as 100x50.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
