// Track repeats of older files become linked copies of the track's first stream.
#include <gtest/gtest.h>

#include "WorkFileBytes.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

constexpr int kMeasure = 3840;   // 4/4 at 960 per quarter

// A stream on the track with one note at the tick.
void AddNoteStream(CTrack* pTrack, int nTick)
{
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(60);
    note.SetDuration(10);
    note.SetTimeFromTickValue(nTick);
    ASSERT_TRUE(pStream->InsertEvent(0, note));
}

}   // namespace

TEST(WorkFileRepeats, RepeatsBecomeMeasureAlignedLinkedCopies)
{
    struct CCase { int nCount; int nStreams; bool bCut; };
    // A two-measure pattern in a song whose last event lies in measure 7.
    for (const CCase& c : {CCase{3, 3, false}, CCase{9999, 125, false}, CCase{200, 125, true}}) {
        SCOPED_TRACE(c.nCount);
        SeqPtr pSeq = NewSeq();
        CTrack* pPattern = CTrack::Create(pSeq.get(), 0);
        AddNoteStream(pPattern, kMeasure + 100);
        AddNoteStream(CTrack::Create(pSeq.get(), 1), 6 * kMeasure);
        CWorkFileLoadState& state = GetWorkFileLoadState();
        state = CWorkFileLoadState();
        state.repeats[0] = c.nCount;
        int nStatus = kWfOk;
        ExpandTrackRepeats(pSeq.get(), &nStatus);
        EXPECT_EQ(kWfOk, nStatus);
        EXPECT_EQ(c.bCut, state.bLoopedTracks);
        CWArray<CStream*>& streams = pPattern->GetStreamArray();
        ASSERT_EQ(c.nStreams, streams.GetCount());
        EXPECT_EQ(2 * kMeasure, streams.GetAt(1)->GetStart().GetRoundedTicks());
        EXPECT_EQ(streams.GetAt(0)->GetEventBuffer(), streams.GetAt(1)->GetEventBuffer());
        state = CWorkFileLoadState();
    }
}

// Copies are placed one by one without walking the others, and repeats that would make more
// events than memory holds are refused before any copy is made.
TEST(WorkFileRepeats, ManyRepeatsExpandInOnePassAndTooManyAreRefused)
{
    struct CCase { int nLastMeasure; int nStatus; int nStreams; };
    for (const CCase& c : {CCase{4000, kWfOk, 2000}, CCase{500000, kWfRepeatsTooLarge, 1}}) {
        SCOPED_TRACE(c.nLastMeasure);
        SeqPtr pSeq = NewSeq();
        CTrack* pPattern = CTrack::Create(pSeq.get(), 0);
        AddNoteStream(pPattern, kMeasure + 100);
        // The song's last note, in a stream long enough to show it.
        const int nLastTick = (c.nLastMeasure - 1) * kMeasure;
        CTrack* pLast = CTrack::Create(pSeq.get(), 1);
        AddNoteStream(pLast, nLastTick);
        CStream* pLastStream = pLast->GetStreamArray().GetAt(0);
        pLastStream->SetLength(CXTime(pLastStream->GetTimeBase(), nLastTick + kMeasure));
        ASSERT_EQ(nLastTick, pSeq->GetLastEventTick());
        CWorkFileLoadState& state = GetWorkFileLoadState();
        state = CWorkFileLoadState();
        state.repeats[0] = 9999;
        int nStatus = kWfOk;
        ExpandTrackRepeats(pSeq.get(), &nStatus);
        EXPECT_EQ(c.nStatus, nStatus);
        CWArray<CStream*>& streams = pPattern->GetStreamArray();
        ASSERT_EQ(c.nStreams, streams.GetCount());
        if (c.nStreams > 1) {
            EXPECT_EQ(2 * kMeasure, streams.GetAt(1)->GetStart().GetRoundedTicks());
            EXPECT_EQ((c.nStreams - 1) * 2 * kMeasure, streams.GetAt(c.nStreams - 1)->GetStart().GetRoundedTicks());
        }
        state = CWorkFileLoadState();
    }
    EXPECT_STRNE("General error", GetWorkFileStatusText(kWfRepeatsTooLarge));
}
