// A bitmap button window: shows one frame of a picture strip and changes frame on hover,
// press and release; can latch like a toggle, report clicks to its owner and pass its mouse
// input on to its parent. The panel uses it as the knob of each intensity slider.
//
// Frames: 0 normal, 1 hover, 2 pressed or latched.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "ui/BitmapStrip.h"

class CBitWnd : public QWidget {
    Q_OBJECT

public:
    // A visible child of `parent` with an empty rectangle.
    explicit CBitWnd(QWidget* parent);
    ~CBitWnd() override;

    // Builds a strip from `picture` with the given frame size (0: the whole picture),
    // replacing (and freeing) a strip the window made before, and sizes the window to one
    // frame at (0, 0) of its parent. False when the picture could not be loaded.
    bool SetImage(SkinPicture picture, int frameWidth, int frameHeight);
    // Shows a strip made by someone else; the window never frees it.
    void SetStrip(const BitmapStrip* strip);

    void SetToggleMode(bool on) { m_toggleMode = on; }
    void SetForwardMouse(bool on) { m_forwardMouse = on; }
    void SetNotifyOnPress(bool on) { m_notifyOnPress = on; }

    int FrameIndex() const { return m_frameIndex; }
    bool Latched() const { return m_latched; }
    const BitmapStrip* Strip() const { return m_strip; }

Q_SIGNALS:
    // A click: on the press when notify-on-press is on, otherwise on the release. Delivered
    // before the handler goes on.
    void Command(int childId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The window takes double-clicks as such and does nothing with them: the second press of a
    // double-click changes no frame and reaches no one (its release does, as any release).
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    unsigned FrameCount() const { return m_strip != nullptr ? m_strip->FrameCount() : 0; }
    void ShowFrame(int index);
    // Sends the same mouse event to the parent, at the point in the parent's coordinates.
    void ForwardToParent(QMouseEvent* event);

    int m_frameIndex = 0;
    const BitmapStrip* m_strip = nullptr;
    std::unique_ptr<BitmapStrip> m_ownedStrip;
    bool m_latched = false;
    bool m_toggleMode = false;
    bool m_forwardMouse = false;
    bool m_notifyOnPress = false;
};
