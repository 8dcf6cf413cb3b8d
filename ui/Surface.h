// The window's client area: a persistent 955 x 424 image (at the screen's device pixel ratio,
// addressed in logical pixels) that the drawing primitives paint into at once. The window's
// paint handler only copies it out.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class Surface {
public:
    static constexpr int kWidth = 955;
    static constexpr int kHeight = 424;

    explicit Surface(qreal ratio = 1.0);

    const QImage& Image() const { return m_image; }
    qreal Ratio() const { return m_image.devicePixelRatio(); }

    // Reallocates the image for another device pixel ratio; the content is lost, so the
    // surface reads as stale until the page is drawn again.
    void SetRatio(qreal ratio);

    // A stale surface no longer shows the page (new, reallocated, or uncovered after a
    // window over the panel closed); the next paint draws the whole page first.
    bool Stale() const { return m_stale; }
    void MarkStale() { m_stale = true; }
    void MarkDrawn() { m_stale = false; }

    // The whole image as it is now, and an image taken earlier put back whole (one copy, at
    // the next paint into it); an image of another size or ratio is not taken.
    QImage Snapshot() const { return m_image; }
    bool Restore(const QImage& snapshot);

    // Copies the top-left width x height pixels of `picture` to (x, y), opaque. Returns the
    // rectangle touched.
    QRect CopyPicture(int x, int y, const QImage& picture, int width, int height);

    // One line of text with its cell's top-left corner at (x, y), transparent background.
    QRect DrawText(int x, int y, const QString& text, const QColor& colour, const QFont& font);

private:
    QImage m_image;
    bool m_stale = true;
};
