// Page dispatch and the press/release protocol, on a test page with every kind of row and on
// page 1's own hit table.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/PageRegistry.h"

using namespace uitest;

namespace {

// What the hooks and page actions of the test pages saw.
struct Journal {
    std::vector<std::pair<char, uint16_t>> hooks;  // ('L' look | 'R' after release, hit id)
    std::vector<uint16_t> releasesWithHit;         // m_pressedHit when the page action ran
    std::vector<uint16_t> drawnPages;
};
// Global because the table holds plain function pointers, which cannot capture a test object. It
// keeps its content between tests, so the fixture clears it.
Journal journal;

void RecordLook(CNB800ControlPanelDlg&, uint16_t id) {
    journal.hooks.emplace_back('L', id);
}
void RecordAfterRelease(CNB800ControlPanelDlg&, uint16_t id) {
    journal.hooks.emplace_back('R', id);
}
// The page action gets no hit id as an argument and has to read it from the panel, so the id must
// still be set when the action runs.
void RecordRelease(CNB800ControlPanelDlg& panel) {
    journal.releasesWithHit.push_back(panel.m_pressedHit);
}
void RecordDraw(CNB800ControlPanelDlg& panel) {
    journal.drawnPages.push_back(panel.m_page);
}

// The index of a row is its hit id. The first rectangle is left, top, right, bottom and the
// picture rectangle is x, y, width, height: row 3 spans x 200 to 260 in the first and has width 60
// in the second. After the first rectangle come the pressed picture and the normal one.
constexpr HitElement kTestHits[] = {
    // 0: plain button
    {{10, 10, 60, 40}, 163, 164, {10, 10, 50, 30}, true, nullptr, {}, nullptr},
    // 1: overlaps 0; the lower id wins where both hold the point
    {{20, 20, 100, 80}, 165, 178, {60, 40, 40, 40}, true, nullptr, {}, nullptr},
    // 2: no element
    {},
    // 3: not restored on release
    {{200, 10, 260, 40}, 166, 167, {200, 10, 60, 30}, false, nullptr, {}, nullptr},
    // 4: a look of its own
    {{300, 10, 360, 40}, 168, 169, {300, 10, 60, 30}, true, &RecordLook, {}, nullptr},
    // 5: label drawn again over the pressed picture
    {{400, 10, 560, 80},
     133,
     132,
     {400, 10, 142, 51},
     true,
     nullptr,
     {"MAINTENANCE", 415, 25},
     nullptr},
    // 6: extra work after the release
    {{600, 10, 660, 40}, 143, 129, {600, 10, 60, 30}, true, nullptr, {}, &RecordAfterRelease},
};

HitTable TestHits() {
    return kTestHits;
}

// The two leading numbers are the first and last page an entry serves, so one entry covers pages 3
// and 4. Page 9 has no hit table function but still has a draw and a release action.
constexpr PageHandlers kTestPages[] = {
    {3, 4, &TestHits, &RecordDraw, &RecordRelease},
    {9, 9, nullptr, &RecordDraw, &RecordRelease},
};

HitTable MainHits() {
    return MainPageHitTable();
}
// Page 1 with its real hit table, but with recorders in place of its own draw and release, so the
// tests see the click protocol without the page's own actions.
constexpr PageHandlers kMainPageWithRecorders[] = {
    {1, 1, &MainHits, &RecordDraw, &RecordRelease},
};

class ClickProtocol : public ::testing::Test {
protected:
    // The journal is emptied before the panel is used, and the background is drawn last so that
    // the surface has known pixels to compare with.
    ClickProtocol() {
        journal = {};
        panel.UsePageTable(kTestPages);
        panel.m_page = 3;
        panel.DrawPageBackground();
    }
    const QImage& Surface() const { return panel.WindowSurface().Image(); }
    bool Shows(uint16_t number, const PictureRect& at) const {
        const QImage& picture = SkinPictures::Get(number, 1.0);
        return ShowsPicture(Surface(), QRect(at.x, at.y, at.width, at.height), picture);
    }
    // The surface a press should leave: the background, the pressed button and its label.
    static QImage PressedButtonOverBackground(const PictureRect& at, QPoint label,
                                              const QString& text) {
        // A second panel draws the expected picture with the same primitives. Its page table is
        // empty, so no page handler can add anything to it.
        PanelUnderTest reference;
        reference.panel.UsePageTable({});
        reference.panel.DrawPageBackground();
        // The order matters: the button covers the background and the label goes over the button.
        // Picture 133 is fixed here, so this reference fits only elements whose pressed picture is
        // 133.
        reference.panel.DrawSkinBitmap(133, at.x, at.y, at.width, at.height);
        // Position, colour and font size must equal those of the label drawn by a press, since the
        // tests compare whole images pixel by pixel.
        reference.panel.DrawSkinText(static_cast<uint16_t>(label.x()),
                                     static_cast<uint16_t>(label.y()), text, QColor(189, 198, 198),
                                     reference.panel.SkinFont(20));
        return reference.panel.WindowSurface().Image();
    }
    bool ShowsBackground(const PictureRect& at) const {
        // The background is compared at the same offset as on the panel, not from its top left
        // corner.
        return ShowsPicture(Surface(), QRect(at.x, at.y, at.width, at.height),
                            SkinPictures::Get(131, 1.0), QPoint(at.x, at.y));
    }

    // Declared before the panel so that the synthetic pictures are in place when the panel is
    // built and until it is destroyed.
    ScopedPictures pictures;
    PanelUnderTest under;
    CNB800ControlPanelDlg& panel = under.panel;
};

}  // namespace

TEST_F(ClickProtocol, PressAndReleaseFollowTheRowOfTheHit) {
    enum class Look { Background, Pressed, Normal };
    struct Case {
        QPoint press;
        uint16_t hit;
        Look afterPress;
        Look afterRelease;
        std::vector<std::pair<char, uint16_t>> hooks;
    };
    // Points (30, 30) and (59, 39) lie in rows 0 and 1 and go to the lower id; (80, 60) lies only
    // in row 1. Row 3 keeps its pressed picture after the release. Row 4 leaves the background
    // untouched because its own look, which only records here, replaces both table pictures and
    // runs on press and on release.
    const Case cases[] = {
        {{30, 30}, 0, Look::Pressed, Look::Normal, {}},
        {{80, 60}, 1, Look::Pressed, Look::Normal, {}},
        {{10, 30}, kNoHit, Look::Background, Look::Background, {}},  // on the left bound
        {{59, 39}, 0, Look::Pressed, Look::Normal, {}},              // just inside
        {{230, 20}, 3, Look::Pressed, Look::Pressed, {}},
        {{330, 20}, 4, Look::Background, Look::Background, {{'L', 4}, {'L', 4}}},
        {{630, 20}, 6, Look::Pressed, Look::Normal, {{'R', 6}}},
        {{900, 300}, kNoHit, Look::Background, Look::Background, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.press.x() << ", " << c.press.y());
        journal = {};
        // Wipes what the case before left on the surface, such as the normal picture that a
        // release puts back.
        panel.DrawPageBackground();
        panel.OnLButtonDown(c.press.x(), c.press.y());
        EXPECT_EQ(panel.m_pressedHit, c.hit);
        // kNoHit is no index into the table. Such cases look at the area of row 0 instead, where
        // the background must be unchanged.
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
            return false;
        };
        EXPECT_TRUE(check(c.afterPress)) << "after the press";
        panel.OnLButtonUp();
        EXPECT_TRUE(check(c.afterRelease)) << "after the release";
        EXPECT_EQ(journal.hooks, c.hooks);
        // The page's action runs on every release, with the hit still recorded.
        EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{c.hit});
        // The release does not clear the hit; it stays until the next press sets it anew.
        EXPECT_EQ(panel.m_pressedHit, c.hit);
    }
}

TEST_F(ClickProtocol, LabelIsDrawnAgainOverThePressedPicture) {
    const QImage expected =
        PressedButtonOverBackground(kTestHits[5].picture, {415, 25}, QStringLiteral("MAINTENANCE"));
    panel.OnLButtonDown(450, 50);
    EXPECT_EQ(panel.m_pressedHit, 5);
    // The whole surface is compared, so a label drawn below the button picture or a stray pixel
    // elsewhere fails too.
    EXPECT_EQ(Surface(), expected);
    panel.OnLButtonUp();
    // The normal picture must match over its full rectangle, so nothing of the pressed label may
    // remain.
    EXPECT_TRUE(Shows(132, kTestHits[5].picture));
}

TEST_F(ClickProtocol, ReleaseActsForTheElementPressedWhereverThePointerIs) {
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(230, 20));
    // The release happens far outside row 3. The id comes from the press, not from the position of
    // the release.
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(900, 400));
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{3});
}

TEST_F(ClickProtocol, OnlyTheLeftButtonClicks) {
    // A known value that the right button must leave alone: the point lies in row 3, so a handled
    // press would turn 0 into 3, as the left button does at the end.
    panel.m_pressedHit = 0;
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(230, 20));
    QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(230, 20));
    EXPECT_EQ(panel.m_pressedHit, 0);
    EXPECT_TRUE(journal.releasesWithHit.empty());
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(230, 20));
    EXPECT_EQ(panel.m_pressedHit, 3);
}

TEST_F(ClickProtocol, PageWithoutTableRecordsNothingButStillGetsItsRelease) {
    panel.m_page = 9;
    // On page 3 this point hits row 0; here there is no table to search, so the press records
    // kNoHit.
    panel.OnLButtonDown(30, 30);
    EXPECT_EQ(panel.m_pressedHit, kNoHit);
    panel.OnLButtonUp();
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{kNoHit});
}

TEST_F(ClickProtocol, UnknownPageNeitherHitsNorActsNorDraws) {
    panel.m_page = 8;
    // QImage shares its pixels until one side is written to, so this copy keeps the old picture
    // even if the panel draws afterwards.
    const QImage before = Surface();
    panel.OnLButtonDown(30, 30);
    panel.OnLButtonUp();
    panel.RedrawPage();
    EXPECT_EQ(panel.m_pressedHit, kNoHit);
    EXPECT_TRUE(journal.releasesWithHit.empty());
    EXPECT_TRUE(journal.drawnPages.empty());
    EXPECT_EQ(Surface(), before);
}

TEST_F(ClickProtocol, RedrawPageDrawsThePageOfTheCurrentNumber) {
    // Pages 3 and 4 share an entry and 9 has its own; 5 and 1 have none in the test table and must
    // be passed over without a draw.
    for (int page : {3, 4, 9, 5, 1}) {
        panel.m_page = static_cast<uint16_t>(page);
        panel.RedrawPage();
    }
    EXPECT_EQ(journal.drawnPages, (std::vector<uint16_t>{3, 4, 9}));
}

TEST_F(ClickProtocol, PaintDrawsTheWholePageOnlyWhenTheSurfaceIsStale) {
    // The fixture drew just the background, so the first paint still has to draw the page. The
    // second finds the surface up to date and adds no entry.
    panel.grab();
    EXPECT_EQ(journal.drawnPages, std::vector<uint16_t>{3});
    panel.grab();
    EXPECT_EQ(journal.drawnPages, std::vector<uint16_t>{3});
    // An explicit redraw runs the page's draw even when the surface is current.
    panel.RedrawPage();
    EXPECT_EQ(journal.drawnPages, (std::vector<uint16_t>{3, 3}));
}

TEST(PanelPages, EveryPageNumberHasItsEntry) {
    const PageTable pages = PanelPages();
    for (uint16_t page = 0; page <= 20; ++page) {
        // Within 0 to 20 the numbers without an entry are 0, 8, 11 and 18 to 20; FindPage returns
        // null for them.
        const bool exists = page == 1 || (page >= 2 && page <= 7) || page == 9 || page == 10 ||
                            (page >= 12 && page <= 17);
        EXPECT_EQ(FindPage(pages, page) != nullptr, exists) << "page " << page;
    }
    const PageHandlers* main = FindPage(pages, 1);
    ASSERT_NE(main, nullptr);
    // Compares addresses, so page 1 has to use the very same table and not an equal copy.
    EXPECT_EQ(main->hitTable().data(), MainPageHitTable().data());
    EXPECT_NE(main->draw, nullptr);
    EXPECT_NE(main->release, nullptr);
}

TEST(MainPageHits, PointsHitTheFirstElementStrictlyInside) {
    const HitTable hits = MainPageHitTable();
    ASSERT_EQ(hits.size(), 43u);
    struct Case {
        int x, y;
        uint16_t hit;
    };
    // Both bounds are excluded. Column 0 lies between x = 3 and 159, so 4 and 158 hit while 3 and
    // 159 miss, and 160 is already in column 1 with id 6. Further columns add 156 to x and 6 to
    // the id: x = 4 + 156 * 5 = 784 gives id 6 * 5 + 5 = 35.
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
    const HitTable hits = MainPageHitTable();
    // The left bound is not below the right one, so no x is strictly between them. These rows only
    // keep the numbering: the first six are 6 * column + 4.
    for (size_t id : {4, 10, 16, 22, 28, 34, 36, 37}) {
        EXPECT_GE(hits[id].hit.left, hits[id].hit.right) << "id " << id << " is never hit";
    }
    // Six ids belong to a column. Column 2, for example, starts at x = 3 + 156 * 2 = 315 and owns
    // ids 12 to 17, with its power switch at 17.
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        const auto x0 = static_cast<uint16_t>(3 + 156 * column);
        const HitElement& name = hits[static_cast<size_t>(6 * column)];
        const HitElement& intensity = hits[static_cast<size_t>(6 * column + 1)];
        const HitElement& up = hits[static_cast<size_t>(6 * column + 2)];
        const HitElement& down = hits[static_cast<size_t>(6 * column + 3)];
        const HitElement& power = hits[static_cast<size_t>(6 * column + 5)];
        EXPECT_EQ(name.picture.x, x0);
        EXPECT_EQ(name.pressedPicture, 163);
        EXPECT_NE(name.afterRelease, nullptr);
        EXPECT_EQ(intensity.pressedPicture, 143);
        EXPECT_NE(intensity.afterRelease, nullptr);
        EXPECT_NE(name.afterRelease, intensity.afterRelease);
        EXPECT_EQ(up.pressedPicture, 169);
        EXPECT_EQ(up.normalPicture, 168);
        EXPECT_EQ(down.pressedPicture, 167);
        EXPECT_EQ(down.normalPicture, 166);
        EXPECT_EQ(up.afterRelease, nullptr);
        // The power switch has a look function and is not restored on release, so a generic
        // picture must not replace what that function drew.
        EXPECT_FALSE(power.restoredOnRelease);
        EXPECT_NE(power.customLook, nullptr);
        EXPECT_EQ(power.picture.y, 283);
        EXPECT_EQ(power.picture.width, 156);
    }
    EXPECT_STREQ(hits[38].pressLabel.text, "EXIT");
    EXPECT_EQ(hits[38].pressLabel.x, 95);
    // A row without a label has a null text, not an empty string.
    EXPECT_EQ(hits[39].pressLabel.text, nullptr);
    EXPECT_STREQ(hits[40].pressLabel.text, "TTL/Trigger");
    EXPECT_EQ(hits[40].pressLabel.x, 510);
    EXPECT_STREQ(hits[41].pressLabel.text, "MAINTENANCE");
    EXPECT_EQ(hits[41].pressLabel.x, 658);
    EXPECT_EQ(hits[41].pressLabel.y, 374);
    EXPECT_EQ(hits[42].pressLabel.text, nullptr);
}

TEST_F(ClickProtocol, MainPageMaintenancePressDrawsPressedButtonWithLabel) {
    panel.UsePageTable(kMainPageWithRecorders);
    panel.m_page = 1;
    // Rectangle and label position repeat row 41 of the main table, so the expected picture is
    // built without reading the table under test.
    const QImage expected =
        PressedButtonOverBackground({643, 359, 142, 51}, {658, 374}, QStringLiteral("MAINTENANCE"));
    panel.OnLButtonDown(700, 380);
    EXPECT_EQ(panel.m_pressedHit, 41);
    EXPECT_EQ(Surface(), expected);
    panel.OnLButtonUp();
    EXPECT_TRUE(Shows(132, {643, 359, 142, 51}));
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{41});
}

TEST_F(ClickProtocol, MainPageGroupingPressShowsThePressedPictureWithoutLabel) {
    panel.UsePageTable(kMainPageWithRecorders);
    panel.m_page = 1;
    panel.OnLButtonDown(400, 380);
    EXPECT_EQ(panel.m_pressedHit, 39);
    // The pressed picture has to match over the full rectangle, so a label drawn over it would
    // fail here.
    EXPECT_TRUE(Shows(133, {321, 359, 142, 51}));
}

TEST_F(ClickProtocol, MainPageSwitchShowsNeitherTableLookOnPressNorRestoresOnRelease) {
    // Column 2 shows channel 4: on and under trigger control, so the switch about to be off
    // is the TRIGGERED plate, not one of the two rocker pictures of the table.
    panel.UsePageTable(kMainPageWithRecorders);
    panel.m_page = 1;
    panel.m_displayOrder = {5, 3, 4, 0, 1, 2};
    panel.Channel(4).status = ChannelStatus::LedOn | ChannelStatus::Available;
    panel.Channel(4).triggerFlag = 1;
    // Column 2 starts at x = 3 + 156 * 2 = 315, and the third place in the display order holds
    // channel 4. The press at (400, 300) falls into this column and gives id 6 * 2 + 5 = 17.
    const PictureRect at{315, 283, 156, 60};
    panel.OnLButtonDown(400, 300);
    EXPECT_EQ(panel.m_pressedHit, 17);
    EXPECT_FALSE(Shows(165, at));
    EXPECT_FALSE(Shows(164, at));
    panel.OnLButtonUp();
    EXPECT_FALSE(Shows(164, at));
}

TEST_F(ClickProtocol, MainPageEmptyAreaDrawsNothing) {
    panel.UsePageTable(kMainPageWithRecorders);
    panel.m_page = 1;
    const QImage before = Surface();
    // The six columns end at x = 3 + 156 * 6 = 939, so 940 is just to their right.
    panel.OnLButtonDown(940, 200);
    EXPECT_EQ(panel.m_pressedHit, kNoHit);
    panel.OnLButtonUp();
    EXPECT_EQ(Surface(), before);
    // Even a press on nothing ends in the page's release action, which must therefore cope with
    // kNoHit.
    EXPECT_EQ(journal.releasesWithHit, std::vector<uint16_t>{kNoHit});
}
