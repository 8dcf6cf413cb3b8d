// Page 10, the maintenance page: one light grey card with the software versions, the unit's
// serial number and the list of module errors, and the return button. It shows the state as
// it was when drawn; the poll redraws only the status indicators.
#pragma once

#include <QString>
#include <QStringList>

#include "screens/ReturnButtonPage.h"

class MaintenancePage final : public ReturnButtonPage {
public:
    using ReturnButtonPage::ReturnButtonPage;

    void Draw() override { DrawMaintenancePage(); }

    void DrawMaintenancePage();

protected:
    // The texts as drawn last (the page shows the moment it was drawn), then the return button.
    std::vector<ElementDescription> DescribeElements() const override;

private:
    void DrawCard();
    void DrawContents();

    QString m_versionShown;
    QString m_serialShown;
    QStringList m_errorsShown;
};
