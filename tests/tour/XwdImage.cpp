/*
 * Turns a window dump into an RGB32 image in one pass. The header fields are read first and
 * checked against the one layout supported, then the dump's length is checked against the sizes
 * they give, and only then are pixels read. The copying loop has no bounds checks of its own and
 * relies on both.
 */
#include "tests/tour/XwdImage.h"

#include <array>
#include <cstdint>

namespace tour {

namespace {

// The dump's header: 25 unsigned 32-bit fields, most significant byte first.
enum Field : size_t {
    kHeaderSize = 0,
    kFileVersion = 1,
    kPixmapFormat = 2,
    kPixmapDepth = 3,
    kPixmapWidth = 4,
    kPixmapHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourCount = 19,
    kFieldCount = 25,
};

constexpr uint32_t kVersion = 7;
constexpr uint32_t kZPixmap = 2;
constexpr uint32_t kLeastSignificantFirst = 0;
constexpr int kColourEntrySize = 12;
constexpr uint32_t kLargestSide = 16384;

// Bytes go through uint8_t first: a signed char of 0xFF would widen to 0xFFFFFFFF and spoil the
// higher bytes.
uint32_t BigEndianAt(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

}  // namespace

QImage DecodeXwd(const QByteArray& dump) {
    constexpr qsizetype kFieldsSize = kFieldCount * 4;
    if (dump.size() < kFieldsSize) {
        return {};
    }
    std::array<uint32_t, kFieldCount> header{};
    for (size_t i = 0; i < kFieldCount; ++i) {
        header[i] = BigEndianAt(dump, static_cast<qsizetype>(i * 4));
    }
    const uint32_t width = header[kPixmapWidth];
    const uint32_t height = header[kPixmapHeight];
    // The side limit is tested before `width * 4`, which therefore stays at 65536 or less and
    // cannot wrap.
    if (header[kFileVersion] != kVersion || header[kPixmapFormat] != kZPixmap ||
        header[kPixmapDepth] != 24 || header[kBitsPerPixel] != 32 || header[kRedMask] != 0xFF0000 ||
        header[kGreenMask] != 0xFF00 || header[kBlueMask] != 0xFF || width == 0 || height == 0 ||
        width > kLargestSide || height > kLargestSide || header[kBytesPerLine] < width * 4 ||
        header[kHeaderSize] < kFieldsSize || header[kColourCount] > 65536) {
        return {};
    }
    // The header size also covers the window name after the fields; the colour map follows, 12
    // bytes an entry. A size of 107 with 2 colours puts the pixels at 131.
    const qsizetype pixelsAt = static_cast<qsizetype>(header[kHeaderSize]) +
                               static_cast<qsizetype>(header[kColourCount]) * kColourEntrySize;
    const qsizetype lineSize = header[kBytesPerLine];
    if (dump.size() < pixelsAt + lineSize * static_cast<qsizetype>(height)) {
        return {};
    }
    const bool leastFirst = header[kByteOrder] == kLeastSignificantFirst;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y) {
        const auto* line =
            reinterpret_cast<const uint8_t*>(dump.constData() + pixelsAt + lineSize * y);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = line + x * 4;
            // Least significant first, a pixel lies as blue, green, red, unused; otherwise as
            // unused, red, green, blue.
            const uint32_t value =
                leastFirst ? (uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0])
                           : (uint32_t{pixel[1]} << 16 | uint32_t{pixel[2]} << 8 | pixel[3]);
            target[x] = 0xFF000000u | value;
        }
    }
    return image;
}

}  // namespace tour
