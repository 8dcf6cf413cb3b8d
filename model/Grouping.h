// The two views of the grouping: per group the 1-based channel numbers in it (the rows the
// unit exchanges, each ended by 0 when shorter than six), and per channel its group 1..4
// (0: in no group), which the user edits.
#pragma once

#include "model/PanelState.h"

// m_channelGroup from m_groupMembers: each row up to its first 0; numbers outside 1..6 are
// no channel of the unit and are skipped.
void ChannelGroupsFromMembers(PanelState& state);

// m_groupMembers from m_channelGroup: every row cleared, then each grouped channel's number
// in the first free entry of its group's row, channels in rising order.
void GroupMembersFromChannelGroups(PanelState& state);
