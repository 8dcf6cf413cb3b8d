/*
 * Translates between the slider's integer position and the percentage that assistive tools read
 * and set. Name, description and availability come from the element that the SurfaceAccessibility
 * serving the slider's parent holds for the slider's index, looked up anew at each call. Without
 * that element the slider is reported as invisible and disabled, has an empty rectangle and
 * ignores new values.
 */
#include "ui/AccessibleSlider.h"

#include <algorithm>
#include <cmath>

#include "ui/CMainSliderCtrl.h"
#include "ui/ElementDescription.h"
#include "ui/SurfaceAccessibility.h"

namespace {

constexpr double kHighestPercent = 100.0;
constexpr double kStepPercent = 0.5;
constexpr int kTenthsPerPercent = 10;

}  // namespace

AccessibleSlider::AccessibleSlider(CMainSliderCtrl* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

CMainSliderCtrl* AccessibleSlider::Slider() const {
    return static_cast<CMainSliderCtrl*>(widget());
}

const ElementDescription* AccessibleSlider::Element() const {
    SurfaceAccessibility* owner = SurfaceAccessibility::Serving(Slider()->parentWidget());
    return owner != nullptr ? owner->SliderElement(Slider()->Index()) : nullptr;
}

QString AccessibleSlider::text(QAccessible::Text t) const {
    const ElementDescription* element = Element();
    switch (t) {
        case QAccessible::Name:
            return element != nullptr ? element->name : QString();
        case QAccessible::Description:
            return element != nullptr ? element->description : QString();
        case QAccessible::Value:
            // One decimal shows each position exactly, since one position is a tenth of a percent.
            return QString::number(currentValue().toDouble(), 'f', 1) + QLatin1Char('%');
        default:
            return QAccessibleWidget::text(t);
    }
}

QRect AccessibleSlider::rect() const {
    if (Element() == nullptr) {
        return {};
    }
    const CMainSliderCtrl* slider = Slider();
    return {slider->mapToGlobal(QPoint(0, 0)), slider->size()};
}

// Shown whenever its page shows, also while the window waits to be mapped; unavailable where
// its column has no LED.
QAccessible::State AccessibleSlider::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    const ElementDescription* element = Element();
    // The base class fills these flags from the widget itself, so they are overwritten in both
    // directions: the element alone decides.
    state.invisible = element == nullptr;
    state.offscreen = element == nullptr;
    state.disabled = element == nullptr || !element->enabled;
    return state;
}

void* AccessibleSlider::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// The slider runs upside down: position 0 is the top, 100 %.
QVariant AccessibleSlider::currentValue() const {
    const CMainSliderCtrl* slider = Slider();
    // With a maximum of 1000, position 255 gives 745 / 10 = 74.5; the cast comes before the
    // division, or the half percent would be cut off.
    return static_cast<double>(slider->maximum() - slider->value()) / kTenthsPerPercent;
}

void AccessibleSlider::setCurrentValue(const QVariant& value) {
    const ElementDescription* element = Element();
    if (element == nullptr || !element->enabled) {
        return;
    }
    bool number = false;
    const double asked = value.toDouble(&number);
    // NaN would pass through the clamp below, and lround has no defined result for it; infinities
    // are refused here too instead of becoming 0 or 100.
    if (!number || !std::isfinite(asked)) {
        return;
    }
    const double percent = std::clamp(asked, 0.0, kHighestPercent);
    CMainSliderCtrl* slider = Slider();
    // With a maximum of 1000, 62.5 becomes 625 tenths and position 375. Values are rounded to a
    // tenth and not to the step size: 33.33 ends as 33.3.
    slider->setValue(slider->maximum() -
                     static_cast<int>(std::lround(percent * kTenthsPerPercent)));
}

QVariant AccessibleSlider::maximumValue() const {
    return kHighestPercent;
}

QVariant AccessibleSlider::minimumValue() const {
    return 0.0;
}

QVariant AccessibleSlider::minimumStepSize() const {
    return kStepPercent;
}
