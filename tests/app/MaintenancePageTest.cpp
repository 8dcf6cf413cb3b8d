// The maintenance page on the window surface: the whole page against an independent drawing,
// and a page that the poll leaves as it was drawn but for the status indicators.
#include <gtest/gtest.h>

#include "model/PageNumber.h"
#include "tests/app/MainPageHarness.h"
#include "tests/app/PageReference.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using pagetest::kPanelTextColour;
using pagetest::PageReference;
using pagetest::SamePixels;

class MaintenancePage : public testing::Test {
protected:
    MaintenancePage() {
        // One status read on the main page first: the unit's status has been shown.
        page.h.Ticks(kPollReload);
        page.Click(mainpage::kMaintenancePoint);
        EXPECT_EQ(panel().State().m_page, PageId::Maintenance());
    }

    CNB800ControlPanelDlg& panel() { return *page.panel; }
    const QImage& surface() { return panel().Drawing().WindowSurface().Image(); }
    const QFont& font16() { return panel().Drawing().Font16(); }

    // The page without its contents: background, card, button and status bar.
    PageReference& Frame(PageReference& want, uint16_t unitStatus) {
        const QFont& font24 = panel().Drawing().Font24();
        return want.Picture(131, 0, 0, 955, 424)
            .Picture(199, 5, 29, 408, 312)
            .Picture(230, 24, 65, 370, 162)
            .Picture(221, 24, 265, 144, 45)
            .Picture(221, 224, 265, 144, 45)
            .Text(20, 239, QStringLiteral("Software Versions"), kPanelTextColour, font24)
            .Text(231, 239, QStringLiteral("Serial Number"), kPanelTextColour, font24)
            .Text(28, 39, QStringLiteral("Errors"), kPanelTextColour, font24)
            .ReturnButton(202, panel().Drawing().Font20())
            .StatusBar(unitStatus, font16());
    }

    mainpage::MainPageHarness page;
};

TEST_F(MaintenancePage, WholePageWithVersionsSerialNumberAndErrors) {
    // The harness unit's records run 850, 740, 630, 560, 470, 385 nm, shown right to left on
    // the main page; the list follows the records. One module (channel 1, with three errors)
    // on a type B unit.
    PanelState& state = panel().State();
    state.m_softwareVersion[0][0] = 123;
    state.m_unitIdent[0] = 'B';
    state.m_unitSerial[0] = 42;
    state.Channel(0).status = 0x60 | 0x80 | 0x10 | 0x02;
    for (int channel = 1; channel < kColumnCount; ++channel) {
        state.Channel(channel).status = 0;
    }
    state.m_unitStatus[0] = 0x0003;
    panel().Dispatcher().RedrawPage();

    PageReference want;
    Frame(want, 0x0003)
        .Text(60, 278, QStringLiteral("1.2.3/" NB800_PRODUCT_VERSION), kPanelTextColour, font16())
        .Text(257, 278, QStringLiteral("NB851-V-00042"), kPanelTextColour, font16());
    const char* lines[] = {"LED 850nm Over Temperature", "LED 850nm Current Alarm",
                           "LED 850nm NVM Error",        "LED 740nm Not Present",
                           "LED 630nm Not Present",      "LED 560nm Not Present",
                           "LED 470nm Not Present"};
    int y = 80;
    for (const char* line : lines) {
        want.Text(50, y, QString::fromLatin1(line), kPanelTextColour, font16());
        y += 20;
    }
    EXPECT_TRUE(SamePixels(surface(), want.Image()));
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_TRUE(panel().Sliders().Slider(column)->isHidden()) << column;
    }
}

TEST_F(MaintenancePage, UnitAsReadShowsItsFirmwareAndSerialAndNoErrors) {
    // As connected: firmware 120, type A, serial 4321, six modules without errors.
    PageReference want;
    Frame(want, panel().State().m_unitStatus[0])
        .Text(60, 278, QStringLiteral("1.2.0/" NB800_PRODUCT_VERSION), kPanelTextColour, font16())
        .Text(257, 278, QStringLiteral("NB800-04321"), kPanelTextColour, font16());
    EXPECT_TRUE(SamePixels(surface(), want.Image()));
}

TEST_F(MaintenancePage, PollRedrawsOnlyTheStatusIndicators) {
    const QImage drawn = surface().copy();
    const QRect belowStatusBar(0, 18, 955, 406);

    // A new module error: the page keeps what it showed.
    page.h.unit.status[2] = 0xE0;
    page.h.Ticks(kPollReload);
    ASSERT_EQ(panel().State().Channel(2).status, 0xE0);
    EXPECT_TRUE(SamePixels(surface(), drawn));

    // A unit status change: the indicators follow, the rest stays.
    page.h.unit.unitStatus = 0x0040;
    page.h.Ticks(kPollReload);
    EXPECT_TRUE(pagetest::ShowsPicture(surface(), 141, QRect(20, 0, 31, 18)));
    EXPECT_TRUE(pagetest::ShowsPicture(surface(), 136, QRect(269, 0, 31, 18)));
    EXPECT_TRUE(SamePixels(surface(), drawn, belowStatusBar));

    // Drawn again (the page entered anew, or the window uncovered), it shows the error.
    panel().Dispatcher().RedrawPage();
    PageReference want;
    Frame(want, 0x0040)
        .Text(60, 278, QStringLiteral("1.2.0/" NB800_PRODUCT_VERSION), kPanelTextColour, font16())
        .Text(257, 278, QStringLiteral("NB800-04321"), kPanelTextColour, font16())
        .Text(50, 80, QStringLiteral("LED 630nm Over Temperature"), kPanelTextColour, font16());
    EXPECT_TRUE(SamePixels(surface(), want.Image()));
}

}  // namespace
