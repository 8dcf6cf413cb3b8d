// Picture strips: frame layout and copies of frames and parts.
#include <gtest/gtest.h>

#include <QPainter>

#include "tests/ui/UiTestSupport.h"
#include "ui/BitmapStrip.h"

using namespace uitest;

namespace {

// A strip of one synthetic pattern picture, drawn from while `scoped` lives.
struct PatternStrip {
    // Members are built in declaration order: the picture first, then the source that serves it,
    // then the strip. The strip can therefore load in the body, when its number already resolves.
    PatternStrip(uint16_t number, QSize size, int frameWidth, int frameHeight)
        : picture(PatternPicture(number, size)), scoped(WithPicture(number, picture)) {
        // Stored rather than asserted, because the ASSERT macros return from the function and
        // cannot be used in a constructor. Tests check the flag before they use the strip.
        loaded = strip.Load(SkinPicture{number}, frameWidth, frameHeight);
    }
    static std::shared_ptr<SyntheticPictures> WithPicture(uint16_t number, const QImage& image) {
        auto source = std::make_shared<SyntheticPictures>();
        source->Add(number, image);
        return source;
    }
    QImage picture;
    ScopedPictures scoped;
    BitmapStrip strip;
    bool loaded = false;
};

QImage BlackImage(QSize size) {
    // A new QImage has undefined pixels, so the fill is what makes "still black" a valid sign that
    // nothing was drawn there.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

}  // namespace

TEST(BitmapStrip, FrameLayoutFollowsThePictureShape) {
    struct Case {
        QSize picture;
        int frameWidth, frameHeight;
        unsigned count;
        bool vertical;
        int width, height;  // of a frame
    };
    // A frame size of 0 means the full extent of the picture. Frames run along the longer side,
    // and a square counts as side by side: 30 x 30 with height 10 gives one frame of 30 x 10, not
    // three stacked ones. The count rounds down, so 100 / 30 gives 3 and the last 10 columns
    // belong to no frame.
    const Case cases[] = {
        {{59, 26}, 59, 26, 1, false, 59, 26},  // the slider knob
        {{64, 158}, 0, 0, 1, true, 64, 158},   // the slider track
        {{90, 30}, 30, 30, 3, false, 30, 30},  // three states side by side
        {{30, 90}, 30, 30, 3, true, 30, 30},   // three states stacked
        {{100, 30}, 30, 0, 3, false, 30, 30},  // the remainder is no frame
        {{30, 30}, 0, 10, 1, false, 30, 10},   // square: side by side
    };
    // Each case registers its picture under a number of its own, 600 to 605, so no two cases share
    // one.
    uint16_t number = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " / "
                                        << c.frameWidth << "x" << c.frameHeight);
        PatternStrip made(number, c.picture, c.frameWidth, c.frameHeight);
        ASSERT_TRUE(made.loaded);
        const BitmapStrip& strip = made.strip;
        EXPECT_EQ(strip.FrameCount(), c.count);
        EXPECT_EQ(strip.Vertical(), c.vertical);
        EXPECT_EQ(strip.FrameWidth(), c.width);
        EXPECT_EQ(strip.FrameHeight(), c.height);
        EXPECT_EQ(strip.Width(), c.picture.width());
        EXPECT_EQ(strip.Height(), c.picture.height());
        QRect rect;
        // The last frame shows both the direction and the step: for 30 x 90 its index is 2 and its
        // rectangle starts at (0, 60). The count itself is the first index refused.
        ASSERT_TRUE(strip.FrameRect(c.count - 1, rect));
        const int last = static_cast<int>(c.count) - 1;
        EXPECT_EQ(rect, c.vertical ? QRect(0, last * c.height, c.width, c.height)
                                   : QRect(last * c.width, 0, c.width, c.height));
        EXPECT_FALSE(strip.FrameRect(c.count, rect));
        ++number;
    }
}

TEST(BitmapStrip, MissingPictureGivesAStripWithoutFrames) {
    ScopedPictures scoped;
    BitmapStrip strip;
    // A failed load leaves the strip usable but empty, so even frame 0 has no rectangle.
    EXPECT_FALSE(strip.Load(SkinPicture{999}, 0, 0));
    EXPECT_EQ(strip.FrameCount(), 0u);
    QRect rect;
    EXPECT_FALSE(strip.FrameRect(0, rect));
}

TEST(BitmapStrip, DrawFrameCopiesThatFrameToTheOrigin) {
    PatternStrip made(610, {30, 90}, 30, 30);
    ASSERT_TRUE(made.loaded);
    const BitmapStrip& strip = made.strip;
    const QImage& picture = made.picture;
    QImage target = BlackImage({40, 40});
    {
        // The inner scope ends the painter before the target image is read.
        QPainter painter(&target);
        // Frame 2 of the stacked strip starts at y = 2 * 30 = 60 in the picture but lands at (0,
        // 0) in the target. Index 3 is one past the end and must report failure.
        EXPECT_TRUE(strip.DrawFrame(2, &painter));
        EXPECT_FALSE(strip.DrawFrame(3, &painter));
    }
    EXPECT_TRUE(ShowsPicture(target, QRect(0, 0, 30, 30), picture, QPoint(0, 60)));
    // The target is 40 x 40 and the frame 30 x 30, so this pixel lies outside the copy and must
    // keep its black.
    EXPECT_EQ(target.pixel(35, 35), qRgb(0, 0, 0));
    EXPECT_FALSE(strip.DrawFrame(0, nullptr));
}

TEST(BitmapStrip, DrawPartCopiesAPieceAndZeroMeansTheWholeExtent) {
    PatternStrip made(611, {64, 158}, 0, 0);
    ASSERT_TRUE(made.loaded);
    const BitmapStrip& strip = made.strip;
    const QImage& picture = made.picture;
    QImage target = BlackImage({64, 158});
    {
        QPainter painter(&target);
        // The position in the target comes first, then the size, then the position in the picture.
        // Width 0 becomes the full 64, so the piece covers rows 100 to 119 of both images.
        EXPECT_TRUE(strip.DrawPart(&painter, 0, 100, 0, 20, 0, 100));
    }
    EXPECT_TRUE(ShowsPicture(target, QRect(0, 100, 64, 20), picture, QPoint(0, 100)));
    // Rows 99 and 120 are the direct neighbours of the piece; a copy one row too tall at either
    // end would colour them.
    EXPECT_EQ(target.pixel(0, 99), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(0, 120), qRgb(0, 0, 0));
    EXPECT_FALSE(strip.DrawPart(nullptr, 0, 0, 0, 0, 0, 0));
}
