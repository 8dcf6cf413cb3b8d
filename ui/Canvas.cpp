/*
 * Draws pictures and text onto one persistent surface and hands the rectangle each drawing call
 * returns to the window's update(). Whole page layers are kept as snapshots in m_layers, which are
 * dropped when the fonts or the pixel ratio change. The drawing methods do not check the ratio
 * themselves, so MatchWindowRatio has to be called before drawing once the window's ratio may have
 * changed.
 */
#include "ui/Canvas.h"

#include <QWidget>
#include <algorithm>

#include "ui/SkinPictures.h"

namespace {

const QColor kLabelColour(189, 198, 198);

}  // namespace

Canvas::Canvas(QWidget& window) : m_window(window) {}

void Canvas::DrawPageBackground() {
    DrawSkinBitmap(SkinPicture::Background, 0, 0, Surface::kWidth, Surface::kHeight);
}

bool Canvas::DrawSkinBitmap(SkinPicture picture, uint16_t x, uint16_t y, uint16_t width,
                            uint16_t height) {
    const QImage& image = SkinPictures::Get(picture, m_surface.Ratio());
    if (image.isNull()) {
        return false;
    }
    m_window.update(m_surface.CopyPicture(x, y, image, width, height));
    return true;
}

bool Canvas::DrawSkinText(uint16_t x, uint16_t y, const QString& text, QColor colour,
                          const QFont& font) {
    m_window.update(m_surface.DrawText(x, y, text, colour, font));
    return true;
}

void Canvas::DrawPictureAt(SkinPicture picture, const PictureRect& at) {
    DrawSkinBitmap(picture, at.x, at.y, at.width, at.height);
}

void Canvas::DrawButtonLabel(const ButtonLabel& label) {
    DrawSkinText(label.x, label.y, QString::fromLatin1(label.text), kLabelColour, m_font20);
}

Canvas::FontsMade Canvas::CreateSkinFonts() {
    const FontRegistration registration = RegisterEmbeddedFont();
    m_hFontMem = registration.id;
    // Kept layers contain text drawn in the previous fonts, so they have to be drawn again.
    m_layers.clear();
    m_font16 = MakeCellFont(16);
    m_font20 = MakeCellFont(20);
    m_font24 = MakeCellFont(24);
    return {m_font16.pixelSize() > 0 && m_font20.pixelSize() > 0 && m_font24.pixelSize() > 0,
            registration.result == FontRegistration::Result::Failed};
}

void Canvas::ReleaseSkinFonts() {
    ReleaseEmbeddedFont(m_hFontMem);
    m_hFontMem = -1;
    m_layers.clear();
}

void Canvas::DrawLayer(PageId page, const std::function<void()>& draw) {
    const auto kept = std::find_if(m_layers.begin(), m_layers.end(),
                                   [&](const Layer& layer) { return layer.page == page; });
    // When Restore refuses the kept image, the layer is drawn afresh and its snapshot replaced.
    if (kept != m_layers.end() && m_surface.Restore(kept->image)) {
        m_window.update(0, 0, Surface::kWidth, Surface::kHeight);
        return;
    }
    // The iterator is used again after this call, so draw must not alter m_layers, as a nested
    // DrawLayer, CreateSkinFonts or MatchWindowRatio can.
    draw();
    if (kept != m_layers.end()) {
        kept->image = m_surface.Snapshot();
    } else {
        m_layers.push_back({page, m_surface.Snapshot()});
    }
}

Surface& Canvas::MatchWindowRatio() {
    if (!qFuzzyCompare(m_surface.Ratio(), m_window.devicePixelRatioF())) {
        m_surface.SetRatio(m_window.devicePixelRatioF());
        m_layers.clear();
    }
    return m_surface;
}
