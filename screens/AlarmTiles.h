// The alarms page's eight tiles and the rule that lights each from the status words of slot 0:
// a channel alarm lights its tile whichever of the six channel records carries it, fitted or
// not. Tiles 5 (comms) and 6 (watchdog) have no condition and stay dim.
#pragma once

#include <array>
#include <cstdint>

#include "model/PanelState.h"

inline constexpr int kAlarmTileCount = 8;

// Tile k (1..8) is entry k - 1.
using LitAlarmTiles = std::array<bool, kAlarmTileCount>;

LitAlarmTiles AlarmTilesLit(const std::array<uint16_t, kColumnCount>& channelStatus,
                            uint16_t unitStatus);
// The same for slot 0 of the panel state.
LitAlarmTiles AlarmTilesLit(const PanelState& state);
