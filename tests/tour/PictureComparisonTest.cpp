// The tour's picture comparison: what counts as a differing pixel, and when a picture still
// matches. A comparison that let everything through would make every tour step pass.
#include <gtest/gtest.h>

#include "tests/tour/PictureComparison.h"

namespace tour {
namespace {

// A middle grey leaves room to move a channel by more than 48 both up and down without leaving 0
// to 255.
QImage Grey(QSize size = {40, 20}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(100, 100, 100));
    return image;
}

struct PixelCase {
    const char* name;
    QRgb changedTo;
    bool differs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const PixelCase& c, std::ostream* out) {
    *out << c.name;
}

class OnePixel : public testing::TestWithParam<PixelCase> {};

TEST_P(OnePixel, DiffersOnlyBeyondTheThresholdInAnyChannel) {
    QImage actual = Grey();
    actual.setPixel(7, 3, GetParam().changedTo);
    // With a budget of 0 a single differing pixel is enough to make Within false.
    const PictureDifference difference = Compare(actual, Grey(), Tolerance{48, 0});
    EXPECT_TRUE(difference.sameSize);
    // The other 799 pixels of the 40 x 20 picture are equal and must not be counted.
    EXPECT_EQ(difference.differing, GetParam().differs ? 1 : 0);
    EXPECT_EQ(difference.Within(Tolerance{48, 0}), !GetParam().differs);
    // A matching pixel is the reference dimmed to a third, (33,33,33), so it cannot be mistaken
    // for the red mark.
    EXPECT_EQ(difference.marked.pixel(7, 3) == qRgb(255, 0, 0), GetParam().differs);
}

// The cases sit on both sides of the limit: 148 and 52 are off by exactly 48 and pass, 149 and 51
// are off by 49 and differ. The names become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnePixel,
    testing::Values(PixelCase{"Unchanged", qRgb(100, 100, 100), false},
                    PixelCase{"AtTheThreshold", qRgb(148, 52, 100), false},
                    PixelCase{"RedBeyond", qRgb(149, 100, 100), true},
                    PixelCase{"GreenBeyondDownwards", qRgb(100, 51, 100), true},
                    PixelCase{"BlueBeyond", qRgb(100, 100, 200), true}),
    [](const testing::TestParamInfo<PixelCase>& param) { return std::string(param.param.name); });

TEST(PictureComparison, MatchesWhileTheDifferingPixelsStayWithinTheBudget) {
    QImage actual = Grey();
    for (int x = 0; x < 5; ++x) {
        actual.setPixel(x, 0, qRgb(255, 255, 255));
    }
    // White is 155 away from the grey, so exactly five pixels differ: a budget of 5 still matches,
    // 4 does not.
    EXPECT_TRUE(Compare(actual, Grey(), Tolerance{48, 5}).Within(Tolerance{48, 5}));
    EXPECT_FALSE(Compare(actual, Grey(), Tolerance{48, 4}).Within(Tolerance{48, 4}));
}

TEST(PictureComparison, PicturesOfAnotherSizeOrNoPictureNeverMatch) {
    // No channel can be off by more than 255 and the pictures have far fewer than a million
    // pixels, so only the size check can refuse the match.
    const Tolerance generous{255, 1000000};
    EXPECT_FALSE(Compare(Grey({40, 21}), Grey(), generous).Within(generous));
    EXPECT_FALSE(Compare(QImage(), Grey(), generous).Within(generous));
    EXPECT_FALSE(Compare(Grey(), QImage(), generous).Within(generous));
}

}  // namespace
}  // namespace tour
