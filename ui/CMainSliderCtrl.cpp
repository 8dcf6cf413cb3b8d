/*
 * Turns mouse presses and drags into slider positions and reports them by index through
 * Notification. A changed value goes through setValue into sliderChange, which moves the knob
 * window to KnobRect. SetPositionAndRedraw raises m_settingPosition around setValue, so the
 * slider's own moves do not notify there; press and release notify by themselves. Configure has to
 * run first, because placing the knob and painting both give up until the knob window and both
 * track strips exist.
 */
#include "ui/CMainSliderCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/CBitWnd.h"

namespace {

constexpr int kTrackWidth = 64;
constexpr int kTrackHeight = 158;
constexpr int kKnobWidth = 59;
constexpr int kKnobHeight = 26;

}  // namespace

std::optional<QCursor> LoadHandCursor() {
    return QCursor(Qt::PointingHandCursor);
}

CMainSliderCtrl::CMainSliderCtrl(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    setInvertedAppearance(true);  // minimum at the top
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::NoFocus);  // the keyboard would move it without telling the parent
    // Holds until SetTrackBitmaps takes over the upper picture's size, and stays if that picture
    // does not load.
    resize(kTrackWidth, kTrackHeight);
}

CMainSliderCtrl::~CMainSliderCtrl() = default;

void CMainSliderCtrl::Configure(uint16_t index, const std::optional<QCursor>& cursor) {
    hide();
    if (cursor) {
        setCursor(*cursor);
    }
    // A repeated call keeps the existing knob window, which is a child of the slider.
    if (m_knob == nullptr) {
        m_knob = new CBitWnd(this);
        m_knob->SetImage(kKnobPicture, kKnobWidth, kKnobHeight);
        m_knob->SetForwardMouse(true);
    }
    SetTrackBitmaps(kTrackPicture, kTrackPicture);
    m_knobOffset = -14;
    m_index = index;
    m_crossOffset = 0;
    setRange(0, 1000);
    setSingleStep(0);
    // setRange reaches sliderChange only when the range really changes, so a repeated call needs
    // this step to apply the offset.
    PlaceKnob();
}

void CMainSliderCtrl::SetTrackBitmaps(SkinPicture lower, SkinPicture upper) {
    m_lowerStrip.Load(lower, 0, 0);
    m_upperStrip.Load(upper, 0, 0);
    if (m_upperStrip.Loaded()) {
        resize(m_upperStrip.Width(), m_upperStrip.Height());
    }
    raise();
    update();
}

void CMainSliderCtrl::SetPositionAndRedraw(int position) {
    // setValue calls sliderChange before it returns, so the flag covers exactly that call. An
    // unchanged value does not reach sliderChange at all, hence the explicit update below.
    m_settingPosition = true;
    setValue(position);
    m_settingPosition = false;
    update();
}

SliderRect CMainSliderCtrl::BaseThumb() const {
    const int span = maximum() - minimum();
    const int travel = kChannelBottom - kChannelTop;
    // Adding span / 2 rounds to the nearest pixel, and an empty range gives 0 instead of a
    // division by zero. Position 500 gives (500 * 132 + 500) / 1000 = 66, so the thumb runs from
    // 13 + 66 - 6 = 73 to 85.
    const int offset = span > 0 ? ((value() - minimum()) * travel + span / 2) / span : 0;
    const int top = kChannelTop + offset - kThumbHeight / 2;
    return {kThumbLeft, top, kThumbRight, top + kThumbHeight};
}

SliderRect CMainSliderCtrl::BaseChannel() const {
    return {kThumbLeft, kChannelTop, kThumbRight, kChannelBottom};
}

SliderRect CMainSliderCtrl::KnobRect() const {
    const SliderRect thumb = BaseThumb();
    const int knobWidth = m_knob != nullptr ? m_knob->width() : 0;
    const int knobHeight = m_knob != nullptr ? m_knob->height() : 0;
    const int top = thumb.top + (knobHeight - (thumb.bottom - thumb.top)) / 2 + m_knobOffset;
    return {m_crossOffset, top, m_crossOffset + knobWidth, top + knobHeight};
}

void CMainSliderCtrl::PlaceKnob() {
    if (m_knob == nullptr || !m_upperStrip.Loaded() || !m_lowerStrip.Loaded()) {
        return;
    }
    const SliderRect knob = KnobRect();
    m_knob->setGeometry(knob.left, knob.top, knob.right - knob.left, knob.bottom - knob.top);
}

void CMainSliderCtrl::sliderChange(SliderChange change) {
    QSlider::sliderChange(change);
    PlaceKnob();
    // A value set from outside the slider's own mouse handling and its owner's positioning
    // (an assistive tool, say) notifies as a drag of the knob does, so that the owner acts on
    // it: never a knob that moves alone.
    if (change == SliderValueChange && !m_settingPosition) {
        Q_EMIT Notification(m_index);
    }
}

void CMainSliderCtrl::paintEvent(QPaintEvent*) {
    if (m_knob == nullptr || !m_upperStrip.Loaded() || !m_lowerStrip.Loaded()) {
        return;
    }
    QPainter painter(this);
    // The track is split at the knob's lower edge: at position 500 the knob spans 66 to 92, so the
    // upper strip fills rows 0 to 91 and the lower strip the rest. Configure loads the same
    // picture into both.
    const int knobBottom = KnobRect().bottom;
    if (knobBottom > 0) {
        m_upperStrip.DrawPart(&painter, 0, 0, width(), knobBottom, 0, 0);
    }
    if (height() - knobBottom > 0) {
        m_lowerStrip.DrawPart(&painter, 0, knobBottom, width(), height() - knobBottom, 0,
                              knobBottom);
    }
}

// Needs m_channel, which an accepted press fills in; before that the length is 0. Height 79 gives
// (79 - 13) / 132 = 0.5, so position 500. Only maximum() enters the sum, which relies on a minimum
// of 0.
int CMainSliderCtrl::PositionAtHeight(int y) const {
    const auto length = static_cast<uint16_t>(m_channel.bottom - m_channel.top);
    const float ratio = static_cast<float>(y - m_channel.top) / static_cast<float>(length);
    return static_cast<uint16_t>(static_cast<float>(maximum()) * ratio);
}

void CMainSliderCtrl::mousePressEvent(QMouseEvent* event) {
    event->accept();  // keeps the pointer until the release, wherever it goes
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const SliderRect thumb = BaseThumb();
    const bool accepted = thumb.right < at.x() && at.x() < 2 * (thumb.right - thumb.left) + 15;
    if (accepted) {
        m_pressPoint = at;
        m_dragging = true;
        m_channel = BaseChannel();
        // A press level with the thumb starts a drag without moving it; above or below, the thumb
        // jumps to the pointer.
        if (at.y() < thumb.top || at.y() > thumb.bottom) {
            // Above the channel the ratio would be negative, which the unsigned result cannot
            // hold, so the minimum is used. Below it, height 150 gives 1037, which setValue clamps
            // to 1000.
            SetPositionAndRedraw(at.y() < m_channel.top ? minimum() : PositionAtHeight(at.y()));
        }
    }
    // Sent after any jump, so the handler reads the new position. A left press outside the
    // accepted strip notifies too.
    Q_EMIT Notification(m_index);
}

void CMainSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const int y = event->position().toPoint().y();
    // Heights outside the channel leave the position as it was. Moves during a drag send no
    // notification; the owner hears of the result on release.
    if (m_dragging && (event->buttons() & Qt::LeftButton) != 0 && m_channel.top <= y &&
        y <= m_channel.bottom) {
        SetPositionAndRedraw(PositionAtHeight(y));
    }
}

void CMainSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    update();
    // Cleared before the notification, so a handler that asks Dragging() gets false.
    m_dragging = false;
    Q_EMIT Notification(m_index);
}

// Accepting the event without acting on it keeps the wheel from moving the slider and from
// reaching the parent.
void CMainSliderCtrl::wheelEvent(QWheelEvent* event) {
    event->accept();
}
