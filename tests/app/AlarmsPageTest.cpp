// The alarms page on the window surface: the whole page against an independent drawing, and
// the tiles following the unit's status words through the poll while the page shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "model/PageNumber.h"
#include "tests/app/MainPageHarness.h"
#include "tests/app/PageReference.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using pagetest::PageReference;
using pagetest::SamePixels;
using pagetest::ShowsPicture;

struct Tile {
    int x, y;
    uint16_t dim, lit;  // lit 0: never lit
    const char* caption;
    int captionX, captionY;
};

constexpr Tile kTiles[8] = {
    {72, 50, 152, 153, "Max Temp Exceeded", 62, 160},
    {256, 50, 154, 155, "Min Temp Exceeded", 246, 160},
    {436, 50, 148, 149, "LED Module Fail", 438, 160},
    {623, 50, 150, 151, "Light Guide Not Present", 605, 160},
    {72, 200, 146, 0, "Comms Error", 82, 310},
    {256, 200, 213, 0, "Watchdog Timeout", 250, 310},
    {436, 200, 156, 210, "NVM Fail", 460, 310},
    {623, 200, 211, 212, "System Performance", 612, 310},
};

QRect TileRect(int tile) {
    const Tile& t = kTiles[tile - 1];
    return {t.x, t.y, 101, 107};
}

class AlarmsPage : public testing::Test {
protected:
    AlarmsPage() {
        // One status read on the main page first, so that the page opens on a unit whose
        // status has been shown and only the test's own changes follow.
        Poll();
        page.Click(mainpage::kAlarmsPoint);
        EXPECT_EQ(panel().State().m_page, PageId::Alarms());
    }

    CNB800ControlPanelDlg& panel() { return *page.panel; }
    const QImage& surface() { return panel().Drawing().WindowSurface().Image(); }

    // Every tile with a lit picture shows it exactly when listed.
    testing::AssertionResult TilesLit(const std::vector<int>& lit) {
        for (int tile = 1; tile <= 8; ++tile) {
            const bool on = std::find(lit.begin(), lit.end(), tile) != lit.end();
            const Tile& t = kTiles[tile - 1];
            testing::AssertionResult shows =
                ShowsPicture(surface(), on ? t.lit : t.dim, TileRect(tile));
            if (!shows) {
                return shows << " tile " << tile << (on ? " lit" : " dim");
            }
        }
        return testing::AssertionSuccess();
    }

    // One status period of the poll.
    void Poll() { page.h.Ticks(kPollReload); }

    mainpage::MainPageHarness page;
};

TEST_F(AlarmsPage, WholePageAsDrawnFromTheStatusWords) {
    // Over temperature on an empty channel, a current alarm, light guide out, knob locked and
    // the performance bit: tiles 1, 3, 4 and 8 lit.
    PanelState& state = panel().State();
    state.Channel(0).status = 0x60;
    state.Channel(1).status = 0x80;
    state.Channel(4).status = 0x70;
    state.m_unitStatus[0] = 0x1040;
    panel().Dispatcher().RedrawPage();

    const QFont& font16 = panel().Drawing().Font16();
    PageReference want;
    want.Picture(131, 0, 0, 955, 424).Picture(282, 5, 29, 790, 312);
    for (const Tile& tile : kTiles) {
        want.Picture(tile.dim, tile.x, tile.y, 101, 107);
    }
    for (const Tile& tile : kTiles) {
        want.Text(tile.captionX, tile.captionY, QString::fromLatin1(tile.caption),
                  pagetest::kPanelTextColour, font16);
    }
    want.ReturnButton(202, panel().Drawing().Font20()).StatusBar(0x1040, font16);
    for (const int tile : {1, 3, 4, 8}) {
        want.Picture(kTiles[tile - 1].lit, kTiles[tile - 1].x, kTiles[tile - 1].y, 101, 107);
    }
    EXPECT_TRUE(SamePixels(surface(), want.Image()));
    EXPECT_TRUE(TilesLit({1, 3, 4, 8}));
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_TRUE(panel().Sliders().Slider(column)->isHidden()) << column;
    }
}

TEST_F(AlarmsPage, AllClearWithTheLightGuideInShowsEveryTileDim) {
    EXPECT_TRUE(TilesLit({}));
}

// A change the unit reports, and the tiles lit one status period later.
struct PollStep {
    const char* what;
    std::function<void(RecordingUnit&)> change;
    std::vector<int> lit;
    bool guideIndicatorLit;
};

TEST_F(AlarmsPage, TilesFollowTheStatusWordsWithinOnePollPeriod) {
    const PollStep steps[] = {
        {"light guide pulled", [](RecordingUnit& u) { u.unitStatus = 0x0000; }, {4}, false},
        {"light guide inserted again", [](RecordingUnit& u) { u.unitStatus = 0x0002; }, {}, true},
        {"NVM error on channel 6 alone", [](RecordingUnit& u) { u.status[5] = 0x62; }, {7}, true},
        {"NVM error gone", [](RecordingUnit& u) { u.status[5] = 0x60; }, {}, true},
        {"unit NVM failure", [](RecordingUnit& u) { u.unitStatus = 0x0402; }, {7}, true},
        {"performance instead", [](RecordingUnit& u) { u.unitStatus = 0x1002; }, {8}, true},
        {"over temperature and ADC error on two channels",
         [](RecordingUnit& u) {
             u.unitStatus = 0x0002;
             u.status[0] = 0xE0;
             u.status[3] = 0x64;
         },
         {1, 2},
         true},
        {"current alarm added, light guide out",
         [](RecordingUnit& u) {
             u.status[2] = 0x70;
             u.unitStatus = 0x0000;
         },
         {1, 2, 3, 4},
         false},
        {"all clear",
         [](RecordingUnit& u) {
             u.status = {0x60, 0x60, 0x60, 0x60, 0x60, 0x60};
             u.unitStatus = 0x0002;
         },
         {},
         true},
    };
    for (const PollStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(page.h.unit);
        Poll();
        EXPECT_TRUE(TilesLit(step.lit));
        // The status indicators follow on this page too.
        EXPECT_TRUE(
            ShowsPicture(surface(), step.guideIndicatorLit ? 137 : 136, QRect(269, 0, 31, 18)));
    }
}

class AlarmsPageRedraw : public AlarmsPage, public testing::WithParamInterface<uint16_t> {};

TEST_P(AlarmsPageRedraw, ChannelStatusChangeRedrawsTheTilesWithoutLightingAny) {
    // Cover the tiles, so that the redraw shows.
    for (int tile = 1; tile <= 8; ++tile) {
        const QRect r = TileRect(tile);
        panel().Drawing().DrawSkinBitmap(SkinPicture{131}, static_cast<uint16_t>(r.x()),
                                         static_cast<uint16_t>(r.y()), 101, 107);
    }
    page.h.unit.status[2] = GetParam();
    Poll();
    for (const int tile : {1, 2, 3, 4, 7, 8}) {
        EXPECT_TRUE(ShowsPicture(surface(), kTiles[tile - 1].dim, TileRect(tile))) << tile;
    }
    // Comms and watchdog have no state to show and are drawn only with the page.
    for (const int tile : {5, 6}) {
        EXPECT_TRUE(ShowsPicture(surface(), 131, TileRect(tile))) << tile;
    }
}

// The module and available bits, and the type mismatch bit.
INSTANTIATE_TEST_SUITE_P(Bits, AlarmsPageRedraw, testing::Values(0x40, 0x20, 0x00, 0x68));

TEST_F(AlarmsPage, OtherPagesLeaveTheTilesAloneAndTheyShowTheStatusOnReturn) {
    // On the maintenance page the tiles are not drawn, whatever changes; back on the alarms
    // page they show the status as it is.
    panel().State().m_page = PageId::Maintenance();
    panel().Dispatcher().RedrawPage();
    const QImage maintenance = surface().copy();
    page.h.unit.status[1] = 0xE0;
    Poll();
    EXPECT_TRUE(SamePixels(surface(), maintenance, QRect(0, 30, 955, 394)));
    panel().State().m_page = PageId::Alarms();
    panel().Dispatcher().RedrawPage();
    EXPECT_TRUE(TilesLit({1}));
}

}  // namespace
