// The `unit.changed` notifications: each time the panel finds the unit changed, what a status
// report now holds that the last one taken did not. The panel reports a finding again as long
// as no page has shown it; a notice says it once.
#pragma once

#include <QJsonObject>
#include <optional>

#include "model/PanelState.h"

class ChangeNotices {
public:
    // The notification's params for the unit as `state` holds it now: `changed` (the channels
    // whose entry differs, and whether anything else does) and the whole `status`. Nothing when
    // nothing differs from the last status taken. The first call takes the status as it is.
    std::optional<QJsonObject> Take(const PanelState& state);

private:
    std::optional<QJsonObject> m_last;
};
