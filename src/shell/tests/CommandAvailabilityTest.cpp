/*
 * Checks which command numbers count as removed, from a fixed table and from one mixer command
 * whose answer follows a hook that reports the device as ready.
 */
#include <gtest/gtest.h>

#include "shell/CommandAvailability.h"

TEST(CommandAvailability, RemovedCommandsAreExactlyTheListedOnes)
{
    struct CCase { UINT nID; bool bRemoved; };
    const CCase kCases[] = {{32846, true}, {32845, false}, {0xDA00, false}, {0xDA10, true}, {0xDB00, false}, {32775, true},
                            {32777, false}, {40081, false}, {57600, false},
                            {32869, false}, {32874, false}, {32897, false}, {32898, true}, {33572, false}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nID);
        EXPECT_EQ(c.bRemoved, IsCommandRemoved(c.nID) != FALSE);
    }
}

TEST(CommandAvailability, MixerCommandsFollowTheDevice)
{
    EXPECT_TRUE(IsCommandRemoved(33420));
    SetHardwareMixerReadyHook([] { return true; });
    EXPECT_FALSE(IsCommandRemoved(33420));
    // The hook outlives the test, so it goes back to null, which must restore the answer given
    // before it was set.
    SetHardwareMixerReadyHook(nullptr);
    EXPECT_TRUE(IsCommandRemoved(33420));
}
