// The intensity slider: geometry, press acceptance and jumps, dragging inside the channel,
// the notifications and the knob that hands its input to the slider.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "tests/ui/UiTestSupport.h"
#include "ui/CBitWnd.h"
#include "ui/CMainSliderCtrl.h"

using namespace uitest;

namespace {

class Slider : public ::testing::Test {
protected:
    Slider() {
        slider = new CMainSliderCtrl(&parent);
        slider->Configure(3, LoadHandCursor());
        slider->SetPositionAndRedraw(500);
    }
    int Position() const { return slider->value(); }

    ScopedPictures pictures;
    QWidget parent;
    CMainSliderCtrl* slider = nullptr;
};

}  // namespace

TEST_F(Slider, IsConfiguredAsAChannelSlider) {
    EXPECT_FALSE(slider->isVisibleTo(&parent));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1000);
    EXPECT_EQ(slider->size(), QSize(64, 158));
    EXPECT_EQ(slider->Index(), 3);
    EXPECT_EQ(slider->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_NE(slider->Knob(), nullptr);
    EXPECT_EQ(slider->Knob()->size(), QSize(59, 26));
}

TEST_F(Slider, KnobStaysOnTheTrackAndThePressBandOnTheKnob) {
    for (int position : {0, 1, 500, 999, 1000}) {
        SCOPED_TRACE(position);
        slider->SetPositionAndRedraw(position);
        const SliderRect knob = slider->KnobRect();
        EXPECT_GE(knob.top, 0);
        EXPECT_LE(knob.bottom, 158);
        EXPECT_EQ(slider->Knob()->geometry(),
                  QRect(knob.left, knob.top, knob.right - knob.left, knob.bottom - knob.top));
        const SliderRect thumb = slider->BaseThumb();
        // Accepted x: thumb.right < x < 2 * width + 15, all on the 59-pixel knob.
        EXPECT_GE(thumb.right + 1, knob.left);
        EXPECT_LE(2 * (thumb.right - thumb.left) + 15 - 1, knob.right - 1);
        // The knob is centred on the thumb.
        EXPECT_EQ(knob.top + knob.bottom, thumb.top + thumb.bottom);
    }
    slider->SetPositionAndRedraw(0);
    EXPECT_EQ(slider->KnobRect().top, 0);
    slider->SetPositionAndRedraw(1000);
    EXPECT_EQ(slider->KnobRect().bottom, 158);
}

TEST_F(Slider, PressMovesTheKnobOnlyWhenAcceptedAndAwayFromTheThumb) {
    // At 500 the thumb spans y 73..85 (centre 79) and x 0..22: accepted x is 23..58.
    struct Case {
        QPoint press;
        int position;
        bool dragging;
    };
    const Case cases[] = {
        {{30, 5}, 0, true},       // above the channel: the top
        {{30, 12}, 0, true},      // just above the channel
        {{30, 13}, 0, true},      // the channel top
        {{30, 150}, 1000, true},  // below the channel: clamped to the bottom
        {{30, 145}, 1000, true},  // the channel bottom
        {{30, 79}, 500, true},    // level with the thumb: drag without a jump
        {{30, 73}, 500, true},    // the thumb's top edge
        {{30, 85}, 500, true},    // the thumb's bottom edge
        {{30, 72}, 446, true},    // just above the thumb: 1000 * 59 / 132
        {{30, 86}, 553, true},    // just below the thumb
        {{23, 40}, 204, true},    // first accepted x
        {{58, 40}, 204, true},    // last accepted x
        {{22, 40}, 500, false},   // at the thumb's right edge
        {{59, 40}, 500, false},   // at 2 * width + 15
        {{5, 5}, 500, false},     // left part of the knob
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.press.x() << ", " << c.press.y());
        slider->SetPositionAndRedraw(500);
        QSignalSpy notified(slider, &CMainSliderCtrl::Notification);
        QTest::mousePress(slider, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(Position(), c.position);
        EXPECT_EQ(slider->Dragging(), c.dragging);
        ASSERT_EQ(notified.size(), 1) << "every press notifies";
        EXPECT_EQ(notified.at(0).at(0).toInt(), 3);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(notified.size(), 2) << "every release notifies";
        EXPECT_FALSE(slider->Dragging());
    }
}

TEST_F(Slider, DragFollowsThePointerOnlyInsideTheChannel) {
    QSignalSpy notified(slider, &CMainSliderCtrl::Notification);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(30, 79));
    struct Step {
        QPoint to;
        int position;
    };
    const Step steps[] = {
        {{30, 100}, 659},   {{30, 146}, 659},  // below the channel: stays
        {{30, 12}, 659},    {{30, 13}, 0},     // back at the channel top
        {{200, 145}, 1000},                    // sideways does not matter
    };
    for (const Step& step : steps) {
        QMouseEvent move(QEvent::MouseMove, QPointF(step.to), slider->mapToGlobal(QPointF(step.to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
        EXPECT_EQ(Position(), step.position) << "moved to " << step.to.y();
    }
    EXPECT_EQ(notified.size(), 1) << "moves do not notify";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(200, 145));
    EXPECT_EQ(notified.size(), 2);
    // Without the button held, moves change nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(30, 40), QPointF(30, 40), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &hover);
    EXPECT_EQ(Position(), 1000);
}

TEST_F(Slider, PressOnTheKnobReachesTheSliderAtTheKnobsPosition) {
    const QPoint knobAt = slider->Knob()->pos();
    QSignalSpy notified(slider, &CMainSliderCtrl::Notification);
    QTest::mousePress(slider->Knob(), Qt::LeftButton, {}, QPoint(30, 0));
    EXPECT_EQ(slider->PressPoint(), knobAt + QPoint(30, 0));
    EXPECT_TRUE(slider->Dragging());
    EXPECT_EQ(notified.size(), 1);
    QTest::mouseRelease(slider->Knob(), Qt::LeftButton, {}, QPoint(30, 0));
    EXPECT_EQ(notified.size(), 2);
    EXPECT_FALSE(slider->Dragging());
}

TEST_F(Slider, ADoubleClickOnTheKnobIsOnePressAndTwoReleases) {
    const QPoint knobAt = slider->Knob()->pos();
    QSignalSpy notified(slider, &CMainSliderCtrl::Notification);
    // What Qt delivers for a double-click: press, release, double-click, release.
    const QPoint at(30, 13);
    QTest::mousePress(slider->Knob(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(slider->Knob(), Qt::LeftButton, {}, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, at, slider->Knob()->mapToGlobal(at),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider->Knob(), &second);
    QTest::mouseRelease(slider->Knob(), Qt::LeftButton, {}, at);
    // The first press and release notify; the double-click reaches no one; its release does.
    EXPECT_EQ(notified.size(), 3);
    EXPECT_FALSE(slider->Dragging());
    EXPECT_EQ(slider->Knob()->pos(), knobAt);
    EXPECT_EQ(Position(), 500);
}

TEST_F(Slider, WheelNeverMovesIt) {
    for (QPoint delta : {QPoint(0, 120), QPoint(0, -120), QPoint(120, 0)}) {
        QWheelEvent wheel(QPointF(30, 79), QPointF(30, 79), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &wheel);
        EXPECT_EQ(Position(), 500);
    }
}

TEST_F(Slider, PositionIsClampedToTheRange) {
    slider->SetPositionAndRedraw(1000 - 1200);
    EXPECT_EQ(Position(), 0);
    slider->SetPositionAndRedraw(5000);
    EXPECT_EQ(Position(), 1000);
}

TEST(SliderCapture, ReleaseOutsideTheSliderStillNotifies) {
    ScopedPictures pictures;
    QWidget window;
    window.resize(400, 300);
    auto* slider = new CMainSliderCtrl(&window);
    slider->Configure(1, LoadHandCursor());
    slider->move(95, 104);
    slider->show();
    slider->SetPositionAndRedraw(500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy notified(slider, &CMainSliderCtrl::Notification);
    QWindow* handle = window.windowHandle();
    const QPoint press = slider->mapTo(&window, QPoint(30, 79));
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    QTest::mouseMove(handle, press + QPoint(0, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(390, 290));
    EXPECT_EQ(notified.size(), 2);
    EXPECT_EQ(slider->value(), 1000 * (79 + 30 - 13) / 132);
    EXPECT_FALSE(slider->Dragging());
}
