/*
 * Exercises the track and event selection on small songs built in code: the time range that
 * follows what is selected, walks over events, streams and tracks, renumbering, deletion, cloning
 * and exchange. The selections are made without a document. Outcomes are read as index pairs
 * through RangesOf, with the end exclusive, and as from and thru in ticks through RangeTicks.
 * Songs are declared ahead of the selections that point into them, so the selections are destroyed
 * first. The recorders implement the walks' visitor interfaces and steer a walk by what Visit
 * returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "SongFixture.h"
#include "editing/ForEach.h"

namespace {

using CSpan = std::pair<double, double>;

struct CRangeEdgeCase
{
    const char* szName;
    std::vector<int> select;     // indices selected one after the other
    std::vector<int> deselect;   // then deselected
    CSpan expected;              // the range in ticks
};

// Notes of 10 ticks at 100, 200, 300 and 400 in a clip whose window is [100, 1100].
TEST(TrkEvtSelection, RangeFollowsSelectedEvents)
{
    // Notes give start to start + 10, so indices 2 and 0 give 100 to 310. Once all four are
    // selected the clip counts as whole, and its window, ending at 100 + 1000 = 1100, replaces the
    // note spans. Deselecting 1 and then 2 first moves from to 300; the last step leaves no event
    // to measure, so 300 to 310 remains.
    const CRangeEdgeCase cases[] = {
        {"the first note gives its own span", {1}, {}, {200, 210}},
        {"an earlier note moves only from", {2, 0}, {}, {100, 310}},
        {"a later note moves only thru", {1, 3}, {}, {200, 410}},
        {"every event one by one gives the clip window", {0, 1, 2, 3}, {}, {100, 1100}},
        {"deselecting an inner note keeps the range", {0, 1, 2}, {1}, {100, 310}},
        {"deselecting the latest note shrinks thru", {0, 1, 2}, {2}, {100, 210}},
        {"deselecting the earliest note shrinks from", {0, 1, 2}, {0}, {200, 310}},
        {"deselecting everything keeps the last range", {1, 2}, {1, 2}, {300, 310}},
        {"a wholly selected clip shrinks to the events left", {0, 1, 2, 3}, {3}, {100, 310}},
    };
    for (const CRangeEdgeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CSong song;
        CStream* pStream = song.Notes(1, 0, {100, 200, 300, 400});
        CTrkEvtSelection sel(song.pSeq, nullptr);
        for (int i : c.select)
            ASSERT_TRUE(sel.SelectEvent(pStream, i));
        for (int i : c.deselect)
            ASSERT_TRUE(sel.DeselectEvent(pStream, i));
        EXPECT_EQ(c.expected, RangeTicks(sel));
    }
}

TEST(TrkEvtSelection, OnlyEventOfAClipGivesTheClipWindow)
{
    CSong song;
    // The first event places the clip at 600 instead of 480, so the window is 600 to 2600 until
    // the trim pulls its start back to 500. Selecting the only event selects the whole clip, hence
    // the window and not the note's 600 to 610.
    CStream* pStream = song.Notes(1, 480, {600}, 2000);
    pStream->TrimClipStart(song.Ticks(500));   // window [500, 2600]
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pStream, 0));
    EXPECT_EQ(CSpan(500, 2600), RangeTicks(sel));
}

TEST(TrkEvtSelection, DeselectingAllNotesOfATrackDropsItWhileOtherEventsStay)
{
    CSong song;
    CStream* pOne = song.Notes(1, 0, {100, 200});
    CStream* pTwo = song.Notes(2, 0, {300});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    sel.SelectTrack(1, TRUE);
    ASSERT_TRUE(sel.SelectEvent(pTwo, 0));
    // Track 1 was selected as a whole; removing its notes one at a time has to end the track's
    // selection too, although the note on track 2 keeps the selection from being empty.
    ASSERT_TRUE(sel.DeselectEvent(pOne, 0));
    ASSERT_TRUE(sel.DeselectEvent(pOne, 1));
    EXPECT_FALSE(sel.IsTrackSelected(1, FALSE));
    EXPECT_TRUE(sel.IsTrackSelected(2, TRUE));
}

TEST(TrkEvtSelection, SelectTrackWithEmptyRangeTakesTheWholeSong)
{
    CSong song;
    song.Notes(1, 0, {100, 200});
    song.Notes(2, 500, {600}, 1500);   // the song ends at 2100
    CTrkEvtSelection sel(song.pSeq, nullptr);
    sel.SelectTrack(1, TRUE);
    CXTime from;
    CXTime thru;
    sel.GetFrom(from);
    sel.GetThru(thru);
    EXPECT_EQ(0, from.GetTicks());
    // The song ends at 600 + 1500 = 2100 ticks. Times are held in units of 1/65536 tick, and thru
    // lies one such unit past the end.
    EXPECT_EQ(2100 * kTick + 1, thru.GetTicks());
    EXPECT_TRUE(sel.IsTrackSelected(1, FALSE));
    EXPECT_TRUE(sel.IsTrackSelected(1, TRUE));
    EXPECT_FALSE(sel.IsTrackSelected(2, FALSE));
    EXPECT_TRUE(sel.HasSelectedEvents());
    sel.SelectTrack(1, FALSE);
    EXPECT_FALSE(sel.IsTrackSelected(1, FALSE));
    EXPECT_TRUE(sel.IsEventSelectionEmpty());
}

TEST(TrkEvtSelection, WholeTracksWithoutEventsAreNoSelectedEvents)
{
    CSong song;
    song.Stream(3, 0, {});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    sel.SelectTrack(3, TRUE);
    EXPECT_TRUE(sel.HasSelection());
    EXPECT_FALSE(sel.HasSelectedEvents());
    EXPECT_FALSE(sel.HasSelectedEventsToEdit());
}

TEST(TrkEvtSelection, SetRangeWithLimitOnlyDeselects)
{
    CSong song;
    CStream* pStream = song.Notes(1, 0, {100, 200, 300, 400});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pStream, 0));
    ASSERT_TRUE(sel.SelectEvent(pStream, 2));
    ASSERT_TRUE(sel.SelectEvent(pStream, 3));
    // With TRUE the new range takes events away but adds none: 100 lies before 150 and 400 is on
    // the exclusive end, so both go, while 200 lies inside and stays unselected. Index 2 is left.
    sel.SetRange(song.Ticks(150), song.Ticks(400), TRUE);
    EXPECT_EQ((CRanges{{2, 3}}), RangesOf(*sel.GetEvtSelAt(0)));
}

TEST(TrkEvtSelection, SelectInTimeRangeTakesInvolvedTracksOnly)
{
    CSong song;
    CStream* pOne = song.Notes(1, 0, {100, 200, 300});
    CStream* pTwo = song.Notes(2, 0, {100, 200, 300});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pOne, 0));
    // Reselects within the involved track: 100 is dropped, 200 comes in and 300 is on the
    // exclusive end. The second clip has an entry but no ranges, as its track had nothing
    // selected. The range stays as asked for, 150 to 300, and does not shrink to the note.
    sel.SetTimeRangeTicks(150, 300);
    EXPECT_EQ((CRanges{{1, 2}}), RangesOf(sel.FindEvtSel(pOne)->GetRanges()));
    EXPECT_FALSE(sel.FindEvtSel(pTwo)->HasRanges());
    EXPECT_EQ(CSpan(150, 300), RangeTicks(sel));
}

// Records what it is offered; optionally removes each event it sees.
struct CEventRecorder : IForEachEvent
{
    int Visit(CSelection*, CStream* pStream, int nIndex) override
    {
        visits.emplace_back(pStream, nIndex);
        // Takes the time before a removal, since afterwards nIndex no longer names this event.
        // Times also identify events when indices shift during the walk.
        LONGLONG nUTicks = 0;
        pStream->GetEventAbsUTicks(nIndex, &nUTicks);
        ticks.push_back(static_cast<int>(nUTicks / kTick));
        if (bRemove) {
            pStream->RemoveEvents(nIndex, 1);
            return kVisitRemoved;
        }
        return nStopAfter > 0 && static_cast<int>(visits.size()) == nStopAfter ? kVisitStop : kVisitNext;
    }
    std::vector<std::pair<CStream*, int>> visits;
    std::vector<int> ticks;
    bool bRemove = false;
    int nStopAfter = 0;
};

TEST(TrkEvtSelection, ForEachEventOverLinkedClipsVisitsEachSelectedIndexOnce)
{
    CSong song;
    CStream* pA = song.Notes(1, 0, {100, 200, 300});
    CStream* pB = pA->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    ASSERT_TRUE(pB);
    pB->SetStart(song.Ticks(2000));
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pA, 0));
    ASSERT_TRUE(sel.SelectEvent(pA, 1));
    ASSERT_TRUE(sel.SelectEvent(pB, 1));
    ASSERT_TRUE(sel.SelectEvent(pB, 2));

    CEventRecorder once;
    EXPECT_TRUE(sel.ForEachEvent(&once, FALSE, FALSE, 0));
    // Index 1 is selected in both clips but stands for one shared event, so it is offered once.
    // Index 0 is selected in pA only and index 2 in pB only, which fixes the first and last
    // stream. With all sharers the count is 2 + 2 = 4.
    std::map<int, int> perIndex;
    for (const auto& [pStream, nIndex] : once.visits)
        ++perIndex[nIndex];
    EXPECT_EQ((std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}), perIndex);
    EXPECT_EQ(pA, once.visits.front().first);
    EXPECT_EQ(pB, once.visits.back().first);

    CEventRecorder all;
    EXPECT_TRUE(sel.ForEachEvent(&all, TRUE, FALSE, 0));
    EXPECT_EQ(4u, all.visits.size());
}

TEST(TrkEvtSelection, ForEachEventWithARemoverVisitsEverySelectedEventOnce)
{
    CSong song;
    CStream* pStream = song.Notes(1, 0, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    // Two runs with a gap between them. After index 1 is removed the note at 200 itself sits at
    // index 1; a walk that just counted on would skip it. Five of the ten notes remain.
    for (int i : {1, 2, 5, 6, 7})
        ASSERT_TRUE(sel.SelectEvent(pStream, i));
    CEventRecorder remover;
    remover.bRemove = true;
    EXPECT_TRUE(sel.ForEachEvent(&remover, FALSE, FALSE, 0));
    EXPECT_EQ((std::vector<int>{100, 200, 500, 600, 700}), remover.ticks);
    EXPECT_EQ(5, pStream->GetEventCount());
    EXPECT_TRUE(sel.IsEventSelectionEmpty());
}

TEST(TrkEvtSelection, ForEachEventPassesOverEventsOutsideATrimmedClip)
{
    CSong song;
    // The window is 100 to 600, so the note at 900 belongs to the stream but lies outside the
    // window. Selecting the whole stream includes it, and the third argument of ForEachEvent
    // decides whether a walk offers it.
    CStream* pStream = song.Notes(1, 0, {100, 200, 900}, 500);
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectWholeStream(pStream));
    CEventRecorder windowed;
    EXPECT_TRUE(sel.ForEachEvent(&windowed, FALSE, FALSE, 0));
    EXPECT_EQ((std::vector<int>{100, 200}), windowed.ticks);
    CEventRecorder whole;
    EXPECT_TRUE(sel.ForEachEvent(&whole, FALSE, TRUE, 0));
    EXPECT_EQ((std::vector<int>{100, 200, 900}), whole.ticks);
    CEventRecorder stopper;
    stopper.nStopAfter = 1;
    EXPECT_FALSE(sel.ForEachEvent(&stopper, FALSE, TRUE, 0));
    EXPECT_EQ(1u, stopper.visits.size());
}

// The enabling tests of menus and commands, over one song: a MIDI track 1 with two linked
// clips and an audio track 2.
TEST(TrkEvtSelection, EnablingQueriesFollowWhatIsSelected)
{
    CSong song;
    CStream* pA = song.Notes(1, 0, {100});
    CStream* pB = pA->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    pB->SetStart(song.Ticks(3000));
    // Port -1 makes this an audio track although it holds a MIDI note. The track queries go by the
    // track and the event queries by the events, so MIDI events are found in each case and audio
    // events in none.
    song.Track(2)->SetPort(-1);
    CStream* pAudioTrackStream = song.Notes(2, 0, {100});
    struct CQueryCase
    {
        const char* szName;
        std::vector<CStream*> selected;
        bool bArchiveTrack2;
        bool bAudio, bNonAudio, bSingleLinked, bSeveral, bSeveralInOneTrack;
    };
    const CQueryCase cases[] = {
        {"one of two linked clips", {pA}, false, false, true, true, false, false},
        {"two linked clips", {pA, pB}, false, false, true, true, true, true},
        {"the audio track", {pAudioTrackStream}, false, true, false, false, false, false},
        {"an archived audio track", {pAudioTrackStream}, true, false, true, false, false, false},
        {"linked clips and another", {pA, pB, pAudioTrackStream}, false, true, true, false, true, true},
    };
    for (const CQueryCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The cases share one song, so the flag is written each time, on or off. Archiving makes
        // the audio track count as non-audio.
        song.Track(2)->GetProps().SetArchived(c.bArchiveTrack2);
        CTrkEvtSelection sel(song.pSeq, nullptr);
        for (CStream* p : c.selected)
            ASSERT_TRUE(sel.SelectWholeStream(p));
        EXPECT_EQ(c.bAudio, !!sel.HasAudioTracks());
        EXPECT_EQ(c.bNonAudio, !!sel.HasNonAudioTracks());
        EXPECT_EQ(c.bSingleLinked, !!sel.IsSingleLinkedGroup());
        EXPECT_EQ(c.bSeveral, !!sel.SpansSeveralStreams());
        EXPECT_EQ(c.bSeveralInOneTrack, !!sel.HasSeveralStreamsInOneTrack());
        EXPECT_TRUE(sel.HasSelectedMidiEvents());
        EXPECT_FALSE(sel.HasSelectedAudioEvents());
    }
    song.Track(2)->GetProps().SetArchived(FALSE);
}

TEST(TrkEvtSelection, WholeTrackStreamCountsAsSelectedWhereItsWindowMeetsTheRange)
{
    CSong song;
    CStream* pEarly = song.Notes(1, 0, {100});     // window [100, 1100]
    CStream* pLate = song.Notes(1, 0, {5000});     // window [5000, 6000]
    CTrkEvtSelection sel(song.pSeq, nullptr);
    sel.SetTimeRangeTicks(1000, 2000);
    sel.SelectTrack(1, TRUE);
    // The note at 100 is outside 1000 to 2000, so the clip gets no index ranges; it counts as
    // selected because its track is selected and its window, up to 1100, overlaps the range. The
    // later clip starts at 5000 and misses it.
    EXPECT_FALSE(sel.FindEvtSel(pEarly)->HasRanges());
    EXPECT_TRUE(sel.IsStreamSelected(pEarly));
    EXPECT_FALSE(sel.IsStreamSelected(pLate));
    sel.SelectTrack(1, FALSE);
    EXPECT_FALSE(sel.IsStreamSelected(pEarly));
}

struct CTrackRecorder : IForEachTrack
{
    int Visit(CSelection*, CTrack* pTrack) override
    {
        numbers.push_back(pTrack->GetNumber());
        return kVisitNext;
    }
    std::vector<int> numbers;
};

TEST(TrkEvtSelection, ForEachTrackGoesFromTheHighestNumberDown)
{
    CSong song;
    CStream* pSeven = song.Notes(7, 0, {100});
    song.Notes(3, 0, {100});
    song.Track(1);
    CTrkEvtSelection sel(song.pSeq, nullptr);
    // Set before the tracks, because SelectTrack on an empty range would take in the whole song.
    // Track 7 gets in through its event, and track 1 has no clip at all.
    sel.SetTimeRangeTicks(0, 1000);
    sel.SelectTrack(1, TRUE);
    sel.SelectTrack(3, TRUE);
    ASSERT_TRUE(sel.SelectEvent(pSeven, 0));
    CTrackRecorder recorder;
    EXPECT_TRUE(sel.ForEachTrack(&recorder));
    EXPECT_EQ((std::vector<int>{7, 3, 1}), recorder.numbers);
}

struct CStreamRecorder : IForEachStream
{
    int Visit(CSelection*, CStream* pStream) override
    {
        streams.push_back(pStream);
        // The pointer stays in the list after the stream is deleted, so a test may count the
        // entries but not use them.
        if (bDelete) {
            CStream::Delete(pStream);
            return kVisitRemoved;
        }
        return kVisitNext;
    }
    std::vector<CStream*> streams;
    bool bDelete = false;
};

TEST(TrkEvtSelection, ForEachStreamOffersLinkedClipsOnceAndSurvivesDeletion)
{
    CSong song;
    CStream* pA = song.Notes(1, 0, {100});
    CStream* pB = pA->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    CStream* pC = song.Notes(2, 0, {100});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    for (CStream* p : {pA, pB, pC})
        ASSERT_TRUE(sel.SelectWholeStream(p));
    // pA and pB share their events and are offered as one, which with pC makes 2. The deleting
    // walk asks for all sharers and runs last, since it deletes the three streams.
    CStreamRecorder once;
    EXPECT_TRUE(sel.ForEachStream(&once, FALSE, 0));
    EXPECT_EQ(2u, once.streams.size());
    CStreamRecorder deleter;
    deleter.bDelete = true;
    EXPECT_TRUE(sel.ForEachStream(&deleter, TRUE, 0));
    EXPECT_EQ(3u, deleter.streams.size());
    EXPECT_EQ(0, sel.GetEvtSelCount());
}

TEST(TrkEvtSelection, DeletedStreamLeavesTheSelection)
{
    CSong song;
    CStream* pStream = song.Notes(1, 0, {100, 200});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pStream, 1));
    ASSERT_TRUE(sel.IsTrackInvolved(1, TRUE));
    CStream::Delete(pStream);
    EXPECT_EQ(0, sel.GetEvtSelCount());
    EXPECT_FALSE(sel.IsTrackInvolved(1, TRUE));
}

TEST(TrkEvtSelection, TrackNumbersFollowShiftsAndTables)
{
    CSong song;
    for (int n : {3, 5, 9})
        song.Notes(n, 0, {100});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    sel.SetTimeRangeTicks(0, 1000);
    for (int n : {3, 5, 9})
        sel.SelectTrack(n, TRUE);
    ASSERT_TRUE(sel.ShiftTrackNumbers(5, 1));
    std::vector<int> shifted;
    for (int i = 0; i < sel.GetTrackCount(); ++i)
        shifted.push_back(sel.GetTrackAt(i));
    EXPECT_EQ((std::vector<int>{3, 6, 10}), shifted);

    // Indexed by the old track number and holding the new one. It starts as the identity, so 6
    // maps to itself while 3 becomes 12 and 10 becomes 0; the numbers are then read back in
    // ascending order, not in the order they were mapped.
    std::vector<WORD> table(2048);
    for (int i = 0; i < 2048; ++i)
        table[i] = static_cast<WORD>(i);
    table[3] = 12;
    table[10] = 0;
    ASSERT_TRUE(sel.RemapTrackNumbers(table.data()));
    std::vector<int> remapped;
    for (int i = 0; i < sel.GetTrackCount(); ++i)
        remapped.push_back(sel.GetTrackAt(i));
    EXPECT_EQ((std::vector<int>{0, 6, 12}), remapped);
}

TEST(TrkEvtSelection, CloneNamesTheSameStreamsAndFollowsThemOnItsOwn)
{
    CSong song;
    CStream* pStream = song.Notes(1, 0, {100, 200, 300});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pStream, 2));
    std::unique_ptr<CSelection> pCopy(sel.Clone(song.pSeq));
    ASSERT_TRUE(pCopy);
    auto* pTrkCopy = static_cast<CTrkEvtSelection*>(pCopy.get());
    EXPECT_EQ(RangeTicks(sel), RangeTicks(*pCopy));
    // The removal goes through the stream, not through either selection, and the copy's index 2
    // still becomes 1.
    ASSERT_TRUE(pStream->RemoveEvents(0, 1));
    EXPECT_EQ((CRanges{{1, 2}}), RangesOf(pTrkCopy->FindEvtSel(pStream)->GetRanges()));
    CStream::Delete(pStream);
    EXPECT_EQ(0, sel.GetEvtSelCount());
    EXPECT_EQ(0, pTrkCopy->GetEvtSelCount());
}

// The undo data swaps a stream with its duplicate: each selection's entry moves to the stream
// of its own sequence, and the range is marked for recomputing.
TEST(TrkEvtSelection, ExchangeStreamMovesEntriesBetweenASelectionAndItsCopy)
{
    CSong song;
    CSong dup;
    CStream* pStream = song.Notes(1, 0, {100, 200, 300});
    CStream* pDuplicate = dup.Notes(1, 0, {100, 200, 300});
    CTrkEvtSelection sel(song.pSeq, nullptr);
    ASSERT_TRUE(sel.SelectEvent(pStream, 1));
    std::unique_ptr<CSelection> pCopy(sel.Clone(dup.pSeq));
    auto* pTrkCopy = static_cast<CTrkEvtSelection*>(pCopy.get());
    // The copy names the document's stream until its entry moves to the duplicate.
    ASSERT_TRUE(pTrkCopy->ReplaceStream(pStream, pDuplicate));
    ASSERT_TRUE(pTrkCopy->FindEvtSel(pDuplicate));
    // Moves the copy's selection to index 2, so that the two entries differ and the exchange below
    // can be seen.
    ASSERT_TRUE(pTrkCopy->DeselectEvent(pDuplicate, 1));
    ASSERT_TRUE(pTrkCopy->SelectEvent(pDuplicate, 2));

    // Swaps the contents while each selection keeps its own stream: sel gets index 2 under
    // pStream, the copy index 1 under pDuplicate. The time range is not recomputed at once, so sel
    // is stale until UpdateRange gives 300 to 310.
    ASSERT_TRUE(sel.ExchangeStream(pCopy.get(), pStream, pDuplicate, TRUE));
    EXPECT_EQ((CRanges{{2, 3}}), RangesOf(sel.FindEvtSel(pStream)->GetRanges()));
    EXPECT_EQ((CRanges{{1, 2}}), RangesOf(pTrkCopy->FindEvtSel(pDuplicate)->GetRanges()));
    EXPECT_TRUE(sel.IsRangeStale());
    sel.UpdateRange();
    EXPECT_FALSE(sel.IsRangeStale());
    EXPECT_EQ(CSpan(300, 310), RangeTicks(sel));

    // Without counterpart the entry moves to the other selection under the same stream.
    ASSERT_TRUE(sel.ExchangeStream(pCopy.get(), pStream, nullptr, FALSE));
    EXPECT_FALSE(sel.FindEvtSel(pStream));
    ASSERT_TRUE(pTrkCopy->FindEvtSel(pStream));
    EXPECT_EQ((CRanges{{2, 3}}), RangesOf(pTrkCopy->FindEvtSel(pStream)->GetRanges()));
    // pStream belongs to the first song, yet the copy made for the second one drops its entry too.
    CStream::Delete(pStream);
    EXPECT_FALSE(pTrkCopy->FindEvtSel(pStream));
}

TEST(TrkEvtSelection, SwapRangeExchangesTheEdges)
{
    CSong song;
    CTrkEvtSelection a(song.pSeq, nullptr);
    CTrkEvtSelection b(song.pSeq, nullptr);
    a.SetRange(song.Ticks(10), song.Ticks(20), FALSE);
    b.SetRange(song.Ticks(300), song.Ticks(400), FALSE);
    // Neither selection has events, so just the two edges change places.
    a.SwapRange(&b);
    EXPECT_EQ(CSpan(300, 400), RangeTicks(a));
    EXPECT_EQ(CSpan(10, 20), RangeTicks(b));
}

}   // namespace
