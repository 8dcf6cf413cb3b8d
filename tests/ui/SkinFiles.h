// The embedded skin pictures as the panel finds them: every file of :/skin belongs to the
// number its name starts with.
#pragma once

#include <QImage>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable sizes and rectangles in test failure messages.
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << "x" << r.height();
}

namespace skintest {

// Number -> resource paths with that number (more than one is a fault).
QMap<int, QStringList> EmbeddedPictures();

// The picture rendered at `ratio` times its own size onto a fully transparent image, so that
// any pixel the picture leaves uncovered shows up with alpha below 255.
QImage RenderOnTransparent(const QString& path, qreal ratio);

// Qt messages of warning level or above issued while `work` runs.
template <typename Work>
QStringList WarningsDuring(Work&& work);

QStringList TakeCapturedWarnings();
void StartCapturingWarnings();
void StopCapturingWarnings();

template <typename Work>
QStringList WarningsDuring(Work&& work) {
    StartCapturingWarnings();
    work();
    StopCapturingWarnings();
    return TakeCapturedWarnings();
}

}  // namespace skintest
