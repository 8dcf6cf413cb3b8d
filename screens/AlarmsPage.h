// Page 9, the alarms page: eight tiles, one per alarm condition of the unit, dim while it is
// clear and lit while it holds, each with its caption, and the return button. While it shows,
// the poll redraws the tiles whenever a status word changes.
#pragma once

#include <cstdint>

#include "screens/ReturnButtonPage.h"

class AlarmsPage final : public ReturnButtonPage {
public:
    using ReturnButtonPage::ReturnButtonPage;

    void Draw() override { DrawAlarmsPage(); }
    void ApplyUnitChanges(const UnitChanges& changes) override;

    void DrawAlarmsPage();
    // Tiles 1, 2, 3, 4, 7 and 8, each dim or lit by the current status words.
    void DrawTileStates();

protected:
    // The tiles, each a lamp named by its caption and lit while its condition holds, then the
    // return button.
    std::vector<ElementDescription> DescribeElements() const override;

private:
    void DrawFrame();
};
