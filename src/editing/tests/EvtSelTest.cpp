/*
 * Checks how an event selection, held as half-open index ranges over one stream, keeps up with
 * that stream and how time ranges turn into index ranges. A test builds a song and a stream,
 * attaches a CEvtSel, seeds or computes its ranges, and compares them through RangesOf. Edits
 * reach the selection in two ways: through real stream edits, which it follows without being
 * called, or through notifications the test sends by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "SongFixture.h"

namespace {

// Ten notes at ticks 0, 100, ... 900.
CStream* TenNotes(CSong& song)
{
    // An event's index is its tick divided by 100, so the expected index ranges below can be read
    // straight from ticks.
    return song.Notes(1, 0, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900});
}

struct CEditCase
{
    const char* szName;
    CRanges selected;
    // Gets the stream but not the selection. It must return void because ASSERT_TRUE is used
    // inside; a failed one leaves only the lambda, and the range comparison still runs.
    std::function<void(CStream*)> edit;
    CRanges expected;
};

// The ranges follow the stream's own edits: inserts, removals and the moves of a re-sort.
TEST(EvtSel, IndicesFollowTheStreamsEdits)
{
    const CEditCase cases[] = {
        {"three inserted inside a range split it", {{2, 5}},
         [](CStream* p) {
             // Each insert at 3 pushes the old events 3 and 4 one further, to 6 and 7 in the end.
             // The new events stay unselected, so [2, 5) becomes [2, 3) and [6, 8).
             for (int i = 0; i < 3; ++i)
                 ASSERT_TRUE(p->InsertEventAt(3, Note(250)));
         },
         {{2, 3}, {6, 8}}},
        {"inserted before every range shift them", {{2, 5}},
         [](CStream* p) { ASSERT_TRUE(p->InsertEventAt(0, Note(0))); }, {{3, 6}}},
        {"removing the gap merges two ranges", {{2, 5}, {7, 9}},
         [](CStream* p) { ASSERT_TRUE(p->RemoveEvents(5, 2)); }, {{2, 7}}},
        {"removing inside a range shortens it", {{2, 8}},
         [](CStream* p) { ASSERT_TRUE(p->RemoveEvents(4, 1)); }, {{2, 7}}},
        {"removing a whole range drops it", {{2, 3}, {5, 6}},
         [](CStream* p) { ASSERT_TRUE(p->RemoveEvents(2, 1)); }, {{4, 5}}},
        {"a re-sort carries the selection with the event", {{1, 2}},
         [](CStream* p) {
             // The event at tick 100 moves to 550, behind 200 to 500, so it lands at index 5 and
             // its selection goes with it.
             ASSERT_TRUE(p->ReplaceEvent(1, Note(550)));
             p->SortEvents();
         },
         {{5, 6}}},
        {"a re-sort of an unselected event keeps the others", {{0, 1}, {2, 4}},
         [](CStream* p) {
             // The unselected event passes 200 and 300 and lands at index 3. Those two drop to 1
             // and 2 and join the selected event 0 as [0, 3).
             ASSERT_TRUE(p->ReplaceEvent(1, Note(350)));
             p->SortEvents();
         },
         {{0, 3}}},
    };
    for (const CEditCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The edits change the stream, so each case needs its own song.
        CSong song;
        CStream* pStream = TenNotes(song);
        CEvtSel sel(pStream);
        for (const auto& [nStart, nEnd] : c.selected)
            ASSERT_TRUE(sel.GetRanges().AddRange(nStart, nEnd));
        c.edit(pStream);
        EXPECT_EQ(c.expected, RangesOf(sel.GetRanges()));
    }
}

TEST(EvtSel, MoveExchangesOnlyAMixedPair)
{
    struct CMoveCase { int nFrom, nTo; CRanges expected; };
    // Only the selected state of the two indices is exchanged; those between them do not shift.
    // That is why 3 to 6 and 6 to 3 give the same result.
    const CMoveCase cases[] = {
        {2, 3, {{2, 4}}},            // both selected
        {6, 8, {{2, 4}}},            // both unselected
        {3, 6, {{2, 3}, {6, 7}}},    // selected to unselected
        {6, 3, {{2, 3}, {6, 7}}},    // unselected to selected
    };
    CSong song;
    CStream* pStream = TenNotes(song);
    for (const CMoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nFrom << " -> " << c.nTo);
        CEvtSel sel(pStream);
        ASSERT_TRUE(sel.GetRanges().AddRange(2, 4));
        // Sent by hand, so the stream itself stays unchanged and can serve every case.
        sel.OnEventMoved(pStream, c.nFrom, c.nTo);
        EXPECT_EQ(c.expected, RangesOf(sel.GetRanges()));
    }
}

TEST(EvtSel, IgnoresAnotherStreamsNotifications)
{
    CSong song;
    CStream* pStream = TenNotes(song);
    CStream* pOther = song.Notes(1, 0, {5});
    CEvtSel sel(pStream);
    ASSERT_TRUE(sel.GetRanges().AddRange(2, 4));
    sel.OnEventsInserted(pOther, 0, 5);
    sel.OnEventsRemoved(pOther, 0, 5);
    // For the selection's own stream this would be a mixed pair and give [3, 4) and [7, 8).
    sel.OnEventMoved(pOther, 2, 7);
    EXPECT_EQ((CRanges{{2, 4}}), RangesOf(sel.GetRanges()));
}

// hairpin 50..150 (index 0), notes at 100, 200, 300 (indices 1 to 3).
TEST(EvtSel, SelectInRangeTakesPointEventsFromFromAndLongEventsOverlapping)
{
    struct CRangeCase { const char* szName; int nFrom, nThru; CRanges expected; };
    const CRangeCase cases[] = {
        {"a note at thru is left out", 100, 300, {{0, 3}}},
        {"a note at from is taken", 200, 301, {{2, 4}}},
        {"a long event across from is taken", 101, 300, {{0, 1}, {2, 3}}},
        {"a long event ending at from is not", 150, 300, {{2, 3}}},
        {"from equal to thru takes nothing", 200, 200, {}},
    };
    CSong song;
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 50);
    hairpin.SetDuration(100);
    CStream* pStream = song.Stream(1, 0, {hairpin, Note(100), Note(200), Note(300)}, 5000);
    for (const CRangeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CEvtSel sel(pStream);
        // The note at 300 is selected beforehand to show that SelectInRange replaces the old
        // ranges: it must be gone wherever thru is 300 or less, even when the new range is empty.
        ASSERT_TRUE(sel.GetRanges().AddRange(3, 4));
        ASSERT_TRUE(sel.SelectInRange(song.Ticks(c.nFrom), song.Ticks(c.nThru)));
        EXPECT_EQ(c.expected, RangesOf(sel.GetRanges()));
    }
}

TEST(EvtSel, ClipWindowInsideTheRangeSelectsEveryEvent)
{
    CSong song;
    CStream* pStream = song.Notes(1, 0, {100, 200, 900}, 500);   // the note at 900 lies past the window
    CEvtSel sel(pStream);
    // The range covers the whole window, 0 to 500, so the note at 900 is selected too, although it
    // lies outside both.
    ASSERT_TRUE(sel.SelectInRange(song.Ticks(0), song.Ticks(600)));
    EXPECT_EQ((CRanges{{0, 3}}), RangesOf(sel.GetRanges()));
    EXPECT_TRUE(sel.IsAllSelected());
    // A range cutting the window: the note past the window end is not taken.
    ASSERT_TRUE(sel.SelectInRange(song.Ticks(150), song.Ticks(2000)));
    EXPECT_EQ((CRanges{{1, 2}}), RangesOf(sel.GetRanges()));
}

TEST(EvtSel, EmptyStreamStoresNoRange)
{
    CSong song;
    CStream* pStream = song.Stream(1, 0, {});
    CEvtSel sel(pStream);
    // Selecting all of nothing succeeds, but leaves no empty range behind and does not count as
    // all selected.
    EXPECT_TRUE(sel.SelectAll());
    EXPECT_FALSE(sel.HasRanges());
    EXPECT_FALSE(sel.IsAllSelected());
}

TEST(EvtSel, LimitToRangeOnlyDeselects)
{
    CSong song;
    CStream* pStream = TenNotes(song);
    CEvtSel sel(pStream);
    ASSERT_TRUE(sel.GetRanges().AddRange(0, 3));
    ASSERT_TRUE(sel.GetRanges().AddRange(5, 10));
    // From [0, 3) only tick 200 remains, from [5, 10) only 500 and 600, as thru is exclusive.
    // Events 3 and 4 lie in the range too but stay unselected.
    ASSERT_TRUE(sel.LimitToRange(song.Ticks(150), song.Ticks(700)));
    EXPECT_EQ((CRanges{{2, 3}, {5, 7}}), RangesOf(sel.GetRanges()));
}

TEST(EvtSel, CloneCopiesRangesAndFollowsTheStreamOnItsOwn)
{
    CSong song;
    CStream* pStream = TenNotes(song);
    CEvtSel sel(pStream);
    ASSERT_TRUE(sel.GetRanges().AddRange(2, 4));
    std::unique_ptr<CEvtSel> pCopy(sel.Clone(song.pSeq));
    ASSERT_TRUE(pCopy);
    // The copy now holds [3, 4) and the original still [2, 4). Removing event 0 must then shift
    // each by one, which shows that both follow the stream.
    ASSERT_TRUE(pCopy->Deselect(2));
    ASSERT_TRUE(pStream->RemoveEvents(0, 1));
    EXPECT_EQ((CRanges{{1, 3}}), RangesOf(sel.GetRanges()));
    EXPECT_EQ((CRanges{{2, 3}}), RangesOf(pCopy->GetRanges()));
}

}   // namespace

namespace {

// Notes at 0, 100, ... 900 with [2, 5) selected (200, 300 and 400).
TEST(EvtSel, RunInRangeNeedsNeighboursOutsideTheRange)
{
    struct CRunCase { const char* szName; int nFrom, nThru; bool bRun; };
    // The selected run passes only if 100 lies before from and 500 is not below thru; thru equal
    // to 500 still leaves that neighbour outside.
    const CRunCase cases[] = {
        {"exact", 200, 500, true},
        {"from between neighbours", 150, 450, true},
        {"the event before lies in the range", 100, 500, false},
        {"the event after lies in the range", 200, 501, false},
    };
    CSong song;
    CStream* pStream = TenNotes(song);
    CEvtSel sel(pStream);
    ASSERT_TRUE(sel.GetRanges().AddRange(2, 5));
    for (const CRunCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bRun, !!sel.IsRunInRange(song.Ticks(c.nFrom), song.Ticks(c.nThru)));
    }
    ASSERT_TRUE(sel.Select(7));
    // The same range passed as "exact" above; a selected event at 700, outside it, is enough to
    // refuse it.
    EXPECT_FALSE(sel.IsRunInRange(song.Ticks(200), song.Ticks(500)));
}

}   // namespace
