/*
 * Checks how a time range selection finds tempo, meter and marker entries, and how it tells its
 * listeners that it is going away. Each range test fills a song's map or list, sets a range and
 * lets the selection offer indices to a recorder, whose return value steers the walk: go on, stop,
 * or entry removed. The indices seen are then compared with the yes or no queries for the same
 * range. The start of a range belongs to it and the end does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "SongFixture.h"
#include "editing/ForEach.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"

namespace {

// Records the indices offered; optionally removes each entry through a callback.
template <class Interface>
struct CIndexRecorder : Interface
{
    int Visit(CSelection*, int nIndex) override
    {
        // Recorded before the answer is chosen, so the index at which the walk stops is in the
        // list too.
        indices.push_back(nIndex);
        if (remove) {
            remove(nIndex);
            // Tells the walk that the later entries have moved down by one, so the same index must
            // be offered again.
            return kVisitRemoved;
        }
        return nStopAt == nIndex ? kVisitStop : kVisitNext;
    }
    std::vector<int> indices;
    std::function<void(int)> remove;
    // No index is -1, so by default the walk runs to its end.
    int nStopAt = -1;
};

// Tempo entries at ticks 0, 100, 200 and 300.
struct CTempoSong : CSong
{
    CTempoSong()
    {
        // Three entries are added, for four in all: the song already has one at tick 0.
        for (int nTick : {100, 200, 300}) {
            CTempoEntry entry;
            entry.nTick = nTick;
            entry.nTempo = 12000;
            pSeq->GetTempoMap()->AddTempo(nullptr, entry, nullptr);
        }
    }
};

TEST(Selection, TempoEntriesInRangeFromIncludedThruExcluded)
{
    struct CCase { const char* szName; int nFrom, nThru; std::vector<int> expected; };
    const CCase cases[] = {
        {"edges at entries", 100, 300, {1, 2}},
        {"between entries", 150, 301, {2, 3}},
        {"from equal to thru", 200, 200, {}},
        {"before every entry", -50, 1, {0}},
        {"past every entry", 301, 900, {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // A fresh song and selection for each case, so no range carries over.
        CTempoSong song;
        CTrkEvtSelection sel(song.pSeq, nullptr);
        sel.SetRange(song.Ticks(c.nFrom), song.Ticks(c.nThru), FALSE);
        CIndexRecorder<IForEachTempo> recorder;
        // A walk that finds nothing still returns TRUE; only a stop makes it FALSE.
        EXPECT_TRUE(sel.ForEachTempo(&recorder));
        EXPECT_EQ(c.expected, recorder.indices);
        EXPECT_EQ(!c.expected.empty(), !!sel.HasTempoInRange());
        for (int i = 0; i < 4; ++i) {
            const bool bIn = std::find(c.expected.begin(), c.expected.end(), i) != c.expected.end();
            EXPECT_EQ(bIn, !!sel.IsTempoInRange(i)) << i;
        }
    }
}

TEST(Selection, TempoRemoverSeesEveryEntryOnceAndStopEnds)
{
    CTempoSong song;
    CTrkEvtSelection sel(song.pSeq, nullptr);
    sel.SetRange(song.Ticks(100), song.Ticks(1000), FALSE);
    CTempoMap* pMap = song.pSeq->GetTempoMap();
    CIndexRecorder<IForEachTempo> remover;
    std::vector<int> removedTicks;
    remover.remove = [&](int i) {
        // The tick is read before the removal, because afterwards index i names the next entry.
        // Index 1 is offered three times here, for ticks 100, 200 and 300, and the entry at tick 0
        // is left.
        removedTicks.push_back(pMap->GetEntry(i).nTick);
        pMap->RemoveTempo(nullptr, i);
    };
    EXPECT_TRUE(sel.ForEachTempo(&remover));
    EXPECT_EQ((std::vector<int>{100, 200, 300}), removedTicks);
    EXPECT_EQ(1, pMap->GetCount());

    CTempoSong other;
    CTrkEvtSelection sel2(other.pSeq, nullptr);
    sel2.SetRange(other.Ticks(0), other.Ticks(1000), FALSE);
    CIndexRecorder<IForEachTempo> stopper;
    // Entries 2 and 3 are in range as well, but they must not be offered after the stop.
    stopper.nStopAt = 1;
    EXPECT_FALSE(sel2.ForEachTempo(&stopper));
    EXPECT_EQ((std::vector<int>{0, 1}), stopper.indices);
}

TEST(Selection, MetersLastFirstGoFromTheHighestIndexDown)
{
    CSong song;
    CMeterMap* pMap = song.pSeq->GetMeterMap();
    for (int nMeasure : {2, 3, 5}) {
        CMeterEntry entry;
        entry.nMeasure = nMeasure;
        entry.nNumerator = 3;
        entry.nDenomPower = 2;
        pMap->AddMeter(entry);
    }
    ASSERT_EQ(4, pMap->GetCount());
    CTrkEvtSelection sel(song.pSeq, nullptr);
    // The arguments of GetStartTick are entry indices, not measures. The range ends where entry 3
    // starts, which leaves entries 1 and 2.
    sel.SetRange(song.Ticks(pMap->GetStartTick(1)), song.Ticks(pMap->GetStartTick(3)), FALSE);
    CIndexRecorder<IForEachMeter> forward;
    EXPECT_TRUE(sel.ForEachMeter(&forward, FALSE));
    EXPECT_EQ((std::vector<int>{1, 2}), forward.indices);
    CIndexRecorder<IForEachMeter> backward;
    // Going down from the highest index means that removing an entry does not shift those still to
    // come.
    EXPECT_TRUE(sel.ForEachMeter(&backward, TRUE));
    EXPECT_EQ((std::vector<int>{2, 1}), backward.indices);
    EXPECT_TRUE(sel.HasMeterInRange());
    EXPECT_FALSE(sel.IsMeterInRange(3));
}

TEST(Selection, MarkersAtEqualTimesAreAllVisited)
{
    CSong song;
    CMarkerList* pList = song.pSeq->GetMarkerList();
    for (int nTick : {50, 100, 100, 400}) {
        CMarkerList::Marker marker;
        // A marker keeps its time as two 32-bit halves of one 64-bit value.
        marker.dwTimeLow = static_cast<DWORD>(nTick * kTick);
        marker.dwTimeHigh = static_cast<DWORD>((nTick * kTick) >> 32);
        ASSERT_TRUE(pList->AddMarker(marker));
    }
    CTrkEvtSelection sel(song.pSeq, nullptr);
    // Both markers at tick 100 sit on the included edge and must be found; the one at 400 sits on
    // the excluded edge.
    sel.SetRange(song.Ticks(100), song.Ticks(400), FALSE);
    CIndexRecorder<IForEachMarker> recorder;
    EXPECT_TRUE(sel.ForEachMarker(&recorder));
    EXPECT_EQ((std::vector<int>{1, 2}), recorder.indices);
    EXPECT_TRUE(sel.IsMarkerInRange(2));
    EXPECT_FALSE(sel.IsMarkerInRange(3));
}

struct CSink : ISelectionAdviseSink
{
    void OnSelectionDestroyed(CSelection* pSelection) override
    {
        // Counted before the Unadvise attempt, so the call is recorded whatever that returns.
        ++nCalls;
        if (bUnadvise)
            nUnadviseResult = pSelection->Unadvise(this);
    }
    int nCalls = 0;
    bool bUnadvise = false;
    // -1 means that Unadvise was not tried, which keeps it apart from the 0 of a refusal.
    int nUnadviseResult = -1;
};

TEST(Selection, DestructionTellsEachSinkOnceAndRefusesUnadviseMeanwhile)
{
    CSong song;
    CSink quiet;
    CSink leaving;
    leaving.bUnadvise = true;
    {
        // The inner block destroys the selection while both sinks are still alive to be told.
        CTrkEvtSelection sel(song.pSeq, nullptr);
        EXPECT_TRUE(sel.Advise(&quiet));
        // Advising the same sink again succeeds but does not add a second call, as the count of 1
        // below shows.
        EXPECT_TRUE(sel.Advise(&quiet));
        EXPECT_TRUE(sel.Advise(&leaving));
    }
    EXPECT_EQ(1, quiet.nCalls);
    EXPECT_EQ(1, leaving.nCalls);
    EXPECT_EQ(0, leaving.nUnadviseResult);
}

}   // namespace
