// Page dispatch and the press/release protocol, on a test page with every kind of row and on
// page 1's own hit table.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "model/PageNumber.h"
#include "screens/PanelPages.h"
#include "tests/app/PanelUnderTest.h"

using namespace uitest;

namespace {

// What the pages under test saw.
struct Journal {
    // The calls are kept in the order made, and tests compare the whole list, so an 'R' before its
    // 'L' fails.
    std::vector<std::pair<char, uint16_t>> hooks;  // ('L' own look | 'R' after restore, hit id)
    // A release with nothing hit is recorded too, as kNoHit, so an empty list means that no page
    // action ran at all.
    std::vector<uint16_t> releasesWithHit;         // the hit the page action was given
    std::vector<uint16_t> drawnPages;
};
// Shared by the recording pages and the tests, so it outlives a single test and must be cleared
// before each one.
Journal journal;

// The index of a row is its hit id. A hit area is left, top, right, bottom with the bounds
// themselves outside, while a picture is x, y, width, height: row 0 is hit for x 11 to 59 and y 11
// to 39, and its picture is 50 wide and 30 high.
constexpr HitElement kTestHits[] = {
    // 0: plain button
    {.hit = {10, 10, 60, 40},
     .pressedPicture = SkinPicture{163},
     .normalPicture = SkinPicture{164},
     .picture = {10, 10, 50, 30}},
    // 1: overlaps 0; the lower id wins where both hold the point
    {.hit = {20, 20, 100, 80},
     .pressedPicture = SkinPicture{165},
     .normalPicture = SkinPicture{178},
     .picture = {60, 40, 40, 40}},
    // 2: no element
    {},
    // 3: not restored on release
    {.hit = {200, 10, 260, 40},
     .pressedPicture = SkinPicture{166},
     .normalPicture = SkinPicture{167},
     .picture = {200, 10, 60, 30},
     .restoredOnRelease = false},
    // 4: a look of its own
    {.hit = {300, 10, 360, 40},
     .pressedPicture = SkinPicture{168},
     .normalPicture = SkinPicture{169},
     .picture = {300, 10, 60, 30},
     .ownLook = true},
    // 5: label drawn again over the pressed picture
    {.hit = {400, 10, 560, 80},
     .pressedPicture = SkinPicture{133},
     .normalPicture = SkinPicture{132},
     .picture = {400, 10, 142, 51},
     .pressLabel = {"MAINTENANCE", 415, 25}},
    // 6: label drawn again on release, here below the picture so that both can be seen
    {.hit = {600, 10, 660, 40},
     .pressedPicture = SkinPicture{143},
     .normalPicture = SkinPicture{129},
     .picture = {600, 10, 60, 30},
     .releaseLabel = {"CLEAR", 605, 45}},
};

// A page that records what the dispatcher asks of it.
class RecordingPage final : public Page {
public:
    // With `looks` given, the calls are recorded here but the drawing is left to that page, which
    // is not owned and must outlive this one.
    RecordingPage(uint16_t number, HitTable hits, Page* looks = nullptr)
        : m_number(number), m_hits(hits), m_looks(looks) {}
    HitTable Hits() const override { return m_hits; }
    void Draw() override { journal.drawnPages.push_back(m_number); }
    // Without a page to forward to, nothing is drawn. The background therefore stays visible under
    // row 4, which shows that the dispatcher drew no table picture there itself.
    void DrawOwnLook(uint16_t hit, ElementLook look) override {
        journal.hooks.emplace_back('L', hit);
        if (m_looks != nullptr) {
            m_looks->DrawOwnLook(hit, look);
        }
    }
    void AfterRestore(uint16_t hit) override { journal.hooks.emplace_back('R', hit); }
    // Only records the hit, so a click in these tests sets off none of the real page's actions.
    void Release(uint16_t hit) override { journal.releasesWithHit.push_back(hit); }
    void ApplyUnitChanges(const UnitChanges&) override {}

    // Public because TestPages rewrites it on lookup, which lets one object stand for two pages.
    uint16_t m_number;

private:
    HitTable m_hits;
    Page* m_looks;
};

// Pages 3 and 4 show the test table, page 9 none; every other number has no page.
class TestPages final : public PageDirectory {
public:
    // Pages 3 and 4 share one object that takes the number asked for last, so a pointer kept from
    // an earlier lookup would draw under the newer number.
    Page* PageFor(PageId page) override {
        const uint16_t number = PageNumber::Of(page);
        switch (number) {
            case 3:
            case 4:
                m_table.m_number = number;
                return &m_table;
            case 9:
                return &m_noTable;
            default:
                return nullptr;
        }
    }

private:
    // The 3 is only a starting value; PageFor sets the number before it hands the page out.
    RecordingPage m_table{3, kTestHits};
    RecordingPage m_noTable{9, {}};
};

// Page 1 with the main page's own table and switch look, its actions recorded.
class RecordingMainPage final : public PageDirectory {
public:
    // Uses the real table and lends the panel's own main page for the switch look, so the panel
    // must exist first and outlive this directory.
    explicit RecordingMainPage(CNB800ControlPanelDlg& panel)
        : m_page(1, MainPage::MainPageHitTable(), &panel.Pages().Main()) {}
    Page* PageFor(PageId page) override { return page == PageId::Main() ? &m_page : nullptr; }

private:
    RecordingPage m_page;
};

// Sets up a panel on page 3 of the test directory with only the background drawn, so that a test
// can tell each picture drawn later from it.
class ClickProtocol : public ::testing::Test {
protected:
    ClickProtocol() {
        journal = {};
        panel.Dispatcher().UsePages(testPages);
        panel.State().m_page = PageNumber::PageOf(3);
        // This draws the background but not the page: the surface still counts as stale, and the
        // first paint draws page 3 in full.
        panel.Drawing().DrawPageBackground();
    }
    const QImage& Surface() const { return panel.Drawing().WindowSurface().Image(); }
    // True only if the whole rectangle matches the picture at scale 1.0, so a label left on top of
    // it makes this false.
    bool Shows(SkinPicture wanted, const PictureRect& at) const {
        const QImage& picture = SkinPictures::Get(wanted, 1.0);
        return ShowsPicture(Surface(), QRect(at.x, at.y, at.width, at.height), picture);
    }
    // The surface a press should leave: the background, the pressed button and its label.
    static QImage PressedButtonOverBackground(const PictureRect& at, QPoint label,
                                              const QString& text) {
        // A second panel draws the expected image, so the panel under test is compared with plain
        // drawing calls and not with its own dispatcher.
        PanelUnderTest reference;
        reference.panel.Drawing().DrawPageBackground();
        // Picture 133 is fixed here, so this helper fits only elements with that pressed picture,
        // such as test row 5 and main page hit 41.
        reference.panel.Drawing().DrawSkinBitmap(SkinPicture{133}, at.x, at.y, at.width, at.height);
        reference.panel.Drawing().DrawSkinText(
            static_cast<uint16_t>(label.x()), static_cast<uint16_t>(label.y()), text,
            QColor(189, 198, 198), reference.panel.Drawing().Font20());
        // Returned by value because the reference panel ends with this function.
        return reference.panel.Drawing().WindowSurface().Image();
    }
    // Compares with the same spot of the background picture: for row 3 that is the part starting
    // at 200, 10, not the picture's top left corner.
    bool ShowsBackground(const PictureRect& at) const {
        return ShowsPicture(Surface(), QRect(at.x, at.y, at.width, at.height),
                            SkinPictures::Get(SkinPicture{131}, 1.0), QPoint(at.x, at.y));
    }

    ScopedPictures pictures;
    PanelUnderTest under;
    // Members are built in the order declared: this reference needs `under`, and `mainPage` needs
    // this reference, so the three must keep their order.
    CNB800ControlPanelDlg& panel = under.panel;
    TestPages testPages;
    RecordingMainPage mainPage{panel};
    // Directory and page number have to change together, as the test directory has no page 1.
    // Nothing is redrawn, so the surface still holds the bare background.
    void ShowMainPage() {
        panel.Dispatcher().UsePages(mainPage);
        panel.State().m_page = PageId::Main();
    }
};

}  // namespace

// Each case presses and releases through the dispatcher and checks the picture after both steps,
// then the hooks, the page action and the recorded hit.
TEST_F(ClickProtocol, PressAndReleaseFollowTheRowOfTheHit) {
    // Background means that neither picture of the row was drawn.
    enum class Look { Background, Pressed, Normal };
    struct Case {
        QPoint press;
        uint16_t hit;
        Look afterPress;
        Look afterRelease;
        std::vector<std::pair<char, uint16_t>> hooks;
    };
    // Point 59, 39 lies inside rows 0 and 1, and the lower id wins; 80, 60 is only in row 1. Row 3
    // keeps its pressed picture after the release and still gets its 'R'. Row 4 is asked for its
    // look twice, once on the press and once on the release, before the 'R'.
    const Case cases[] = {
        {{30, 30}, 0, Look::Pressed, Look::Normal, {{'R', 0}}},
        {{80, 60}, 1, Look::Pressed, Look::Normal, {{'R', 1}}},
        {{10, 30}, kNoHit, Look::Background, Look::Background, {}},  // on the left bound
        {{59, 39}, 0, Look::Pressed, Look::Normal, {{'R', 0}}},      // just inside
        {{230, 20}, 3, Look::Pressed, Look::Pressed, {{'R', 3}}},
        {{330, 20}, 4, Look::Background, Look::Background, {{'L', 4}, {'L', 4}, {'R', 4}}},
        {{630, 20}, 6, Look::Pressed, Look::Normal, {{'R', 6}}},
        {{900, 300}, kNoHit, Look::Background, Look::Background, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.press.x() << ", " << c.press.y());
        // Pictures and journal entries of the case before would otherwise still be there, as all
        // cases share one panel.
        journal = {};
        panel.Drawing().DrawPageBackground();
        panel.Dispatcher().OnLButtonDown(c.press.x(), c.press.y());
        EXPECT_EQ(panel.State().m_pressedHit, c.hit);
        // kNoHit is no index into the table, so for a miss the area of row 0 is checked to have
        // stayed background.
        const HitElement& row = kTestHits[c.hit == kNoHit ? 0 : c.hit];
        auto check = [&](Look look) {
            switch (look) {
                case Look::Background:
                    return ShowsBackground(row.picture);
                case Look::Pressed:
                    return Shows(row.pressedPicture, row.picture);
                case Look::Normal:
                    return Shows(row.normalPicture, row.picture);
            }
            // The switch returns for each of the three looks; this line only gives the lambda a
            // result on every path.
            return false;
        };
        EXPECT_TRUE(check(c.afterPress)) << "after the press";
        panel.Dispatcher().OnLButtonUp();
        EXPECT_TRUE(check(c.afterRelease)) << "after the release";
        EXPECT_EQ(journal.hooks, c.hooks);
        // The page's action runs on every release, with the hit still recorded.
        EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{c.hit});
        // The release does not clear the hit. The next press overwrites it, also with kNoHit on a
        // miss, as the third case shows after the second.
        EXPECT_EQ(panel.State().m_pressedHit, c.hit);
    }
}

TEST_F(ClickProtocol, LabelIsDrawnAgainOverThePressedPicture) {
    // The whole surface is compared, so a label in the wrong place, font or colour fails, and so
    // does anything drawn outside the button.
    const QImage expected =
        PressedButtonOverBackground(kTestHits[5].picture, {415, 25}, QStringLiteral("MAINTENANCE"));
    panel.Dispatcher().OnLButtonDown(450, 50);
    EXPECT_EQ(panel.State().m_pressedHit, 5);
    EXPECT_EQ(Surface(), expected);
    panel.Dispatcher().OnLButtonUp();
    // The label starts inside the picture's area, so this also shows that the normal picture has
    // covered it.
    EXPECT_TRUE(Shows(SkinPicture{132}, kTestHits[5].picture));
}

TEST_F(ClickProtocol, ReleaseLabelIsDrawnAgainAfterTheNormalPicture) {
    // The expected image has no pressed picture in it, because the normal one is drawn over the
    // same 60 by 30 area. The label at y 45 starts below the picture, which ends at y 40.
    PanelUnderTest reference;
    reference.panel.Drawing().DrawPageBackground();
    reference.panel.Drawing().DrawSkinBitmap(SkinPicture{129}, 600, 10, 60, 30);
    reference.panel.Drawing().DrawSkinText(605, 45, QStringLiteral("CLEAR"), QColor(189, 198, 198),
                                           reference.panel.Drawing().Font20());
    panel.Dispatcher().OnLButtonDown(630, 20);
    panel.Dispatcher().OnLButtonUp();
    EXPECT_EQ(Surface(), reference.panel.Drawing().WindowSurface().Image());
}

TEST_F(ClickProtocol, ReleaseActsForTheElementPressedWhereverThePointerIs) {
    // Real mouse events go through the window's own handlers here. The release point is in no row,
    // so a second hit test on release would give kNoHit instead of 3.
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(230, 20));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(900, 400));
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{3});
}

TEST_F(ClickProtocol, OnlyTheLeftButtonClicks) {
    // A value that the right button could not leave by accident: a press handled at 230, 20 would
    // record 3, and a miss would record kNoHit.
    panel.State().m_pressedHit = 0;
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(230, 20));
    QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(230, 20));
    EXPECT_EQ(panel.State().m_pressedHit, 0);
    EXPECT_TRUE(journal.releasesWithHit.empty());
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(230, 20));
    EXPECT_EQ(panel.State().m_pressedHit, 3);
}

TEST_F(ClickProtocol, PageWithoutTableRecordsNothingButStillGetsItsRelease) {
    panel.State().m_page = PageId::Alarms();
    // On page 3 this point hits row 0, so the miss comes from the empty table and not from the
    // position.
    panel.Dispatcher().OnLButtonDown(30, 30);
    EXPECT_EQ(panel.State().m_pressedHit, kNoHit);
    panel.Dispatcher().OnLButtonUp();
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{kNoHit});
}

TEST_F(ClickProtocol, UnknownPageNeitherHitsNorActsNorDraws) {
    // The test directory returns nullptr for page 8, and press, release and redraw must each cope
    // with that.
    panel.State().m_page = PageNumber::PageOf(8);
    // A copy is needed: a reference would compare the surface with itself at the end.
    const QImage before = Surface();
    panel.Dispatcher().OnLButtonDown(30, 30);
    panel.Dispatcher().OnLButtonUp();
    panel.Dispatcher().RedrawPage();
    EXPECT_EQ(panel.State().m_pressedHit, kNoHit);
    EXPECT_TRUE(journal.releasesWithHit.empty());
    EXPECT_TRUE(journal.drawnPages.empty());
    EXPECT_EQ(Surface(), before);
}

TEST_F(ClickProtocol, RedrawPageDrawsThePageOfTheCurrentNumber) {
    // Pages 5 and 1 are not in the test directory, so their redraws leave no entry. Pages 3 and 4
    // are told apart only by the number set on lookup.
    for (int page : {3, 4, 9, 5, 1}) {
        panel.State().m_page = PageNumber::PageOf(static_cast<uint16_t>(page));
        panel.Dispatcher().RedrawPage();
    }
    EXPECT_EQ(journal.drawnPages, (std::vector<uint16_t>{3, 4, 9}));
}

TEST_F(ClickProtocol, PaintDrawsTheWholePageOnlyWhenTheSurfaceIsStale) {
    // grab() renders the window through its paint handling. The first one draws the stale page;
    // the second reuses the surface and adds no entry.
    panel.grab();
    EXPECT_EQ(journal.drawnPages, std::vector<uint16_t>{3});
    panel.grab();
    EXPECT_EQ(journal.drawnPages, std::vector<uint16_t>{3});
    // Draws at once, without a paint, so the second entry is there with no further grab.
    panel.Dispatcher().RedrawPage();
    EXPECT_EQ(journal.drawnPages, (std::vector<uint16_t>{3, 3}));
}

TEST_F(ClickProtocol, EveryPageNumberOfThePanelHasItsPage) {
    // These are the panel's own pages, not the test directory that the fixture gave to the
    // dispatcher.
    PanelPages& pages = panel.Pages();
    for (uint16_t page = 0; page <= 20; ++page) {
        // Leaves 0, 8, 11 and 18 to 20 without a page.
        const bool exists = page == 1 || (page >= 2 && page <= 7) || page == 9 || page == 10 ||
                            (page >= 12 && page <= 17);
        EXPECT_EQ(pages.PageFor(PageNumber::PageOf(page)) != nullptr, exists) << "page " << page;
    }
    EXPECT_EQ(pages.PageFor(PageId::Main()), &pages.Main());
    // Comparing the addresses shows that the page uses this very table, which is what lets
    // RecordingMainPage stand in for it.
    EXPECT_EQ(pages.Main().Hits().data(), MainPage::MainPageHitTable().data());
}

TEST(MainPageHits, PointsHitTheFirstElementStrictlyInside) {
    const HitTable hits = MainPage::MainPageHitTable();
    // Ids 0 to 35 are six columns of six, 36 and 37 are never hit, and 38 to 42 are the bottom
    // row.
    ASSERT_EQ(hits.size(), 43u);
    struct Case {
        int x, y;
        uint16_t hit;
    };
    // The points sit on both sides of the bounds. In column 0 the name is hit from x 4 to 158; 159
    // is the bound shared with column 1 and hits neither, and 160 hits id 6. The switch of column
    // 5 is id 6 * 5 + 5 = 35, and its first x inside is 4 + 156 * 5 = 784.
    const Case cases[] = {
        {4, 26, 0},         {158, 84, 0},       {3, 50, kNoHit}, {159, 50, kNoHit},
        {160, 50, 6},       {4, 85, kNoHit},    {4, 86, 1},      {94, 100, 1},
        {95, 100, kNoHit},  // the slider's side
        {50, 150, 2},       {50, 250, 3},       {50, 300, 5},    {4 + 156 * 5, 284, 35},
        {938, 342, 35},     {100, 350, kNoHit}, {8, 354, 38},    {172, 416, 38},
        {322, 360, 39},     {483, 400, 40},     {700, 380, 41},  {945, 409, 42},
        {946, 380, kNoHit}, {500, 420, kNoHit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindHit(hits, c.x, c.y), c.hit) << c.x << ", " << c.y;
    }
}

TEST(MainPageHits, RowsCarryTheirPicturesAndExtras) {
    const HitTable hits = MainPage::MainPageHitTable();
    // The fifth id of each column, 6 * column + 4, and ids 36 and 37 keep their place in the
    // numbering. With left not below right, no x lies strictly between the bounds.
    for (size_t id : {4, 10, 16, 22, 28, 34, 36, 37}) {
        EXPECT_GE(hits[id].hit.left, hits[id].hit.right) << "id " << id << " is never hit";
    }
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        // Columns are 156 apart and have six ids each: column 2 starts at x 315 and holds ids 12
        // to 17.
        const auto x0 = static_cast<uint16_t>(3 + 156 * column);
        const HitElement& name = hits[static_cast<size_t>(6 * column)];
        const HitElement& intensity = hits[static_cast<size_t>(6 * column + 1)];
        const HitElement& up = hits[static_cast<size_t>(6 * column + 2)];
        const HitElement& down = hits[static_cast<size_t>(6 * column + 3)];
        const HitElement& power = hits[static_cast<size_t>(6 * column + 5)];
        EXPECT_EQ(name.picture.x, x0);
        EXPECT_EQ(SkinPictureNumber(name.pressedPicture), 163);
        EXPECT_EQ(SkinPictureNumber(intensity.pressedPicture), 143);
        EXPECT_EQ(SkinPictureNumber(up.pressedPicture), 169);
        EXPECT_EQ(SkinPictureNumber(up.normalPicture), 168);
        EXPECT_EQ(SkinPictureNumber(down.pressedPicture), 167);
        EXPECT_EQ(SkinPictureNumber(down.normalPicture), 166);
        EXPECT_FALSE(up.ownLook);
        // Together with ownLook this leaves the switch to the page: the table's pictures are
        // neither shown on the press nor put back on the release.
        EXPECT_FALSE(power.restoredOnRelease);
        EXPECT_TRUE(power.ownLook);
        EXPECT_EQ(power.picture.y, 283);
        EXPECT_EQ(power.picture.width, 156);
    }
    EXPECT_STREQ(hits[38].pressLabel.text, "EXIT");
    EXPECT_EQ(hits[38].pressLabel.x, 95);
    // A row without a label has a null text, so the pointer itself is compared and not a string.
    EXPECT_EQ(hits[39].pressLabel.text, nullptr);
    EXPECT_STREQ(hits[40].pressLabel.text, "TTL/Trigger");
    EXPECT_EQ(hits[40].pressLabel.x, 510);
    EXPECT_STREQ(hits[41].pressLabel.text, "MAINTENANCE");
    EXPECT_EQ(hits[41].pressLabel.x, 658);
    EXPECT_EQ(hits[41].pressLabel.y, 374);
    EXPECT_EQ(hits[42].pressLabel.text, nullptr);
}

TEST_F(ClickProtocol, MainPageMaintenancePressDrawsPressedButtonWithLabel) {
    ShowMainPage();
    // Only background and button are expected, because ShowMainPage does not draw the rest of page
    // 1.
    const QImage expected =
        PressedButtonOverBackground({643, 359, 142, 51}, {658, 374}, QStringLiteral("MAINTENANCE"));
    panel.Dispatcher().OnLButtonDown(700, 380);
    EXPECT_EQ(panel.State().m_pressedHit, 41);
    EXPECT_EQ(Surface(), expected);
    panel.Dispatcher().OnLButtonUp();
    EXPECT_TRUE(Shows(SkinPicture{132}, {643, 359, 142, 51}));
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{41});
}

TEST_F(ClickProtocol, MainPageGroupingPressShowsThePressedPictureWithoutLabel) {
    ShowMainPage();
    panel.Dispatcher().OnLButtonDown(400, 380);
    EXPECT_EQ(panel.State().m_pressedHit, 39);
    // The match covers the whole button, so any label drawn on it would fail here.
    EXPECT_TRUE(Shows(SkinPicture{133}, {321, 359, 142, 51}));
}

TEST_F(ClickProtocol, MainPageSwitchShowsNeitherTableLookOnPressNorRestoresOnRelease) {
    // Column 2 shows channel 4: on and under trigger control, so the switch about to be off
    // is the TRIGGERED plate, not one of the two rocker pictures of the table.
    ShowMainPage();
    // Entry 2 is 4, which puts channel 4 in column 2. Order, status and trigger flag must be set
    // before the press, as the switch look depends on them.
    panel.State().m_displayOrder = {5, 3, 4, 0, 1, 2};
    panel.State().Channel(4).status = ChannelStatus::LedOn | ChannelStatus::Available;
    panel.State().Channel(4).triggerFlag = 1;
    // The switch of column 2: x is 3 + 156 * 2 = 315, and its hit id is 6 * 2 + 5 = 17.
    const PictureRect at{315, 283, 156, 60};
    panel.Dispatcher().OnLButtonDown(400, 300);
    EXPECT_EQ(panel.State().m_pressedHit, 17);
    EXPECT_FALSE(Shows(SkinPicture{165}, at));
    EXPECT_FALSE(Shows(SkinPicture{164}, at));
    panel.Dispatcher().OnLButtonUp();
    EXPECT_FALSE(Shows(SkinPicture{164}, at));
}

TEST_F(ClickProtocol, MainPageEmptyAreaDrawsNothing) {
    ShowMainPage();
    const QImage before = Surface();
    // The last column ends at x 3 + 156 * 6 = 939, so this point is just to the right of it.
    panel.Dispatcher().OnLButtonDown(940, 200);
    EXPECT_EQ(panel.State().m_pressedHit, kNoHit);
    panel.Dispatcher().OnLButtonUp();
    EXPECT_EQ(Surface(), before);
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{kNoHit});
}
