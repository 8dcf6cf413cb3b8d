// The methods of the panel's control socket (docs/scripting.md). Each one reads and checks all
// of its parameters first; then it carries the request out through the panel's own LED actions
// and unit link, with the rules of the panel's controls, and reports what it changed through
// the unit link, so that the page shown draws it at once as it draws what the poll finds.
#pragma once

#include <QJsonObject>
#include <QString>

#include "device/UnitLink.h"
#include "model/PanelState.h"
#include "screens/LedActions.h"
#include "scripting/ControlServer.h"

class Params;

struct ScriptContext {
    PanelState& state;
    UnitLink& unit;
    LedActions& leds;
    QString panelVersion;
};

class ScriptMethods {
public:
    explicit ScriptMethods(ScriptContext context) : m_context(std::move(context)) {}

    control::Answer Handle(const control::Request& request, control::Peer& peer);
    // From now on every request is refused: the panel is closing.
    void RefuseFromNowOn() { m_closing = true; }

private:
    using Method = QJsonValue (ScriptMethods::*)(Params& params, control::Peer& peer);
    struct Entry {
        const char* name;
        Method method;
    };
    static const Entry kMethods[];

    QJsonValue Describe(Params& params, control::Peer& peer);
    QJsonValue Status(Params& params, control::Peer& peer);
    QJsonValue SetLed(Params& params, control::Peer& peer);
    QJsonValue SwitchLeds(Params& params, control::Peer& peer);
    QJsonValue GetTrigger(Params& params, control::Peer& peer);
    QJsonValue SetTrigger(Params& params, control::Peer& peer);
    QJsonValue GetGrouping(Params& params, control::Peer& peer);
    QJsonValue SetGrouping(Params& params, control::Peer& peer);
    QJsonValue Subscribe(Params& params, control::Peer& peer);
    QJsonValue Unsubscribe(Params& params, control::Peer& peer);

    int Led(const QJsonValue& led) const;
    void RequireAvailable(int channel) const;
    void RequireSwitchable(int channel) const;
    void RequireActiveUnit();
    QJsonObject TriggerTables() const;
    QJsonObject GroupingTables() const;

    ScriptContext m_context;
    bool m_closing = false;
};
