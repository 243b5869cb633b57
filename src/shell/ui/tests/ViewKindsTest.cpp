/*
 * Checks that RegisterViewKinds enters rows by ascending command with commandless kinds last, and
 * that it stops at an id already taken.
 */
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

    // The count goes from 2 to 3: one row gets in before the taken id ends the run, it is not
    // removed again, and kKindACommand keeps g_kindA.
    const CViewKindRow clash[] = {{kKindCCommand, &g_kindC}, {kKindACommand, &g_kindB}, {40009, &g_kindB}};
    EXPECT_FALSE(RegisterViewKinds(registry, clash));
    EXPECT_EQ(3, registry.GetCount());
    EXPECT_EQ(&g_kindA, registry.Lookup(kKindACommand));
}

// The program hands its table over before it starts; kinds without a command follow the others.
TEST(ViewKinds, TheProgramsTableIsRegisteredWithItsKindsWithoutACommandLast)
{
    static const CViewKindRow rows[] = {{0, &g_kindC}, {kKindBCommand, &g_kindB}};
    SetViewKindTable(rows);
    CViewFactoryRegistry registry;
    EXPECT_TRUE(RegisterViewKinds(registry));
    // Emptied so that later tests find no table; the registry keeps its two entries.
    SetViewKindTable({});
    ASSERT_EQ(2, registry.GetCount());
    EXPECT_EQ(&g_kindB, registry.GetAt(0));
    EXPECT_EQ(&g_kindC, registry.GetAt(1));
    EXPECT_TRUE(GetViewKindTable().empty());
}

} // namespace
