// The message popup (texts, OK area, keys, reuse) and the start-up title window.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "tests/ui/UiTestSupport.h"
#include "ui/CError.h"
#include "ui/CTitle.h"

using namespace uitest;

namespace {

// Checks the message popup and the title window by calling their static tables, sending them input
// and comparing grabbed pixels with synthetic pictures. Modal runs need care: exec blocks, so the
// input is queued on a zero timer beforehand and runs inside the popup's own event loop. If the
// input does not close the popup, the same callback does, or the test would hang. Grabs are
// converted to one pixel format so that they compare directly with the reference pictures.
QImage Grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Runs the popup modally and presses at each point in turn; returns after how many presses
// it closed (0 when none closed it).
int PressesUntilClosed(CError& popup, const std::vector<QPoint>& points) {
    int closedAfter = 0;
    QTimer::singleShot(0, &popup, [&] {
        for (size_t i = 0; i < points.size() && closedAfter == 0; ++i) {
            QTest::mousePress(&popup, Qt::LeftButton, {}, points[i]);
            if (!popup.isVisible()) {
                // Counted from 1, which leaves 0 free to mean that no press closed the popup. A
                // value other than 0 also ends the loop, so a hidden popup gets no further
                // presses.
                closedAfter = static_cast<int>(i) + 1;
            }
        }
        if (popup.isVisible()) {
            // Without this the nested event loop would go on and exec would not return.
            popup.done(QDialog::Rejected);
        }
    });
    popup.exec();
    return closedAfter;
}

}  // namespace

TEST(Popup, OkAreaHasInclusiveBounds) {
    struct Case {
        QPoint at;
        bool inside;
    };
    // The area covers x 137 to 267 and y 145 to 187 with the edges included. Each of the four
    // outside points is exactly one pixel beyond a different side.
    const Case cases[] = {
        {{137, 145}, true},  {{267, 187}, true},  {{137, 187}, true},  {{200, 160}, true},
        {{136, 160}, false}, {{268, 160}, false}, {{200, 144}, false}, {{200, 188}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CError::InOkArea(c.at), c.inside) << c.at.x() << ", " << c.at.y();
    }
}

TEST(Popup, KindsCarryTheirLines) {
    const auto alarm = CError::LinesOf(0);
    ASSERT_EQ(alarm.size(), 3u);
    EXPECT_STREQ(alarm[0].text, "AlarmActive on LED,");
    EXPECT_EQ(QPoint(alarm[0].x, alarm[0].y), QPoint(85, 35));
    EXPECT_STREQ(alarm[1].text, "Proceed to maintenance");
    EXPECT_EQ(QPoint(alarm[1].x, alarm[1].y), QPoint(66, 60));
    EXPECT_STREQ(alarm[2].text, "screen");
    EXPECT_EQ(QPoint(alarm[2].x, alarm[2].y), QPoint(160, 85));
    const auto lightGuide = CError::LinesOf(1);
    ASSERT_EQ(lightGuide.size(), 1u);
    EXPECT_STREQ(lightGuide[0].text, "Light Guide not inserted");
    EXPECT_EQ(QPoint(lightGuide[0].x, lightGuide[0].y), QPoint(60, 35));
    // A kind without texts gives an empty list rather than an error, so such a popup can still be
    // shown.
    EXPECT_TRUE(CError::LinesOf(2).empty());
    EXPECT_TRUE(CError::LinesOf(255).empty());
}

TEST(Popup, ClosesOnlyFromTheOkArea) {
    ScopedPictures pictures;
    RecordingMessages messages;
    CError popup(nullptr, messages);
    EXPECT_EQ(popup.size(), QSize(403, 203));
    EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(
        PressesUntilClosed(popup, {{136, 160}, {268, 160}, {200, 144}, {200, 188}, {137, 145}}), 5);
    EXPECT_EQ(PressesUntilClosed(popup, {{267, 187}}), 1);
}

TEST(Popup, EnterAndEscapeClose) {
    RecordingMessages messages;
    CError popup(nullptr, messages);
    // One popup serves the three keys in turn, so it must also be in working order after each
    // close.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        bool closed = false;
        QTimer::singleShot(0, &popup, [&] {
            QTest::keyClick(&popup, key);
            closed = !popup.isVisible();
            if (!closed) {
                popup.done(QDialog::Rejected);
            }
        });
        popup.exec();
        EXPECT_TRUE(closed) << key;
    }
}

TEST(Popup, PaintsTheBackgroundAndOnlyTheLinesOfItsKind) {
    ScopedPictures pictures;
    RecordingMessages messages;
    CError popup(nullptr, messages);
    const QImage background = PatternPicture(223, {403, 203});
    const QRect thirdLine(160, 85, 90, 30);  // "screen", kind 0 only
    // Kind 7 has no lines, so the grab has to equal the background over the full 403 x 203.
    popup.SetKind(7);
    QImage shown = Grab(popup);
    EXPECT_TRUE(ShowsPicture(shown, QRect(0, 0, 403, 203), background));
    popup.SetKind(0);
    shown = Grab(popup);
    // The third line must change its area for kind 0. The same area has to be plain background
    // again under kind 1, so a change of kind must not leave old text behind.
    EXPECT_FALSE(ShowsPicture(shown, thirdLine, background, thirdLine.topLeft()));
    // The first line starts at y = 35, so the 30 rows above it stay free of text.
    EXPECT_TRUE(ShowsPicture(shown, QRect(0, 0, 403, 30), background));
    EXPECT_EQ(shown.pixel(0, 0), background.pixel(0, 0));
    popup.SetKind(1);
    shown = Grab(popup);
    EXPECT_TRUE(ShowsPicture(shown, thirdLine, background, thirdLine.topLeft()));
    bool white = false;
    for (int x = 60; x < 300; ++x) {
        for (int y = 35; y < 65; ++y) {
            // The search starts at the position of the kind 1 line, (60, 35). One pure white pixel
            // is enough, because smoothing blends the glyph edges with the background.
            white = white || shown.pixel(x, y) == qRgb(255, 255, 255);
        }
    }
    EXPECT_TRUE(white);
}

TEST(Title, ShowsTheTitlePictureInABorderlessWindow) {
    ScopedPictures pictures;
    CTitle title;
    EXPECT_EQ(title.size(), QSize(800, 480));
    EXPECT_TRUE(title.windowFlags() & Qt::FramelessWindowHint);
    // Created without a parent, so it has to be a top-level window and not a part of another
    // widget.
    EXPECT_TRUE(title.isWindow());
    EXPECT_TRUE(ShowsPicture(Grab(title), QRect(0, 0, 800, 480), PatternPicture(130, {800, 480})));
}
