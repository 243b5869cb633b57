// A song's track automation played by the real transport on the virtual driver's stepped
// clock: a volume envelope plays as controller 7 on the track's channel, thinned, also after the
// track is renumbered, and stopping ends the control surface's open touches; and the play
// thread's per-window calls on their own: a mute envelope becomes track-mute commands, a control
// surface's strip renders into its track's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "automation/tests/AutomationPlaybackFixture.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/ProbeConnection.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxEventQueue.h"
#include "engine/TrackQueues.h"
#include "engine/tests/PortPlaybackKit.h"
#include "engine/tests/TrackLevelsSongs.h"
#include "foundation/ParamFormat.h"
#include "model/TempoMap.h"
#include "model/TrackProps.h"

TEST_F(AutomationPlayback, AVolumeEnvelopePlaysAsThinnedControllerSevenOnTheTracksChannel)
{
    const struct
    {
        const char* pszWhat;
        int nRenumberTo;   // -1: stays track 1
    } cases[] = {{"as made", -1}, {"renumbered", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A fresh song and engine per case.
        m_pEngine.reset();
        m_pSong = std::make_unique<CPlaySong>();
        m_pEngine = std::make_unique<CSteppedClockEngine>();
        m_pSong->Note(1, 2 * kOneBar, 0, 60, 100, 10);   // the track plays on past the ramp
        m_pSong->Track(1)->GetProps().SetChannel(2);
        AddEnvelope(1, ParamConnectionIds::kMidiControllerParam, 7, {CEnvelopeNode{0, kOneBar, kShapeLinear, 0.0, 1.0}});
        if (c.nRenumberTo >= 0) {
            ASSERT_EQ(S_OK, m_pSong->Track(1)->SetNumber(c.nRenumberTo));
        }
        PlayThrough(kOneBar + 480);

        std::vector<int> values;
        for (const std::vector<BYTE>& m : Played(0xB2))
            if (m[1] == 7)
                values.push_back(m[2]);
        ASSERT_GE(values.size(), 10u);
        EXPECT_EQ(0, values.front());
        EXPECT_EQ(127, values.back());
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // At most one event per 40 ticks between the forced ends (the end is sent twice).
        EXPECT_LE(values.size(), static_cast<size_t>(kOneBar / 40 + 3));
    }
}

// A tempo edit moves the envelope with the music: the next play sends its jump at the new time,
// though the output kept the envelope's times from the play before.
TEST_F(AutomationPlayback, AfterATempoChangeAnEnvelopePlaysAtItsNewTimes)
{
    m_pSong->Note(1, 2 * kOneBar, 0, 60, 100, 10);
    m_pSong->Track(1)->GetProps().SetChannel(2);
    AddEnvelope(1, ParamConnectionIds::kMidiControllerParam, 7,
                {CEnvelopeNode{0, kOneBar, kShapeJump, 0.0, 0.0}, CEnvelopeNode{kOneBar, kOneBar, kShapeJump, 1.0, 1.0}});
    // Microseconds from the first volume of the last play to its full volume.
    const auto riseTime = [this](size_t nFrom) {
        const std::vector<CVirtualMidiMessage>& sent = m_pEngine->core.GetVirtual().GetSent(0);
        LONGLONG llStart = -1;
        for (size_t i = nFrom; i < sent.size(); ++i) {
            const std::vector<BYTE>& m = sent[i].bytes;
            if (m[0] != 0xB2 || m[1] != 7)
                continue;
            if (llStart < 0)
                llStart = sent[i].llTime;
            if (m[2] == 127)
                return sent[i].llTime - llStart;
        }
        ADD_FAILURE() << "no full volume";
        return LONGLONG{0};
    };
    PlayThrough(kOneBar + 480);
    // A bar of 4/4 at 100 beats a minute.
    EXPECT_NEAR(2400000, riseTime(0), 60000);

    CTempoEntry faster = Seq()->GetTempoMap()->GetEntry(0);
    faster.nTempo = 20000;
    ASSERT_TRUE(Seq()->GetTempoMap()->SetEntry(0, faster, Seq()));
    const size_t nSentBefore = m_pEngine->core.GetVirtual().GetSent(0).size();
    PlayThrough(kOneBar + 480);
    EXPECT_NEAR(1200000, riseTime(nSentBefore), 60000);
}

// The program's case: a track's volume and pan live in its automation parameters, whose MIDI
// outputs send them at every start. Each still reaches only its own track's channel and port,
// also where the channel is not forced but given by the track's events, and at a second start.
TEST(AutomationTrackLevels, EachTracksVolumeAndPanReachOnlyItsOwnChannelAndPort)
{
    InstallAutomationFactories();
    {
        CPortPlaybackEngine engine(2);
        ASSERT_TRUE(engine.bStarted);
        for (const CTrackLevelLayout& layout : kTrackLevelLayouts) {
            SCOPED_TRACE(layout.pszName);
            CPlaySong song;
            for (const CTrackLevels& t : layout.tracks)
                SetUpTrackLevels(song, t, 480);
            for (const char* pszPass : {"first start", "second start"}) {
                SCOPED_TRACE(pszPass);
                engine.ClearSent();
                engine.Play(song.Seq(), 0, 960);
                for (const CTrackLevels& t : layout.tracks)
                    ExpectOnlyTheTracksLevels(engine.SentOn(t.nPort, t.nChannel), t);
            }
            CTransport::SetPlaySequence(nullptr, 0);
        }
    }
    RemoveAutomationFactories();
}

// While the transport plays, the automation document plays the envelope into its parameter:
// a control on it hears rising values at least every 100 ms of song time (the ramp rises by
// 0.05 in that time), while the track's MIDI output, which renders the envelope itself, hears
// none of them, so each controller value reaches the driver once.
TEST_F(AutomationPlayback, AControlFollowsAPlayingEnvelopeAndTheOutputSendsEachValueOnce)
{
    m_pSong->Note(1, 2 * kOneBar, 0, 60, 100, 10);
    m_pSong->Track(1)->GetProps().SetChannel(2);
    AddEnvelope(1, ParamConnectionIds::kMidiControllerParam, 7, {CEnvelopeNode{0, kOneBar, kShapeLinear, 0.0, 1.0}});
    IAutomationDoc* pDoc = nullptr;
    ASSERT_EQ(S_OK, Seq()->GetAudDocument()->GetAutomationDocument(&pDoc));
    ProbePtr pProbe(CProbeConnection::Make(pDoc));
    pDoc->Release();
    ASSERT_EQ(S_OK, pProbe->Target(ParamConnectionIds::kStripKind, ProbeIds::kTrackType, 1,
                                   ParamConnectionIds::kAnyCategory, GUID_NULL,
                                   ParamConnectionIds::kMidiControllerParam, 7));
    ASSERT_EQ(S_OK, pProbe->Connect());
    PlayThrough(kOneBar + 480);

    const std::vector<double> heard = pProbe->Heard();
    ASSERT_GE(heard.size(), 20u);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_LE(heard.front(), 0.05);
    EXPECT_GE(heard.back(), 0.95);
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_LE(heard[i] - heard[i - 1], 0.05 + 1e-9) << "after " << heard[i - 1];

    std::vector<int> values;
    for (const std::vector<BYTE>& m : Played(0xB2))
        if (m[1] == 7)
            values.push_back(m[2]);
    ASSERT_GE(values.size(), 10u);
    // Only the forced end repeats a value.
    const size_t nRepeats = values.size() - static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
    EXPECT_LE(nRepeats, 1u);
}

// The play thread's per-window calls: a mute envelope's jumps become track-mute commands in
// the track's play queue, and a control surface's strip renders into the queue of its track.
TEST(AutomationWindows, AMuteEnvelopeBecomesTrackMuteCommandsAtItsJumps)
{
    CAutomationSong song;
    CTrack* pTrack = CTrack::Create(song.pSeq, 1, 0);
    ASSERT_NE(nullptr, AddEnvelopeStream(pTrack, PARAMKIND_MidiMute, -1,
                                          {{0, 0, kShapeJump, 0.0, 0.0},
                                           {1920, 0, kShapeJump, 1.0, 1.0},
                                           {3840, 0, kShapeJump, 0.0, 0.0}}));
    CTrackQueues queues(nullptr);
    queues.SetSequence(song.pSeq);
    CMidiEventQueue* pInput = nullptr;
    ASSERT_TRUE(queues.EnsureTrackQueues(1, &pInput, nullptr));
    queues.RenderTrackShapes(0, 2000);
    queues.RenderTrackShapes(2000, 5000);
    ASSERT_EQ(2, pInput->GetCount());
    const struct
    {
        LONG nTick;
        BYTE nSet;
        BYTE nClear;
    } expected[] = {{1920, kPlxMuteBit, 0}, {3840, 0, kPlxMuteBit}};
    for (int i = 0; i < 2; ++i) {
        const CPlxEvent& item = pInput->GetAt(i);
        EXPECT_EQ(kPlxTrackMute, item.dwType);
        EXPECT_EQ(expected[i].nTick, item.lTime);
        EXPECT_EQ(expected[i].nSet, item.bPort);
        EXPECT_EQ(expected[i].nClear, item.bChannel);
        EXPECT_EQ(1u, item.dwDuration);
    }

    // With base 1, track 1 plays strip 1.
    CSurfaceConnections* pSurface = song.Host()->GetSurfaceConnections();
    ASSERT_NE(nullptr, pSurface);
    pSurface->nBaseStrip = 1;
    pSurface->pOutputs[1]->SetSuspended(FALSE);
    MP_ENVELOPE_SEGMENT flat = song.Segment(0, 960, 0.5f, 0.5f);
    ASSERT_EQ(S_OK, pSurface->pOutputs[1]->OnAddEnvelope(1, &flat, 0, 0, 0, 0));
    pInput->RemoveAll();
    queues.RenderAutomation(0, 1000);
    ASSERT_FALSE(pInput->IsEmpty());
    EXPECT_EQ(64, pInput->GetAt(0).bData2);
}

// A control held on the surface while the song plays lets go when the transport stops.
TEST_F(AutomationPlayback, StoppingEndsTheSurfacesOpenTouches)
{
    m_pSong->Note(1, 0, 0, 60, 100, 10);
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(Seq()->GetMidiAutomationHost());
    ASSERT_NE(nullptr, pHost);
    CSurfaceConnections* pSurface = pHost->GetSurfaceConnections();
    ASSERT_NE(nullptr, pSurface);
    CRemoteSyncMidiConnection* pFader = pSurface->pInputs[0][0];
    TargetTrackController(pFader, 1, 7);
    ASSERT_EQ(S_OK, pFader->Connect());
    ASSERT_EQ(S_OK, pFader->BeginTouch());
    PlayThrough(480);
    EXPECT_EQ(S_FALSE, pFader->EndTouch());   // nothing left to end
}
