// The panel's own accessible interfaces, made for Qt when it asks for the interface of an
// object: the window a SurfaceAccessibility serves, the main page's sliders and the skinned
// notice. Every other object gets Qt's own.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

QAccessibleInterface* MakePanelAccessibleInterface(const QString& className, QObject* object);

// Installs MakePanelAccessibleInterface as a factory of Qt's, once for the whole program;
// before the window's interface is first asked for.
void InstallPanelAccessibleFactory();
