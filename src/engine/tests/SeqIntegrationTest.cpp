// A whole song with the engine's bridge installed: what sequences and tracks do reaches the
// audio document through the bridge.
#include <gtest/gtest.h>

#include <vector>

#include "engine/SeqAudBridge.h"
#include "engine/tests/SeqAudTestKit.h"
#include "engine/tests/SeqPtr.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"

namespace {

// Fixture whose helpers change the model and read the outcome from the engine tracks, so a test
// passes only if the model itself informs the bridge.
class SeqIntegration : public ::testing::Test
{
protected:

    // Returns null for a number without an engine track and creates nothing, which lets tests
    // check that a track has gone.
    static CAudTrack* AudTrack(CSeq* pSeq, int nNumber)
    {
        return pSeq->GetAudDocument()->GetTrack(nNumber, FALSE);
    }
    // A stream of pTrack starting at nStart ticks with a 100-sample audio event at each time
    // (ticks from the stream start).
    static CStream* AddAudioStream(CTrack* pTrack, int nStart, const std::vector<int>& times)
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(CXTime(pTrack->GetSeq()->GetTimeServer(), nStart));
        // One template serves all events of the stream and is destroyed here once the last has
        // been inserted, so callers have nothing to free.
        CAudEvent* pAudio = CAudEvent::Create();
        pAudio->AddRegion({1, 0, 100, 1});
        for (int nTime : times) {
            CEvent event;
            event.InitAudio(pAudio);
            event.SetTimeFromTickValue(nTime);
            EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
        }
        CAudEvent::Destroy(pAudio);
        return pStream;
    }
    // Lists the positions in the engine track's own order, so comparing the whole vector checks
    // count, order and placement together.
    static std::vector<LONGLONG> Samples(CAudTrack* pAudTrack)
    {
        std::vector<LONGLONG> samples;
        for (int i = 0; i < pAudTrack->GetEventCount(); ++i)
            samples.push_back(pAudTrack->GetEventSample(i));
        return samples;
    }

    CBridgeInstalled m_installed;   // before the song, which gets its bridge when built
    // Declared after m_installed, so it is also destroyed first, while the factory is still
    // installed.
    SeqPtr m_pSeq{CSeq::Create()};
};

} // namespace

// Uses plain TEST because the fixture would install the factory. A null bridge is a valid state of
// a song, and code that fetches it has to allow for that.
TEST(SeqWithoutEngine, ASongMadeWithoutTheEngineHasNoBridge)
{
    const SeqPtr pSeq(CSeq::Create());
    ASSERT_TRUE(pSeq);
    EXPECT_EQ(nullptr, pSeq->GetAudBridge());
}

TEST_F(SeqIntegration, ASongGetsABridgeOnItsOwnDocument)
{
    ASSERT_TRUE(m_pSeq->GetAudBridge());
    EXPECT_EQ(m_pSeq->GetAudDocument(), m_pSeq->GetAudBridge()->GetAudDocument());
    // A clone must not share the bridge of its source; it gets another one, tied to the clone's
    // own document.
    const SeqPtr pClone(m_pSeq->Clone());
    ASSERT_TRUE(pClone);
    ASSERT_TRUE(pClone->GetAudBridge());
    EXPECT_EQ(pClone->GetAudDocument(), pClone->GetAudBridge()->GetAudDocument());
    EXPECT_NE(m_pSeq->GetAudBridge(), pClone->GetAudBridge());
}

TEST_F(SeqIntegration, AudioTrackAndEventsSitAtTheTempoMapsSamplesAndFollowATempoChange)
{
    CTrack* pTrack = CTrack::Create(m_pSeq.get(), 2, -2);
    ASSERT_TRUE(pTrack);
    CAudTrack* pAudTrack = AudTrack(m_pSeq.get(), 2);
    ASSERT_TRUE(pAudTrack);
    EXPECT_EQ(1, pAudTrack->GetOutputChannel());

    // Added out of clip order: rebinding sorts the streams first.
    CStream* pLate = AddAudioStream(pTrack, 1920, {0});
    CStream* pEarly = AddAudioStream(pTrack, 960, {0, 960});
    // In samples the late stream lies at 1920 ticks = 52920 and the early one at 26460 and 52920.
    // The engine track keeps them by position, not in the order they were added.
    EXPECT_EQ((std::vector<LONGLONG>{kQuarterSamples, 2 * kQuarterSamples, 2 * kQuarterSamples}),
              Samples(pAudTrack));
    EXPECT_TRUE(m_pSeq->HasAudioData());
    // The model's array is still in insertion order at this point; the sorting is seen only after
    // the tempo change.
    EXPECT_EQ(pLate, pTrack->GetStreamArray().GetAt(0));

    CTempoEntry entry;
    entry.nTempo = 20000;   // twice as fast
    // The sequence is passed along here, and no bridge call follows: the tempo change itself has
    // to get the tracks rebound.
    ASSERT_TRUE(m_pSeq->GetTempoMap()->AddTempo(m_pSeq.get(), entry, nullptr));

    // At double speed each position is halved: 26460 becomes 13230 and 52920 becomes 26460.
    EXPECT_EQ((std::vector<LONGLONG>{kQuarterSamples / 2, kQuarterSamples, kQuarterSamples}),
              Samples(pAudTrack));
    ASSERT_EQ(2, pTrack->GetStreamArray().GetCount());
    // The rebind has left the streams sorted by start, so indexes into the stream array taken
    // before a tempo change may point to another stream afterwards.
    EXPECT_EQ(pEarly, pTrack->GetStreamArray().GetAt(0));
    EXPECT_EQ(pLate, pTrack->GetStreamArray().GetAt(1));
}

TEST_F(SeqIntegration, RenumberingMovingAndDeletingATrackFollowInTheDocuments)
{
    CTrack* pTrack = CTrack::Create(m_pSeq.get(), 1, -1);
    AddAudioStream(pTrack, 960, {0});
    // Gives track 1 an effect insert, which must be found under number 4 once the track is
    // renumbered.
    m_pSeq->GetAudDocument()->GetFxInsert(1, TRUE);

    ASSERT_EQ(S_OK, pTrack->SetNumber(4));
    EXPECT_EQ(nullptr, AudTrack(m_pSeq.get(), 1));
    ASSERT_TRUE(AudTrack(m_pSeq.get(), 4));
    EXPECT_EQ(std::vector<LONGLONG>{kQuarterSamples}, Samples(AudTrack(m_pSeq.get(), 4)));
    EXPECT_TRUE(m_pSeq->GetAudDocument()->GetFxInsert(4, FALSE));

    const SeqPtr pOther(CSeq::Create());
    // The number 4 is kept in the new song, and the event stays at sample 26460 because both songs
    // run at the default tempo.
    pTrack->MoveToSeq(pOther.get());
    EXPECT_EQ(nullptr, AudTrack(m_pSeq.get(), 4));
    ASSERT_TRUE(AudTrack(pOther.get(), 4));
    EXPECT_EQ(std::vector<LONGLONG>{kQuarterSamples}, Samples(AudTrack(pOther.get(), 4)));

    // The track now belongs to pOther, so its deletion has to reach that song's document; with the
    // only event gone, the song reports no audio data.
    CTrack::Delete(pTrack);
    EXPECT_EQ(nullptr, AudTrack(pOther.get(), 4));
    EXPECT_FALSE(pOther->HasAudioData());
}

TEST_F(SeqIntegration, DuplicatedTracksAndCopiedOrSwappedPropertiesReachTheEngineTracks)
{
    CTrack* pSource = CTrack::Create(m_pSeq.get(), 1, -2);
    pSource->GetProps().SetVolumeTrim(1.0);
    AddAudioStream(pSource, 0, {960});

    // 7 is the number of the copy, as the lookup below shows. Settings and events must both
    // arrive: trim 1.0 as 18 dB, port -2 as bus 1, and the event at 960 ticks.
    CTrack* pCopy = pSource->Duplicate(m_pSeq.get(), 2, 1, 0, 7, 0);
    ASSERT_TRUE(pCopy);
    CAudTrack* pCopyAud = AudTrack(m_pSeq.get(), 7);
    ASSERT_TRUE(pCopyAud);
    EXPECT_DOUBLE_EQ(18.0, pCopyAud->GetTrimDB());
    EXPECT_EQ(1, pCopyAud->GetOutputChannel());
    EXPECT_EQ(std::vector<LONGLONG>{kQuarterSamples}, Samples(pCopyAud));

    const SeqPtr pOther(CSeq::Create());
    CTrack* pTarget = CTrack::Create(pOther.get(), 3, -1);
    // The target lies in another song, so the change has to show up in the engine track of that
    // song's document.
    EXPECT_EQ(S_OK, pSource->CopyPropertiesTo(pTarget));
    EXPECT_DOUBLE_EQ(18.0, AudTrack(pOther.get(), 3)->GetTrimDB());

    CTrack* pPlain = CTrack::Create(m_pSeq.get(), 2, -1);
    // Track 2 starts with the default trim, 0 dB, and port -1, which is bus 0. The swap must
    // exchange these with 18 dB and bus 1 in the engine tracks as well, while the track numbers
    // stay.
    pSource->SwapWith(pPlain);
    EXPECT_DOUBLE_EQ(0.0, AudTrack(m_pSeq.get(), 1)->GetTrimDB());
    EXPECT_EQ(0, AudTrack(m_pSeq.get(), 1)->GetOutputChannel());
    EXPECT_DOUBLE_EQ(18.0, AudTrack(m_pSeq.get(), 2)->GetTrimDB());
    EXPECT_EQ(1, AudTrack(m_pSeq.get(), 2)->GetOutputChannel());
}

TEST_F(SeqIntegration, TheLoopRecordSetsTheDocumentsLoopRange)
{
    LoopInfo loop;
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(960);
    loop.nEnd = CXTime::TicksToUTicks(1920);
    // Setting the record through the sequence passes the range on at once, without the document
    // being made the play document first.
    m_pSeq->SetLoopInfo(loop);
    EXPECT_EQ(kQuarterSamples, m_pSeq->GetAudDocument()->GetLoopStart());
    EXPECT_EQ(2 * kQuarterSamples, m_pSeq->GetAudDocument()->GetLoopEnd());

    // Start and end stay as they were, so the flag alone must clear the range in the document.
    loop.bContinuous = 0;
    m_pSeq->SetLoopInfo(loop);
    EXPECT_EQ(-1, m_pSeq->GetAudDocument()->GetLoopStart());
}

TEST_F(SeqIntegration, EffectsLoopsAndMastersAreReachedThroughTheBridge)
{
    CAudDocument* pDoc = m_pSeq->GetAudDocument();
    CAudFxLoop* pLoop = new CAudFxLoop(IFxLoop::kHasChain);
    CAudFxMaster* pMaster = new CAudFxMaster;
    ASSERT_TRUE(pDoc->SetFxLoop(0, pLoop));
    ASSERT_TRUE(pDoc->SetFxMaster(0, pMaster));
    // The creation references are given up here; the raw pointers stay usable for the comparisons
    // below because the document holds both objects.
    pLoop->Release();
    pMaster->Release();
    // The document has a loop per aux bus and a master per main bus of the configuration.
    EXPECT_EQ(8, m_pSeq->GetFxLoopCount());
    EXPECT_EQ(8, m_pSeq->GetFxMasterCount());

    IFxLoop* pGotLoop = nullptr;
    IFxChain* pChain = nullptr;
    ASSERT_TRUE(m_pSeq->GetFxLoop(0, &pGotLoop, &pChain));
    EXPECT_EQ(pLoop, pGotLoop);
    EXPECT_EQ(pLoop->GetChain(), pChain);
    // The lookup handed out a reference of its own, which has to be given back.
    pGotLoop->Release();
    EXPECT_FALSE(m_pSeq->GetFxLoop(8, &pGotLoop, &pChain));
    // The pointer still held the loop released above, so null here proves that a failed lookup
    // clears it and leaves no stale address.
    EXPECT_EQ(nullptr, pGotLoop);

    // Without the bridge the song still reports its 8 loops, but the masters can no longer be
    // reached and their count falls to 0.
    m_pSeq->DestroyAudioBridge();
    EXPECT_EQ(8, m_pSeq->GetFxLoopCount());
    EXPECT_EQ(0, m_pSeq->GetFxMasterCount());
    // Starts as a non-null pointer on purpose, so that the null expected afterwards can come only
    // from the failed call.
    IFxMaster* pGotMaster = pMaster;
    EXPECT_FALSE(m_pSeq->GetFxMaster(0, &pGotMaster, &pChain));
    EXPECT_EQ(nullptr, pGotMaster);
    EXPECT_EQ(nullptr, pChain);
}
