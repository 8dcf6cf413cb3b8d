// One page's clickable elements as data, indexed by hit id. A press hits the first element
// whose rectangle holds it strictly inside; an element without a rectangle is never hit but
// keeps its id so that the ids after it stay fixed.
#pragma once

#include <cstdint>
#include <span>

#include "model/PanelState.h"
#include "ui/SkinPicture.h"

struct HitRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // All four bounds exclusive.
    constexpr bool Contains(int x, int y) const {
        return left < x && x < right && top < y && y < bottom;
    }
};

struct PictureRect {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// A button label drawn again over a picture (bottom-bar label style).
struct ButtonLabel {
    const char* text = nullptr;
    uint16_t x = 0;
    uint16_t y = 0;
};

struct HitElement {
    HitRect hit;
    SkinPicture pressedPicture = SkinPicture::None;
    SkinPicture normalPicture = SkinPicture::None;
    PictureRect picture;
    // Whether the click protocol draws the normal look again on button-up.
    bool restoredOnRelease = true;
    // The page draws the element's look itself (Page::DrawOwnLook) instead of the pressed
    // picture on button-down, and instead of the normal picture on button-up.
    bool ownLook = false;
    // Drawn again over the pressed picture on button-down.
    ButtonLabel pressLabel;
    // Drawn again over the normal picture on button-up.
    ButtonLabel releaseLabel;
};

using HitTable = std::span<const HitElement>;

// The id of the first element that holds (x, y), or kNoHit.
constexpr uint16_t FindHit(HitTable table, int x, int y) {
    for (size_t id = 0; id < table.size(); ++id) {
        if (table[id].hit.Contains(x, y)) {
            return static_cast<uint16_t>(id);
        }
    }
    return kNoHit;
}
