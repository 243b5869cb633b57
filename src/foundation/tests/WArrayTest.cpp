/*
 * Checks the growable array of pointer-sized integers and the typed arrays built on it: where an
 * insert lands or is refused, how the capacity follows the count, and how searching and removing
 * by value work. Failed calls must leave the contents as they were, so the insert cases compare
 * the whole array afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/WArray.h"

namespace {

struct CThing { int n = 0; };

std::vector<intptr_t> Items(const CWPtrArray& array)
{
    std::vector<intptr_t> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetAt(i));
    return items;
}

}  // namespace

TEST(WPtrArray, InsertAtAppendsAtMinusOneOrTheCountAndRefusesBeyond)
{
    struct CCase { const char* szName; int nIndex; BOOL bResult; std::vector<intptr_t> after; };
    // Valid positions run from 0 to the count, with -1 as another way to say the end. For three
    // items, 3 still appends while 4 and -2 are refused.
    const CCase kCases[] = {
        {"-1 appends", -1, TRUE, {1, 2, 3, 9}},    {"the count appends", 3, TRUE, {1, 2, 3, 9}},
        {"0 goes first", 0, TRUE, {9, 1, 2, 3}},   {"inside", 2, TRUE, {1, 2, 9, 3}},
        {"past the count", 4, FALSE, {1, 2, 3}},   {"below -1", -2, FALSE, {1, 2, 3}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWPtrArray array(4, 0);
        for (intptr_t v : {1, 2, 3})
            ASSERT_TRUE(array.InsertAt(-1, v));
        EXPECT_EQ(c.bResult, array.InsertAt(c.nIndex, 9));
        EXPECT_EQ(c.after, Items(array));
    }
}

TEST(WPtrArray, RemovingOneOfSeventeenShrinksToOneStepAndTheLastFreesTheBlock)
{
    CWPtrArray array(16, 0);
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(array.InsertAt(-1, i));
    // Capacity moves in steps of 16, so the seventeenth item takes it from 16 to 32, and going
    // back to 16 items gives the second step up.
    EXPECT_EQ(32, array.GetCapacity());
    ASSERT_TRUE(array.RemoveAt(0));
    EXPECT_EQ(16, array.GetCapacity());
    // Sixteen items are left, so 15 is the last valid index.
    EXPECT_FALSE(array.RemoveAt(16));
    // The second argument is a count: 15 of the 16 items go, and the single one left is removed by
    // the next call.
    ASSERT_TRUE(array.RemoveRange(0, 15));
    ASSERT_TRUE(array.RemoveAt(0));
    EXPECT_EQ(0, array.GetCapacity());
    EXPECT_EQ(0, array.RemoveAll());   // already empty
}

TEST(WPtrArray, FindScansFromTheGivenIndexAndRemoveTakesTheFirst)
{
    CWPtrArray array;
    for (intptr_t v : {5, 7, 5, 8})
        ASSERT_TRUE(array.InsertAt(-1, v));
    // nIndex is both the start and the result. Starting at 1 skips the 5 at index 0 and finds the
    // one at 2; a failed search leaves nIndex at the count, here 4.
    int nIndex = 1;
    EXPECT_TRUE(array.Find(5, nIndex));
    EXPECT_EQ(2, nIndex);
    nIndex = 0;
    EXPECT_FALSE(array.Find(6, nIndex));
    EXPECT_EQ(4, nIndex);

    EXPECT_TRUE(array.Remove(5));
    EXPECT_EQ((std::vector<intptr_t>{7, 5, 8}), Items(array));
    EXPECT_FALSE(array.Remove(6));
    EXPECT_EQ(1, array.RemoveAll());
    EXPECT_EQ(0, array.GetCount());
}

// An element written through its address is the element the array finds and hands back.
TEST(WArray, TypedArraysOverIntsFloatsAndPointers)
{
    CWArray<int> ints;
    for (int v : {-1, 0, 2147483647})
        ASSERT_TRUE(ints.InsertAt(-1, v));
    *ints.ElementAt(0) = 42;
    int nIndex = 0;
    EXPECT_TRUE(ints.Find(42, nIndex));
    EXPECT_EQ(0, nIndex);
    EXPECT_EQ(2147483647, ints.GetAt(2));
    // Remove takes a value, not an index: it drops the 0 in the middle, and 42 at index 0 stays.
    EXPECT_TRUE(ints.Remove(0));
    EXPECT_EQ(2, ints.GetCount());

    CWArray<float> floats;
    ASSERT_TRUE(floats.InsertAt(-1, -0.5f));
    EXPECT_EQ(-0.5f, floats.GetAt(0));

    CThing a, b;
    CWArray<CThing*> things;
    ASSERT_TRUE(things.InsertAt(-1, &a));
    ASSERT_TRUE(things.InsertAt(0, &b));
    // Through the base class the same items must show up, and a write through CallElementAt must
    // reach the array itself.
    CTypedCollection<CThing*>& collection = things;
    EXPECT_EQ(2, collection.GetCount());
    EXPECT_EQ(&b, collection.GetAt(0));
    *collection.CallElementAt(1) = &b;
    EXPECT_EQ(&b, things.GetAt(1));
    EXPECT_TRUE(things.RemoveAll());
    EXPECT_EQ(0, a.n);   // what the items point to is left alone
}
