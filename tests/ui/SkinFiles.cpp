/*
 * Indexes the embedded skin files by their leading number, renders one of them to an image, and
 * collects Qt messages through an installed handler. The collected messages and the previous
 * handler are globals shared by the capture functions, so captures cannot nest. The order is
 * start, work, stop, take; starting and taking both leave the list empty.
 */
#include "SkinFiles.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cmath>

namespace skintest {
namespace {

QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Each message still goes on to the earlier handler, so capturing hides nothing from the test log.
void Capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        g_warnings.append(message);
    }
    if (g_previous != nullptr) {
        g_previous(type, context, message);
    }
}

}  // namespace

QMap<int, QStringList> EmbeddedPictures() {
    static const QRegularExpression leadingNumber(QStringLiteral("^(\\d+)"));
    QMap<int, QStringList> pictures;
    const QDir folder(QStringLiteral(":/skin"));
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = leadingNumber.match(name);
        if (match.hasMatch()) {
            // The subscript creates the list on first use, so files sharing a number collect under
            // one key.
            pictures[match.captured(1).toInt()].append(folder.filePath(name));
        }
    }
    return pictures;
}

QImage RenderOnTransparent(const QString& path, qreal ratio) {
    QSvgRenderer renderer(path);
    const QSize size = renderer.defaultSize();
    // Rounds rather than truncates, so a product a hair below a whole pixel count does not lose a
    // pixel.
    const QSize pixels(static_cast<int>(std::lround(size.width() * ratio)),
                       static_cast<int>(std::lround(size.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return image;
}

void StartCapturingWarnings() {
    g_warnings.clear();
    g_previous = qInstallMessageHandler(Capture);
}

void StopCapturingWarnings() {
    qInstallMessageHandler(g_previous);
}

QStringList TakeCapturedWarnings() {
    QStringList taken;
    taken.swap(g_warnings);
    return taken;
}

}  // namespace skintest
