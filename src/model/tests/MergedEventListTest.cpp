/*
 * Checks a cursor that walks the events of several tracks as one sequence in time, and a patch
 * tracker that reads the patch in effect from it. The song helpers build streams from absolute
 * ticks, the list is made on the song's track dictionary, and Rebuild or ResetAt has to run before
 * there is anything to walk. Positions run from 0 to the total, and at the total there is no
 * current event. Current reduces the cursor to a stream and an absolute tick, so walks compare as
 * lists of pairs.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "model/Event.h"
#include "model/MergedEventList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "model/TrackPropsOwner.h"

namespace {

// A song whose tracks hold streams of notes at given absolute ticks.
struct CManyTrackSong
{
    CManyTrackSong() : pSeq(CSeq::Create()) {}
    ~CManyTrackSong() { CSeq::Destroy(pSeq); }
    // A copy would destroy the same sequence a second time.
    CManyTrackSong(const CManyTrackSong&) = delete;
    CManyTrackSong& operator=(const CManyTrackSong&) = delete;

    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = pSeq->GetTrack(nNumber);
        // Creates the track on first use, so a second AddStream with the same number adds another
        // stream to it.
        return pTrack ? pTrack : CTrack::Create(pSeq, nNumber);
    }
    // A stream of track nTrack starting at nStart, with events at the absolute ticks.
    CStream* AddStream(int nTrack, std::initializer_list<int> ticks, int nStart = 0,
                       int nKind = CEvent::Note)
    {
        CTrack* pTrack = Track(nTrack);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        // The start is set before the events go in, because they are given in absolute ticks and
        // the stream keeps them relative to its start.
        pStream->SetStart(CXTime(pTrack->GetTimeBase(), nStart));
        for (int nTick : ticks) {
            CEvent event;
            event.SetKind(nKind, nTick);
            // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        }
        return pStream;
    }
    CDict<int, CTrack*>& Tracks() { return pSeq->GetTrackDict(); }

    CSeq* pSeq;
};

// (stream, absolute tick) of an event of the walk.
using Step = std::pair<CStream*, int>;

Step Current(CMergedEventList& list)
{
    CStream* pStream = nullptr;
    int nIndex = -1;
    if (!list.GetCurrent(&pStream, &nIndex))
        return {nullptr, -1};
    LONGLONG nUTicks = 0;
    pStream->GetEventAbsUTicks(nIndex, &nUTicks);
    return {pStream, RoundUTicksToTicks(nUTicks)};
}

// Two tracks with events at (0, 480) and (240, 480).
struct CTwoTracks : CManyTrackSong
{
    // The base class is complete before these members are set, so they can add their streams to
    // its song.
    CStream* pFirst = AddStream(1, {0, 480});
    CStream* pSecond = AddStream(2, {240, 480});
};

}  // namespace

TEST(MergedEventList, WalksAllTracksInTickOrderEarlierTrackFirst)
{
    CTwoTracks song;
    CMergedEventList list(song.Tracks());
    EXPECT_EQ(0, list.ResetAt(0));
    EXPECT_EQ(4, list.GetTotal());
    std::vector<Step> walk;
    do {
        walk.push_back(Current(list));
    } while (list.Next() && list.GetPosition() < list.GetTotal());
    EXPECT_EQ((std::vector<Step>{{song.pFirst, 0}, {song.pSecond, 240}, {song.pFirst, 480},
                                 {song.pSecond, 480}}),
              walk);
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(Step(nullptr, -1), Current(list));
}

TEST(MergedEventList, PrevFromTheEndWalksBackLaterTrackFirst)
{
    CTwoTracks song;
    CMergedEventList list(song.Tracks());
    list.ResetAt(0);
    EXPECT_EQ(4, list.Seek(CMergedEventList::kSeekFromEnd, 0));
    std::vector<Step> walk;
    // Prev steps first and the event is read afterwards, so the walk begins at the end position
    // and gives the forward order exactly reversed, ties included.
    while (list.Prev())
        walk.push_back(Current(list));
    EXPECT_EQ((std::vector<Step>{{song.pSecond, 480}, {song.pFirst, 480}, {song.pSecond, 240},
                                 {song.pFirst, 0}}),
              walk);
    EXPECT_EQ(0, list.GetPosition());
}

TEST(MergedEventList, SeekTickCountsTheEventsBeforeTheTick)
{
    struct CCase { int nTick; int nPosition; int nCurrentTick; };
    // The position equals the number of events before the tick: 300 has those at 0 and 240 before
    // it, which gives 2, and the event there is at 480. At 481 nothing is left, so there is no
    // current event.
    const CCase kCases[] = {
        {-5, 0, 0}, {0, 0, 0}, {1, 1, 240}, {240, 1, 240}, {300, 2, 480}, {480, 2, 480},
        {481, 4, -1},
    };
    CTwoTracks song;
    CMergedEventList list(song.Tracks());
    list.Rebuild();
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTick);
        EXPECT_EQ(c.nPosition, list.SeekTick(c.nTick));
        EXPECT_EQ(c.nCurrentTick, Current(list).second);
    }
    // Of equal ticks the earlier track is current.
    list.MoveToTick(480);
    EXPECT_EQ(song.pFirst, Current(list).first);
}

TEST(MergedEventList, FindIndexAfterTickSkipsEveryEventAtTheTick)
{
    // The answer is the first index whose tick is greater: for 240 that is 2, where SeekTick gives
    // 1, and for 480 both events are passed, which gives 4.
    const std::pair<int, int> kCases[] = {{480, 4}, {240, 2}, {0, 1}, {100, 1}, {1000, 4}};
    CTwoTracks song;
    CMergedEventList list(song.Tracks());
    list.Rebuild();
    for (const auto& [nTick, nIndex] : kCases) {
        SCOPED_TRACE(nTick);
        EXPECT_EQ(nIndex, list.FindIndexAfterTick(nTick));
    }
}

TEST(MergedEventList, SeekModesStopAtEitherEnd)
{
    struct CCase { const char* szName; int nFrom; int nMode; int n; int nTo; };
    // The target is held within 0 and 4. From the end it is 4 less the count, so 1 gives 3 and 9
    // stops at 0. An unknown mode leaves the position alone.
    const CCase kCases[] = {
        {"to an index forwards", 1, CMergedEventList::kSeekIndex, 3, 3},
        {"to an index backwards", 3, CMergedEventList::kSeekIndex, 1, 1},
        {"to the start", 3, CMergedEventList::kSeekIndex, 0, 0},
        {"to an index past the end", 1, CMergedEventList::kSeekIndex, 9, 4},
        {"steps forwards", 1, CMergedEventList::kSeekStep, 2, 3},
        {"steps backwards", 3, CMergedEventList::kSeekStep, -2, 1},
        {"steps back past the start", 1, CMergedEventList::kSeekStep, -5, 0},
        {"one before the end", 0, CMergedEventList::kSeekFromEnd, 1, 3},
        {"more before the end than there are", 2, CMergedEventList::kSeekFromEnd, 9, 0},
        {"an unknown mode", 2, 3, 1, 2},
    };
    CTwoTracks song;
    CMergedEventList list(song.Tracks());
    list.Rebuild();
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        list.Seek(CMergedEventList::kSeekIndex, c.nFrom);
        ASSERT_EQ(c.nFrom, list.GetPosition());
        EXPECT_EQ(c.nTo, list.Seek(c.nMode, c.n));
        // The cursors agree with the position: the event there is the walk's event there.
        const std::vector<int> kTicks = {0, 240, 480, 480, -1};
        EXPECT_EQ(kTicks[static_cast<size_t>(c.nTo)], Current(list).second);
    }
}

// Events come out in song time, also from a stream that does not start at zero.
TEST(MergedEventList, EventsAtAnIndexCarryTheirAbsoluteTime)
{
    CManyTrackSong song;
    CStream* pLate = song.AddStream(1, {1000, 1200}, 900);
    song.AddStream(2, {1100});
    CMergedEventList list(song.Tracks());
    list.ResetAt(0);

    CEvent event;
    // The copy carries the song time, whereas GetEventTicksAt hands back the stream's own record
    // and gives the absolute tick beside it.
    list.CopyEventAt(event, 2);
    EXPECT_EQ(1200, event.GetTickTime());
    int nTicks = 0;
    const CEvent* pRecord = list.GetEventTicksAt(0, &nTicks);
    EXPECT_EQ(1000, nTicks);
    EXPECT_EQ(pLate->GetChild(0), pRecord);
    // The record keeps its time relative to the stream start.
    const int nStart = RoundUTicksToTicks(pLate->GetStart().GetTicks());
    // With a start of zero, relative and absolute ticks would agree and the next check would prove
    // nothing.
    EXPECT_GT(nStart, 0);
    EXPECT_EQ(1000 - nStart, pRecord->GetTickTime());

    CStream* pStream = nullptr;
    int nIndex = 0;
    EXPECT_TRUE(list.GetAt(1, &pStream, &nIndex));
    EXPECT_NE(pLate, pStream);
    // Past the end nothing is answered and the outputs stay.
    EXPECT_FALSE(list.GetAt(3, &pStream, &nIndex));
    EXPECT_EQ(nullptr, list.GetEventTicksAt(3, &nTicks));
    EXPECT_EQ(1000, nTicks);
    list.CopyEventAt(event, 3);
    EXPECT_EQ(1200, event.GetTickTime());
}

TEST(MergedEventList, StreamsOfATrackMergeInStreamOrder)
{
    CManyTrackSong song;
    CStream* pA = song.AddStream(3, {10, 20});
    CStream* pB = song.AddStream(3, {10});
    // Track 3 is made before track 1, yet at tick 20 track 1 comes first: the track number
    // decides, not the order of creation. At tick 10 the two streams of track 3 follow the order
    // in which they were added.
    CStream* pC = song.AddStream(1, {20});
    CMergedEventList list(song.Tracks());
    list.ResetAt(0);
    std::vector<Step> walk;
    for (; list.GetPosition() < list.GetTotal(); list.Next())
        walk.push_back(Current(list));
    EXPECT_EQ((std::vector<Step>{{pA, 10}, {pB, 10}, {pC, 20}, {pA, 20}}), walk);
}

TEST(MergedEventList, NothingToWalkWithoutEvents)
{
    CManyTrackSong song;
    CMergedEventList unbuilt(song.Tracks());
    EXPECT_FALSE(unbuilt.Next());
    EXPECT_FALSE(unbuilt.Prev());

    // A track without streams and a stream without events add nothing, so start and end are both
    // position 0.
    song.Track(1);
    song.AddStream(2, {});
    CMergedEventList list(song.Tracks());
    EXPECT_EQ(0, list.ResetAt(100));
    EXPECT_EQ(0, list.GetTotal());
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.Prev());
    EXPECT_FALSE(list.GetCurrent(nullptr, nullptr));
    EXPECT_EQ(0, list.Seek(CMergedEventList::kSeekFromEnd, 0));
    EXPECT_EQ(0, list.FindIndexAfterTick(0));
}

// A list walked after its streams lost events (without a rebuild) never steps a cursor out of
// its stream: Prev takes what is left, then gives up at the start.
TEST(MergedEventList, PrevAfterStreamsLostEventsStaysInRange)
{
    CTwoTracks song;
    CMergedEventList list(song.Tracks());
    list.ResetAt(0);
    list.Seek(CMergedEventList::kSeekFromEnd, 0);
    // The list was built with four events and stands at 4. Prev gives the two that remain, and
    // when it finds none before them it sets the position to 0, not the 2 that counting down would
    // leave. The cursor stays on the last event given.
    ASSERT_TRUE(song.pFirst->RemoveEvents(0, 2));

    std::vector<Step> walk;
    while (list.Prev())
        walk.push_back(Current(list));
    EXPECT_EQ((std::vector<Step>{{song.pSecond, 480}, {song.pSecond, 240}}), walk);
    EXPECT_EQ(0, list.GetPosition());
    EXPECT_EQ(Step(song.pSecond, 240), Current(list));
    EXPECT_FALSE(list.Prev());
}

namespace {

// The least a track gives its properties: a number and no sequence.
class CLoneTrack : public ITrackPropsOwner
{
public:
    int GetTrackNumber() override { return 1; }
    bool IsBusTrack() override { return false; }
    CSeq* GetSeq() override { return nullptr; }
    IAutomationParam* GetParam(ETrackParam) override { return nullptr; }
    CAudTrack* GetAudTrack() override { return nullptr; }
    ITrackAutomationSet* GetAutomationSet() override { return nullptr; }
    void ChangeSoloCount(int) override {}
    void ChangeMutedCount(int) override {}
    void ChangeArmedCount(int) override {}
    bool IsSoloActive() override { return false; }
    LONGLONG GetNowRefTime() override { return 0; }
    ISeqAudBridge* GetAudBridge() override { return nullptr; }
    HRESULT SetTrackParamsState(const GUID&, LONG) override { return S_OK; }
    BOOL IsAnyTrackParamStateOff(const GUID&) override { return FALSE; }
};

}  // namespace

TEST(PatchTracker, AnswersTheLastPatchAtOrBeforeTheTickElseTheTracks)
{
    CLoneTrack owner;
    CTrackProps props(&owner, 0);
    props.SetBank(7);
    props.SetPatch(9);
    CManyTrackSong song;
    // The notes show that other kinds of event are passed over: at 350 the last event is the note
    // at 300, but the patch from 100 still holds.
    song.AddStream(1, {0, 300});
    CStream* pPatches = song.AddStream(2, {100, 400}, 0, CEvent::Patch);
    for (const auto& [nIndex, nBank, nPatch] : {std::tuple{0, 2, 5}, std::tuple{1, 3, 6}}) {
        // AddStream sets just the kind and the time, so each event is copied, given its bank and
        // patch, and put back in its place.
        CEvent patch(*pPatches->GetChild(nIndex));
        patch.SetBank(nBank);
        patch.SetPatch(nPatch);
        ASSERT_TRUE(pPatches->ReplaceEvent(nIndex, patch));
    }
    CMergedEventList list(song.Tracks());
    list.ResetAt(0);

    // Forwards, then back to an earlier tick, then at the same tick again.
    struct CCase { int nTick; int nBank; int nPatch; };
    // Going from 1000 back to 99 has to drop both patches, since the first comes at 100, and
    // return to the track's own 7 and 9.
    const CCase kCases[] = {
        {50, 7, 9}, {100, 2, 5}, {200, 2, 5}, {350, 2, 5}, {400, 3, 6}, {1000, 3, 6},
        {99, 7, 9}, {200, 2, 5}, {200, 2, 5},
    };
    CPatchTracker tracker;
    tracker.Reset();
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTick);
        tracker.Update(props, list, c.nTick);
        EXPECT_EQ(c.nBank, tracker.GetBank());
        EXPECT_EQ(c.nPatch, tracker.GetPatch());
    }

    // Without events the track's own.
    CManyTrackSong empty;
    CMergedEventList none(empty.Tracks());
    none.ResetAt(0);
    // The tracker last answered 2 and 5 for this same tick, so it is reset before it reads another
    // list, and nothing of the first may carry over.
    tracker.Reset();
    tracker.Update(props, none, 200);
    EXPECT_EQ(7, tracker.GetBank());
    EXPECT_EQ(9, tracker.GetPatch());
}
