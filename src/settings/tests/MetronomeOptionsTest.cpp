// The metronome port as the options page shows it among the hardware outputs.
#include <gtest/gtest.h>

#include "settings/MetronomeOptions.h"

TEST(ShownMetronomePort, WrapsAroundTheHardwareOutputs)
{
    struct Case
    {
        LONG nStored;
        int nHardwarePorts;
        int nShown;
        int nLimit;
    };
    const Case cases[] = {
        {0, 3, 1, 3},  {2, 3, 3, 3},  {5, 3, 3, 3},  {3, 3, 1, 3},
        {-4, 3, 1, 3},  // a negative port counts as port 0
        {7, 0, 1, 1},   // without hardware outputs: port 1 of 1
        {0, 1, 1, 1},  {9, 16, 10, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStored << " of " << c.nHardwarePorts);
        EXPECT_EQ(c.nShown, ShownMetronomePort(c.nStored, c.nHardwarePorts));
        EXPECT_EQ(c.nLimit, MetronomePortLimit(c.nHardwarePorts));
    }
}
