// The drawing primitives on the panel's surface: opaque copies of the top-left part of a
// picture, missing pictures, and text placed by the top-left corner of its cell.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "tests/app/PanelUnderTest.h"

using namespace uitest;

namespace {

// Draws through the panel's Drawing() object and reads the result back from the window surface's
// image, without needing the window on screen. Known pattern pictures stand in for the skin, so a
// drawn area can be compared with PatternPicture, while Changed finds how far a drawing reached.
// That bounding box is meaningful only over a surface of one colour, so tests that use it start
// from a fresh panel or look at a single area. The pictures are declared before the panel and
// therefore outlive it.
class SurfacePrimitives : public ::testing::Test {
protected:
    ScopedPictures pictures;
    PanelUnderTest under;
    CNB800ControlPanelDlg& panel = under.panel;
    // A reference to the live image: later drawing shows through it. Tests that need the earlier
    // state copy it into a QImage of their own.
    const QImage& Surface() const { return panel.Drawing().WindowSurface().Image(); }
};

// The bounding box of the pixels that differ from `background`.
QRect Changed(const QImage& image, QRgb background) {
    // Starts as a null rectangle, which united() ignores, so the first differing pixel becomes the
    // box. Pixels at (3, 4) and (7, 5) give QRect(3, 4, 5, 2); with no difference the result
    // equals QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

}  // namespace

TEST_F(SurfacePrimitives, PictureLandsPixelForPixelAtItsPoint) {
    const QImage before = Surface();
    ASSERT_TRUE(panel.Drawing().DrawSkinBitmap(SkinPicture{163}, 10, 20, 156, 60));
    const QImage picture = PatternPicture(163, {156, 60});
    EXPECT_TRUE(ShowsPicture(Surface(), QRect(10, 20, 156, 60), picture));
    // The box must match exactly, so nothing outside the picture's rectangle was touched.
    EXPECT_EQ(Changed(Surface(), before.pixel(0, 0)), QRect(10, 20, 156, 60));
}

TEST_F(SurfacePrimitives, NarrowerOrLowerSizeDrawsOnlyTheTopLeftPart) {
    struct Case {
        uint16_t width, height;
        QRect drawn;  // relative to the point
    };
    // The size asked for cuts the picture and never stretches it: 50 x 60 shows the left 50
    // columns, and 200 x 90 stops at the picture's own 156 x 60. An empty size draws nothing yet
    // still counts as success.
    const Case cases[] = {
        {156, 60, {0, 0, 156, 60}},
        {50, 60, {0, 0, 50, 60}},
        {156, 10, {0, 0, 156, 10}},
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {}},
        {200, 90, {0, 0, 156, 60}},
    };
    const QImage picture = PatternPicture(165, {156, 60});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // A new panel for each case, or pixels left by a larger case would widen the box of a
        // smaller one.
        PanelUnderTest fresh;
        const QImage& surface = fresh.panel.Drawing().WindowSurface().Image();
        const QRgb background = surface.pixel(0, 0);
        EXPECT_TRUE(
            fresh.panel.Drawing().DrawSkinBitmap(SkinPicture{165}, 300, 200, c.width, c.height));
        const QRect expected = c.drawn.translated(300, 200);
        if (expected.isEmpty()) {
            // Checked by emptiness because moving a null rectangle by (300, 200) changes its
            // coordinates, so it no longer equals the QRect() that Changed returns.
            EXPECT_TRUE(Changed(surface, background).isEmpty());
        } else {
            EXPECT_EQ(Changed(surface, background), expected);
            EXPECT_TRUE(ShowsPicture(surface, expected, picture));
        }
    }
}

TEST_F(SurfacePrimitives, NumberWithoutPictureDrawsNothing) {
    // With a patterned surface underneath, even a stray black fill would show up in the
    // comparison.
    panel.Drawing().DrawPageBackground();
    const QImage before = Surface();
    EXPECT_FALSE(panel.Drawing().DrawSkinBitmap(SkinPicture{999}, 0, 0, 100, 100));
    EXPECT_FALSE(panel.Drawing().DrawSkinBitmap(SkinPicture{0}, 0, 0, 955, 424));
    EXPECT_EQ(Surface(), before);
}

TEST_F(SurfacePrimitives, PageBackgroundCoversTheWholeClientArea) {
    panel.Drawing().DrawPageBackground();
    EXPECT_TRUE(ShowsPicture(Surface(), QRect(0, 0, 955, 424), PatternPicture(131, {955, 424})));
}

TEST_F(SurfacePrimitives, PictureReplacesWhatWasUnderItEvenWhereItIsTransparent) {
    QImage clear(40, 30, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    pictures.Pictures().Add(500, clear);
    // The surface needs something other than black here, otherwise copied transparent pixels could
    // not be told from untouched ones.
    panel.Drawing().DrawPageBackground();
    ASSERT_TRUE(panel.Drawing().DrawSkinBitmap(SkinPicture{500}, 100, 100, 40, 30));
    // Transparent pixels arrive as black instead of letting the background through. An empty box
    // means that all 40 x 30 pixels are black.
    EXPECT_EQ(Changed(Surface().copy(100, 100, 40, 30), qRgb(0, 0, 0)), QRect());
    // The pixel just left of the picture still belongs to the background, so the black comes from
    // the copy alone.
    EXPECT_NE(Surface().pixel(99, 100), qRgb(0, 0, 0));
}

TEST(SkinPictureCache, KeepsPicturesInAFormatThatCopiesFast) {
    auto source = std::make_shared<SyntheticPictures>();
    // One source with an alpha channel and one without: the first must be kept premultiplied, the
    // second as RGB32 with no alpha to blend.
    source->Add(501, PatternPicture(501, {10, 10}).convertToFormat(QImage::Format_ARGB32));
    source->Add(502, PatternPicture(502, {10, 10}).convertToFormat(QImage::Format_RGB888));
    ScopedPictures scoped(source);
    EXPECT_EQ(SkinPictures::Get(SkinPicture{501}, 1.0).format(),
              QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(SkinPictures::Get(SkinPicture{502}, 1.0).format(), QImage::Format_RGB32);
    // Two pictures of 10 x 10 pixels at 4 bytes each, 800 in all. This holds only if the cache
    // contains nothing but the two fetched above, so another Get before this line would change the
    // sum.
    EXPECT_EQ(SkinPictures::CachedBytes(), 2 * 10 * 10 * 4);
    // Kept pictures look exactly as freshly made ones.
    EXPECT_EQ(SkinPictures::Get(SkinPicture{502}, 1.0),
              source->Render(SkinPicture{502}, 1.0).convertToFormat(QImage::Format_RGB32));
}

TEST_F(SurfacePrimitives, TextSitsInsideItsCellBelowAndRightOfItsPoint) {
    const QFont font = MakeCellFont(24);
    const QFontMetrics metrics(font);
    // The colour of a surface nothing has been drawn on; whatever differs from it belongs to the
    // glyph.
    const QRgb black = qRgb(0, 0, 0);
    ASSERT_TRUE(panel.Drawing().DrawSkinText(100, 50, QStringLiteral("H"), Qt::white, font));
    const QRect glyph = Changed(Surface(), black);
    ASSERT_FALSE(glyph.isEmpty());
    // One pixel of slack on the left, as a glyph's smoothed edge may reach slightly past its
    // starting point.
    EXPECT_GE(glyph.left(), 99);
    EXPECT_GE(glyph.top(), 50);
    // A capital stands on the baseline, which lies ascent pixels below the point.
    EXPECT_LE(glyph.bottom(), 50 + metrics.ascent());
    // Together with the check above this leaves three rows for the foot of the letter: with an
    // ascent of 19, for example, it must end between 67 and 69.
    EXPECT_GE(glyph.bottom(), 50 + metrics.ascent() - 2);
    EXPECT_LT(glyph.bottom(), 50 + 24);
    // Its top is a cap height above the baseline.
    EXPECT_NEAR(glyph.top(), 50 + metrics.ascent() - metrics.capHeight(), 2);
}

TEST_F(SurfacePrimitives, TextMovesWithItsPoint) {
    const QFont font = MakeCellFont(20);
    const QRgb black = qRgb(0, 0, 0);
    // A second panel keeps each text alone on its surface, so each box encloses one text only.
    PanelUnderTest other;
    panel.Drawing().DrawSkinText(100, 50, QStringLiteral("Alarm"), Qt::white, font);
    other.panel.Drawing().DrawSkinText(117, 61, QStringLiteral("Alarm"), Qt::white, font);
    const QRect first = Changed(Surface(), black);
    const QRect second = Changed(other.panel.Drawing().WindowSurface().Image(), black);
    // The offset is the difference of the two points: 117 - 100 = 17 and 61 - 50 = 11.
    EXPECT_EQ(second, first.translated(17, 11));
    // Equal boxes could still hold different smoothing, so the pixels themselves are compared as
    // well.
    EXPECT_EQ(other.panel.Drawing().WindowSurface().Image().copy(second), Surface().copy(first));
}

TEST_F(SurfacePrimitives, TextOverTextSuperimposesBoth) {
    const QFont font = MakeCellFont(24);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    panel.Drawing().DrawSkinText(200, 100, QStringLiteral("I"), QColor(red), font);
    // Drawn at the same point, so both texts share a cell; if drawing text cleared its cell first,
    // no red would remain.
    panel.Drawing().DrawSkinText(200, 100, QStringLiteral("--"), QColor(green), font);
    int reds = 0;
    int greens = 0;
    for (int y = 100; y < 124; ++y) {
        for (int x = 195; x < 260; ++x) {
            // Only pixels of the full colour count. Smoothed edges are mixtures and match neither
            // red nor green.
            reds += Surface().pixel(x, y) == red ? 1 : 0;
            greens += Surface().pixel(x, y) == green ? 1 : 0;
        }
    }
    EXPECT_GT(reds, 0) << "the first text stays where the second has no glyph";
    EXPECT_GT(greens, 0);
}

TEST_F(SurfacePrimitives, TextIsDrawnInItsColourWithoutABox) {
    panel.Drawing().DrawPageBackground();
    const QImage before = Surface();
    const QColor colour(132, 255, 132);
    panel.Drawing().DrawSkinText(300, 200, QStringLiteral("470nm"), colour, MakeCellFont(24));
    bool exact = false;
    for (int y = 200; y < 224; ++y) {
        for (int x = 300; x < 400; ++x) {
            // One pixel of exactly this colour is enough, since the edges of the letters blend
            // with the picture below.
            exact = exact || Surface().pixel(x, y) == colour.rgb();
        }
    }
    EXPECT_TRUE(exact);
    // Between the letters the picture underneath still shows.
    EXPECT_EQ(Surface().pixel(300, 200), before.pixel(300, 200));
}

TEST_F(SurfacePrimitives, PaintCopiesTheSurfaceToTheWindow) {
    NoPages none;
    panel.Dispatcher().UsePages(none);
    panel.Drawing().DrawPageBackground();
    panel.Drawing().DrawSkinBitmap(SkinPicture{271}, 7, 353, 166, 64);
    // grab() makes the window paint itself into a pixmap. The conversion is needed because QImages
    // of different formats do not compare equal, even when they look the same.
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, Surface());
}
