/*
 * Exercises growable item buffers, mainly through a small int wrapper and once or twice through a
 * point array. Most tests fill a buffer, run a few edits and compare its whole contents, its count
 * or its capacity. Items go in and out by memcpy on the pointers GetItem gives, so a test sees the
 * bytes the buffer holds. Capacity is checked apart from the count, because it moves in whole grow
 * steps and falls back just when the shrink flag is set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/GrowBuf.h"

namespace {

// A buffer of 4-byte items, written and read as ints.
class CIntBuf : public CGrowBuf
{
public:
    CIntBuf(int nGrowStep, BOOL bShrink, std::vector<int> items = {})
        : CGrowBuf(sizeof(int), nGrowStep, bShrink)
    {
        SetSize(static_cast<int>(items.size()));
        // The bound is the buffer's own count, not items.size(), so the copy follows what SetSize
        // really set.
        for (int i = 0; i < GetCount(); ++i)
            std::memcpy(GetItem(i), &items[i], sizeof(int));
    }
    std::vector<int> Items() const
    {
        std::vector<int> items(GetCount());
        for (int i = 0; i < GetCount(); ++i)
            std::memcpy(&items[i], GetItem(i), sizeof(int));
        return items;
    }
};

}  // namespace

TEST(GrowBuf, CapacityShrinksOnlyWithTheShrinkFlag)
{
    struct CCase { const char* szName; BOOL bShrink; int nSize; int nCapacity; };
    const CCase kCases[] = {
        {"grows to a whole step", FALSE, 9, 12}, {"keeps its block", FALSE, 1, 12},
        {"keeps it at zero", FALSE, 0, 12},      {"shrinking follows", TRUE, 1, 4},
        {"shrinking frees", TRUE, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // At a step of 4, nine items need three steps, hence 12. When shrinking, one item needs
        // one step, 4, and no items need no block.
        CIntBuf buf(4, c.bShrink);
        ASSERT_TRUE(buf.SetSize(9));
        ASSERT_TRUE(buf.SetSize(c.nSize));
        EXPECT_EQ(c.nSize, buf.GetCount());
        EXPECT_EQ(c.nCapacity, buf.GetCapacity());
    }
    // A point array made with defaults shrinks as well: the two items left take one step of 4.
    CPointArray points;
    ASSERT_TRUE(points.SetSize(5));
    ASSERT_TRUE(points.SetSize(2));
    EXPECT_EQ(4, points.GetCapacity());
}

TEST(GrowBuf, ItemsAddedBySizeOrInsertAreZero)
{
    CIntBuf buf(4, FALSE, {1, 2, 3});
    ASSERT_TRUE(buf.SetSize(1));
    // The block is kept after the cut to one item, so the old 2 and 3 may still lie in it; growing
    // again has to clear them.
    ASSERT_TRUE(buf.SetSize(3));
    EXPECT_EQ((std::vector<int>{1, 0, 0}), buf.Items());
    // Two zeros at index 1 give {1, 0, 0, 0, 0}; one more at index 0 then pushes the 1 up to index
    // 1.
    ASSERT_TRUE(buf.InsertItems(1, 2));
    ASSERT_TRUE(buf.InsertItems(0, 1));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 0, 0}), buf.Items());
    EXPECT_FALSE(buf.InsertItems(7, 1));
    EXPECT_FALSE(buf.SetSize(-1));
    EXPECT_EQ(6, buf.GetCount());
}

TEST(GrowBuf, CopyRangeMovesOverlappingItemsAndGrowsTheTarget)
{
    struct CCase { const char* szName; int nDest; int nFrom; int nTo; BOOL bResult; std::vector<int> after; };
    // nTo is exclusive. In the upward case items 0 to 2 move to 1 to 3; a plain forward loop would
    // overwrite its own source and give {1, 1, 1, 1}.
    const CCase kCases[] = {
        {"down over itself", 0, 1, 4, TRUE, {2, 3, 4, 4}},
        {"up over itself", 1, 0, 3, TRUE, {1, 1, 2, 3}},
        {"past the end grows", 3, 1, 4, TRUE, {1, 2, 3, 2, 3, 4}},
        {"empty range", 9, 2, 2, TRUE, {1, 2, 3, 4}},
        {"range past the source", 0, 2, 5, FALSE, {1, 2, 3, 4}},
        {"reversed range", 0, 3, 1, FALSE, {1, 2, 3, 4}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CIntBuf buf(4, FALSE, {1, 2, 3, 4});
        // Source and target are one buffer, so growth must not lose the items being read: three
        // items at index 3 need six, past the block of 4.
        EXPECT_EQ(c.bResult, buf.CopyRange(c.nDest, buf, c.nFrom, c.nTo));
        EXPECT_EQ(c.after, buf.Items());
    }
    CIntBuf buf(4, FALSE, {1, 2, 3, 4, 5});
    ASSERT_TRUE(buf.RemoveItems(1, 2));
    EXPECT_EQ((std::vector<int>{1, 4, 5}), buf.Items());
    // Three items are left, and two from index 2 would end at 4, so nothing is removed.
    EXPECT_FALSE(buf.RemoveItems(2, 2));
}

TEST(GrowBuf, AssignTakesItemsAndShrinkFlagButKeepsItsGrowStep)
{
    CIntBuf source(2, TRUE, {7, 8, 9});
    CIntBuf target(8, FALSE, {1});
    ASSERT_TRUE(target.Assign(source));
    EXPECT_EQ((std::vector<int>{7, 8, 9}), target.Items());
    // Three items at the source's step of 2 would give 4; 8 shows the target's own step.
    EXPECT_EQ(8, target.GetCapacity());
    ASSERT_TRUE(target.SetSize(1));
    EXPECT_EQ(8, target.GetCapacity());   // shrinking, but a step is still 8 items
    // The target was made without shrinking, so a freed block proves that the flag came over with
    // the items.
    ASSERT_TRUE(target.SetSize(0));
    EXPECT_EQ(0, target.GetCapacity());
    EXPECT_TRUE(target.Assign(target));

    // A buffer of another item size brings its size along; the old block is not reused for it.
    CPointArray points;
    ASSERT_TRUE(points.SetSize(3));
    static_cast<POINT*>(points.GetItem(2))->y = -6;
    CIntBuf ints(4, FALSE, {1, 2, 3, 4});
    ASSERT_TRUE(ints.Assign(points));
    EXPECT_EQ(static_cast<int>(sizeof(POINT)), ints.GetItemSize());
    EXPECT_EQ(-6, static_cast<const POINT*>(ints.GetItem(2))->y);
}
