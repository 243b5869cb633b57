#include "commands/TrackInsertStep.h"

#include <gtest/gtest.h>

// A negative value counts the virtual buses from -1, a value of 0 or more the MIDI ports; with
// none of the chosen kind the port is 0.
TEST(ConsoleScriptPort, ChoosesABusOrAPortModuloTheirCount)
{
    struct CCase
    {
        int nValue;
        int nPorts;
        int nBuses;
        int nPort;
    };
    const CCase kCases[] = {
        {-1, 3, 2, -1}, {-2, 3, 2, -2}, {-3, 3, 2, -1}, {-4, 3, 2, -2}, {-1, 3, 0, 0}, {-7, 0, 0, 0},
        {0, 3, 2, 0},   {2, 3, 2, 2},   {5, 3, 2, 2},   {4, 0, 2, 0},   {-2147483647 - 1, 1, 3, -2},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nValue << " ports " << c.nPorts << " buses " << c.nBuses);
        EXPECT_EQ(c.nPort, ConsoleScriptPort(c.nValue, c.nPorts, c.nBuses));
    }
}
