// The bitmap button window: frames on hover, press and release, toggle mode, commands and
// mouse input handed to the parent.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/UiTestSupport.h"
#include "ui/CBitWnd.h"

using namespace uitest;

namespace {

// Drives one button through synthetic Qt events and checks the frame it shows, its latch, its
// command signal, what its parent receives and who owns its strip. The fixture installs a
// three-frame picture first, then creates the button as a child of a parent that records mouse
// events with their positions. Hover is sent as hand-made enter and leave events, while presses
// and releases go through QTest, so each check reads state that has already changed. Both routes
// deliver synchronously, and the state carries over from one event to the next within a test.
class RecordingParent : public QWidget {
public:
    std::vector<std::pair<QEvent::Type, QPoint>> seen;

protected:
    void mousePressEvent(QMouseEvent* event) override { Record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { Record(event); }

private:
    void Record(QMouseEvent* event) {
        seen.emplace_back(event->type(), event->position().toPoint());
    }
};

// Sent straight to the widget, so the result does not depend on where the real pointer is, and the
// handler has run by the time the call returns.
void Enter(QWidget* widget) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &enter);
}

void Leave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

class BitWnd : public ::testing::Test {
protected:
    BitWnd() {
        auto source = std::make_shared<SyntheticPictures>();
        // Width over frame width gives the count used by the toggle test: 90 / 30 = 3, frames 0 to
        // 2.
        source->Add(700, PatternPicture(700, {90, 30}));  // three 30 x 30 frames
        pictures = std::make_unique<ScopedPictures>(source);
        // The parent owns the button. Members are destroyed in reverse order, so the parent
        // deletes the button while the picture source is still installed.
        button = new CBitWnd(&parent);
    }
    std::unique_ptr<ScopedPictures> pictures;
    RecordingParent parent;
    CBitWnd* button = nullptr;
};

}  // namespace

TEST_F(BitWnd, ThreeFrameToggleLatchesOnTheFirstPressAndReleasesOnTheSecond) {
    ASSERT_TRUE(button->SetImage(SkinPicture{700}, 30, 30));
    button->SetToggleMode(true);
    EXPECT_EQ(button->size(), QSize(30, 30));
    struct Step {
        const char* what;
        int frame;
        bool latched;
    };
    // The rows run in order on one button, so each expects the state left by the row before. The
    // first press latches and frame 2 then holds through release, leave and the next hover. The
    // second press unlatches and shows frame 0 even though the pointer is still over the button;
    // the release then gives the hover frame 1 and the leave gives 0.
    const Step steps[] = {
        {"hover", 1, false}, {"press", 2, true},  {"release", 2, true},  {"leave", 2, true},
        {"hover", 2, true},  {"press", 0, false}, {"release", 1, false}, {"leave", 0, false},
    };
    for (const Step& step : steps) {
        const std::string what = step.what;
        if (what == "hover") {
            Enter(button);
        } else if (what == "leave") {
            Leave(button);
        } else if (what == "press") {
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        }
        EXPECT_EQ(button->FrameIndex(), step.frame) << what;
        EXPECT_EQ(button->Latched(), step.latched) << what;
    }
}

TEST_F(BitWnd, OneFrameStripAlwaysShowsFrameZero) {
    ASSERT_TRUE(button->SetImage(SkinPicture{145}, 59, 26));
    Enter(button);
    // With a single frame the index must not follow the state: hover and press would give 1 and 2
    // on a three-frame strip, which are out of range here.
    EXPECT_EQ(button->FrameIndex(), 0);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->FrameIndex(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button->FrameIndex(), 0);
}

TEST_F(BitWnd, CommandGoesOnReleaseOrOnPress) {
    button->SetImage(SkinPicture{700}, 30, 30);
    QSignalSpy commands(button, &CBitWnd::Command);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commands.size(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commands.size(), 1);
    // From here the press sends the command and the release must stay silent: the count goes 1, 2,
    // 2, so one click still gives one command.
    button->SetNotifyOnPress(true);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commands.size(), 2);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 0);
}

TEST_F(BitWnd, ForwardsMouseInputInParentCoordinatesOnlyWhenAsked) {
    button->SetImage(SkinPicture{700}, 30, 30);
    button->move(20, 30);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(1, 1));
    // Qt passes an ignored mouse event on to the parent widget, so an empty list also shows that
    // the button accepts the press it does not forward.
    EXPECT_TRUE(parent.seen.empty());
    button->SetForwardMouse(true);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(button, QPoint(3, 4));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 6));
    // Button position plus local point: (20, 30) + (1, 1) = (21, 31). Comparing the whole list
    // also fails on a duplicate or an extra event.
    const std::vector<std::pair<QEvent::Type, QPoint>> expected = {
        {QEvent::MouseButtonPress, {21, 31}},
        {QEvent::MouseMove, {23, 34}},
        {QEvent::MouseButtonRelease, {25, 36}},
    };
    EXPECT_EQ(parent.seen, expected);
}

TEST_F(BitWnd, NewImageReplacesItsOwnStripButNeverFreesAForeignOne) {
    BitmapStrip foreign;
    ASSERT_TRUE(foreign.Load(SkinPicture{700}, 30, 30));
    // The button keeps the caller's pointer, not a copy, so the strip has to outlive its use by
    // the button.
    button->SetStrip(&foreign);
    EXPECT_EQ(button->Strip(), &foreign);
    // Frame size 0 x 0 takes the whole picture as one frame, hence the count of 1 below.
    ASSERT_TRUE(button->SetImage(SkinPicture{145}, 0, 0));
    EXPECT_NE(button->Strip(), &foreign);
    EXPECT_EQ(button->Strip()->FrameCount(), 1u);
    EXPECT_EQ(foreign.FrameCount(), 3u);
    // Deleting a child removes it from its parent, so the fixture does not delete it a second
    // time. It happens while the foreign strip is alive, whose three frames must survive.
    delete button;
    EXPECT_EQ(foreign.FrameCount(), 3u);
}
