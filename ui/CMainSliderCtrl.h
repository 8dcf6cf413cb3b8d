// The skinned vertical intensity slider of a channel column. Position 0 is at the top (the
// parent shows 1000 - position as the intensity). The track picture covers the whole control;
// the knob picture sits in a child window that hands its mouse input to the slider.
//
// Base geometry (control coordinates, 64 x 158 control, range 0..1000, bottom and right
// exclusive as in all rectangles here):
//   channel: top 13, bottom 145 (132 pixels of travel);
//   thumb:   left 0, right 22, 12 pixels tall, centred on channel top + 132 * position / range.
// The knob (26 tall) is placed at thumb.top + (26 - 12) / 2 - 14 = thumb centre - 13, so it is
// centred on the thumb: at position 0 it spans 0..26, at 1000 it spans 132..158, inside the
// 158-pixel track. A press is accepted when thumb.right < x < 2 * (thumb.right - thumb.left) +
// 15, i.e. x from 23 to 58: the right part of the 59-pixel knob picture.
#pragma once

#include <QCursor>
#include <QSlider>
#include <cstdint>
#include <optional>

#include "ui/BitmapStrip.h"
#include "ui/SkinPicture.h"

class CBitWnd;

struct SliderRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CMainSliderCtrl : public QSlider {
    Q_OBJECT

public:
    static constexpr int kChannelTop = 13;
    static constexpr int kChannelBottom = 145;
    static constexpr int kThumbLeft = 0;
    static constexpr int kThumbRight = 22;
    static constexpr int kThumbHeight = 12;
    static constexpr SkinPicture kKnobPicture = SkinPicture::SliderKnob;
    static constexpr SkinPicture kTrackPicture = SkinPicture::SliderTrack;

    explicit CMainSliderCtrl(QWidget* parent);
    ~CMainSliderCtrl() override;

    // The creation steps of a channel slider: hidden, the cursor, the knob window, the track
    // pictures, knob offset -14, the index, range 0..1000 and no line steps.
    void Configure(uint16_t index, const std::optional<QCursor>& cursor);

    // Loads the lower and upper track strips (each one frame of the whole picture) and sizes
    // the control to the upper picture, on top of its siblings.
    void SetTrackBitmaps(SkinPicture lower, SkinPicture upper);

    // Sets the position (clamped to the range) and redraws.
    void SetPositionAndRedraw(int position);

    SliderRect BaseThumb() const;
    SliderRect BaseChannel() const;
    SliderRect KnobRect() const;  // where the knob window goes, knob offset applied

    uint16_t Index() const { return m_index; }
    bool Dragging() const { return m_dragging; }
    CBitWnd* Knob() const { return m_knob; }
    QPoint PressPoint() const { return m_pressPoint; }

Q_SIGNALS:
    // The notification to the parent (message 0x8002 with the index), sent on every press and
    // release and delivered before the slider goes on; also when anything else sets the value.
    void Notification(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    int PositionAtHeight(int y) const;
    void PlaceKnob();

    CBitWnd* m_knob = nullptr;
    BitmapStrip m_upperStrip;
    BitmapStrip m_lowerStrip;
    int m_crossOffset = 0;
    QPoint m_pressPoint;
    bool m_dragging = false;
    bool m_settingPosition = false;  // inside SetPositionAndRedraw
    SliderRect m_channel;
    int16_t m_knobOffset = -14;
    uint16_t m_index = 0;
};

// The pointer shape shown over the sliders.
std::optional<QCursor> LoadHandCursor();
