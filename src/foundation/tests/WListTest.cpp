/*
 * Checks the linked list of pointer-sized integers, its typed versions and the node pool that the
 * lists share. The list keeps a cursor at the node last reached, so reading neighbouring indices
 * is cheap, and the step counter makes that cost testable. Much of the checking guards that
 * cursor: inserts, removals and emptying must not leave it at a wrong or returned node. The rest
 * covers index limits, searching by value, and nodes passing from one list to another, also
 * between threads.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>
#include <vector>

#include "foundation/WList.h"

namespace {

void Fill(CWPtrList& list, int nCount)
{
    // The values start at 100, so an item can't be mistaken for its index or for the 0 that a read
    // out of range gives.
    for (int i = 0; i < nCount; ++i)
        ASSERT_TRUE(list.InsertAt(-1, 100 + i));
}

std::vector<intptr_t> Items(CWPtrList& list)
{
    std::vector<intptr_t> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetAt(i));
    return items;
}

}  // namespace

TEST(WPtrList, InsertAtAppendsAtMinusOneOrTheCountAndRefusesBeyond)
{
    struct CCase { const char* szName; int nIndex; BOOL bResult; std::vector<intptr_t> after; };
    // Valid positions run from 0 to the count, and -1 means the end. Index 2 puts the 9 between
    // 101 and 102; index 4 on three items is refused and changes nothing.
    const CCase kCases[] = {
        {"-1 appends", -1, TRUE, {100, 101, 102, 9}}, {"the count appends", 3, TRUE, {100, 101, 102, 9}},
        {"0 goes first", 0, TRUE, {9, 100, 101, 102}}, {"before index 2", 2, TRUE, {100, 101, 9, 102}},
        {"past the count", 4, FALSE, {100, 101, 102}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWPtrList list;
        Fill(list, 3);
        EXPECT_EQ(c.bResult, list.InsertAt(c.nIndex, 9));
        EXPECT_EQ(c.after, Items(list));
    }
}

// Walking up and back costs one link per access; an access out of range drops the cursor, so
// the next one walks again from the first node.
TEST(WPtrList, CursorWalkCostsOneStepPerAccess)
{
    const int n = 50;
    CWPtrList list;
    Fill(list, n);
    long long nSteps = list.GetWalkSteps();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(100 + i, list.GetAt(i));
        // The first read costs a step as well: entering the list at its first node counts as one.
        EXPECT_EQ(1, list.GetWalkSteps() - nSteps) << "up at " << i;
        nSteps = list.GetWalkSteps();
    }
    for (int i = n - 1; i >= 0; --i) {
        EXPECT_EQ(100 + i, list.GetAt(i));
        // The upward walk ended on the last node, so reading it again is free, and the way back
        // costs one step per item from there.
        EXPECT_EQ(i == n - 1 ? 0 : 1, list.GetWalkSteps() - nSteps) << "back at " << i;
        nSteps = list.GetWalkSteps();
    }
    // A read out of range answers 0 and drops the cursor, so reaching index 49 afterwards takes 50
    // steps from the first node.
    EXPECT_EQ(0, list.GetAt(n));
    EXPECT_EQ(100 + n - 1, list.GetAt(n - 1));
    EXPECT_EQ(n, list.GetWalkSteps() - nSteps);
}

// Out of range, ElementAt hands out a slot of the list's own that always reads 0 again.
TEST(WPtrList, ElementAtOutOfRangeGivesAPerListSlotThatReadsZero)
{
    CWPtrList first;
    CWPtrList second;
    Fill(first, 2);
    intptr_t* pStray = static_cast<intptr_t*>(first.ElementAt(5));
    *pStray = 77;
    // The 77 written before must not come back: the slot is cleared again before it is handed out.
    EXPECT_EQ(0, *static_cast<intptr_t*>(first.ElementAt(-1)));
    // The second list is empty, so index 0 is out of range there too and gives its slot, which
    // must not be the one of the first list.
    EXPECT_NE(static_cast<void*>(pStray), second.ElementAt(0));
    EXPECT_EQ((std::vector<intptr_t>{100, 101}), Items(first));
    EXPECT_EQ(0, first.GetAt(2));
    *static_cast<intptr_t*>(first.ElementAt(1)) = 5;
    EXPECT_EQ(5, first.GetAt(1));
}

TEST(WPtrList, FindWalksForwardFromTheGivenIndex)
{
    CWPtrList list;
    EXPECT_FALSE(list.Remove(1));
    for (intptr_t v : {4, 6, 4, 8})
        ASSERT_TRUE(list.InsertAt(-1, v));
    // The search starts at index 1 and so passes over the 4 at index 0. When nothing matches,
    // nIndex ends at the count.
    int nIndex = 1;
    EXPECT_TRUE(list.Find(4, nIndex));
    EXPECT_EQ(2, nIndex);
    nIndex = 0;
    EXPECT_FALSE(list.Find(5, nIndex));
    EXPECT_EQ(4, nIndex);
    EXPECT_TRUE(list.Remove(4));
    EXPECT_EQ((std::vector<intptr_t>{6, 4, 8}), Items(list));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, list.GetCount());
}

// Random inserts, removals and reads against std::vector: the cursor never lets an index
// reach the wrong node.
TEST(WPtrList, AgreesWithAVectorThroughInsertsAndRemovals)
{
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(99);
    CWPtrList list;
    std::vector<intptr_t> model;
    for (int step = 0; step < 3000; ++step) {
        const int nCount = static_cast<int>(model.size());
        // The range reaches one past each end of the valid indices: -1 appends in an insert and is
        // refused in a removal, and the count plus one is refused by both.
        const int nIndex = std::uniform_int_distribution<int>(-1, nCount + 1)(random);
        // Values 3 and 4 both land in the default case, so about two steps in five are reads,
        // which move the cursor between the changes.
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0: {
            const bool bValid = nIndex >= -1 && nIndex <= nCount;
            ASSERT_EQ(bValid, list.InsertAt(nIndex, step) == TRUE);
            if (bValid)
                model.insert(nIndex == -1 ? model.end() : model.begin() + nIndex, step);
            break;
        }
        case 1: {
            const bool bValid = nIndex >= 0 && nIndex < nCount;
            ASSERT_EQ(bValid, list.RemoveAt(nIndex) == TRUE);
            if (bValid)
                model.erase(model.begin() + nIndex);
            break;
        }
        case 2: {
            // Each inserted value is its step number and therefore unique, so removing by value
            // must hit the very element that the model erases. An empty model skips the removal.
            const intptr_t value = nCount > 0 ? model[random() % nCount] : 0;
            if (nCount > 0) {
                ASSERT_TRUE(list.Remove(value));
                model.erase(std::find(model.begin(), model.end(), value));
            }
            break;
        }
        default:
            // Reads up to five neighbours around nIndex, cut to the valid range: index 7 of 20
            // items reads 5 to 9, index -1 reads 0 and 1.
            for (int i = std::max(0, nIndex - 2); i < std::min(nCount, nIndex + 3); ++i)
                ASSERT_EQ(model[i], list.GetAt(i));
            break;
        }
        ASSERT_EQ(static_cast<int>(model.size()), list.GetCount());
    }
    EXPECT_EQ(model, Items(list));
}

// Lists on several threads draw on the one node pool at once.
// Emptied at once, a list gives all its nodes back to the pool, which hands them out again,
// and takes new items from its cursor's start.
TEST(WPtrList, RemoveAllGivesEveryNodeBackAndLeavesTheListUsable)
{
    CWPtrList list;
    Fill(list, 100);
    std::set<CWPtrList::CNode*> nodes;
    for (int i = 0; i < list.GetCount(); ++i)
        nodes.insert(list.GetNodeAt(i));
    list.GetAt(50);   // the cursor stands in the middle
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, list.GetCount());
    // The cursor stood on node 50, which now belongs to the pool; the read must answer 0 and not
    // follow it.
    EXPECT_EQ(0, list.GetAt(0));

    CWPtrList other;
    Fill(other, 100);
    std::set<CWPtrList::CNode*> reused;
    for (int i = 0; i < other.GetCount(); ++i)
        reused.insert(other.GetNodeAt(i));
    // The pool hands the returned nodes out before others. Comparing sets leaves the order in
    // which they come back open.
    EXPECT_EQ(nodes, reused);

    // The other list still holds the first hundred nodes, so the emptied list has to fill itself
    // with different ones.
    Fill(list, 3);
    EXPECT_EQ((std::vector<intptr_t>{100, 101, 102}), Items(list));
    list.RemoveAll();
    list.RemoveAll();   // already empty
    EXPECT_TRUE(list.IsEmpty());
}

TEST(WPtrList, ListsOnSeveralThreadsShareTheNodePool)
{
    // Each round builds and destroys a list of 200 items, so nodes keep going back to the pool
    // while other threads draw from it. A node handed to two lists at once would show up as a
    // value from another thread's range.
    auto churn = [](intptr_t base, bool* pOk) {
        for (int round = 0; round < 50; ++round) {
            CWPtrList list;
            for (int i = 0; i < 200; ++i)
                list.InsertAt(-1, base + i);
            for (int i = 0; i < 200; ++i)
                *pOk = *pOk && list.GetAt(i) == base + i;
        }
    };
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    // The bases 0, 1000, 2000 and 3000 keep the threads' values apart. Each thread writes its own
    // flag, which is read after the joins, so the flags need no lock.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(churn, t * 1000, &ok[t]);
    for (std::thread& thread : threads)
        thread.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

TEST(WList, TypedListsOverIntsAndPointers)
{
    CWList<int> ints;
    ASSERT_TRUE(ints.InsertAt(-1, -4));
    ASSERT_TRUE(ints.InsertAt(0, 9));
    *ints.ElementAt(1) = -5;
    // The list held 9 and -4 after the insert at the front; the write through the address turned
    // the -4 at index 1 into -5.
    int nIndex = 0;
    EXPECT_TRUE(ints.Find(-5, nIndex));
    EXPECT_EQ(1, nIndex);
    EXPECT_EQ(0, ints.GetAt(2));
    EXPECT_TRUE(ints.Remove(9));
    EXPECT_EQ(-5, ints.GetAt(0));

    int a = 0, b = 0;
    CWList<int*> pointers;
    ASSERT_TRUE(pointers.InsertAt(-1, &a));
    ASSERT_TRUE(pointers.InsertAt(-1, &b));
    EXPECT_EQ(&b, pointers.GetAt(1));
    // Out of range, a typed list answers the zero of its type: 0 for ints, a null pointer here.
    EXPECT_EQ(nullptr, pointers.GetAt(2));
    EXPECT_TRUE(pointers.RemoveAt(0));
    pointers.RemoveAll();
    EXPECT_TRUE(pointers.IsEmpty());
}
