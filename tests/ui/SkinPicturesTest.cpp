// The skin pictures the pages draw: present under their numbers, at their exact sizes at 1x
// and 2x, parsed and rendered without Qt warnings, and opaque.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSvgRenderer>

#include "SkinFiles.h"

namespace {

using skintest::EmbeddedPictures;
using skintest::RenderOnTransparent;
using skintest::WarningsDuring;

// The number is both the lookup key and the test's name, so each row needs its own.
struct Drawn {
    int number;
    int width;
    int height;
};

void PrintTo(const Drawn& d, std::ostream* os) {
    *os << d.number;
}

// Every picture a page, the title window, the slider or the popup draws, with its size.
const Drawn kDrawn[] = {
    {129, 156, 60},  {130, 800, 480}, {131, 955, 424}, {132, 142, 51},  {133, 142, 51},
    {134, 31, 18},   {135, 31, 18},   {136, 31, 18},   {137, 31, 18},   {138, 31, 18},
    {139, 31, 18},   {140, 31, 18},   {141, 31, 18},   {143, 92, 58},   {144, 64, 158},
    {145, 59, 26},   {146, 101, 107}, {148, 101, 107}, {149, 101, 107}, {150, 101, 107},
    {151, 101, 107}, {152, 101, 107}, {153, 101, 107}, {154, 101, 107}, {155, 101, 107},
    {156, 101, 107}, {163, 156, 60},  {164, 156, 60},  {165, 156, 60},  {166, 92, 70},
    {167, 92, 70},   {168, 92, 70},   {169, 92, 70},   {170, 342, 51},  {173, 153, 67},
    {174, 153, 67},  {178, 156, 60},  {182, 87, 49},   {183, 87, 49},   {184, 87, 49},
    {185, 87, 49},   {199, 408, 312}, {200, 132, 46},  {202, 342, 51},  {210, 101, 107},
    {211, 101, 107}, {212, 101, 107}, {213, 101, 107}, {221, 144, 45},  {223, 403, 203},
    {230, 370, 162}, {231, 64, 20},   {232, 64, 20},   {267, 48, 48},   {271, 166, 64},
    {273, 89, 217},  {274, 359, 223}, {278, 246, 50},  {280, 359, 149}, {281, 89, 144},
    {282, 790, 312}, {284, 72, 45},
};

class DrawnPicture : public ::testing::TestWithParam<Drawn> {};

// Checks the file's declared size first, then the size of the image rendered from it at each
// ratio.
TEST_P(DrawnPicture, ExistsOnceWithItsExactSizeAtBothDensities) {
    const Drawn d = GetParam();
    const QStringList paths = EmbeddedPictures().value(d.number);
    // Has to stop the test here: first() below needs a non-empty list.
    ASSERT_EQ(paths.size(), 1) << "pictures numbered " << d.number << ": "
                               << paths.join(QStringLiteral(", ")).toStdString();

    QSvgRenderer renderer(paths.first());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(d.width, d.height));
    // A view box starting at 0, 0 with the file's own size maps one drawing unit to one pixel at
    // 1x, without offset or stretching.
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, d.width, d.height));
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = RenderOnTransparent(paths.first(), ratio);
        // Both sides round to whole pixels: 156 x 60 at 2.0 must give 312 x 120.
        EXPECT_EQ(image.size(), QSize(d.width, d.height) * ratio) << "at " << ratio << "x";
    }
}

INSTANTIATE_TEST_SUITE_P(Skin, DrawnPicture, ::testing::ValuesIn(kDrawn),
                         [](const ::testing::TestParamInfo<Drawn>& p) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // rejects duplicate names, so a number listed twice in kDrawn fails
                             // at registration.
                             return std::to_string(p.param.number);
                         });

// Every embedded file, drawn or not, since the panel lists them all.
TEST(SkinPictures, EveryFileParsesAndRendersWithoutWarningsAndOpaqueAtBothDensities) {
    const QMap<int, QStringList> pictures = EmbeddedPictures();
    // Without this an empty folder would pass, as the loops below would check nothing.
    ASSERT_FALSE(pictures.isEmpty());
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        for (const QString& path : it.value()) {
            for (const qreal ratio : {1.0, 2.0}) {
                QImage image;
                const QStringList warnings =
                    WarningsDuring([&] { image = RenderOnTransparent(path, ratio); });
                EXPECT_TRUE(warnings.isEmpty())
                    << path.toStdString() << ": "
                    << warnings.join(QStringLiteral("; ")).toStdString();
                // A null image has no rows, so the pixel count below would stay 0 and pass.
                ASSERT_FALSE(image.isNull()) << path.toStdString();
                int uncovered = 0;
                QPoint first(-1, -1);
                for (int y = 0; y < image.height(); ++y) {
                    // Reading a row as QRgb relies on the 32-bit ARGB format RenderOnTransparent
                    // creates.
                    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int x = 0; x < image.width(); ++x) {
                        // Counts each pixel that is not fully opaque, even one with alpha 254. The
                        // post-increment is 0 only for the first of them, so `first` keeps the
                        // topmost one, leftmost in its row.
                        if (qAlpha(line[x]) != 255 && uncovered++ == 0) {
                            first = QPoint(x, y);
                        }
                    }
                }
                // An expectation rather than an assertion, so one failing picture does not hide
                // the results of the rest.
                EXPECT_EQ(uncovered, 0)
                    << path.toStdString() << " at " << ratio << "x: first see-through pixel at ("
                    << first.x() << ", " << first.y() << ")";
            }
        }
    }
}

TEST(SkinPictures, FileNamesAreNumberDashNameSvg) {
    // Accepts ":/skin/231-scale-0.svg"; a capital letter, an underscore, a doubled dash or a
    // missing name after the number fails.
    const QRegularExpression pattern(QStringLiteral("^:/skin/\\d+-[a-z0-9]+(-[a-z0-9]+)*\\.svg$"));
    // Iterating a QMap yields its values, here the path lists, without the numbers.
    for (const QStringList& paths : EmbeddedPictures()) {
        for (const QString& path : paths) {
            EXPECT_TRUE(pattern.match(path).hasMatch()) << path.toStdString();
        }
    }
}

TEST(SkinPictures, ApplicationIconStaysCleanWhenScaled) {
    const QStringList paths = EmbeddedPictures().value(267);
    ASSERT_EQ(paths.size(), 1);
    // Ratios are target widths over the icon's own 48 pixels, giving 16, 48 and 256.
    for (const qreal ratio : {16.0 / 48.0, 1.0, 256.0 / 48.0}) {
        QImage image;
        const QStringList warnings =
            WarningsDuring([&] { image = RenderOnTransparent(paths.first(), ratio); });
        EXPECT_TRUE(warnings.isEmpty());
        EXPECT_EQ(image.width(), image.height());
        // Integer halves stay inside the image: at 16 pixels the one tested is (8, 8).
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }
}

}  // namespace
