// Applying tracks' effects over our LV2 test bundle: the transposer in a MIDI track's chain
// renders the track's clips, the gain in an audio track's insert is mixed into new clips that
// replace the sources; both are one undo step that gives the events back but not the effects;
// Cancel changes nothing; the items follow the transport, the selected tracks and their chains.
#include "commands/ApplyEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "CommandSong.h"
#include "commands/DocumentCommands.h"
#include "fileio/tests/WorkFileBytes.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/MediaParams.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/SongSubsystems.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

// The remove box as the scripted dialog leaves it.
BOOL g_bRemove = TRUE;
template <class TCommand>
BOOL AnswerWithBox(CCommand* pCommand, CSelection*)
{
    static_cast<TCommand*>(pCommand)->SetRemoveEffects(g_bRemove);
    return TRUE;
}

// The property views the commands asked to close: (chain, index).
std::vector<std::pair<IFxChain*, int>> g_closed;
void RecordClose(IFxChain* pChain, int nIndex)
{
    g_closed.emplace_back(pChain, nIndex);
}

// What the program puts behind songs (the audio bridge, MIDI-effect inserts), before the
// fixture's song is made, so that the song has an audio document the engine can mix down.
struct CSongSubsystems
{
    CSongSubsystems() { InstallSongSubsystems(); }
    ~CSongSubsystems() { InstallSongSubsystems(false); }
};

class ApplyEffects : private CSongSubsystems, public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
        m_world.LoadSystemPlugins();
        m_scan = std::make_unique<CLv2PlugInScan>(m_world);
        m_scan->Register();
        g_bRemove = TRUE;
        g_closed.clear();
        SetEffectPropsCloser(&RecordClose);
    }
    void TearDown() override
    {
        SetEffectPropsCloser(nullptr);
        // The effects go before the plug-in world they were made in.
        CDict<int, CTrack*>& tracks = song.pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i)
            if (IFxChain* pChain = GetTrackEffects(tracks.GetAt(i)))
                while (pChain->GetCount() > 0)
                    pChain->Remove(0);
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
        CommandTest::TearDown();
    }

    IFxChain* AddEffect(int nTrack, const char* pszUri)
    {
        IFxChain* pChain = InsertTrackLv2Effect(song.Track(nTrack), pszUri);
        EXPECT_NE(nullptr, pChain);
        return pChain;
    }
    // The test gain at 0.5 in the insert of audio track nTrack.
    IFxChain* AddHalfGain(int nTrack)
    {
        IFxChain* pChain = InsertTrackLv2Effect(song.Track(nTrack), "urn:tonvale:lv2:test:gain", 4, 0.5f);
        EXPECT_NE(nullptr, pChain);
        return pChain;
    }
    // A mono audio track nTrack holding a ramp clip from sample 0.
    CStream* RampTrack(int nTrack)
    {
        song.Track(nTrack)->SetPort(-1);
        song.Track(nTrack)->GetProps().SetInterleave(1);
        std::vector<float> ramp(static_cast<size_t>(song.pSeq->GetSampleRate() / 2));
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<float>(i % 200) / 400.0f - 0.25f;
        m_ramp = ramp;
        return song.SampleClip(nTrack, 0, ramp);
    }
    void SelectTracks(std::initializer_list<int> tracks, int nFrom = 0, int nThru = 8 * 960)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks(tracks);
        doc.GetSelection()->SetTimeRangeTicks(nFrom, nThru);
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    std::unique_ptr<CLv2PlugInScan> m_scan;
    std::vector<float> m_ramp;
};

std::vector<int> Keys(CTrack* pTrack)
{
    std::vector<int> keys;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s)
        for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i)
            if (streams.GetAt(s)->GetChild(i)->GetKind() == CEvent::Note)
                keys.push_back(streams.GetAt(s)->GetChild(i)->GetKey());
    return keys;
}

CEvent Keyed(int nTick, int nKey)
{
    CEvent note = TimedNote(nTick, 100);
    note.SetKey(nKey);
    return note;
}

}   // namespace

// The transposer (12 up) in track 0's chain renders its notes; a chord mark stays; track 1,
// selected too but without effects, keeps its notes. With the box checked the chain empties
// and the effect's view is asked to close; undo gives the notes back, not the effect.
TEST_F(ApplyEffects, TheMidiChainRendersTheTracksClipsAndEmptiesWhenAsked)
{
    for (const BOOL bRemove : {TRUE, FALSE}) {
        SCOPED_TRACE(bRemove);
        CSong local;
        CFakeDocument localDoc{local.pSeq};
        CEvent chord;
        chord.SetKind(CEvent::Chord, 100);
        local.Stream(0, 0, {Keyed(0, 60), chord, Keyed(240, 64)}, 3000);
        local.Stream(1, 0, {Keyed(0, 50)}, 3000);
        IFxChain* pChain = InsertTrackLv2Effect(local.Track(0), "urn:tonvale:lv2:test:transposer");
        ASSERT_NE(nullptr, pChain);
        localDoc.SelectTracks({0, 1});
        const Bytes before = SaveBytes(local.pSeq);
        g_bRemove = bRemove;
        g_closed.clear();
        CAnsweredOptions answer(CCmdApplyMidiFx::kCommandId, AnswerWithBox<CCmdApplyMidiFx>);

        RunDocumentCommand(&localDoc, new CCmdApplyMidiFx);
        ASSERT_EQ(1, localDoc.m_undoList.GetCount());
        EXPECT_EQ((std::vector<int>{72, 76}), Keys(local.Track(0)));
        EXPECT_EQ((std::vector<int>{CEvent::Note, CEvent::Chord, CEvent::Note}),
                  Kinds(local.Track(0)->GetStreamArray().GetAt(0)));
        EXPECT_EQ((std::vector<int>{50}), Keys(local.Track(1)));
        EXPECT_EQ(bRemove ? 0 : 1, pChain->GetCount());
        EXPECT_EQ(bRemove ? 1u : 0u, g_closed.size());

        ASSERT_TRUE(localDoc.m_undoList.Undo());
        EXPECT_EQ((std::vector<int>{60, 64}), Keys(local.Track(0)));
        EXPECT_EQ(bRemove ? 0 : 1, pChain->GetCount()) << "undo does not bring the effect back";
        if (!bRemove) {
            EXPECT_EQ(before, SaveBytes(local.pSeq));
        }
        while (pChain->GetCount() > 0)
            pChain->Remove(0);
    }
}

class ApplyAudioEffects : public ApplyEffects, public testing::WithParamInterface<BOOL>
{
};

// The gain at 0.5 in an audio track's insert: the selected clip is replaced by a new clip that
// holds the source at half level, sample by sample; the box (the parameter) empties the insert
// and closes the effect's view. Undo gives the source clip back, and without the box the song
// byte for byte; redo the new clip again.
TEST_P(ApplyAudioEffects, TheChainIsMixedIntoANewClipThatReplacesTheSource)
{
    const BOOL bRemove = GetParam();
    CStream* pSource = RampTrack(0);
    IFxChain* pChain = AddHalfGain(0);
    ASSERT_NE(nullptr, pChain);
    SelectTracks({0});
    const Bytes before = SaveBytes(song.pSeq);
    const std::vector<std::string> layout = ClipLayout(song.Track(0));
    g_bRemove = bRemove;
    CAnsweredOptions answer(CCmdApplyAudioFx::kCommandId, AnswerWithBox<CCmdApplyAudioFx>);

    ASSERT_TRUE(Run(new CCmdApplyAudioFx));
    CWArray<CStream*>& clips = song.Track(0)->GetStreamArray();
    ASSERT_EQ(1, clips.GetCount());
    CStream* pResult = clips.GetAt(0);
    EXPECT_NE(pSource, pResult);
    EXPECT_TRUE(doc.GetSelection()->IsStreamSelected(pResult));
    const std::vector<float> samples = MonoSamplesOf(pResult->GetChild(0)->GetAudEvent());
    ASSERT_GE(samples.size(), m_ramp.size());
    // The mono track's centred constant-power panner leaves each side, and their mono mean,
    // at cos(pi/4) of the source.
    const double dLevel = 0.5 * std::cos(M_PI / 4.0);
    for (size_t i = 0; i < m_ramp.size(); i += 7)
        ASSERT_NEAR(dLevel * m_ramp[i], samples[i], 1e-4) << i;
    EXPECT_EQ(bRemove ? 0 : 1, pChain->GetCount());
    EXPECT_EQ(bRemove ? 1u : 0u, g_closed.size());

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(layout, ClipLayout(song.Track(0)));
    ASSERT_EQ(1, clips.GetCount());
    EXPECT_EQ(pSource, clips.GetAt(0));
    EXPECT_EQ(m_ramp, MonoSamplesOf(pSource->GetChild(0)->GetAudEvent()));
    EXPECT_EQ(bRemove ? 0 : 1, pChain->GetCount()) << "undo does not bring the effect back";
    if (!bRemove) {
        EXPECT_EQ(before, SaveBytes(song.pSeq));
    }
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(pResult, clips.GetAt(0));
}

INSTANTIATE_TEST_SUITE_P(RemoveBox, ApplyAudioEffects, testing::Values(TRUE, FALSE));

// Whatever else is selected stays: a clip of an audio track without effects and the notes of a
// MIDI track are neither mixed nor deleted.
TEST_F(ApplyEffects, OnlyTheClipsOfTracksWithEffectsAreReplaced)
{
    RampTrack(0);
    AddHalfGain(0);
    CStream* pPlain = RampTrack(1);
    CStream* pNotes = song.Notes(2, 0, {0, 100});
    SelectTracks({0, 1, 2});
    CAnsweredOptions answer(CCmdApplyAudioFx::kCommandId);
    ASSERT_TRUE(Run(new CCmdApplyAudioFx));
    ASSERT_EQ(1, song.Track(1)->GetStreamArray().GetCount());
    EXPECT_EQ(pPlain, song.Track(1)->GetStreamArray().GetAt(0));
    EXPECT_EQ(m_ramp, MonoSamplesOf(pPlain->GetChild(0)->GetAudEvent()));
    ASSERT_EQ(1, song.Track(2)->GetStreamArray().GetCount());
    EXPECT_EQ(2, pNotes->GetEventCount());
}

// Cancel in either dialog, or a selection without a track that has effects: no undo step and
// the song as it was.
TEST_F(ApplyEffects, CancelOrNoEffectsChangesNothing)
{
    RampTrack(0);
    song.Notes(1, 0, {0, 100});
    AddEffect(1, "urn:tonvale:lv2:test:transposer");
    IFxChain* pChain = AddHalfGain(0);
    RampTrack(2);
    struct CCase
    {
        const char* pszName;
        std::initializer_list<int> tracks;
        CommandOptionsRunner pfnAnswer;
    };
    const CCase kCases[] = {
        {"audio cancelled", {0}, CAnsweredOptions::Cancel},
        {"MIDI cancelled", {1}, CAnsweredOptions::Cancel},
        {"audio without effects", {2}, CAnsweredOptions::Confirm},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        SelectTracks(c.tracks);
        const Bytes before = SaveBytes(song.pSeq);
        CAnsweredOptions audio(CCmdApplyAudioFx::kCommandId, c.pfnAnswer);
        CAnsweredOptions midi(CCmdApplyMidiFx::kCommandId, c.pfnAnswer);
        RunDocumentCommand(&doc, new CCmdApplyAudioFx);
        RunDocumentCommand(&doc, new CCmdApplyMidiFx);
        EXPECT_EQ(0, doc.m_undoList.GetCount());
        EXPECT_EQ(before, SaveBytes(song.pSeq));
        EXPECT_EQ(1, pChain->GetCount());
    }
}

// The items over stopped and playing, with one track selected of each kind (an audio or MIDI
// track, with or without effects), the range taking in the audio clips or the MIDI notes only.
TEST_F(ApplyEffects, TheItemsFollowTheTransportTheSelectedTracksAndTheirChains)
{
    RampTrack(0);
    AddHalfGain(0);
    RampTrack(1);
    song.Notes(2, 0, {4000});
    AddEffect(2, "urn:tonvale:lv2:test:transposer");
    song.Notes(3, 0, {4000});
    struct CCase
    {
        int nTrack;
        bool bAudioInRange;
        const char* pszAudio;   // stopped, playing
        const char* pszMidi;
    };
    const CCase kCases[] = {
        {0, true, "10", "00"},  {1, true, "00", "00"},  {2, true, "00", "10"},  {3, true, "00", "00"},
        {0, false, "00", "00"}, {1, false, "00", "00"}, {2, false, "00", "10"}, {3, false, "00", "00"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nTrack << (c.bAudioInRange ? " with audio" : " MIDI only"));
        // Track 3's notes make the MIDI-only selection hold events.
        SelectTracks({c.nTrack, 3}, c.bAudioInRange ? 0 : 3840, 8 * 960);
        ASSERT_EQ(c.bAudioInRange && c.nTrack < 2, doc.GetSelection()->HasSelectedAudioEvents() != FALSE);
        for (const auto& [nId, pszExpected] : {std::pair{ID_EDIT_APPLY_AUDIO_FX, c.pszAudio},
                                               std::pair{ID_EDIT_APPLY_MIDI_FX, c.pszMidi}}) {
            std::string strEnabled;
            for (const bool bPlaying : {false, true}) {
                CDocCommandContext context = TableContext();
                context.transport.bPlaying = bPlaying;
                CDocCommandUpdate update;
                FindDocumentCommand(nId)->pfnUpdate(context, update);
                strEnabled += update.bEnable ? '1' : '0';
            }
            EXPECT_EQ(pszExpected, strEnabled) << nId;
        }
    }
}
