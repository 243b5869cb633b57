// Applying tracks' effects in the running program, installed as main() installs it: both items
// sit in the Edit menu, follow the transport, and run from the menu command through their
// dialogs, the transposer and the test gain from our LV2 bundle standing in the tracks' chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/tests/MenuSearch.h"
#include "app/tests/SuiteProgram.h"
#include "commands/ApplyEffects.h"
#include "commands/ui/resources.h"
#include "editing/UndoList.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/tests/AudSineEvents.h"
#include "platform/base/BusyCursor.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/Lv2World.h"
#include "plugins/tests/Lv2TestSupport.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr UINT kEditMenu = 158;
constexpr int kMidiTrack = 0;
constexpr int kAudioTrack = 1;

class ApplyEffectsProgram : public CSuiteProgramTest
{
protected:
    void SetUp() override
    {
        CSuiteProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        m_world.LoadSystemPlugins();
        m_scan = std::make_unique<CLv2PlugInScan>(m_world);
        m_scan->Register();
        m_pDoc->GetUndoList().Clear();
    }
    void TearDown() override
    {
        s_pStarted->app.m_bPlaying = false;
        // The effects go before the plug-in world they were made in, the tracks with them.
        for (int nTrack : {kMidiTrack, kAudioTrack})
            if (CTrack* pTrack = m_pSeq->GetTrack(nTrack)) {
                if (IFxChain* pChain = GetTrackEffects(pTrack))
                    while (pChain->GetCount() > 0)
                        pChain->Remove(0);
                CTrack::Delete(pTrack);
            }
        m_pDoc->GetUndoList().Clear();
        m_pDoc->RebuildTrackDict();
        m_pDoc->SetModifiedFlag(FALSE);
        PumpUiEvents();
    }

    bool IsEnabled(UINT nID)
    {
        CCommandUiState state(nID);
        state.DoUpdate(m_pFrame, FALSE);
        return state.bEnabled;
    }
    // Answers the dialog of that caption with the button.
    static void Answer(const char* pszCaption, int nButton)
    {
        RunStepsInLoop({[pszCaption, nButton] {
            CWnd* pDlg = FindShownWindow(pszCaption);
            ASSERT_NE(nullptr, pDlg);
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), pDlg->IsDlgButtonChecked(IDC_APPLY_FX_REMOVE));
            Click(pDlg->GetDlgItem(nButton));
        }});
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    std::unique_ptr<CLv2PlugInScan> m_scan;
};

// The key of the first event of the track's first clip.
int FirstKey(CTrack* pTrack)
{
    return pTrack->GetStreamArray().GetAt(0)->GetChild(0)->GetKey();
}

} // namespace

// The transposer in a MIDI track's chain: the item is in the Edit menu, off while the song
// plays; from the menu command its dialog's OK (box left checked) renders the notes an octave
// up and empties the chain; undo gives the notes back but not the effect. Cancel changes nothing.
TEST_F(ApplyEffectsProgram, ApplyMidiEffectsRunsFromTheEditMenu)
{
    HMENU hMenu = LoadMenu(kEditMenu);
    ASSERT_NE(nullptr, hMenu);
    EXPECT_TRUE(MenuHasCommand(hMenu, ID_EDIT_APPLY_MIDI_FX));
    EXPECT_TRUE(MenuHasCommand(hMenu, ID_EDIT_APPLY_AUDIO_FX));

    CTrack* pTrack = CTrack::Create(m_pSeq, kMidiTrack);
    ASSERT_NE(nullptr, pTrack);
    CStream* pClip = CStream::Create(pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetDuration(100);
    note.SetKey(60);
    ASSERT_TRUE(pClip->InsertEventAt(0, note));
    m_pDoc->RebuildTrackDict();
    IFxChain* pChain = InsertTrackLv2Effect(pTrack, "urn:tonvale:lv2:test:transposer");
    ASSERT_NE(nullptr, pChain);
    SelectTrack(kMidiTrack);
    EXPECT_TRUE(IsEnabled(ID_EDIT_APPLY_MIDI_FX));
    EXPECT_FALSE(IsEnabled(ID_EDIT_APPLY_AUDIO_FX));
    s_pStarted->app.m_bPlaying = true;
    EXPECT_FALSE(IsEnabled(ID_EDIT_APPLY_MIDI_FX));
    s_pStarted->app.m_bPlaying = false;

    Answer("Принять MIDI Ээффекты", IDCANCEL);
    Command(ID_EDIT_APPLY_MIDI_FX);
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(60, FirstKey(pTrack));
    EXPECT_EQ(1, pChain->GetCount());

    Answer("Принять MIDI Ээффекты", IDOK);
    Command(ID_EDIT_APPLY_MIDI_FX);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(72, FirstKey(pTrack));
    EXPECT_EQ(0, pChain->GetCount());
    EXPECT_FALSE(IsEnabled(ID_EDIT_APPLY_MIDI_FX)) << "no effect is left to apply";

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(60, FirstKey(pTrack));
    EXPECT_EQ(0, pChain->GetCount());
}

// The test gain at 0.5 in an audio track's insert: from the menu command the dialog's OK
// replaces the selected clip by a mixdown at half level (through the mono track's centred
// panner) and empties the insert; undo brings the source clip back.
TEST_F(ApplyEffectsProgram, ApplyAudioEffectsRunsFromTheEditMenu)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, kAudioTrack, -1);
    ASSERT_NE(nullptr, pTrack);
    pTrack->GetProps().SetInterleave(1);
    const int nRate = m_pSeq->GetSampleRate();
    CAudEvent* pSine = MakeSineEvent(440.0, -6.0, nRate, nRate / 2);
    CEvent audio;
    audio.InitAudio(pSine);
    CAudEvent::Destroy(pSine);
    CStream* pSource = CStream::Create(pTrack, 0, TRUE);
    ASSERT_TRUE(pSource->InsertEventAt(0, audio));
    m_pDoc->RebuildTrackDict();
    IFxChain* pChain = InsertTrackLv2Effect(pTrack, "urn:tonvale:lv2:test:gain", 4, 0.5f);
    ASSERT_NE(nullptr, pChain);
    SelectTrack(kAudioTrack);
    EXPECT_TRUE(IsEnabled(ID_EDIT_APPLY_AUDIO_FX));
    EXPECT_FALSE(IsEnabled(ID_EDIT_APPLY_MIDI_FX));

    // The mix shows the wait cursor once the dialog is closed, and takes it away after.
    static std::vector<int> s_waits;
    s_waits.clear();
    const CBusyCursorCalls shown = SetBusyCursorCalls(
        {[] { s_waits.push_back(GetWaitCursorCount() + 1); BeginWaitCursor(); },
         [] { EndWaitCursor(); s_waits.push_back(-GetWaitCursorCount()); }});
    Answer("Принять аудио эффекты", IDOK);
    Command(ID_EDIT_APPLY_AUDIO_FX);
    SetBusyCursorCalls(shown);
    EXPECT_EQ((std::vector<int>{1, 0}), s_waits);
    EXPECT_EQ(0, GetWaitCursorCount());
    ASSERT_EQ(1, m_pDoc->GetUndoList().GetCount());
    CWArray<CStream*>& clips = pTrack->GetStreamArray();
    ASSERT_EQ(1, clips.GetCount());
    ASSERT_NE(pSource, clips.GetAt(0));
    const CAudEvent* pResult = clips.GetAt(0)->GetChild(0)->GetAudEvent();
    ASSERT_NE(nullptr, pResult);
    std::vector<float> samples(static_cast<size_t>(pResult->GetDuration()), 0.0f);
    AudAddEventFrames(*pResult, 0, static_cast<int>(samples.size()), 1, samples.data());
    float fPeak = 0.0f;
    for (float fSample : samples)
        fPeak = std::max(fPeak, std::fabs(fSample));
    EXPECT_NEAR(-6.0 + 20.0 * std::log10(0.5 * std::cos(M_PI / 4.0)), 20.0 * std::log10(fPeak), 0.1);
    EXPECT_EQ(0, pChain->GetCount());

    Command(ID_EDIT_UNDO);
    ASSERT_EQ(1, clips.GetCount());
    EXPECT_EQ(pSource, clips.GetAt(0));
}
