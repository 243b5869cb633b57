/*
 * Checks which patch and drum-key tables a song hands to output devices that cache patches. The
 * fixture builds tracks in a fresh sequence, CachePatches gathers their patches and drum notes,
 * and a recording output logs each call with the tables it received. An output that does not cache
 * must not be called at all.
 */
#include "engine/PatchCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/RecordingMidiOut.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"

namespace {

class PatchCache : public ::testing::Test
{
protected:
    PatchCache() : m_pSeq(CSeq::Create()) {}
    ~PatchCache() override { CSeq::Destroy(m_pSeq); }

    // A track on port 0 with the channel and patch, holding the events.
    void AddTrack(int nNumber, int nChannel, int nPatch, std::initializer_list<CEvent> events)
    {
        CTrack* pTrack = CTrack::Create(m_pSeq, nNumber);
        ASSERT_NE(nullptr, pTrack);
        pTrack->GetProps().SetChannel(nChannel);
        pTrack->GetProps().SetPatch(nPatch);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        for (const CEvent& event : events)
            ASSERT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
    }
    static CEvent Patch(int nPatch)
    {
        CEvent event;
        event.InitChannelEvent(CEvent::Patch, 0, nPatch);
        return event;
    }
    static CEvent Note(int nKey, int nChannel)
    {
        CEvent event;
        event.SetKind(CEvent::Note, 0);
        event.SetKey(nKey);
        event.SetChannel(nChannel);
        return event;
    }

    CSeq* m_pSeq;
};

}  // namespace

TEST_F(PatchCache, OutputsThatDoNotCacheAreNotCalled)
{
    CRecordingOut out(FALSE);
    AddTrack(1, 0, 5, {Patch(7)});

    // With nothing to cache the result is still 1; 0 is kept for an output that refuses.
    EXPECT_EQ(1, CachePatches(m_pSeq));
    EXPECT_FALSE(AnyPortCachesPatches());
    EXPECT_TRUE(out.m_calls.empty());
}

TEST_F(PatchCache, ACachingOutputGetsThePatchAndDrumTables)
{
    CRecordingOut out(TRUE);
    // No track plays keys 37 and 42, so their entries in the drum table come from the metronome
    // alone.
    m_pSeq->GetMetronome().nFirstBeatKey = 37;
    m_pSeq->GetMetronome().nOtherBeatKey = 42;
    AddTrack(1, 2, 5, {Patch(7), Patch(255)});
    AddTrack(4, 9, 3, {Note(36, 9)});
    // This track has no channel of its own, so patch 20 is marked for all 16 channels (0xFFFF).
    // Note 38 on channel 9 counts as a drum; note 60 on channel 0 does not.
    AddTrack(3, -1, -1, {Patch(20), Note(38, 9), Note(60, 0)});

    EXPECT_TRUE(AnyPortCachesPatches());
    EXPECT_EQ(1, CachePatches(m_pSeq));

    EXPECT_EQ((std::vector<std::string>{"patches 0 3", "patches 0 4", "drums 0 3", "drums 0 4",
                                        "patches 0 2", "drums 4 2"}),
              out.m_calls);
    std::vector<WORD> patches(128, 0);
    // One bit per channel: channel 2 sets 1 << 2 = 4, for the track's own patch 5 and its patch
    // event 7. Patch event 255 adds no entry.
    patches[5] = 1 << 2;
    patches[7] = 1 << 2;
    patches[20] = 0xFFFF;
    EXPECT_EQ(patches, out.m_patches);
    std::vector<WORD> drumKeys(128, 0);
    for (int nKey : {36, 37, 38, 42})
        drumKeys[nKey] = 2;
    EXPECT_EQ(drumKeys, out.m_drumKeys);
}

TEST_F(PatchCache, ARefusingOutputMakesTheResultZero)
{
    CRecordingOut out(TRUE);
    out.m_bAccept = 0;

    EXPECT_EQ(0, CachePatches(m_pSeq));
    // A refusal does not cut the work short: all six calls are made.
    EXPECT_EQ(6u, out.m_calls.size());
}
