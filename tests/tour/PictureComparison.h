// Whether a screenshot shows what a reviewed reference picture shows, tolerant to the small
// shifts of antialiased edges: a pixel differs when one of its colour channels is off by more
// than the threshold, and a picture matches while at most a budget of pixels differ.
#pragma once

#include <QImage>

namespace tour {

// A digit of a readout changed (35.0 % to 35.5 %) differs in some 45 pixels: the budget lets
// a few edge pixels through, never a changed character.
struct Tolerance {
    int channelThreshold = 48;  // of 255
    int differingPixels = 16;   // of some 400,000 in a panel window
};

struct PictureDifference {
    bool sameSize = false;
    int differing = 0;  // pixels beyond the threshold
    QImage marked;      // the reference dimmed, every differing pixel red

    bool Within(const Tolerance& tolerance) const {
        return sameSize && differing <= tolerance.differingPixels;
    }
};

PictureDifference Compare(const QImage& actual, const QImage& reference,
                          const Tolerance& tolerance);

}  // namespace tour
