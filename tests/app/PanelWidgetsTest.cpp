// The screen framework's pieces as the window uses them: its fonts, its one popup, its title
// window and its six channel sliders.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/app/PanelUnderTest.h"
#include "ui/CError.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/CTitle.h"

using namespace uitest;

// The popup registers the font first, so by the time the skin fonts are made the bad data has
// already been met. CreateSkinFonts still returns true and adds no second message, which the count
// of exactly one checks. The three sizes must then come from a fallback face with the same cell
// heights.
TEST(SkinFonts, BrokenFontDataIsReportedOnceAndThePanelRunsOn) {
    QTemporaryDir dir;
    ScopedFontPath path(WriteGarbageFont(dir));
    PanelUnderTest under;  // the popup registers the face as the panel is built
    EXPECT_TRUE(under.panel.CreateSkinFonts());
    ASSERT_EQ(under.messages.shown.size(), 1u);
    EXPECT_EQ(under.messages.shown[0].text, QStringLiteral("Unable to load Font!"));
    EXPECT_EQ(under.messages.shown[0].caption, QStringLiteral("Error"));
    for (int cell : {16, 20, 24}) {
        ExpectCell(SkinFont(under.panel, cell), cell);
    }
    under.panel.Drawing().ReleaseSkinFonts();
}

TEST(SkinFonts, MissingFontResourceIsSilentAndTextKeepsItsCellHeights) {
    QTemporaryDir dir;
    ScopedFontPath path(dir.filePath(QStringLiteral("absent.otf")));
    PanelUnderTest under;
    EXPECT_TRUE(under.panel.CreateSkinFonts());
    EXPECT_TRUE(under.messages.shown.empty());
    for (int cell : {16, 20, 24}) {
        ExpectCell(SkinFont(under.panel, cell), cell);
    }
    // A null popup would crash the next line, so the test stops here instead.
    ASSERT_NE(under.panel.ErrorPopup(), nullptr);
    ExpectCell(under.panel.ErrorPopup()->PopupFont(), 30);
}

TEST(Popup, IsCentredOnTheScreenWhereverThePanelStands) {
    PanelUnderTest under;
    CNB800ControlPanelDlg& panel = under.panel;
    panel.show();
    CError* popup = panel.ErrorPopup();
    const QRect screen = panel.screen()->availableGeometry();
    for (const QPoint at : {QPoint(0, 0), QPoint(300, 150), QPoint(17, 400)}) {
        panel.move(at);
        QPoint shownAt;
        // ShowPopup returns once the popup has closed, so the position has to be taken from inside
        // its event loop. The timer is queued beforehand, and its lambda also closes the popup so
        // that the call can return.
        QTimer::singleShot(0, popup, [&] {
            shownAt = popup->pos();
            popup->close();
        });
        panel.ShowPopup(PopupKind::LightGuideNotInserted);
        // The halves are whole numbers, 201 and 101. On an available area of 800 by 600 at the
        // origin the centre is (399, 299) and the popup stands at (198, 198).
        EXPECT_EQ(shownAt, screen.center() - QPoint(403 / 2, 203 / 2)) << "panel at " << at.x();
    }
}

TEST(Popup, PanelReusesOnePopupAndRepaintsItselfAfterwards) {
    ScopedPictures pictures;
    PanelUnderTest under;
    CNB800ControlPanelDlg& panel = under.panel;
    NoPages none;
    panel.Dispatcher().UsePages(none);
    CError* popup = panel.ErrorPopup();
    ASSERT_NE(popup, nullptr);
    panel.grab();  // the page is drawn
    ASSERT_FALSE(panel.Drawing().WindowSurface().Stale());
    for (int kind : {0, 1}) {
        // The press is queued before the blocking call and lands while the popup is up, which is
        // what ends it.
        QTimer::singleShot(
            0, [popup] { QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(200, 160)); });
        panel.ShowPopup(static_cast<PopupKind>(kind));
        EXPECT_EQ(panel.ErrorPopup(), popup);
        EXPECT_EQ(popup->Kind(), kind);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_TRUE(panel.Drawing().WindowSurface().Stale());
        // Drawing here clears the stale mark, so the second round shows that its own popup set it
        // again.
        panel.grab();
    }
}

TEST(Title, PanelShowsAndHidesOneTitleWindow) {
    ScopedPictures pictures;
    PanelUnderTest under;
    under.panel.ShowTitleWindow();
    CTitle* title = under.panel.TitleWindow();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    under.panel.HideTitleWindow();
    EXPECT_FALSE(title->isVisible());
    under.panel.ShowTitleWindow();
    // Hiding keeps the window: the same pointer must come back, not a new title.
    EXPECT_EQ(under.panel.TitleWindow(), title);
    EXPECT_TRUE(title->isVisible());
}

TEST(ChannelSliders, SitInTheirColumnsHiddenUntilShown) {
    ScopedPictures pictures;
    PanelUnderTest under;
    CNB800ControlPanelDlg& panel = under.panel;
    panel.CreateChannelSliders();
    // The control ids jump from 1003 to 1007, so they cannot be worked out from the column.
    const int ids[] = {1000, 1001, 1002, 1003, 1007, 1008};
    for (int column = 0; column < 6; ++column) {
        CMainSliderCtrl* slider = panel.Sliders().Slider(column);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->geometry(), QRect(95 + 156 * column, 104, 64, 158));
        EXPECT_EQ(slider->Index(), column);
        EXPECT_EQ(slider->property("controlId").toInt(), ids[column]);
        // The panel itself is not shown in this test, so isVisible would be false either way;
        // isVisibleTo asks about the slider's own state.
        EXPECT_FALSE(slider->isVisibleTo(&panel));
    }
    panel.Sliders().Show(true);
    EXPECT_TRUE(panel.Sliders().Slider(5)->isVisibleTo(&panel));
    panel.Sliders().Show(false);
    EXPECT_FALSE(panel.Sliders().Slider(0)->isVisibleTo(&panel));
    panel.Sliders().SetPosition(2, 300);
    EXPECT_EQ(panel.Sliders().Slider(2)->value(), 300);
    panel.Sliders().SetPosition(6, 300);  // no such column: nothing happens
    EXPECT_EQ(panel.Sliders().Slider(6), nullptr);
}
