/*
 * Checks a store of fixed-size items whose block is resized in whole grow steps. The tests change
 * the count through SetCount, InsertGap and RemoveRange, then read back the capacity and the slot
 * values. Added room must read as zero, even behind the last item, and a refused call must leave
 * count, capacity and items as they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/ItemStore.h"

namespace {

// The range is half-open and may run past the count up to the capacity, since the bytes are read
// straight from the block. An empty range gives true.
bool AllZero(const CItemStore& store, int nFrom, int nTo)
{
    for (int i = nFrom; i < nTo; ++i) {
        const BYTE* p = static_cast<const BYTE*>(store.GetItem(i));
        for (int b = 0; b < store.GetItemSize(); ++b) {
            if (p[b] != 0)
                return false;
        }
    }
    return true;
}

}  // namespace

// The block follows the count in whole grow steps, down as well as up.
TEST(ItemStore, CapacityMovesInWholeGrowSteps)
{
    struct CCase { const char* szName; int nStep; int nCount; int nCapacity; };
    const CCase kCases[] = {
        {"one item takes a step", 16, 1, 16},   {"a full step", 16, 16, 16},
        {"one past a step", 16, 17, 32},        {"back under the step", 16, 16, 16},
        {"none frees the block", 16, 0, 0},     {"step of one is exact", 1, 5, 5},
        {"step of three", 3, 7, 9},
    };
    // Each case has a store of its own, so no result depends on the size the case before it left.
    // Seven items at a step of three need three steps, hence 9.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CItemStore store(sizeof(intptr_t), c.nStep, 0);
        ASSERT_TRUE(store.SetCount(c.nCount));
        EXPECT_EQ(c.nCount, store.GetCount());
        EXPECT_EQ(c.nCapacity, store.GetCapacity());
    }
}

TEST(ItemStore, RemovingShrinksAndRoomAddedIsZero)
{
    CItemStore store(sizeof(intptr_t), 16, 0);
    ASSERT_TRUE(store.SetCount(17));
    EXPECT_TRUE(AllZero(store, 0, 17));
    // Slot i holds 100 + i, so a value read later tells which slot it started in.
    for (int i = 0; i < 17; ++i)
        WriteItemSlot(store.GetItem(i), 100 + i);
    // Sixteen items fit one step, so the block drops from 32 to 16. Items behind index 3 move down
    // by one: slot 3 gets 104 and slot 15 gets 116.
    ASSERT_TRUE(store.RemoveRange(3, 1));
    EXPECT_EQ(16, store.GetCapacity());
    EXPECT_EQ(104, ReadItemSlot(store.GetItem(3)));
    EXPECT_EQ(116, ReadItemSlot(store.GetItem(15)));

    ASSERT_TRUE(store.InsertGap(0, 20));   // 36 items: the block grows by two steps
    EXPECT_EQ(48, store.GetCapacity());
    EXPECT_EQ(100, ReadItemSlot(store.GetItem(20)));
    // Indexes 36 to 47 lie behind the last item; that spare room has to be zero too.
    EXPECT_TRUE(AllZero(store, 36, 48));

    ASSERT_TRUE(store.RemoveRange(0, 36));
    EXPECT_EQ(0, store.GetCapacity());
}

TEST(ItemStore, ReservedRoomLastsUntilTheFirstChange)
{
    // The third argument reserves room for five items without adding any.
    CItemStore store(8, 1, 5);
    EXPECT_EQ(0, store.GetCount());
    EXPECT_EQ(5, store.GetCapacity());
    // The first change applies the step rule again: one item at a step of 1 takes a block of 1,
    // and the other four reserved places go.
    ASSERT_TRUE(store.InsertGap(0, 1));
    EXPECT_EQ(1, store.GetCapacity());
}

TEST(ItemStore, BadArgumentsFailAndChangeNothing)
{
    CItemStore store(sizeof(intptr_t), 4, 0);
    ASSERT_TRUE(store.SetCount(3));
    for (int i = 0; i < 3; ++i)
        WriteItemSlot(store.GetItem(i), i + 1);
    struct CCase { const char* szName; BOOL (*op)(CItemStore&); };
    // With three items a gap at index 4 is refused, and so is a removal at index 3, even of no
    // items.
    const CCase kCases[] = {
        {"gap before the start", [](CItemStore& s) { return s.InsertGap(-1, 1); }},
        {"gap past the end", [](CItemStore& s) { return s.InsertGap(4, 1); }},
        {"negative gap", [](CItemStore& s) { return s.InsertGap(0, -1); }},
        {"remove at the count", [](CItemStore& s) { return s.RemoveRange(3, 0); }},
        {"remove past the end", [](CItemStore& s) { return s.RemoveRange(1, 3); }},
        {"remove negative", [](CItemStore& s) { return s.RemoveRange(0, -1); }},
        {"negative count", [](CItemStore& s) { return s.SetCount(-1); }},
    };
    // One store serves all the cases, so damage done by one call would show at once and not be
    // hidden by a new store.
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_FALSE(c.op(store));
        // This check stops the test, because the loop below reads three slots.
        ASSERT_EQ(3, store.GetCount());
        EXPECT_EQ(4, store.GetCapacity());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i + 1, ReadItemSlot(store.GetItem(i)));
    }
}
