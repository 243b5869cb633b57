/*
 * Checks a set of integers stored as half-open ranges, where the first number is inside and the
 * second is not. One test runs fixed edit sequences from a table, one checks the two index
 * lookups, and one compares thousands of random edits with a plain std::set. The edit tests read
 * the set back through Read and compare the whole list, so order, gaps and merging are checked
 * along with membership.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/RangeSet.h"

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Comparing the returned vector checks the order too, because the pairs are stored in index order.
// A GetRange that fails inside the count is reported but does not end the loop.
Ranges Read(const CRangeSet& set)
{
    Ranges ranges;
    for (int i = 0; i < set.GetCount(); ++i) {
        int nStart = 0;
        int nEnd = 0;
        EXPECT_TRUE(set.GetRange(i, nStart, nEnd));
        ranges.emplace_back(nStart, nEnd);
    }
    return ranges;
}

enum class EOp { Add, Remove, Insert, Delete };

// The meaning of b depends on op: for Add and Remove it is the exclusive end, for Insert and
// Delete it is a signed length. Delete expects that length to be zero or negative.
struct COp
{
    EOp op;
    int a;
    int b;
    // What the edit itself must return, as distinct from the ranges left at the end.
    BOOL bResult;
};

BOOL Apply(CRangeSet& set, const COp& op)
{
    switch (op.op) {
    case EOp::Add: return set.AddRange(op.a, op.b);
    case EOp::Remove: return set.RemoveRange(op.a, op.b);
    case EOp::Insert: return set.InsertSpan(op.a, op.b);
    case EOp::Delete: return set.DeleteSpan(op.a, op.b);
    }
    // Reached only when op holds a value outside the enumerators, since the four cases all return.
    return FALSE;
}

// The maximal runs of a set of integers: what a range set holding them must read as.
Ranges Runs(const std::set<int>& members)
{
    Ranges ranges;
    // std::set iterates in ascending order, so a value equal to the last run's exclusive end
    // extends that run. For example 0, 1, 2, 5 gives {0, 3}, {5, 6}.
    for (int v : members) {
        if (!ranges.empty() && ranges.back().second == v)
            ++ranges.back().second;
        else
            ranges.emplace_back(v, v + 1);
    }
    return ranges;
}

}  // namespace

TEST(RangeSet, SequencesOfEditsGiveSortedDisjointRanges)
{
    struct CCase { const char* szName; std::vector<COp> ops; Ranges after; };
    const auto add = [](int a, int b, BOOL r = TRUE) { return COp{EOp::Add, a, b, r}; };
    const auto rem = [](int a, int b, BOOL r = TRUE) { return COp{EOp::Remove, a, b, r}; };
    const auto ins = [](int a, int b, BOOL r = TRUE) { return COp{EOp::Insert, a, b, r}; };
    const auto del = [](int a, int b, BOOL r = TRUE) { return COp{EOp::Delete, a, b, r}; };
    // In "delete cuts two and merges", del(3, -6) drops positions 3 to 8. That leaves 0 to 2 and 9
    // to 11, the latter slides down by 6 to 3 to 5, and the two join as {0, 6}. Note that an empty
    // add succeeds while an empty remove fails, and that a failed edit leaves the ranges as they
    // were.
    const CCase kCases[] = {
        {"empty add changes nothing", {add(0, 5), add(5, 5)}, {{0, 5}}},
        {"reversed add fails", {add(0, 5), add(6, 5, FALSE)}, {{0, 5}}},
        {"touching add merges", {add(0, 5), add(5, 10)}, {{0, 10}}},
        {"adds keep order", {add(4, 6), add(8, 9), add(0, 2)}, {{0, 2}, {4, 6}, {8, 9}}},
        {"add bridges several",
         {add(0, 2), add(4, 6), add(8, 10), add(20, 22), add(1, 9)}, {{0, 10}, {20, 22}}},
        {"add fills a gap", {add(0, 2), add(4, 6), add(2, 4)}, {{0, 6}}},
        {"remove splits", {add(0, 10), rem(3, 4)}, {{0, 3}, {4, 10}}},
        {"remove trims the front", {add(0, 10), rem(-5, 3)}, {{3, 10}}},
        {"remove trims the back", {add(0, 10), rem(8, 12)}, {{0, 8}}},
        {"remove across ranges", {add(0, 3), add(5, 8), add(10, 14), rem(2, 11)}, {{0, 2}, {11, 14}}},
        {"remove of nothing", {add(0, 2), rem(5, 7)}, {{0, 2}}},
        {"remove on empty", {rem(5, 7)}, {}},
        {"reversed remove fails", {add(0, 2), rem(1, 1, FALSE)}, {{0, 2}}},
        {"remove everything", {add(-5, 0), add(3, INT_MAX), rem(INT_MIN, INT_MAX)}, {}},
        {"insert splits", {add(0, 10), ins(5, 2)}, {{0, 5}, {7, 12}}},
        {"insert at a start moves it", {add(5, 10), ins(5, 3)}, {{8, 13}}},
        {"insert at an end leaves it", {add(0, 5), ins(5, 3)}, {{0, 5}}},
        {"insert of none", {add(0, 5), ins(2, 0)}, {{0, 5}}},
        {"negative insert fails", {add(0, 5), ins(2, -1, FALSE)}, {{0, 5}}},
        {"delete merges neighbours", {add(0, 5), add(7, 12), del(5, -2)}, {{0, 10}}},
        {"delete inside a range", {add(0, 10), del(2, -3)}, {{0, 7}}},
        {"delete a whole range", {add(0, 2), add(5, 7), add(9, 12), del(5, -2)}, {{0, 2}, {7, 10}}},
        {"delete from a range's start", {add(5, 7), add(12, 14), del(5, -5)}, {{7, 9}}},
        {"delete ending inside a range", {add(5, 7), add(9, 12), del(5, -5)}, {{5, 7}}},
        {"delete cuts two and merges", {add(0, 5), add(7, 12), del(3, -6)}, {{0, 6}}},
        {"delete before every range", {add(10, 12), del(0, -3)}, {{7, 9}}},
        {"delete of none", {add(0, 5), del(1, 0)}, {{0, 5}}},
        {"positive delete fails", {add(0, 5), del(1, 2, FALSE)}, {{0, 5}}},
        {"insert then delete round trip", {add(0, 10), ins(5, 2), del(5, -2)}, {{0, 10}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A fresh set per case, so no row depends on the rows before it.
        CRangeSet set;
        for (const COp& op : c.ops)
            EXPECT_EQ(op.bResult, Apply(set, op));
        EXPECT_EQ(c.after, Read(set));
    }
}

TEST(RangeSet, FindAnswersForEmptyAndFullSets)
{
    CRangeSet set;
    // With no ranges both lookups give -1, although FindByEnd past the last range of a filled set
    // gives the count instead.
    EXPECT_EQ(-1, set.FindByEnd(0));
    EXPECT_EQ(-1, set.FindByStart(0));
    ASSERT_TRUE(set.AddRange(0, 5));
    ASSERT_TRUE(set.AddRange(10, 15));
    struct CCase { int nPosition; int nByEnd; int nByStart; };
    // FindByEnd gives the first range whose end is at or after the position: 5 still finds range
    // 0, 6 finds range 1, and 16 gives 2, the count. FindByStart gives the last range that starts
    // at or before it: 6 gives 0, 10 gives 1, and -1 gives -1.
    const CCase kCases[] = {{-1, 0, -1}, {5, 0, 0}, {6, 1, 0}, {10, 1, 1}, {16, 2, 1}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nPosition);
        EXPECT_EQ(c.nByEnd, set.FindByEnd(c.nPosition));
        EXPECT_EQ(c.nByStart, set.FindByStart(c.nPosition));
    }
}

// Random edits against a plain set of the member integers, moved the way inserted and removed
// indices move: the ranges must always be exactly the set's maximal runs.
TEST(RangeSet, AgreesWithASetOfIndicesUnderRandomEdits)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> positionOf(0, 40);
    // Length zero is included, so empty edits are mixed in with the others.
    std::uniform_int_distribution<int> lengthOf(0, 6);
    CRangeSet set;
    std::set<int> members;
    for (int step = 0; step < 3000; ++step) {
        const int a = positionOf(random);
        const int n = lengthOf(random);
        std::set<int> moved;
        // Each fourth step is forced to be an add and the others pick among four edits, so about 7
        // steps in 16 add members.
        switch (step % 4 == 0 ? 0 : std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            ASSERT_TRUE(set.AddRange(a, a + n));
            for (int v = a; v < a + n; ++v)
                members.insert(v);
            break;
        case 1:
            // RemoveRange must refuse an empty range, so the expected result depends on n.
            ASSERT_EQ(n > 0, set.RemoveRange(a, a + n) == TRUE);
            // The two lower bounds enclose the members in [a, a + n); with n zero they are equal
            // and nothing is erased.
            members.erase(members.lower_bound(a), members.lower_bound(a + n));
            break;
        case 2:
            ASSERT_TRUE(set.InsertSpan(a, n));
            // Set elements cannot be changed in place, so the shifted members are collected in
            // moved and swapped in.
            for (int v : members)
                moved.insert(v >= a ? v + n : v);
            members.swap(moved);
            break;
        default:
            // DeleteSpan takes the length as a negative number. Members inside the span vanish and
            // those from a + n on slide down by n.
            ASSERT_TRUE(set.DeleteSpan(a, -n));
            for (int v : members) {
                if (v < a)
                    moved.insert(v);
                else if (v >= a + n)
                    moved.insert(v - n);
            }
            members.swap(moved);
            break;
        }
        // Comparing after each step stops the test at the first edit that goes wrong and names it.
        ASSERT_EQ(Runs(members), Read(set)) << "after step " << step;
    }
}
