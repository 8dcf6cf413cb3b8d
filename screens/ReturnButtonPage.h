// A page whose only element is "RETURN TO MAIN SCREEN" (hit id 0): pressed, it shows its pressed
// picture with its label drawn again; released, the main page opens, wherever the button was let
// go. The alarms and the maintenance page are such pages.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/PanelPage.h"

class ReturnButtonPage : public PanelPage {
public:
    using PanelPage::PanelPage;

    static HitTable ReturnButtonHitTable();

    HitTable Hits() const override { return ReturnButtonHitTable(); }
    void Release(uint16_t hit) override;

protected:
    // The button in its normal look, with its label.
    void DrawReturnButton();
    // The button alone.
    std::vector<ElementDescription> DescribeElements() const override;
};
