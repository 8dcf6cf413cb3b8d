/*
 * Gives a page its single return button: the hit table, the drawing and the description all use
 * the same bottom bar entry, and releasing the button opens the main page.
 */
#include "screens/ReturnButtonPage.h"

#include <array>

#include "screens/BottomBar.h"

namespace {

// Also the button's index in the table below, so the two must stay in step.
constexpr uint16_t kReturnButton = 0;

constexpr std::array<HitElement, 1> kReturnButtonHits{
    bottombar::Element(bottombar::kReturnToMain, bottombar::PressedLabel::Drawn),
};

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
    bottombar::Draw(Paint(), bottombar::kReturnToMain);
}

std::vector<ElementDescription> ReturnButtonPage::DescribeElements() const {
    return {bottombar::Describe(bottombar::kReturnToMain, kReturnButton)};
}
