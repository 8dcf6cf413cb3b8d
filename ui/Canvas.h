// The drawing primitives of the panel window. Everything lands at once on the window's
// persistent surface, as if drawn straight onto the window, and the touched rectangle is
// scheduled for copying to the screen. Pages draw only through these.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/PageId.h"

#include "ui/HitTable.h"
#include "ui/SkinFonts.h"
#include "ui/SkinPicture.h"
#include "ui/Surface.h"

class QWidget;

class Canvas {
public:
    // Draws for `window`, whose client area the surface stands for.
    explicit Canvas(QWidget& window);

    // The background picture over the whole client area.
    void DrawPageBackground();
    // The picture's top-left width x height pixels at (x, y), opaque; false when there is no
    // such picture (nothing is drawn).
    bool DrawSkinBitmap(SkinPicture picture, uint16_t x, uint16_t y, uint16_t width,
                        uint16_t height);
    // One line of text with its cell's top-left corner at (x, y), transparent, unclipped.
    bool DrawSkinText(uint16_t x, uint16_t y, const QString& text, QColor colour,
                      const QFont& font);
    // The picture at the rectangle `at`.
    void DrawPictureAt(SkinPicture picture, const PictureRect& at);
    // A bottom-bar button label: colour RGB(189, 198, 198), the 20-pixel font.
    void DrawButtonLabel(const ButtonLabel& label);

    // A page's unchanging layer: what `draw` paints over the whole client area, starting with
    // the background, from nothing that changes while the panel runs. Drawn once per page and
    // pixel ratio (and again once the fonts change), then copied in whole.
    void DrawLayer(PageId page, const std::function<void()>& draw);

    // Registers the embedded face for this process and makes m_font16, m_font20 and m_font24.
    // Without the face the fonts keep their cell heights in a substitute bold face.
    struct FontsMade {
        bool made = false;                // all three fonts exist
        bool registrationFailed = false;  // the face's data could not be registered
    };
    FontsMade CreateSkinFonts();
    void ReleaseSkinFonts();
    const QFont& Font16() const { return m_font16; }
    const QFont& Font20() const { return m_font20; }
    const QFont& Font24() const { return m_font24; }

    // The surface, brought to the window's device pixel ratio (a new ratio empties it).
    Surface& MatchWindowRatio();
    const Surface& WindowSurface() const { return m_surface; }
    Surface& WindowSurface() { return m_surface; }

private:
    struct Layer {
        PageId page;
        QImage image;
    };

    QWidget& m_window;
    Surface m_surface;
    std::vector<Layer> m_layers;  // at the surface's ratio
    QFont m_font16;
    QFont m_font20;
    QFont m_font24;
    int m_hFontMem = -1;  // application font id of the embedded face, -1 when none
};
