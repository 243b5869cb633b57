/*
 * Checks the untyped integer set and its typed wrapper over ints and pointers: what adding a value
 * already present answers, how removal reports a missing value, and that reading by index gives
 * the values in signed ascending order, once each.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/Set.h"

TEST(PtrSet, AddOfAPresentValueAnswersByTheFlag)
{
    CPtrSet set(16, 0);
    EXPECT_TRUE(set.Add(4, TRUE));
    // The flag changes the answer and not the set: a value already present answers TRUE under
    // FALSE and FALSE under TRUE, and the count stays 1.
    EXPECT_TRUE(set.Add(4, FALSE));
    EXPECT_FALSE(set.Add(4, TRUE));
    EXPECT_EQ(1, set.GetCount());
    EXPECT_TRUE(set.Contains(4));
    EXPECT_FALSE(set.Contains(5));
    EXPECT_FALSE(set.Remove(5));
    EXPECT_TRUE(set.Remove(4));
    EXPECT_FALSE(set.Contains(4));
    EXPECT_EQ(0, set.GetCount());
}

TEST(Set, TypedSetsKeepSignedAscendingOrder)
{
    CSet<int> ints;
    // 3 comes twice and is kept once. INT_MIN is spelled as a subtraction because 2147483648 does
    // not fit an int.
    for (int v : {3, -7, 0, 3, -2147483647 - 1, 2147483647})
        EXPECT_TRUE(ints.Add(v));
    std::vector<int> order;
    for (int i = 0; i < ints.GetCount(); ++i)
        order.push_back(ints.GetAt(i));
    EXPECT_EQ((std::vector<int>{-2147483647 - 1, -7, 0, 3, 2147483647}), order);

    int things[3] = {};
    CSet<const int*> pointers;
    for (const int* p : {&things[2], &things[0], &things[1]})
        ASSERT_TRUE(pointers.Add(p, TRUE));
    EXPECT_FALSE(pointers.Add(&things[1], TRUE));
    EXPECT_EQ(&things[0], pointers.GetAt(0));
    EXPECT_EQ(&things[2], pointers.GetAt(2));
    EXPECT_TRUE(pointers.Remove(&things[0]));
    EXPECT_TRUE(pointers.Contains(&things[2]));
    EXPECT_TRUE(pointers.RemoveAll());
    EXPECT_EQ(0, pointers.GetCount());
}
