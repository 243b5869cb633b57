// The mixdown dialogs on the offscreen platform: the sources they offer, the rule of the
// per-source box, the selected range in the caption, the bounce's destinations, the options
// dialog's layouts, and the Edit menu's bounce to tracks run through its dialog.
#include "audio/ui/MixdownDlg.h"
#include "commands/ui/MixdownOptionsDlg.h"
#include "commands/ui/resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "audio/ui/AudioDialogs.h"
#include "audio/ui/resources.h"
#include "commands/DocumentCommands.h"
#include "commands/resources.h"
#include "editing/Command.h"
#include "engine/SeqAudBridge.h"
#include "model/MeterMap.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/tests/AudSineEvents.h"
#include "platform/base/MessageBox.h"
#include "platform/testing/ControlRoom.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/EditCommandIds.h"
#include "shell/MixdownOptions.h"
#include "shell/resources.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// Installed before the song is made, so that the song has an audio document with buses.
struct CMixBridge
{
    CMixBridge() { InstallSeqAudBridge(); }
    ~CMixBridge() { SetSeqAudBridgeFactory(nullptr); }
};

std::vector<std::string> ListTexts(CWnd* pDlg, int nID, UINT nCount, UINT nGetText)
{
    std::vector<std::string> texts;
    const auto nItems = static_cast<int>(pDlg->SendDlgItemMessage(nID, nCount, 0, 0));
    for (int i = 0; i < nItems; ++i) {
        char szText[256] = {};
        pDlg->SendDlgItemMessage(nID, nGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szText));
        texts.emplace_back(szText);
    }
    return texts;
}

std::string Caption(CWnd* pWnd)
{
    CString strText;
    pWnd->GetWindowText(strText);
    return strText.c_str();
}

class MixdownDlg : private CMixBridge, public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterShellResources();
        RegisterCommandResources();
        RegisterCommandUiResources();
        RegisterAudioUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        CAudDocument* pAudio = song.pSeq->GetAudDocument();
        ASSERT_NE(nullptr, pAudio);
        ASSERT_GE(pAudio->GetVirtualBusCount(), 2);
        pAudio->SetVirtualBusDescription(0, "Main 1");
        pAudio->SetVirtualBusDescription(1, "Main 2");
    }

    // An audio track named strName on bus nBus.
    CTrack* AudioTrack(int nTrack, const char* pszName, int nBus)
    {
        CTrack* pTrack = song.Track(nTrack);
        pTrack->SetPort(-1 - nBus);
        pTrack->SetName(pszName);
        return pTrack;
    }

    CSong song;
    CFakeDocument doc{song.pSeq};
    CMixdownOptions options;
};

} // namespace

// Every track that sounds offers its bus once, MIDI tracks nothing; with whole tracks selected
// only theirs, muted or not. Every source starts chosen; the per-source box only with two.
TEST_F(MixdownDlg, OffersTheBusesOfTheTracksThatSound)
{
    AudioTrack(0, "Vox", 0);
    AudioTrack(1, "Gtr", 1);
    AudioTrack(2, "Bass", 0);
    song.Track(3)->SetPort(0);
    struct Case
    {
        std::vector<int> selected;
        bool bMuteSecond;
        std::vector<std::string> sources;
    };
    for (const Case& c : {Case{{}, false, {"Main 1", "Main 2"}}, Case{{}, true, {"Main 1"}},
                          Case{{1, 3}, true, {"Main 2"}}}) {
        SCOPED_TRACE(c.sources.size());
        doc.GetSelection()->Clear();
        for (int nTrack : c.selected)
            doc.GetSelection()->SelectTrack(nTrack, TRUE);
        song.Track(1)->SetMute(c.bMuteSecond);
        options.bEachSourceSeparate = 1;
        CMixdownDlg dlg(&doc, options);
        RunStepsInLoop({[&] {
            EXPECT_EQ(c.sources, ListTexts(&dlg, IDC_MIX_SOURCES, LB_GETCOUNT, LB_GETTEXT));
            EXPECT_EQ(static_cast<LRESULT>(c.sources.size()), dlg.SendDlgItemMessage(IDC_MIX_SOURCES, LB_GETSELCOUNT, 0, 0));
            const bool bSeveral = c.sources.size() > 1;
            EXPECT_EQ(bSeveral, dlg.GetDlgItem(IDC_MIX_EACH_SOURCE)->IsWindowEnabled() != 0);
            EXPECT_EQ(bSeveral ? BST_CHECKED : BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_MIX_EACH_SOURCE));
            Click(dlg.GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(c.sources.size() > 1 ? 1 : 0, options.bEachSourceSeparate);
        EXPECT_EQ(c.sources.size(), options.sources.size());
    }
}

// A track's send offers the bus its effects loop returns to, by name, once.
TEST_F(MixdownDlg, ASendOffersTheBusItsLoopReturnsTo)
{
    AudioTrack(0, "Vox", 0)->GetProps().SetAuxSendEnabled(0, TRUE);
    AudioTrack(1, "Gtr", 0)->GetProps().SetAuxSendEnabled(0, TRUE);
    IFxLoop* pLoop = song.pSeq->GetAudDocument()->GetFxLoop(0);
    ASSERT_NE(nullptr, pLoop);
    pLoop->SetOutputBus(1);
    CMixdownOptionsDlg dlg(&doc, options);
    RunStepsInLoop({[&] {
        const std::vector<std::string> expected = {"Main 1", "Main 2"};
        EXPECT_EQ(expected, ListTexts(&dlg, IDC_MIX_SOURCES, LB_GETCOUNT, LB_GETTEXT));
        Click(dlg.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<int>{0, 1}), options.sources);
}

// A song whose only audio track is muted, with nothing selected, has nothing to mix: the
// message, and no dialog.
TEST_F(MixdownDlg, NothingToMixSaysSoAndShowsNoDialog)
{
    AudioTrack(0, "Vox", 0)->SetMute(TRUE);
    CMessageBoxScript boxes;
    for (bool bOptionsOnly : {false, true}) {
        std::unique_ptr<CDialog> pDlg;
        if (bOptionsOnly)
            pDlg = std::make_unique<CMixdownOptionsDlg>(&doc, options);
        else
            pDlg = std::make_unique<CMixdownDlg>(&doc, options);
        EXPECT_EQ(IDCANCEL, pDlg->DoModal());
    }
    ASSERT_EQ(2u, boxes.GetCalls().size());
    EXPECT_EQ("No Audio to Mix-down!", boxes.GetCalls()[0].strText);
    EXPECT_EQ("No Audio to Mix-down!", boxes.GetCalls()[1].strText);
}

// The selected range joins the caption as measure, beat and tick; an empty one adds nothing.
TEST_F(MixdownDlg, TheSelectedRangeJoinsTheCaption)
{
    AudioTrack(0, "Vox", 0);
    const int nFifth = song.pSeq->GetMeterMap()->MbtToTicks(5, 1, 0);
    struct Case
    {
        int nThru;
        const char* pszCaption;
    };
    for (const Case& c : {Case{nFifth, "Отразить в трек - [Выбранно 1:1:0 - 5:1:0]"}, Case{0, "Отразить в трек"}}) {
        doc.GetSelection()->SetTimeRangeTicks(0, c.nThru);
        CMixdownDlg dlg(&doc, options);
        RunStepsInLoop({[&] {
            EXPECT_EQ(c.pszCaption, Caption(&dlg));
            Click(dlg.GetDlgItem(IDCANCEL));
        }});
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
}

// Audio tracks 0 and 2 are offered as <1> and <3>, then <4> New Track, chosen; OK gives the
// chosen track's number, the layout and the boxes.
TEST_F(MixdownDlg, OffersTheAudioTracksThenANewOne)
{
    AudioTrack(0, "Vox", 0);
    AudioTrack(2, "Gtr", 1);
    struct Case
    {
        int nChoice;   // -1 leaves the new track chosen
        int nFirstTrack;
    };
    for (const Case& c : {Case{-1, 3}, Case{1, 2}}) {
        CMixdownDlg dlg(&doc, options);
        RunStepsInLoop({[&] {
            const std::vector<std::string> expected = {"<1> Vox", "<3> Gtr", "<4> New Track"};
            EXPECT_EQ(expected, ListTexts(&dlg, IDC_MIX_DESTINATION, CB_GETCOUNT, CB_GETLBTEXT));
            EXPECT_EQ(2, dlg.SendDlgItemMessage(IDC_MIX_DESTINATION, CB_GETCURSEL, 0, 0));
            if (c.nChoice >= 0)
                dlg.SendDlgItemMessage(IDC_MIX_DESTINATION, CB_SETCURSEL, static_cast<WPARAM>(c.nChoice), 0);
            dlg.SendDlgItemMessage(IDC_MIX_LAYOUT, CB_SETCURSEL, kExportLeftRight, 0);
            dlg.CheckDlgButton(IDC_MIX_RETURNS, BST_UNCHECKED);
            Click(dlg.GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(c.nFirstTrack, options.nFirstTrack);
        EXPECT_EQ(kExportLeftRight, options.nChannelLayout);
        EXPECT_EQ(0, options.bReturns);
        EXPECT_EQ((std::vector<int>{0, 1}), options.sources);
        options.bReturns = 1;
    }
}

// The options dialog offers stereo and mono; its mono entry is the mono mix.
TEST_F(MixdownDlg, TheOptionsDialogsMonoEntryMixesToMono)
{
    AudioTrack(0, "Vox", 0);
    for (int nEntry : {1, 0}) {
        CMixdownOptionsDlg dlg(&doc, options);
        RunStepsInLoop({[&] {
            EXPECT_EQ("Опции сведения фонограмм", Caption(&dlg));
            const std::vector<std::string> expected = {"Mix To Stereo Stream", "Mix To Mono Stream"};
            EXPECT_EQ(expected, ListTexts(&dlg, IDC_MIX_LAYOUT, CB_GETCOUNT, CB_GETLBTEXT));
            EXPECT_EQ(nullptr, dlg.GetDlgItem(IDC_MIX_EACH_SOURCE));
            EXPECT_EQ(nullptr, dlg.GetDlgItem(IDC_MIX_DESTINATION));
            dlg.SendDlgItemMessage(IDC_MIX_LAYOUT, CB_SETCURSEL, static_cast<WPARAM>(nEntry), 0);
            Click(dlg.GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(nEntry == 1 ? kExportMono : kExportStereo, options.nChannelLayout);
        EXPECT_EQ(std::vector<int>{0}, options.sources);
    }
}

// The Edit menu's bounce to tracks shows the dialog; OK there mixes onto a new track after the
// last one, as one undo step named "Mixdown".
TEST_F(MixdownDlg, TheEditMenusBounceRunsThroughItsDialog)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    InstallAudioDialogs();
    AudioTrack(0, "Vox", 0);
    CStream* pClip = CStream::Create(song.Track(0), 0, TRUE);
    const int nRate = song.pSeq->GetSampleRate();
    CAudEvent* pSine = MakeSineEvent(440.0, -6.0, nRate, nRate);
    CEvent audio;
    audio.InitAudio(pSine);
    CAudEvent::Destroy(pSine);
    ASSERT_TRUE(pClip->InsertEventAt(0, audio));

    const CDocumentCommand* pRow = FindDocumentCommand(ID_EDIT_BOUNCE_TO_TRACKS);
    ASSERT_NE(nullptr, pRow);
    CDocCommandContext context;
    context.pDoc = &doc;
    context.pTracks = &song.pSeq->GetTrackDict();
    CDocCommandUpdate update;
    pRow->pfnUpdate(context, update);
    EXPECT_TRUE(update.bEnable);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FindShownWindow("Отразить в трек");
        ASSERT_NE(nullptr, pDlg);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    pRow->pfnRun(context, ID_EDIT_BOUNCE_TO_TRACKS);
    CTrack* pBounced = song.pSeq->GetTrack(1);
    ASSERT_NE(nullptr, pBounced);
    ASSERT_EQ(1, pBounced->GetStreamArray().GetCount());
    EXPECT_GE(pBounced->GetStreamArray().GetAt(0)->GetChild(0)->GetAudEvent()->GetDuration(), nRate);
    ASSERT_EQ(1, doc.GetUndoList().GetCount());
    EXPECT_EQ("Mixdown", std::string(doc.GetUndoList().GetAt(0)->GetName().c_str()));
    EXPECT_TRUE(doc.GetUndoList().Undo());
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(1));
    CAudTransport::SetPlayDocument(nullptr, FALSE);
    CAudStreamer::Get().SetDevice(nullptr);
}

// Both dialogs show every control whole inside them: the per-source box's label runs under the
// column of what the mix includes, which ends above it.
TEST_F(MixdownDlg, EveryControlShowsWholeInsideTheDialog)
{
    AudioTrack(0, "Vox", 0);
    AudioTrack(2, "Gtr", 1);
    CMixdownDlg bounce(&doc, options);
    CMixdownOptionsDlg optionsOnly(&doc, options);
    for (CDialog* pDlg : std::initializer_list<CDialog*>{&bounce, &optionsOnly}) {
        RunStepsInLoop({[&] {
            for (const std::string& strProblem : FindCutControls(pDlg))
                ADD_FAILURE() << strProblem;
            Click(pDlg->GetDlgItem(IDCANCEL));
        }});
        EXPECT_EQ(IDCANCEL, pDlg->DoModal());
    }
}
