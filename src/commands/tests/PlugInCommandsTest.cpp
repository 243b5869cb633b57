// The off-line plug-in commands over our LV2 test bundle: the gain over a selected audio clip
// and the transposer over selected notes, each one undo step that undoes to the same bytes; a
// cancelled dialog changes nothing; the dialog is asked with the Mixing tab only for audio.
#include "commands/PlugInCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CommandSong.h"
#include "engine/PlxMidiEffect.h"
#include "fileio/tests/WorkFileBytes.h"
#include "platform/audioengine/AudAMFilter.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/MediaParams.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/PlugInManager.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

// What the fake dialog does: the value it gives the plug-in's first parameter (the gain's
// factor, the transposer's semitones), its answer, and what it was asked.
struct CDialogScript
{
    float fValue = 0.5f;
    BOOL bConfirm = TRUE;
    int nMixModeShown = -1;     // -1: no Mixing tab
    int nCalls = 0;
};
CDialogScript g_dialog;

BOOL ScriptedDialog(const CPlugInDialogRequest& request)
{
    ++g_dialog.nCalls;
    g_dialog.nMixModeShown = request.pMixing ? request.pMixing->nMixMode : -1;
    IMediaParams* pValues = nullptr;
    if (SUCCEEDED(request.pPlugIn->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&pValues)))) {
        pValues->SetParam(0, g_dialog.fValue);
        pValues->Release();
    }
    return g_dialog.bConfirm;
}

class PlugInCommands : public CommandTest
{
protected:
    PlugInCommands()
    {
        m_world.LoadSystemPlugins();
        m_scan = std::make_unique<CLv2PlugInScan>(m_world);
        m_scan->Register();
        g_dialog = CDialogScript();
        SetPlugInDialogRunner(&ScriptedDialog);
    }
    ~PlugInCommands() override { SetPlugInDialogRunner(nullptr); }

    static CCommand* MakeAudio(const char* pszUri)
    {
        const CAudioPlugIn entry(Lv2ClassId(pszUri), IID_IBaseFilter, "Test", "", "", -1);
        return MakeAudAMFilterCommand(entry, 0xDE00);
    }
    static CCommand* MakeMidi(const char* pszUri)
    {
        const CMidiPlugIn entry(Lv2ClassId(pszUri), IID_IPlxEventFilter, "Test", "", "", -1);
        return MakeMidiFilterCommand(entry, 0xDD00);
    }
    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }
    void SelectAudio()
    {
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(0, 4 * 960);
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    std::unique_ptr<CLv2PlugInScan> m_scan;
};

std::vector<float> SamplesOf(CStream* pStream)
{
    return MonoSamplesOf(pStream->GetChild(0)->GetAudEvent());
}

// A MIDI effect that hands back every event 200 ticks earlier.
class CEarlierEffect final : public CUnknownImpl<IPlxEventFilter>
{
public:
    HRESULT Connect(IUnknown*) override { return S_OK; }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT OnStart(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnLoop(LONG, LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnStop(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnEvents(LONG, LONG, IPlxEventQueue* pInput, IPlxEventQueue* pOutput) override
    {
        int nCount = 0;
        pInput->GetCount(&nCount);
        for (int i = 0; i < nCount; ++i) {
            PlxEventRecord record{};
            pInput->GetAt(i, &record);
            record.SetInt32(0, record.Int32(0) - 200);
            pOutput->Add(&record);
        }
        return S_OK;
    }
    HRESULT OnInput(IPlxDataQueue*, IPlxDataQueue*) override { return S_OK; }
};

std::vector<int> Keys(CStream* pStream)
{
    std::vector<int> keys;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        if (pStream->GetChild(i)->GetKind() == CEvent::Note)
            keys.push_back(pStream->GetChild(i)->GetKey());
    return keys;
}

}   // namespace

// The gain at 0.5 halves every sample of the selected clip in one undo step, whose undo gives
// back the song byte for byte; a mono track starts the dialog on the mono result.
TEST_F(PlugInCommands, TheGainHalvesTheSelectedClipInOneUndoStep)
{
    std::vector<float> ramp(Rate() / 2);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
    song.Track(0)->SetPort(-1);   // an audio track, before it holds clips
    song.Track(0)->GetProps().SetInterleave(1);
    CStream* pClip = song.SampleClip(0, 0, ramp);
    SelectAudio();
    const Bytes before = SaveBytes(song.pSeq);

    CCommand* pCommand = MakeAudio("urn:tonvale:lv2:test:gain");
    ASSERT_NE(nullptr, pCommand);
    ASSERT_TRUE(Run(pCommand));
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ(kMixInPlaceMono, g_dialog.nMixModeShown);
    const std::vector<float> after = SamplesOf(pClip);
    ASSERT_EQ(ramp.size(), after.size());
    for (size_t i = 0; i < ramp.size(); i += 37)
        EXPECT_NEAR(ramp[i] * 0.5f, after[i], 1e-6) << i;

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    EXPECT_EQ(ramp, SamplesOf(pClip));
}

// Cancel in the dialog: no undo step, the samples as they were.
TEST_F(PlugInCommands, CancelChangesNothing)
{
    song.Track(0)->SetPort(-1);
    const std::vector<float> level(Rate() / 4, 0.25f);
    CStream* pClip = song.SampleClip(0, 0, level);
    SelectAudio();
    const Bytes before = SaveBytes(song.pSeq);
    g_dialog.bConfirm = FALSE;
    EXPECT_FALSE(Run(MakeAudio("urn:tonvale:lv2:test:gain")));
    EXPECT_EQ(1, g_dialog.nCalls);
    EXPECT_EQ(kMixInPlaceStereo, g_dialog.nMixModeShown);   // no mono track measured
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(level, SamplesOf(pClip));
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// A submix send to a free track number makes that audio track with the processed range as its
// clip; the source keeps its audio, or (source not kept) loses the range, the parts before and
// after staying as clips of their own; undo takes the new track away and gives the bytes back.
TEST_F(PlugInCommands, ASubmixSendPutsTheProcessedRangeOnTheReturnTrack)
{
    struct Case
    {
        BOOL bKeepSource;
        std::vector<std::string> sourceClips;   // "END" stands for the clip's end tick
    };
    for (const Case& c : {Case{TRUE, {"0-END: 0"}}, Case{FALSE, {"0-960: 0", "1920-END: 0"}}}) {
        SCOPED_TRACE(c.bKeepSource);
        CSong local;
        CFakeDocument localDoc{local.pSeq};
        local.Track(0)->SetPort(-1);
        const LONG nRate = static_cast<LONG>(local.Conv()->GetSampleRate());
        const CStream* pSource = local.SampleClip(0, 0, std::vector<float>(2 * nRate, 0.8f));
        const std::string strEnd = std::to_string(pSource->GetClipEnd().GetRoundedTicks());
        std::vector<std::string> sourceClips = c.sourceClips;
        for (std::string& strClip : sourceClips)
            if (const size_t nAt = strClip.find("END"); nAt != std::string::npos)
                strClip.replace(nAt, 3, strEnd);
        localDoc.SelectTracks({0});
        localDoc.GetSelection()->SetTimeRangeTicks(960, 1920);
        CXTime from;
        CXTime thru;
        localDoc.GetSelection()->GetFrom(from);
        localDoc.GetSelection()->GetThru(thru);
        const LONG nRangeSamples = thru.GetSamples(nullptr, 0) - from.GetSamples(nullptr, 0);
        const Bytes before = SaveBytes(local.pSeq);
        static BOOL s_bKeep;
        s_bKeep = c.bKeepSource;
        SetPlugInDialogRunner([](const CPlugInDialogRequest& request) -> BOOL {
            ScriptedDialog(request);
            *request.pMixing = {kMixSubmixSend, 5, s_bKeep};
            return TRUE;
        });
        RunDocumentCommand(&localDoc, MakeAudio("urn:tonvale:lv2:test:gain"));
        ASSERT_EQ(1, localDoc.m_undoList.GetCount());
        EXPECT_EQ(sourceClips, ClipLayout(local.pSeq->GetTrack(0)));
        CTrack* pReturn = local.pSeq->GetTrack(5);
        ASSERT_NE(nullptr, pReturn);
        EXPECT_FALSE(pReturn->IsMidiSide());
        EXPECT_EQ((std::vector<std::string>{"960-1920: 960"}), ClipLayout(pReturn));
        const std::vector<float> sent = SamplesOf(pReturn->GetStreamArray().GetAt(0));
        EXPECT_NEAR(nRangeSamples, static_cast<LONG>(sent.size()), 1);
        ASSERT_FALSE(sent.empty());
        EXPECT_NEAR(0.4f, sent[sent.size() / 2], 1e-6);

        ASSERT_TRUE(localDoc.m_undoList.Undo());
        EXPECT_EQ(nullptr, local.pSeq->GetTrack(5));
        EXPECT_EQ(before, SaveBytes(local.pSeq));
    }
}

// A MIDI effect made for an audio entry, or an audio effect for a MIDI entry, is no command.
TEST_F(PlugInCommands, EntriesOfTheOtherKindMakeNoCommand)
{
    const CAudioPlugIn midiAsAudio(Lv2ClassId("urn:tonvale:lv2:test:transposer"), IID_IPlxEventFilter, "T", "", "", -1);
    EXPECT_EQ(nullptr, MakeAudAMFilterCommand(midiAsAudio, 0xDE00));
    const CMidiPlugIn gainAsMidi(Lv2ClassId("urn:tonvale:lv2:test:gain"), IID_IBaseFilter, "G", "", "", -1);
    EXPECT_EQ(nullptr, MakeMidiFilterCommand(gainAsMidi, 0xDD00));
    const CMidiPlugIn unknown(CLSID{0x1234, 1, 2, {3}}, IID_IPlxEventFilter, "U", "", "", -1);
    EXPECT_EQ(nullptr, MakeMidiFilterCommand(unknown, 0xDD00));
}

// The transposer moves the selected notes 12 up in one undo step (no Mixing tab); notes outside
// the range and a chord mark keep what they were; undo gives back the same bytes.
TEST_F(PlugInCommands, TheTransposerMovesTheSelectedNotesAnOctaveUp)
{
    const auto keyed = [](int nTick, int nKey) {
        CEvent note = TimedNote(nTick, 100);
        note.SetKey(nKey);
        return note;
    };
    CEvent chord;
    chord.SetKind(CEvent::Chord, 100);
    CStream* pClip = song.Stream(0, 0, {keyed(0, 60), keyed(240, 64), chord, keyed(2000, 67)}, 3000);
    const std::vector<int> keys = Keys(pClip);
    ASSERT_EQ(3u, keys.size());
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    const Bytes before = SaveBytes(song.pSeq);
    g_dialog.fValue = 12.0f;   // the amount, in semitones

    ASSERT_TRUE(Run(MakeMidi("urn:tonvale:lv2:test:transposer")));
    EXPECT_EQ(-1, g_dialog.nMixModeShown);
    EXPECT_EQ(1, doc.m_undoList.GetCount());
    CStream* pNow = song.Track(0)->GetStreamArray().GetAt(0);
    EXPECT_EQ((std::vector<int>{keys[0] + 12, keys[1] + 12, keys[2]}), Keys(pNow));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 100}, {100, 0}, {240, 100}, {2000, 100}}), Spans(pNow));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// Cancel leaves the notes alone.
TEST_F(PlugInCommands, CancellingTheMidiEffectLeavesTheNotes)
{
    CStream* pClip = song.Notes(0, 0, {0, 100});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    const Bytes before = SaveBytes(song.pSeq);
    g_dialog.bConfirm = FALSE;
    EXPECT_FALSE(Run(MakeMidi("urn:tonvale:lv2:test:transposer")));
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(2, pClip->GetEventCount());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

// A selected track without events gives the plug-in a clip to generate into; the marker the
// clip carries never stays, and a clip left empty is not kept.
TEST_F(PlugInCommands, AGeneratorsClipIsKeptOnlyWithEventsAndNeverKeepsTheMarker)
{
    struct Case
    {
        const char* pszUri;
        int nClips;
    };
    for (const Case& c : {Case{"urn:tonvale:lv2:test:midi-sink", 0}, Case{"urn:tonvale:lv2:test:transposer", 0}}) {
        CSong empty;
        CFakeDocument emptyDoc{empty.pSeq};
        empty.Track(2);
        emptyDoc.SelectTracks({2});
        RunDocumentCommand(&emptyDoc, MakeMidi(c.pszUri));
        EXPECT_EQ(c.nClips, empty.Track(2)->GetStreamArray().GetCount()) << c.pszUri;
    }
}

// A result earlier than the clip widens the clip to begin at it; events the effect was not handed
// keep their places in the song.
TEST_F(PlugInCommands, AnEarlierResultWidensTheClipToBeginThere)
{
    song.Stream(0, 480, {TimedNote(480, 10), TimedNote(600, 10), TimedNote(1200, 10)}, 1000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    auto* pEffect = new CEarlierEffect;
    ASSERT_TRUE(Run(new CCmdMidiFilter(pEffect, GUID_NULL, 0xDD00, "Earlier")));
    pEffect->Release();
    EXPECT_EQ((std::vector<std::string>{"280-1480: 280/10 400/10 1200/10"}), ClipLayout(song.Track(0)));
}
