// The scripting methods on a unit as the panel holds it after reading a RecordingUnit: the
// state, the unit link and the LED actions as the window wires them, a host that records what
// the link reports, and a connection that records its subscription.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "device/UnitLink.h"
#include "model/SettingsStore.h"
#include "screens/LedActions.h"
#include "scripting/ScriptMethods.h"
#include "tests/device/RecordingUnit.h"
#include "tests/support/TemporarySettings.h"

namespace scriptingtest {

class RecordingHost : public UnitLinkHost {
public:
    void Pause(int) override {}
    void UnitChanged(const UnitChanges& changes) override { reported.push_back(changes); }
    void StartupEnded() override {}
    void CloseWithMessage(const UserMessage&, bool) override {}
    bool Ended() const override { return false; }

    std::vector<UnitChanges> reported;
};

class RecordingPeer : public control::Peer {
public:
    void Subscribe(bool on) override { subscribed = on; }
    bool Subscribed() const override { return subscribed; }
    bool subscribed = false;
};

// Wavelengths by channel: 385, 470, 560, 630, 740, 850 (the RecordingUnit's), every module
// present and available, the light guide in, firmware 1.2.0, lowest intensity 5.0 %.
class ScriptedUnit {
public:
    ScriptedUnit() {
        unit.Attach(0);
        link.Bind(unit.Library());
    }

    // The unit read as at connection; the calls so far forgotten.
    void Read() {
        state.InitialiseValues();
        // What the connection takes before the read.
        state.m_unitIndex[0] = 0;
        state.m_unitSerial[0] = unit.serial;
        state.m_unitIdent[0] = unit.identifier;
        link.ReadUnit();
        unit.ClearCalls();
        host.reported.clear();
    }

    control::Answer Call(const char* method, const char* params = "{}") {
        control::Request request;
        request.id = 1;
        request.method = QString::fromLatin1(method);
        request.params = QJsonDocument::fromJson(params).object();
        return methods.Handle(request, peer);
    }

    // The calls that change the unit, without DeviceActive and the refreshes.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const std::string& call : unit.Essential()) {
            if (call.rfind("DeviceActive", 0) != 0) {
                commands.push_back(call);
            }
        }
        return commands;
    }

    TemporarySettings settings;
    RecordingUnit unit;
    PanelState state;
    SettingsStore store{TemporarySettings::File()};
    RecordingHost host;
    UnitLink link{state, store, host};
    LedActions leds{state, link, store};
    ScriptMethods methods{{state, link, leds, QStringLiteral("1.0.0.1")}};
    RecordingPeer peer;
};

inline const control::Error* ErrorOf(const control::Answer& answer) {
    return std::get_if<control::Error>(&answer);
}

inline QJsonObject ResultOf(const control::Answer& answer) {
    const auto* result = std::get_if<QJsonValue>(&answer);
    return result != nullptr ? result->toObject() : QJsonObject();
}

}  // namespace scriptingtest
