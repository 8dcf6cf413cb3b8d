// A skin picture divided into equal frames, for pictures with several states or drawn in
// pieces. Frames lie one below the other when the picture is narrower than it is tall,
// otherwise side by side.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>

#include "ui/SkinPicture.h"

class BitmapStrip {
public:
    // Builds the strip from `picture`; a frame width or height of 0 means the whole
    // picture's. False when the picture is missing or a frame would be empty: the strip then
    // has no frames.
    bool Load(SkinPicture picture, int frameWidth, int frameHeight);

    // Source rectangle of frame `index`; false when the index is not below the frame count.
    bool FrameRect(unsigned index, QRect& rect) const;

    // Copies frame `index` to (0, 0) of `surface`; false when the surface is missing or the
    // index out of range.
    bool DrawFrame(unsigned index, QPainter* surface) const;

    // Copies a width x height piece of the whole picture from (sourceX, sourceY) to (x, y) of
    // `surface`; a width or height of 0 means the picture's full width or height. False when
    // the surface is missing.
    bool DrawPart(QPainter* surface, int x, int y, int width, int height, int sourceX,
                  int sourceY) const;

    void Release();

    bool Loaded() const { return !m_picture.isNull(); }
    unsigned FrameCount() const { return m_frameCount; }
    int FrameWidth() const { return m_frameWidth; }
    int FrameHeight() const { return m_frameHeight; }
    bool Vertical() const { return m_vertical; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    QImage m_picture;
    unsigned m_frameCount = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_vertical = false;
    int m_width = 0;
    int m_height = 0;
};
