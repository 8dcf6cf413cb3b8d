/*
 * Compares two equally large pictures pixel by pixel, counting those beyond the channel threshold
 * and painting a third picture that shows where they are. The pixel budget plays no part in the
 * count; PictureDifference::Within applies it afterwards.
 */
#include "tests/tour/PictureComparison.h"

#include <algorithm>
#include <cstdlib>

namespace tour {

namespace {

// The largest single difference, not the sum: (100,100,100) against (148,52,100) gives 48, not 96.
int LargestChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

QRgb Dimmed(QRgb colour) {
    return qRgb(qRed(colour) / 3, qGreen(colour) / 3, qBlue(colour) / 3);
}

}  // namespace

PictureDifference Compare(const QImage& actual, const QImage& reference,
                          const Tolerance& tolerance) {
    PictureDifference difference;
    if (actual.isNull() || reference.isNull() || actual.size() != reference.size()) {
        // sameSize is still false here, so Within fails whatever the budget, and marked stays a
        // null image.
        return difference;
    }
    difference.sameSize = true;
    // Both become 32-bit RGB so that each row can be read as QRgb, whatever format the pictures
    // came in.
    const QImage now = actual.convertToFormat(QImage::Format_RGB32);
    const QImage expected = reference.convertToFormat(QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the loop must write every one, which its two branches
    // do.
    difference.marked = QImage(expected.size(), QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y) {
        const auto* nowLine = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        const auto* expectedLine = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        auto* markedLine = reinterpret_cast<QRgb*>(difference.marked.scanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if (LargestChannelDifference(nowLine[x], expectedLine[x]) >
                tolerance.channelThreshold) {
                ++difference.differing;
                markedLine[x] = qRgb(255, 0, 0);
            } else {
                markedLine[x] = Dimmed(expectedLine[x]);
            }
        }
    }
    return difference;
}

}  // namespace tour
