/*
 * Turns mouse input into frame changes, a latch, the Command signal and copies of the events for
 * the parent. Press and release set frame and latch first, then emit Command, then forward, so a
 * receiver of the signal finds the new state. The strip drawn is either the window's own or one
 * lent by a caller, which must stay alive while it is set here.
 */
#include "ui/CBitWnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

CBitWnd::CBitWnd(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);  // moves without a button are forwarded too
    setGeometry(0, 0, 0, 0);
    show();
}

CBitWnd::~CBitWnd() = default;

bool CBitWnd::SetImage(SkinPicture picture, int frameWidth, int frameHeight) {
    auto strip = std::make_unique<BitmapStrip>();
    const bool loaded = strip->Load(picture, frameWidth, frameHeight);
    // The new strip is kept even when loading failed. With a missing picture its frame size is 0,
    // and the window shrinks to nothing.
    m_ownedStrip = std::move(strip);
    m_strip = m_ownedStrip.get();
    setGeometry(0, 0, m_strip->FrameWidth(), m_strip->FrameHeight());
    update();
    return loaded;
}

void CBitWnd::SetStrip(const BitmapStrip* strip) {
    // Unlike SetImage, this leaves the window's size and position as they are.
    m_ownedStrip.reset();
    m_strip = strip;
    update();
}

void CBitWnd::ShowFrame(int index) {
    m_frameIndex = index;
    update();
}

void CBitWnd::paintEvent(QPaintEvent*) {
    if (m_strip != nullptr) {
        QPainter painter(this);
        // An index the strip does not have draws nothing, as DrawFrame refuses it.
        m_strip->DrawFrame(static_cast<unsigned>(m_frameIndex), &painter);
    }
}

void CBitWnd::enterEvent(QEnterEvent*) {
    ShowFrame(m_latched ? 2 : (FrameCount() > 1 ? 1 : 0));
}

void CBitWnd::leaveEvent(QEvent*) {
    ShowFrame(m_latched && FrameCount() > 1 ? 2 : 0);
}

void CBitWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_forwardMouse) {
        ForwardToParent(event);
    }
}

void CBitWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The frame is chosen before the latch flips. In toggle mode with three frames, the first
    // press shows 2 and latches, the next shows 0 and unlatches.
    ShowFrame(!m_latched && FrameCount() > 2 ? 2 : 0);
    if (m_toggleMode) {
        m_latched = !m_latched;
    }
    if (m_notifyOnPress) {
        Q_EMIT Command(0);
    }
    if (m_forwardMouse) {
        ForwardToParent(event);
    }
}

void CBitWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (!m_latched) {
        ShowFrame(FrameCount() > 1 ? 1 : 0);
    }
    if (!m_notifyOnPress) {
        Q_EMIT Command(0);
    }
    if (m_forwardMouse) {
        ForwardToParent(event);
    }
}

void CBitWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    // Without this override QWidget would treat the double-click as another press and flip the
    // latch again.
    event->accept();
}

void CBitWnd::ForwardToParent(QMouseEvent* event) {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    // A point (4, 5) in a window at (10, 200) reaches the parent as (14, 205). The event can live
    // on the stack because sendEvent returns only after it was handled.
    const QPointF at = mapTo(parent, event->position());
    QMouseEvent forwarded(event->type(), at, event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
    QCoreApplication::sendEvent(parent, &forwarded);
}
