// The two views of the grouping: the unit's member rows and the channels' groups.
#include <gtest/gtest.h>

#include "model/Grouping.h"

namespace {

using Row = std::array<uint8_t, 6>;
using Rows = std::array<Row, 4>;

TEST(Grouping, MembersGiveEachChannelItsGroup) {
    struct Case {
        Rows rows;
        Row groups;
    };
    const Case cases[] = {
        {{{{2, 5, 0, 1, 1, 1}, {}, {}, {}}}, {0, 1, 0, 0, 1, 0}},  // stops at the 0
        {{{{6}, {1, 3, 4}, {}, {}}}, {2, 0, 2, 2, 0, 1}},          // several groups
        {{{{1, 2, 3, 4, 5, 6}, {}, {}, {}}}, {1, 1, 1, 1, 1, 1}},  // a full row
        {{{{7, 0}, {9, 2}, {255}, {}}}, {0, 2, 0, 0, 0, 0}},       // no such channel
        {{{{1}, {1}, {}, {}}}, {2, 0, 0, 0, 0, 0}},                // the later row wins
    };
    for (const Case& c : cases) {
        PanelState state;
        state.m_channelGroup = {4, 4, 4, 4, 4, 4};
        state.m_groupMembers = c.rows;
        ChannelGroupsFromMembers(state);
        EXPECT_EQ(state.m_channelGroup, c.groups);
    }
}

TEST(Grouping, GroupsGiveTheRowsInChannelOrder) {
    struct Case {
        Row groups;
        Rows rows;
    };
    const Case cases[] = {
        {{2, 0, 2, 2, 0, 1}, {{{6}, {1, 3, 4}, {}, {}}}},
        {{1, 1, 1, 1, 1, 0}, {{{1, 2, 3, 4, 5, 0}, {}, {}, {}}}},  // five in one group
        {{4, 4, 4, 4, 4, 4}, {{{}, {}, {}, {1, 2, 3, 4, 5, 6}}}},
        {{0, 5, 9, 0, 0, 0}, {}},  // no group 5 or 9
    };
    for (const Case& c : cases) {
        PanelState state;
        state.m_groupMembers[0] = {9, 9, 9, 9, 9, 9};
        state.m_channelGroup = c.groups;
        GroupMembersFromChannelGroups(state);
        EXPECT_EQ(state.m_groupMembers, c.rows);
    }
}

}  // namespace
