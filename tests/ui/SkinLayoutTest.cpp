// The texts the panel draws over the skin pictures fall on the surfaces meant for them: names and
// values on dark green glass, button labels on grey button faces, captions on the light
// panels, instructions and popup texts on dark fields. Each row gives the picture's place on the
// page, the text's top-left point (as the panel draws it), a generous width of the text's ink
// and its cell height; the band between cap top and baseline is checked pixel by pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QRect>
#include <algorithm>
#include <cctype>
#include <string>

#include "SkinFiles.h"

namespace {

enum class Surface { Glass, ButtonFace, LightPanel, DarkField };

const char* Name(Surface s) {
    switch (s) {
        case Surface::Glass:
            return "dark green glass";
        case Surface::ButtonFace:
            return "grey button face";
        case Surface::LightPanel:
            return "light panel";
        case Surface::DarkField:
            return "dark field";
    }
    return "?";
}

bool IsA(Surface surface, QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int lightness = QColor(pixel).lightness();
    switch (surface) {
        case Surface::Glass:
            return g >= r && g >= b && std::max({r, g, b}) <= 75;
        case Surface::ButtonFace:
            return std::max({r, g, b}) - std::min({r, g, b}) <= 20 && lightness >= 35 &&
                   lightness <= 130;
        case Surface::LightPanel:
            return lightness >= 170;
        case Surface::DarkField:
            return lightness <= 75;
    }
    return false;
}

struct TextOnPicture {
    const char* what;
    int picture;
    QPoint pictureAt;
    QPoint textAt;
    int inkWidth;
    int cell;
    Surface surface;
};

void PrintTo(const TextOnPicture& t, std::ostream* os) {
    *os << t.what;
}

// Cap band of a text whose cell (ascent + descent) is `cell` pixels high, relative to the
// picture; the face's cap height is about half its cell, a quarter of the cell below its top.
QRect CapBand(const TextOnPicture& t) {
    const QPoint origin = t.textAt - t.pictureAt;
    return {origin.x(), origin.y() + t.cell / 4, t.inkWidth, t.cell / 2};
}

const TextOnPicture kTexts[] = {
    // Main page, column 0 (every column uses the same pictures).
    {"channel name", 163, {3, 25}, {23, 45}, 100, 24, Surface::Glass},
    {"intensity value", 143, {3, 85}, {17, 105}, 60, 24, Surface::Glass},
    {"EXIT", 271, {7, 353}, {95, 374}, 28, 20, Surface::ButtonFace},
    {"GROUPING", 132, {321, 359}, {354, 374}, 72, 20, Surface::ButtonFace},
    {"TTL/Trigger", 132, {482, 359}, {510, 374}, 77, 20, Surface::ButtonFace},
    {"TTL/Trigger pressed", 133, {482, 359}, {510, 374}, 77, 20, Surface::ButtonFace},
    {"MAINTENANCE", 132, {643, 359}, {658, 374}, 97, 20, Surface::ButtonFace},
    {"MAINTENANCE pressed", 133, {643, 359}, {658, 374}, 97, 20, Surface::ButtonFace},
    {"ALARMS", 132, {804, 359}, {845, 374}, 62, 20, Surface::ButtonFace},
    {"RETURN TO MAIN SCREEN", 202, {17, 359}, {95, 374}, 170, 20, Surface::ButtonFace},
    {"RETURN TO MAIN SCREEN pressed", 170, {17, 359}, {95, 374}, 170, 20, Surface::ButtonFace},
    // Trigger and grouping pages, column 0 selected, column 1 narrow on its left.
    {"CLEAR TRIGGER", 278, {104, 41}, {167, 55}, 112, 20, Surface::ButtonFace},
    {"CLEAR GROUPING", 278, {104, 41}, {162, 55}, 118, 20, Surface::ButtonFace},
    {"selected column name", 274, {3, 25}, {10, 43}, 75, 24, Surface::Glass},
    {"TTL timeout in its well", 200, {23, 113}, {30, 121}, 80, 24, Surface::Glass},
    {"sequence number in its well", 200, {23, 187}, {30, 195}, 80, 24, Surface::Glass},
    {"narrow column name", 273, {273 + 89, 25}, {280 + 89, 43}, 75, 24, Surface::Glass},
    {"narrow column 1 name", 273, {92, 25}, {97, 43}, 75, 24, Surface::Glass},
    {"narrow timeout on the column", 273, {273 + 89, 25}, {286 + 89, 118}, 40, 24, Surface::Glass},
    {"narrow sequence on the column", 273, {273 + 89, 25}, {286 + 89, 191}, 40, 24, Surface::Glass},
    {"narrow column 1 timeout on the column", 273, {92, 25}, {103, 118}, 40, 24, Surface::Glass},
    {"narrow value in its well", 284, {11, 108}, {16, 118}, 40, 24, Surface::Glass},
    {"narrow column 1 value in its well", 284, {98, 181}, {103, 191}, 40, 24, Surface::Glass},
    {"selected grouping column name", 280, {3, 25}, {10, 43}, 75, 24, Surface::Glass},
    {"narrow grouping column name", 281, {273 + 89, 25}, {280 + 89, 43}, 75, 24, Surface::Glass},
    {"narrow group number", 281, {273 + 89, 25}, {286 + 89, 118}, 40, 24, Surface::Glass},
    // Popup.
    {"AlarmActive on LED,", 223, {0, 0}, {85, 35}, 240, 30, Surface::DarkField},
    {"Proceed to maintenance", 223, {0, 0}, {66, 60}, 270, 30, Surface::DarkField},
    {"screen", 223, {0, 0}, {160, 85}, 80, 30, Surface::DarkField},
    {"Light Guide not inserted", 223, {0, 0}, {60, 35}, 275, 30, Surface::DarkField},
    // Alarms page.
    {"Max Temp Exceeded", 282, {5, 29}, {62, 160}, 110, 16, Surface::LightPanel},
    {"Min Temp Exceeded", 282, {5, 29}, {246, 160}, 110, 16, Surface::LightPanel},
    {"LED Module Fail", 282, {5, 29}, {438, 160}, 95, 16, Surface::LightPanel},
    {"Light Guide Not Present", 282, {5, 29}, {605, 160}, 140, 16, Surface::LightPanel},
    {"Comms Error", 282, {5, 29}, {82, 310}, 80, 16, Surface::LightPanel},
    {"Watchdog Timeout", 282, {5, 29}, {250, 310}, 105, 16, Surface::LightPanel},
    {"NVM Fail", 282, {5, 29}, {460, 310}, 55, 16, Surface::LightPanel},
    {"System Performance", 282, {5, 29}, {612, 310}, 115, 16, Surface::LightPanel},
    // Maintenance page.
    {"Errors", 199, {5, 29}, {28, 39}, 60, 24, Surface::LightPanel},
    {"Software Versions", 199, {5, 29}, {20, 239}, 150, 24, Surface::LightPanel},
    {"Serial Number", 199, {5, 29}, {231, 239}, 120, 24, Surface::LightPanel},
    {"error lines", 230, {24, 65}, {50, 80}, 220, 16 + 120, Surface::LightPanel},
    {"version line", 221, {24, 265}, {60, 278}, 80, 16, Surface::LightPanel},
    {"serial line", 221, {224, 265}, {257, 278}, 90, 16, Surface::LightPanel},
    // Texts straight on the page background.
    {"QuickKNOB Locked", 131, {0, 0}, {60, 1}, 100, 16, Surface::LightPanel},
    {"Light Guide Inserted", 131, {0, 0}, {309, 1}, 125, 16, Surface::LightPanel},
    {"Alarm", 131, {0, 0}, {552, 1}, 35, 16, Surface::LightPanel},
    {"LED on", 131, {0, 0}, {795, 1}, 45, 16, Surface::LightPanel},
    {"trigger instructions", 131, {0, 0}, {50, 250}, 750, 16 + 60, Surface::DarkField},
    {"grouping instructions", 131, {0, 0}, {50, 175}, 750, 16 + 75, Surface::DarkField},
    {"grouping title", 131, {0, 0}, {838, 70}, 95, 24, Surface::DarkField},
};

class TextPlacement : public ::testing::TestWithParam<TextOnPicture> {};

TEST_P(TextPlacement, FallsOnItsSurface) {
    const TextOnPicture t = GetParam();
    const QStringList paths = skintest::EmbeddedPictures().value(t.picture);
    ASSERT_EQ(paths.size(), 1) << t.picture;
    const QImage image = skintest::RenderOnTransparent(paths.first(), 1.0);
    const QRect band = CapBand(t);
    ASSERT_TRUE(image.rect().contains(band))
        << t.what << ": text band outside picture " << t.picture;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(IsA(t.surface, pixel))
                << t.what << " on picture " << t.picture << ": pixel (" << x << ", " << y << ") is "
                << QColor(pixel).name().toStdString() << ", not " << Name(t.surface);
        }
    }
}

std::string TestName(const ::testing::TestParamInfo<TextOnPicture>& p) {
    std::string name = std::to_string(p.index) + "_";
    for (const char c : std::string(p.param.what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Skin, TextPlacement, ::testing::ValuesIn(kTexts), TestName);

// The slider centres the knob on rows 13 (100 %) to 145 (0 %) of the track: the track's end
// ticks lie on those rows and the knob's index line on its own middle row.
TEST(SliderPictures, TrackEndTicksAndKnobIndexLineUpWithTheKnobTravel) {
    const QImage track =
        skintest::RenderOnTransparent(skintest::EmbeddedPictures().value(144).first(), 1.0);
    const QRgb panel = track.pixel(2, 80);
    for (const int row : {13, 145}) {
        EXPECT_NE(track.pixel(10, row), panel) << "no tick on row " << row;
        EXPECT_EQ(track.pixel(10, row - 3), panel) << "tick wider than expected near row " << row;
    }
    const QImage knob =
        skintest::RenderOnTransparent(skintest::EmbeddedPictures().value(145).first(), 1.0);
    const QRgb index = knob.pixel(29, 13);
    EXPECT_GT(qGreen(index), qRed(index) + 60) << "knob index line is not on row 13";
    EXPECT_EQ(knob.pixel(29, 12), index);
}

}  // namespace
