#include <gtest/gtest.h>

#include "shell/ui/ViewKinds.h"
#include "uikit/ui/tests/ViewTestKinds.h"

namespace {

TEST(ViewKinds, RowsAreRegisteredInCommandOrderAndATakenIdStopsTheRest)
{
    const CViewKindRow rows[] = {{kKindBCommand, &g_kindB}, {kKindACommand, &g_kindA}};
    CViewFactoryRegistry registry;
    ASSERT_TRUE(RegisterViewKinds(registry, rows));
    ASSERT_EQ(2, registry.GetCount());
    EXPECT_EQ(&g_kindA, registry.GetAt(0));
    EXPECT_EQ(&g_kindB, registry.Lookup(kKindBCommand));

    const CViewKindRow clash[] = {{kKindCCommand, &g_kindC}, {kKindACommand, &g_kindB}, {40009, &g_kindB}};
    EXPECT_FALSE(RegisterViewKinds(registry, clash));
    EXPECT_EQ(3, registry.GetCount());
    EXPECT_EQ(&g_kindA, registry.Lookup(kKindACommand));
}

} // namespace
