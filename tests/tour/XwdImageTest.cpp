// Decoding window dumps: both byte orders of a 24-bit TrueColor screen, padded lines and a
// colour map before the pixels; anything malformed gives no picture.
#include <gtest/gtest.h>

#include <QtEndian>
#include <array>
#include <functional>

#include "tests/tour/XwdImage.h"

namespace tour {
namespace {

constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr int kLinePadding = 4;  // bytes after each line's pixels
constexpr int kColours = 2;
// Row by row, so (1, 1) is entry 4. Colours with three different channels, such as (1, 2, 3), show
// up any swap of bytes.
const std::array<QRgb, kWidth * kHeight> kPixels{qRgb(255, 0, 0),    qRgb(0, 255, 0),
                                                 qRgb(0, 0, 255),    qRgb(1, 2, 3),
                                                 qRgb(200, 100, 50), qRgb(255, 255, 255)};

// Builds a dump that decodes correctly as it stands; a test changes fields or the byte order
// before calling Bytes().
struct Dump {
    std::array<uint32_t, 25> header{};
    // The length of 7 takes in the terminating zero, so the name is part of the dump as a C
    // string.
    QByteArray name = QByteArray("window", 7);
    bool leastSignificantFirst = true;

    Dump() {
        // The header size counts the name too: 100 + 7 = 107.
        header[0] = static_cast<uint32_t>(100 + name.size());
        header[1] = 7;  // version
        header[2] = 2;  // ZPixmap
        header[3] = 24;
        header[4] = kWidth;
        header[5] = kHeight;
        header[11] = 32;
        header[12] = kWidth * 4 + kLinePadding;
        header[14] = 0xFF0000;
        header[15] = 0xFF00;
        header[16] = 0xFF;
        header[19] = kColours;
    }

    QByteArray Bytes() {
        // Written here from the flag, so a value put into header[7] beforehand is lost.
        header[7] = leastSignificantFirst ? 0 : 1;
        QByteArray bytes;
        for (uint32_t field : header) {
            const uint32_t big = qToBigEndian(field);
            bytes.append(reinterpret_cast<const char*>(&big), 4);
        }
        bytes.append(name);
        // The colour map and the line padding hold nonzero filler, so a decoder that starts at the
        // wrong offset or ignores the line size reads wrong colours.
        bytes.append(QByteArray(kColours * 12, '\x55'));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb pixel = kPixels[static_cast<size_t>(y * kWidth + x)];
                const char r = static_cast<char>(qRed(pixel));
                const char g = static_cast<char>(qGreen(pixel));
                const char b = static_cast<char>(qBlue(pixel));
                // The pixel (200, 100, 50) becomes 50, 100, 200, 0 with the least significant byte
                // first, and 0, 200, 100, 50 otherwise.
                const std::array<char, 4> value = leastSignificantFirst
                                                      ? std::array<char, 4>{b, g, r, '\x00'}
                                                      : std::array<char, 4>{'\x00', r, g, b};
                bytes.append(value.data(), 4);
            }
            bytes.append(QByteArray(kLinePadding, '\x77'));
        }
        return bytes;
    }
};

void ExpectThePixels(const QImage& image) {
    // A wrong size, a null image's included, ends the helper here, before pixels outside the image
    // are asked for.
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(image.pixel(x, y), kPixels[static_cast<size_t>(y * kWidth + x)])
                << x << "," << y;
        }
    }
}

TEST(XwdImage, ReadsBothByteOrders) {
    Dump least;
    ExpectThePixels(DecodeXwd(least.Bytes()));
    Dump most;
    most.leastSignificantFirst = false;
    ExpectThePixels(DecodeXwd(most.Bytes()));
}

// One way to spoil a good dump: `change` edits it before it is turned into bytes, `cutBytes`
// shortens the result at its end.
struct Malformed {
    const char* name;
    std::function<void(Dump&)> change;
    int cutBytes = 0;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Malformed& c, std::ostream* out) {
    *out << c.name;
}

class MalformedDump : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedDump, GivesNoPicture) {
    Dump dump;
    GetParam().change(dump);
    // The bytes always hold 2 lines of 3 pixels, whatever `change` puts in the size fields; only
    // the header then disagrees with the data.
    const QByteArray bytes = dump.Bytes();
    EXPECT_TRUE(DecodeXwd(bytes.left(bytes.size() - GetParam().cutBytes)).isNull());
}

// The whole dump is 107 + 24 + 2 * 16 = 163 bytes, so losing a single one already leaves the last
// line incomplete, even though only padding is missing. The names become part of the test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDump,
    testing::Values(Malformed{"Truncated", [](Dump&) {}, 1},
                    Malformed{"HeaderOnly", [](Dump&) {}, 6 * 16 + 24 + 7},
                    Malformed{"OtherVersion", [](Dump& d) { d.header[1] = 6; }},
                    Malformed{"XYPixmap", [](Dump& d) { d.header[2] = 1; }},
                    Malformed{"SixteenBitPixels", [](Dump& d) { d.header[11] = 16; }},
                    Malformed{"SwappedMasks", [](Dump& d) { d.header[14] = 0xFF; }},
                    Malformed{"LinesShorterThanPixels", [](Dump& d) { d.header[12] = 8; }},
                    Malformed{"NoWidth", [](Dump& d) { d.header[4] = 0; }},
                    Malformed{"HugeHeight", [](Dump& d) { d.header[5] = 0xFFFFFFFF; }},
                    Malformed{"HeaderSizeTooSmall", [](Dump& d) { d.header[0] = 50; }}),
    [](const testing::TestParamInfo<Malformed>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tour
