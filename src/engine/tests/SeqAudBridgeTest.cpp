/*
 * Checks how model tracks, streams and events are carried into the audio engine by the bridge of a
 * song. The fixture installs the bridge factory, then builds a song, and the tests change track
 * properties or insert streams and read the result back from the engine tracks of the song's audio
 * document. Ports select the output: a negative port means a bus and so an engine track, while
 * zero and above is MIDI. Positions are worked out in samples, where 960 ticks are kQuarterSamples
 * at the starting tempo. The transport and the recording inputs are static state shared by all
 * songs, so the fixture resets the transport after each test and the recording tests check that
 * the inputs are left empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/SeqAudBridge.h"
#include "engine/VirtualBus.h"
#include "engine/tests/SeqAudTestKit.h"
#include "foundation/WList.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"

namespace {

struct CDocDeleter
{
    void operator()(CAudDocument* p) const { delete p; }
};
using DocPtr = std::unique_ptr<CAudDocument, CDocDeleter>;

// A document no sequence owns.
DocPtr MakeDocument()
{
    IAudFilterGraph* pGraph = nullptr;
    EXPECT_EQ(S_OK, CAudFilterGraphFactory::Create(&pGraph));
    DocPtr pDoc(CAudDocument::Create(pGraph, nullptr, -1, -1));
    // The factory's reference is given up only after the document has been created with the graph.
    pGraph->Release();
    return pDoc;
}

// An engine event of nLength samples; the caller destroys it.
CAudEvent* MakeAudio(LONGLONG nLength, int nInterleave = 1)
{
    CAudEvent* pAudio = CAudEvent::Create();
    pAudio->AddRegion({1, 0, nLength, nInterleave});
    return pAudio;
}

// A song built while the engine's bridge is installed: its own audio document and bridge.
struct CSong
{
    // The bridge factory has to be installed before this runs, because the bridge is fetched here
    // once and kept for the song's life.
    CSong()
        : pSeq(CSeq::Create()), pDoc(pSeq->GetAudDocument()),
          pBridge(static_cast<CSeqAudBridge*>(pSeq->GetAudBridge()))
    {
    }
    // Destroys the sequence alone; pDoc and pBridge are borrowed from it and must not be used or
    // freed afterwards.
    ~CSong() { CSeq::Destroy(pSeq); }
    CSong(const CSong&) = delete;
    CSong& operator=(const CSong&) = delete;

    CTrack* AddTrack(int nNumber, int nPort) const
    {
        CTrack* pTrack = CTrack::Create(pSeq, nNumber);
        pTrack->GetProps().SetPort(nPort);
        return pTrack;
    }
    CXTime Ticks(int nTicks) const { return CXTime(pSeq->GetTimeServer(), nTicks); }
    // A stream starting at nStart ticks with an audio event at each time (ticks from the
    // stream start), each a clone of pAudio.
    CStream* AddAudioStream(CTrack* pTrack, int nStart, std::vector<int> times,
                            const CAudEvent* pAudio) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        // Events are appended in the order given, so that order becomes their order in the stream.
        // The template stays with the caller, who destroys it after this call.
        for (int nTime : times) {
            CEvent event;
            event.InitAudio(pAudio);
            event.SetTimeFromTickValue(nTime);
            EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
        }
        return pStream;
    }
    // With FALSE a missing track gives null instead of being created, so tests can also use this
    // to prove that a track is absent.
    CAudTrack* AudTrack(int nNumber) const { return pDoc->GetTrack(nNumber, FALSE); }

    // Must stay the first member: members are initialised in declaration order, and the other two
    // are read from it.
    CSeq* pSeq;
    CAudDocument* pDoc;
    CSeqAudBridge* pBridge;
};

class SeqAudBridge : public ::testing::Test
{
protected:
    // The play document and loop are static, so they would outlive the test. This body runs before
    // m_song is destroyed, which takes the song's document off the transport while it still
    // exists.
    ~SeqAudBridge() override
    {
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudTransport::DisableLoopPlay();
    }

    // Declared before m_song so that the factory is there when the song is built and is removed
    // only after the song is gone.
    CBridgeInstalled m_installed;
    CSong m_song;
};

} // namespace

// The bus is -port - 1, so port -5 gives bus 4. Ports from zero up name no bus and give -1.
TEST(VirtualBus, NegativePortsCountBusesDownFromMinusOne)
{
    EXPECT_EQ(0, PortToVirtualBus(-1));
    EXPECT_EQ(4, PortToVirtualBus(-5));
    EXPECT_EQ(-1, PortToVirtualBus(0));
    EXPECT_EQ(-1, PortToVirtualBus(3));
}

TEST_F(SeqAudBridge, BindTrackGivesANewEngineTrackTheTracksSettings)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 3);
    pTrack->SetName("Вокал");
    CTrackProps& props = pTrack->GetProps();
    props.SetVolumeTrim(0.75);
    props.SetArchived(TRUE);
    // Port -2 is bus 1, the output channel expected below.
    props.SetPort(-2);
    // Creating the track bound an engine track with its first settings; a new one takes
    // what the track has now.
    m_song.pBridge->RemoveTrack(pTrack);
    CAudTrack* pAudTrack = nullptr;
    // With no engine track numbered 3 left, BindTrack has to create one, fill it from the current
    // properties and hand it back through the pointer.
    ASSERT_TRUE(m_song.pBridge->BindTrack(pTrack, &pAudTrack));
    ASSERT_TRUE(pAudTrack);
    EXPECT_EQ(pAudTrack, m_song.AudTrack(3));
    EXPECT_STREQ("Вокал", pAudTrack->GetName());
    // 0.75 lies 0.25 above the neutral 0.5, and a full unit spans 36 dB, so 0.25 * 36 = 9 dB.
    EXPECT_DOUBLE_EQ(9.0, pAudTrack->GetTrimDB());
    EXPECT_TRUE(pAudTrack->GetArchive());
    EXPECT_FALSE(pAudTrack->GetMute());
    EXPECT_EQ(1, pAudTrack->GetOutputChannel());

    // An existing engine track keeps what it has.
    pAudTrack->SetName("другое");
    CAudTrack* pBound = nullptr;
    ASSERT_TRUE(m_song.pBridge->BindTrack(pTrack, &pBound));
    EXPECT_EQ(pAudTrack, pBound);
    EXPECT_STREQ("другое", pAudTrack->GetName());
}

TEST_F(SeqAudBridge, MidiTrackSwitchedToABusAndBack)
{
    CTrack* pTrack = m_song.AddTrack(1, 0);
    CTrackProps& props = pTrack->GetProps();
    // Input and arm are set while the port is still MIDI, so the engine track that the port change
    // creates further down has to pick them up from the properties.
    props.SetAudioInput(1);
    props.SetRecordArm(TRUE);
    // A MIDI track needs no engine track until it plays to a bus.
    m_song.pBridge->RemoveTrack(pTrack);
    ASSERT_EQ(nullptr, m_song.AudTrack(1));

    // Changing the port is enough to create the engine track; no bridge call is needed. Port -3
    // leads to bus 2.
    props.SetPort(-3);
    CAudTrack* pAudTrack = m_song.AudTrack(1);
    ASSERT_TRUE(pAudTrack);
    EXPECT_EQ(2, pAudTrack->GetOutputChannel());
    EXPECT_EQ(1, pAudTrack->GetInputChannel());
    EXPECT_TRUE(pAudTrack->GetArm());

    props.SetPort(0);
    // Going back to MIDI keeps the same engine track object but disconnects it: output and input
    // become -1 and arm is cleared, although the model's own arm property was not touched here.
    EXPECT_EQ(pAudTrack, m_song.AudTrack(1));
    EXPECT_EQ(-1, pAudTrack->GetOutputChannel());
    EXPECT_EQ(-1, pAudTrack->GetInputChannel());
    EXPECT_FALSE(pAudTrack->GetArm());
}

// The trim runs from 0 to 1 with 0.5 as 0 dB, and the gain is (trim - 0.5) * 36, so 0.25 gives -9
// dB. All cases use one track, so each new value must replace the one before.
TEST_F(SeqAudBridge, TrimMapsToDecibels)
{
    struct CCase { double dTrim; double dDB; };
    const CCase kCases[] = {{0.5, 0.0}, {1.0, 18.0}, {0.0, -18.0}, {0.25, -9.0}};
    CTrack* pTrack = m_song.AddTrack(1, -1);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.dTrim);
        pTrack->GetProps().SetVolumeTrim(c.dTrim);
        EXPECT_DOUBLE_EQ(c.dDB, m_song.AudTrack(1)->GetTrimDB());
    }
}

// The engine mutes by solo itself once a track exists, but a track made while another is
// soloed starts muted.
TEST_F(SeqAudBridge, TrackMutedBySoloStartsMutedThenFollowsItsOwnFlags)
{
    CTrack* pSoloed = m_song.AddTrack(1, -1);
    pSoloed->GetProps().SetSolo(TRUE);
    CTrack* pOther = CTrack::Create(m_song.pSeq, 2);
    // Precondition for the rest: the model itself marks the new track as muted by the solo on
    // track 1.
    ASSERT_TRUE(pOther->GetProps().GetFlags() & CTrackProps::kSoloMuted);

    m_song.pBridge->AddTrack(pOther);
    CAudTrack* pAudTrack = m_song.AudTrack(2);
    ASSERT_TRUE(pAudTrack);
    EXPECT_TRUE(pAudTrack->GetMute());
    EXPECT_FALSE(m_song.AudTrack(1)->GetMute());
    EXPECT_TRUE(m_song.AudTrack(1)->GetSolo());

    // Clearing the flags removes kSoloMuted and the engine track is unmuted at once. Setting kMute
    // afterwards mutes it again, in both cases without a further bridge call.
    pOther->GetProps().SetFlags(0, 0);
    EXPECT_FALSE(pAudTrack->GetMute());
    pOther->GetProps().SetFlags(CTrackProps::kMute, 0);
    EXPECT_TRUE(pAudTrack->GetMute());
}

// An event is kept as it is while its sample position minus offset minus anchor is at least zero;
// otherwise both values are set to 0, not trimmed to fit. At 960 ticks the position is 26460:
// offset 26450 with anchor 10 gives exactly 0 and stays, while anchor 11 gives -1 and clears both.
TEST_F(SeqAudBridge, AnEventThatWouldSoundBeforeTheSongStartsLosesItsOffsetAndAnchor)
{
    struct CCase { const char* szName; int nTime; LONGLONG nOffset; LONG nAnchor; LONGLONG nOffsetAfter; LONG nAnchorAfter; };
    const CCase kCases[] = {
        {"offset before zero", 0, 100, 0, 0, 0},
        {"anchor before zero", 0, 0, 50, 0, 0},
        {"both reach exactly zero", 960, kQuarterSamples - 10, 10, kQuarterSamples - 10, 10},
        {"one sample too far", 960, kQuarterSamples - 10, 11, 0, 0},
    };
    CTrack* pTrack = m_song.AddTrack(1, -1);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CAudEvent* pAudio = MakeAudio(1000);
        pAudio->SetStartOffset(c.nOffset);
        pAudio->SetAnchorPoint(c.nAnchor);
        CStream* pStream = m_song.AddAudioStream(pTrack, 0, {c.nTime}, pAudio);
        CAudEvent::Destroy(pAudio);
        // Reads the event held by the stream, since the template is already destroyed and the
        // adjustment is made to the placed event.
        const CAudEvent* pPlaced = pStream->GetChild(0)->GetAudEvent();
        EXPECT_EQ(c.nOffsetAfter, pPlaced->GetStartOffset());
        EXPECT_EQ(c.nAnchorAfter, pPlaced->GetAnchorPoint());
        // Removes the case's event again so that the next case starts on an empty track; the count
        // after the loop confirms that the engine track lost the events too.
        CStream::Delete(pStream);
    }
    EXPECT_EQ(0, m_song.AudTrack(1)->GetEventCount());
}

TEST_F(SeqAudBridge, AudioEventsSitAtTheTempoMapsSamplesAndFollowATempoChange)
{
    CTrack* pTrack = m_song.AddTrack(1, -1);
    CAudEvent* pAudio = MakeAudio(100);
    m_song.AddAudioStream(pTrack, 960, {0, 960}, pAudio);
    CAudEvent::Destroy(pAudio);
    CAudTrack* pAudTrack = m_song.AudTrack(1);
    ASSERT_EQ(2, pAudTrack->GetEventCount());
    // The stream starts at 960 ticks, so its events at 0 and 960 lie at 960 and 1920 ticks, which
    // is 26460 and 52920 samples.
    EXPECT_EQ(kQuarterSamples, pAudTrack->GetEventSample(0));
    EXPECT_EQ(2 * kQuarterSamples, pAudTrack->GetEventSample(1));
    EXPECT_TRUE(m_song.pBridge->HasAudio());

    CTempoEntry entry;
    entry.nTempo = 20000;   // twice as fast
    // No sequence is passed with the tempo change, so the test asks the bridge itself to rebind
    // the tracks.
    ASSERT_TRUE(m_song.pSeq->GetTimeServer()->GetTempoMap()->AddTempo(nullptr, entry, nullptr));
    m_song.pBridge->RebindTracks();

    ASSERT_EQ(2, pAudTrack->GetEventCount());
    // Half the time per quarter note means half the samples: 26460 becomes 13230 and 52920 becomes
    // 26460. The count checked before this stays at 2, so rebinding replaces the old placements
    // instead of adding to them.
    EXPECT_EQ(kQuarterSamples / 2, pAudTrack->GetEventSample(0));
    EXPECT_EQ(kQuarterSamples, pAudTrack->GetEventSample(1));
    EXPECT_EQ(2, pTrack->GetStreamArray().GetAt(0)->GetAudioEventCount());
}

TEST_F(SeqAudBridge, RebuildAudioTracksReplacesTheTrackKeepingItsSettings)
{
    CTrack* pTrack = m_song.AddTrack(1, -1);
    pTrack->GetProps().SetVolumeTrim(1.0);
    CAudEvent* pAudio = MakeAudio(100);
    m_song.AddAudioStream(pTrack, 0, {960}, pAudio);
    CAudEvent::Destroy(pAudio);
    CAudTrack* pOld = m_song.AudTrack(1);
    // Empties the engine track behind the model's back, so the event found after the rebuild
    // cannot have been carried over from it and must come from the stream.
    pOld->RemoveAll();

    m_song.pBridge->RebuildAudioTracks();

    CAudTrack* pNew = m_song.AudTrack(1);
    // Only the addresses are compared. Pointers to engine tracks taken before a rebuild must not
    // be followed afterwards, because the tracks are replaced.
    ASSERT_NE(pOld, pNew);
    EXPECT_DOUBLE_EQ(18.0, pNew->GetTrimDB());
    ASSERT_EQ(1, pNew->GetEventCount());
    EXPECT_EQ(kQuarterSamples, pNew->GetEventSample(0));
}

TEST_F(SeqAudBridge, RebindingSetsTheTransportsLoopOnlyForTheDocumentThatPlays)
{
    LoopInfo& loop = *m_song.pSeq->GetLoopRecord();
    // Written straight into the song's record, so no setter passes the range on; it can reach the
    // engine only when the bridge reads the record during a rebind.
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(960);
    // One unit short of 1920 ticks, yet the loop end expected below is the full 2 * 26460 = 52920
    // samples.
    loop.nEnd = CXTime::TicksToUTicks(1920) - 1;
    const DocPtr pOther = MakeDocument();

    CAudTransport::SetPlayDocument(pOther.get(), FALSE);
    // 5 and 10 are marker values: if they survive the rebind, the song left the transport alone
    // while another document was playing.
    CAudTransport::EnableLoopPlay(5, 10);
    m_song.pBridge->RebindTracks();
    EXPECT_EQ(5, CAudTransport::m_lLoopFrom);
    EXPECT_EQ(10, CAudTransport::m_lLoopThru);
    // The song's own document is not given the range either while it is not the one that plays.
    EXPECT_EQ(-1, m_song.pDoc->GetLoopStart());

    // From here the song's document is the one that plays, so the same rebind now sets the loop on
    // both the transport and the document.
    m_song.pBridge->SetPlayDocument(FALSE);
    EXPECT_EQ(m_song.pDoc, CAudTransport::m_pPlayDoc);
    m_song.pBridge->RebindTracks();
    EXPECT_EQ(kQuarterSamples, CAudTransport::m_lLoopFrom);
    EXPECT_EQ(2 * kQuarterSamples, CAudTransport::m_lLoopThru);
    EXPECT_EQ(kQuarterSamples, m_song.pDoc->GetLoopStart());
    EXPECT_EQ(2 * kQuarterSamples, m_song.pDoc->GetLoopEnd());

    m_song.pBridge->ClearPlayDocument();
    EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc);
}

// Looping needs both bStopAtEnd and bContinuous; bRewindToStart plays no part, as the first case
// has it off. When either needed flag is missing, start and end are both -1.
TEST_F(SeqAudBridge, LoopRangeOnlyWhileLoopingIsInForce)
{
    struct CCase { const char* szName; int nStopAtEnd; int nRewind; int nContinuous; LONGLONG nStart; LONGLONG nEnd; };
    const CCase kCases[] = {
        {"in force", 1, 0, 1, kQuarterSamples, 2 * kQuarterSamples},
        {"continuous off", 1, 1, 0, -1, -1},
        {"stop at end off", 0, 1, 1, -1, -1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        LoopInfo loop;
        loop.bStopAtEnd = c.nStopAtEnd;
        loop.bRewindToStart = c.nRewind;
        loop.bContinuous = c.nContinuous;
        loop.nStart = CXTime::TicksToUTicks(960);
        loop.nEnd = CXTime::TicksToUTicks(1920);
        // The cases share one document and the first sets a range, so the later ones also prove
        // that an old range is cleared and not merely left unset.
        m_song.pBridge->SetLoopRange(loop);
        EXPECT_EQ(c.nStart, m_song.pDoc->GetLoopStart());
        EXPECT_EQ(c.nEnd, m_song.pDoc->GetLoopEnd());
    }
}

TEST_F(SeqAudBridge, EngineTracksFollowRemovalRenumberingAndMoves)
{
    m_song.AddTrack(1, -1);
    // Creates an effect insert for track 1, so that the test can see it travel with the track when
    // the number changes to 4.
    m_song.pDoc->GetFxInsert(1, TRUE);
    m_song.pBridge->RenumberTrack(1, 4);
    EXPECT_EQ(nullptr, m_song.AudTrack(1));
    EXPECT_TRUE(m_song.AudTrack(4));
    EXPECT_TRUE(m_song.pDoc->GetFxInsert(4, FALSE));

    // Built while the factory is still installed, so this second song has a document and bridge of
    // its own.
    CSong other;
    m_song.AudTrack(4)->SetSolo(TRUE);
    // Solo was set directly on the engine track, so the document has to rescan before it counts as
    // having an active solo.
    m_song.pDoc->ScanForSoloTracks();
    m_song.pBridge->MoveTrack(4, other.pBridge);
    EXPECT_EQ(nullptr, m_song.AudTrack(4));
    EXPECT_TRUE(other.AudTrack(4));
    // The move must refresh the solo state of both documents: the source has lost its only soloed
    // track and the target has gained one.
    EXPECT_FALSE(m_song.pDoc->IsSoloActive());
    EXPECT_TRUE(other.pDoc->IsSoloActive());

    CTrack* pTwo = m_song.AddTrack(2, -1);
    m_song.pDoc->GetFxInsert(2, TRUE);
    // Removing a track takes its effect insert along; the lookup with FALSE would otherwise still
    // find it.
    m_song.pBridge->RemoveTrack(pTwo);
    EXPECT_EQ(nullptr, m_song.AudTrack(2));
    EXPECT_EQ(nullptr, m_song.pDoc->GetFxInsert(2, FALSE));
}

TEST_F(SeqAudBridge, TrackSettingsCopyAcrossSongsAndSwap)
{
    CTrack* pSource = m_song.AddTrack(1, -2);
    pSource->GetProps().SetVolumeTrim(1.0);
    CSong other;
    CTrack* pTarget = other.AddTrack(5, 0);
    other.pBridge->RemoveTrack(pTarget);   // a MIDI track: no engine track yet

    // The call goes to the source song's bridge, yet the engine track appears in the target's
    // document, created because the copied port -2 turns the MIDI track into a bus track.
    m_song.pBridge->CopyTrackProps(pSource, pTarget);
    ASSERT_TRUE(other.AudTrack(5));
    EXPECT_DOUBLE_EQ(18.0, other.AudTrack(5)->GetTrimDB());
    EXPECT_EQ(1, other.AudTrack(5)->GetOutputChannel());

    CTrack* pSecond = m_song.AddTrack(2, -1);
    // Trades what the engine tracks show: track 2 had 0 dB on bus 0 and track 1 had 18 dB on bus
    // 1, and afterwards each has the other's values.
    m_song.pBridge->SwapTrackProps(pSource, pSecond);
    EXPECT_DOUBLE_EQ(0.0, m_song.AudTrack(1)->GetTrimDB());
    EXPECT_EQ(0, m_song.AudTrack(1)->GetOutputChannel());
    EXPECT_DOUBLE_EQ(18.0, m_song.AudTrack(2)->GetTrimDB());
    EXPECT_EQ(1, m_song.AudTrack(2)->GetOutputChannel());
}

TEST_F(SeqAudBridge, AuxSendsReadAsOffWithoutAnEngineTrack)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 1);
    pTrack->GetProps().SetPort(-1);
    CTrackProps& props = pTrack->GetProps();
    props.SetAuxSendEnabled(3, TRUE);
    EXPECT_TRUE(props.IsAuxSendEnabled(3));
    EXPECT_FALSE(props.IsAuxSendEnabled(4));
    m_song.pBridge->RemoveTrack(pTrack);
    // Asks the bridge directly after the engine track is gone: the send reads as off instead of
    // failing, although it was enabled before.
    EXPECT_FALSE(m_song.pBridge->IsAuxSendEnabled(props, 3));
}

// The playback interleave follows the events present: a two-channel event raises it to 2, and
// deleting the stream that holds it brings it back to 1.
TEST_F(SeqAudBridge, StereoEventSwitchesAnAutomaticTrackToStereo)
{
    CTrack* pTrack = m_song.AddTrack(1, -1);
    CAudEvent* pStereo = MakeAudio(100, 2);
    CStream* pStream = m_song.AddAudioStream(pTrack, 0, {0}, pStereo);
    CAudEvent::Destroy(pStereo);
    EXPECT_EQ(2, m_song.AudTrack(1)->GetPlaybackInterleave());
    CStream::Delete(pStream);
    EXPECT_EQ(1, m_song.AudTrack(1)->GetPlaybackInterleave());
    EXPECT_FALSE(m_song.pBridge->HasAudio());
}

TEST_F(SeqAudBridge, EffectObjectsComeWithAReferenceAndTheirChain)
{
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    // With false nothing is created and the call fails; with true the same index gets an insert.
    EXPECT_FALSE(m_song.pBridge->GetFxInsert(2, false, &pInsert, &pChain));
    ASSERT_TRUE(m_song.pBridge->GetFxInsert(2, true, &pInsert, &pChain));
    EXPECT_EQ(pInsert->GetChain(), pChain);
    // The lookup added a reference for the caller, and releasing it leaves the one that keeps the
    // insert alive. The chain comes without a reference to give back, so it is not released.
    EXPECT_EQ(1u, pInsert->Release());

    IFxLoop* pWithChain = new CAudFxLoop(IFxLoop::kHasChain);
    IFxLoop* pWithout = new CAudFxLoop(IFxLoop::kHasOutputBus);
    m_song.pDoc->SetFxLoop(0, pWithChain);
    m_song.pDoc->SetFxLoop(1, pWithout);
    // Gives up the creation references, so that the loops live on through the document alone and
    // the count of 1 checked in the loop below comes out right.
    pWithChain->Release();
    pWithout->Release();
    struct CCase { int nIndex; bool bFound; bool bChain; };
    // The document's own loops (one per aux bus of the configuration) stand beside them.
    const CCase kCases[] = {{0, true, true},   {1, true, false}, {2, true, true},
                            {8, false, false}, {-1, false, false}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nIndex);
        IFxLoop* pLoop = nullptr;
        IFxChain* pLoopChain = nullptr;
        EXPECT_EQ(c.bFound, m_song.pBridge->GetFxLoop(c.nIndex, &pLoop, &pLoopChain));
        // A loop can be found and still have no chain, as at index 1, so a null chain does not
        // mean that the lookup failed.
        EXPECT_EQ(c.bChain, pLoopChain != nullptr);
        if (pLoop) {
            EXPECT_EQ(1u, pLoop->Release());
        }
    }

    IFxMaster* pMaster = nullptr;
    EXPECT_FALSE(m_song.pBridge->GetFxMaster(-1, &pMaster, &pChain));
    IFxMaster* pNew = new CAudFxMaster;
    m_song.pDoc->SetFxMaster(0, pNew);
    pNew->Release();
    ASSERT_TRUE(m_song.pBridge->GetFxMaster(0, &pMaster, &pChain));
    // pNew may still be compared after its release because the document keeps the object alive.
    EXPECT_EQ(pNew, pMaster);
    EXPECT_TRUE(pChain);
    pMaster->Release();
}

// Each armed track on the input gets a stream per recorded event; events that start
// together are numbered as takes of one pass.
TEST_F(SeqAudBridge, RecordedAudioBecomesStreamsOfTheArmedTracks)
{
    CTrack* pArmed = m_song.AddTrack(1, -1);
    pArmed->GetProps().SetAudioInput(1);
    pArmed->GetProps().SetRecordArm(TRUE);
    // Listens to the same input but is not armed, so it must receive no stream.
    CTrack* pIdle = m_song.AddTrack(2, -1);
    pIdle->GetProps().SetAudioInput(1);
    const LONGLONG kAt[] = {1000, 1000, 50000};
    for (LONGLONG nSample : kAt)
        ASSERT_TRUE(CAudChannels::AddRecordedEvent(1, nSample, MakeAudio(500)));

    CWList<CStream*> recorded;
    m_song.pBridge->TakeRecordedAudio(recorded, FALSE);

    ASSERT_EQ(3, recorded.GetCount());
    // The first two events both start at sample 1000 and are numbered 0 and 1; the one at 50000
    // starts elsewhere, so its numbering begins again at 0.
    const int kTakes[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CStream* pStream = recorded.GetAt(i);
        EXPECT_EQ(pArmed, pStream->GetTrack());
        EXPECT_EQ(kTakes[i], pStream->GetRecordPass());
        LONG nStart = 0;
        CEvent* pEvent = pStream->GetEventTickSpan(0, &nStart, nullptr);
        // The reported start minus the event's start offset must give back the recorded sample,
        // for example 1000, so the audio does not shift when it is placed in a stream.
        EXPECT_EQ(kAt[i], nStart - pEvent->GetAudEvent()->GetStartOffset());
    }
    EXPECT_EQ(3, pArmed->GetStreamArray().GetCount());
    EXPECT_EQ(0, pIdle->GetStreamArray().GetCount());
    // Asks the input again to show that taking the recording has drained it and a later take
    // cannot deliver the same events twice.
    CAudTrack empty;
    EXPECT_EQ(0, CAudChannels::GetRecordEvents(1, &empty));
}

// A discarded recording leaves no stream, and its events are gone from the inputs.
TEST_F(SeqAudBridge, DiscardedRecordedAudioBecomesNoStream)
{
    CTrack* pArmed = m_song.AddTrack(1, -1);
    pArmed->GetProps().SetAudioInput(0);
    pArmed->GetProps().SetRecordArm(TRUE);
    ASSERT_TRUE(CAudChannels::AddRecordedEvent(0, 1000, MakeAudio(500)));
    // Counted after the event was handed to the input, so the drop by one at the end proves that
    // discarding destroys the event and does not just unlink it.
    const int nLive = CAudEvent::GetLiveCount();

    CWList<CStream*> recorded;
    m_song.pBridge->TakeRecordedAudio(recorded, TRUE);

    EXPECT_EQ(0, recorded.GetCount());
    EXPECT_EQ(0, pArmed->GetStreamArray().GetCount());
    EXPECT_EQ(nLive - 1, CAudEvent::GetLiveCount());
    CAudTrack empty;
    EXPECT_EQ(0, CAudChannels::GetRecordEvents(0, &empty));
}
