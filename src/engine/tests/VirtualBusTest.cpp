#include <gtest/gtest.h>

#include "engine/VirtualBus.h"
#include "model/VirtualBusLink.h"

namespace {

// The model asks the engine's port table for the bus a port feeds once the engine installed it.
TEST(VirtualBus, TheModelLooksUpBusesThroughThePortTable)
{
    const struct { int nPort; int nWant; } kCases[] = {{-1, 0}, {-3, 2}, {0, -1}, {5, -1}};
    EXPECT_EQ(-1, LookUpVirtualBus(-3));
    InstallVirtualBusLookup();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nPort);
        EXPECT_EQ(c.nWant, LookUpVirtualBus(c.nPort));
        EXPECT_EQ(PortToVirtualBus(c.nPort), LookUpVirtualBus(c.nPort));
    }
    SetPortToVirtualBusLookup(nullptr);
}

}  // namespace
