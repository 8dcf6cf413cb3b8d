/*
 * Picks a screen, then moves the window's top-left corner to half the window's size left of and
 * above the middle of that screen's available area.
 */
#include "ui/ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget& window, const QWidget* owner) {
    QScreen* target = owner != nullptr ? owner->screen() : window.screen();
    if (target == nullptr) {
        target = QGuiApplication::primaryScreen();
    }
    if (target != nullptr) {
        const QRect area = target->availableGeometry();
        // A 200 by 100 window starts 100 pixels left of the centre and 50 above it.
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}
