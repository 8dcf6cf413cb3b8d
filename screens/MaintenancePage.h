// Page 10, the maintenance page: one light grey card with the software versions, the unit's
// serial number and the list of module errors, and the return button. It shows the state as
// it was when drawn; the poll redraws only the status indicators.
#pragma once

#include "screens/ReturnButtonPage.h"

class MaintenancePage final : public ReturnButtonPage {
public:
    using ReturnButtonPage::ReturnButtonPage;

    void Draw() override { DrawMaintenancePage(); }

    void DrawMaintenancePage();

private:
    void DrawCard();
    void DrawContents();
};
