// The accessible interface of a main-page slider: its column's name as the page describes it,
// and its value as the intensity in percent (0 to 100, in steps of 0.5 as the column's keys
// step), not the slider's own upside-down position. A value set through it moves the slider
// as a drag of the knob does, with the same notification, so the intensity goes to the unit.
#pragma once

#include <QAccessibleWidget>

class CMainSliderCtrl;
struct ElementDescription;

class AccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(CMainSliderCtrl* slider);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    CMainSliderCtrl* Slider() const;
    // The page's description of this slider, if a page shows it.
    const ElementDescription* Element() const;
};
