// The unit link's ways of calling the library's six-channel entry points with the panel
// state's records.
#pragma once

#include <cstdint>

#include "device/DeviceLibrary.h"
#include "model/PanelState.h"

namespace librarycalls {

inline bool Succeeded(int32_t result) {
    return result != 0;
}

// The six-channel reads take the address of one field of each channel's record, in channel
// order; the status read also takes the unit status.
inline int32_t ReadSixFields(nb800::fn::GetLEDHours* read, int32_t device, ChannelSet& channels,
                             uint16_t ChannelRecord::*member) {
    return read(device, &(channels[0].*member), &(channels[1].*member), &(channels[2].*member),
                &(channels[3].*member), &(channels[4].*member), &(channels[5].*member));
}

inline int32_t ReadStatus(const DeviceLibrary& library, int32_t device, ChannelSet& channels,
                          uint16_t& unitStatus) {
    return library.GetUnitStatus(device, &channels[0].status, &channels[1].status,
                                 &channels[2].status, &channels[3].status, &channels[4].status,
                                 &channels[5].status, &unitStatus);
}

}  // namespace librarycalls
