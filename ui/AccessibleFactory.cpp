/*
 * Chooses the accessible interface for a panel object and registers that choice with Qt. An object
 * served as a surface is matched before the slider and notice types; for other objects nullptr
 * leaves the decision to Qt.
 */
#include "ui/AccessibleFactory.h"

#include <QAccessible>
#include <QWidget>

#include "ui/AccessibleNotice.h"
#include "ui/AccessibleSlider.h"
#include "ui/AccessibleSurface.h"
#include "ui/CError.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/SurfaceAccessibility.h"

QAccessibleInterface* MakePanelAccessibleInterface(const QString& className, QObject* object) {
    static_cast<void>(className);  // Qt asks once per class of the object; the object decides
    if (SurfaceAccessibility::Serving(object) != nullptr) {
        return new AccessibleSurface(static_cast<QWidget*>(object));
    }
    if (auto* slider = qobject_cast<CMainSliderCtrl*>(object)) {
        return new AccessibleSlider(slider);
    }
    if (auto* notice = qobject_cast<CError*>(object)) {
        return new AccessibleNotice(notice);
    }
    return nullptr;
}

void InstallPanelAccessibleFactory() {
    // The static's initializer runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(MakePanelAccessibleInterface);
        return true;
    }();
    static_cast<void>(installed);
}
