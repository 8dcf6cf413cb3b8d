// What the panel's pages work with: the state, the unit, the settings, the LED actions, the
// drawing surface, the sliders and dispatcher, and the window's services for dialogs and closing.
#pragma once

#include <QString>
#include <cstdint>

#include "device/UnitLink.h"
#include "model/PanelState.h"
#include "model/SettingsStore.h"
#include "screens/LedActions.h"
#include "ui/Canvas.h"
#include "ui/ChannelSliders.h"
#include "ui/MessageSeam.h"
#include "ui/PageDispatcher.h"
#include "ui/PopupKind.h"

class QDialog;
class QWidget;

// The window's services to its pages.
class PanelServices {
public:
    virtual ~PanelServices() = default;
    // The skinned notice, modal; the page underneath is drawn again afterwards.
    virtual void ShowPopup(PopupKind kind) = 0;
    // Runs an entry dialog modally (tests script it); returns its result.
    virtual int RunEntryDialog(QDialog& dialog) = 0;
    // The close request of EXIT; handled before this returns.
    virtual void RequestClose() = 0;
    // The owner of the pages' dialogs and message boxes.
    virtual QWidget* DialogOwner() = 0;
    virtual MessageSeam& Messages() = 0;
};

struct PageContext {
    PanelState& state;
    UnitLink& unit;
    SettingsStore& settings;
    LedActions& leds;
    Canvas& canvas;
    ChannelSliders& sliders;
    PageDispatcher& dispatcher;
    PanelServices& services;
    QString productVersion;
};
