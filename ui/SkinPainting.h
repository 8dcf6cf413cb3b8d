// The two ways the panel puts anything on a surface: an opaque copy of part of a picture, and
// one line of text placed by the top-left corner of its cell. Used for the window surface, the
// popup and the controls' pictures alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

// Copies the part `source` (logical pixels of the picture) to `to`, replacing what was there.
// Only the part that lies inside the picture is copied. Returns the rectangle touched.
QRect CopyOpaque(QPainter& painter, QPoint to, const QImage& picture, QRect source);

// Draws `text` in one line with the top-left corner of its cell at (x, y): the baseline lies
// at y + ascent. Nothing is filled behind the glyphs and nothing is clipped. Returns the
// rectangle the glyphs may have touched.
QRect DrawTextTopLeft(QPainter& painter, int x, int y, const QString& text, const QColor& colour,
                      const QFont& font);
