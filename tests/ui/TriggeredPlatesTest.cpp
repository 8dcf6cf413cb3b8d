// The two TRIGGERED plates of the main page's on/off switch: 178 is the dark plate, 129 the
// lit one.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "ui/SkinPictures.h"

namespace {

// Mean relative luminance (Rec. 709 weights) of every pixel, from 0 (black) to 1 (white).
double MeanLuminance(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            sum += 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
        }
    }
    return sum / (static_cast<double>(image.width()) * image.height());
}

TEST(TriggeredPlates, OneSeventyEightIsDarkerThanOneTwentyNine) {
    const SvgSkinPictures pictures;
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage dark = pictures.Render(SkinPicture{178}, ratio);
        const QImage lit = pictures.Render(SkinPicture{129}, ratio);
        ASSERT_FALSE(dark.isNull());
        ASSERT_FALSE(lit.isNull());
        ASSERT_EQ(dark.size(), lit.size());
        EXPECT_LT(MeanLuminance(dark), MeanLuminance(lit)) << "at " << ratio << "x";
    }
}

}  // namespace
