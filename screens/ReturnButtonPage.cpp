#include "screens/ReturnButtonPage.h"

#include <array>

namespace {

constexpr uint16_t kReturnButton = 0;
constexpr ButtonLabel kReturnLabel{"RETURN TO MAIN SCREEN", 95, 374};

constexpr std::array<HitElement, 1> kReturnButtonHits{{
    {{17, 359, 359, 410}, 170, 202, {17, 359, 342, 51}, true, false, kReturnLabel, {}},
}};

}  // namespace

HitTable ReturnButtonPage::ReturnButtonHitTable() {
    return kReturnButtonHits;
}

void ReturnButtonPage::Release(uint16_t hit) {
    // The click protocol has put the normal picture back already.
    if (hit == kReturnButton) {
        OpenPage(PageId::Main());
    }
}

void ReturnButtonPage::DrawReturnButton() {
    const HitElement& button = kReturnButtonHits[kReturnButton];
    Paint().DrawPictureAt(button.normalPicture, button.picture);
    Paint().DrawButtonLabel(kReturnLabel);
}
