// One page's clickable elements, indexed by hit id. A press hits the first element whose
// rectangle holds it strictly inside; an element without a rectangle is never hit but keeps
// its id so that the ids after it stay fixed.
#pragma once

#include <cstdint>
#include <span>

#include "model/PanelState.h"

class CNB800ControlPanelDlg;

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

// A button label drawn again over the pressed picture (bottom-bar label style).
struct ButtonLabel {
    const char* text = nullptr;
    uint16_t x = 0;
    uint16_t y = 0;
};

using HitHook = void (*)(CNB800ControlPanelDlg& panel, uint16_t hitId);

struct HitElement {
    HitRect hit;
    uint16_t pressedPicture = 0;
    uint16_t normalPicture = 0;
    PictureRect picture;
    // Whether the click protocol draws the normal look again on button-up.
    bool restoredOnRelease = true;
    // Draws the element's look instead of the pressed picture on button-down, and instead of
    // the normal picture on button-up when restored there.
    HitHook customLook = nullptr;
    ButtonLabel pressLabel;
    // Called on button-up after the restore, before the page's action.
    HitHook afterRelease = nullptr;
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

// Draws picture `number` at the rectangle `at`.
void DrawPictureAt(CNB800ControlPanelDlg& panel, uint16_t number, const PictureRect& at);

// Draws a button label in the label style: colour RGB(189, 198, 198), the 20-pixel font.
void DrawButtonLabel(CNB800ControlPanelDlg& panel, const ButtonLabel& label);
