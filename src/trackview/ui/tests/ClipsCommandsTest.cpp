// The clips pane's clip commands: their enabling, unlink through its dialog, the snap offset set
// at the now time, split at the now time and the clip properties sheet reached from the pane.
#include <gtest/gtest.h>

#include <string>

#include "ClipsProject.h"
#include "SongFixture.h"
#include "commands/SplitClips.h"
#include "commands/resources.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/resources.h"
#include "editing/TrkEvtSelection.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "trackview/resources.h"
#include "trackview/ui/ClipPropSheet.h"

namespace {

using namespace clips_test;

// Drives the clips pane by sending it WM_COMMAND messages, or by asking whether a command is
// enabled, and then reads the result from the clips, the undo list and the modified flag. Each
// test builds its own project, fills tracks through the clip helpers and replaces the selection
// with Select, on which the commands act. Where a command opens a dialog, the steps that answer it
// are queued before the message is sent. The recording transport belongs to the fixture, while the
// dialogs' remembered choices outlive a project, which two tests rely on or restore.
class ClipsCommands : public ClipsView
{
protected:
    void SetUp() override
    {
        ClipsView::SetUp();
        RegisterTrackViewResources();
        RegisterCommandResources();
        RegisterCommandUiResources();
        InstallCommandDialogs();
        // Hands the editing code the fixture's transport, so a test can switch recording on and
        // off and see the effect on command enabling.
        SetEditTransport(&m_transport);
    }

    CSeq* Seq(CClipsProject& project) { return project.m_doc.m_pSeq; }
    // Returns the track with this number and creates it when it is absent, so tests may name
    // tracks in any order without preparing them.
    CTrack* Track(CClipsProject& project, int nNumber)
    {
        CTrack* pTrack = Seq(project)->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(Seq(project), nNumber);
    }
    // Makes a clip of 960 ticks from nStart holding a single note of 10 ticks; with nStart 0 it
    // covers 0 to 960. The clip is left unselected.
    CStream* MidiClip(CClipsProject& project, int nTrack, int nStart)
    {
        CStream* pClip = CStream::Create(Track(project, nTrack), 0, TRUE);
        CEvent note = Note(nStart, 10);
        EXPECT_TRUE(pClip->InsertEventAt(0, note));
        pClip->SetStart(CXTime(Seq(project)->GetTimeBase(), nStart));
        pClip->SetLength(CXTime(Seq(project)->GetTimeBase(), 960));
        return pClip;
    }
    // One second of audio from tick nStart.
    CStream* AudioClip(CClipsProject& project, int nTrack, int nStart)
    {
        CStream* pClip = CStream::Create(Track(project, nTrack), 0, TRUE);
        CAudEvent* pData = CAudEvent::Create();
        // The region's length equals the sample rate, which is what makes it one second at any
        // rate.
        pData->AddRegion({1, 0, Seq(project)->GetSampleRate(), 1});
        CEvent audio;
        audio.InitAudio(pData);
        // Gives up the helper's own hold before the event is inserted; from here the audio data is
        // reached through the event.
        CAudEvent::Destroy(pData);
        EXPECT_TRUE(pClip->InsertEventAt(0, audio));
        pClip->SetStart(CXTime(Seq(project)->GetTimeBase(), nStart));
        return pClip;
    }
    // Replaces the selection rather than adding to it, taking the clips in list order. A failed
    // ASSERT leaves only this helper, so the calling test still goes on.
    static void Select(CClipsProject& project, std::initializer_list<CStream*> clips)
    {
        CTrkEvtSelection* pSelection = project.m_doc.m_holder.GetSelection();
        pSelection->Clear();
        for (CStream* pClip : clips)
            ASSERT_TRUE(pSelection->SelectWholeStream(pClip));
    }
    // Reads the clip's anchor offset, counted in samples. A stream that yields no clip interface
    // also gives 0.
    static LONG SnapOffset(CStream* pClip)
    {
        LONG nOffset = 0;
        if (const ClipPtr pIClip{pClip->GetClip()})
            pIClip->GetAnchorOffset(&nOffset);
        return nOffset;
    }

    CRecordingTransport m_transport;
};

CStream* const kNone = nullptr;

} // namespace

TEST_F(ClipsCommands, ClipCommandsNeedASelectionAndUnlinkALinkedClip)
{
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    CStream* pAlone = MidiClip(project, 0, 0);
    CStream* pLinked = MidiClip(project, 1, 0);
    // The copy on track 2 is what makes pLinked a linked clip; it never needs to be selected
    // itself.
    ASSERT_NE(kNone, pLinked->Duplicate(Track(project, 2), CStream::kDupLinked, nullptr));
    const UINT kSelectionCommands[] = {ID_TV_CLIP_PROPERTIES, ID_EDIT_SPLIT_CLIPS, ID_EDIT_SPLIT_CLIPS_AT_NOW,
                                       ID_EDIT_CREATE_CLIPS, ID_EDIT_BOUNCE_TO_CLIPS};
    // The helpers select nothing, so this first pass sees an empty selection.
    for (UINT nID : kSelectionCommands)
        EXPECT_FALSE(IsCommandEnabled(pPane, nID)) << nID;
    EXPECT_TRUE(IsCommandEnabled(pPane, ID_CLIPS_VIEW_OPTIONS));

    Select(project, {pAlone});
    for (UINT nID : kSelectionCommands)
        EXPECT_TRUE(IsCommandEnabled(pPane, nID)) << nID;
    EXPECT_FALSE(IsCommandEnabled(pPane, ID_EDIT_UNLINK_CLIPS)) << "nothing linked";
    EXPECT_FALSE(IsCommandEnabled(pPane, ID_CLIPS_SNAP_OFFSET_TO_NOW)) << "no audio";

    Select(project, {pLinked});
    EXPECT_TRUE(IsCommandEnabled(pPane, ID_EDIT_UNLINK_CLIPS));
    // The selection stays on the linked clip, so recording alone accounts for the command going
    // off.
    m_transport.StartRecording();
    EXPECT_FALSE(IsCommandEnabled(pPane, ID_EDIT_UNLINK_CLIPS)) << "while recording";
    m_transport.StopRecording();

    Select(project, {AudioClip(project, 3, 0)});
    EXPECT_TRUE(IsCommandEnabled(pPane, ID_CLIPS_SNAP_OFFSET_TO_NOW));
}

// Three linked clips, two selected: a new group of the two, or three independent clips; the
// dialog offers the method chosen last.
TEST_F(ClipsCommands, UnlinkThroughItsDialog)
{
    const struct
    {
        int nRadio;
        bool bSelectedStayLinked;
    } kCases[] = {{IDC_UNLINK_NEW_GROUP, true}, {IDC_UNLINK_INDEPENDENT, false}};
    // A fresh project per case starts the undo count at zero, while the dialog's last method
    // carries over from one project to the next.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nRadio);
        CClipsProject project;
        CStream* clips[3] = {MidiClip(project, 0, 0)};
        for (int i = 1; i < 3; ++i)
            clips[i] = clips[0]->Duplicate(Track(project, i), CStream::kDupLinked, nullptr);
        Select(project, {clips[0], clips[1]});
        // Queued first because the dialog runs inside SendMessage, which returns only after the
        // dialog has closed.
        RunStepsInLoop({[&] {
            CWnd* pDlg = FindShownWindow("Разъединить клипы");
            ASSERT_NE(nullptr, pDlg);
            Click(pDlg->GetDlgItem(c.nRadio));
            Click(pDlg->GetDlgItem(IDOK));
        }});
        project.m_pPane->SendMessage(WM_COMMAND, ID_EDIT_UNLINK_CLIPS, 0);
        // Linked clips share one event buffer, so comparing the pointers tells whether the link
        // survived.
        EXPECT_EQ(c.bSelectedStayLinked, clips[0]->GetEventBuffer() == clips[1]->GetEventBuffer());
        EXPECT_NE(clips[0]->GetEventBuffer(), clips[2]->GetEventBuffer());
        EXPECT_NE(clips[1]->GetEventBuffer(), clips[2]->GetEventBuffer());
        EXPECT_EQ(1, project.m_doc.m_undoList.GetCount());

        // The next run starts on the method just chosen.
        ASSERT_NE(kNone, clips[2]->Duplicate(Track(project, 3), CStream::kDupLinked, nullptr));
        // The unlink left clips[2] without partners; the new copy on track 3 links it again, so
        // the command has something to act on.
        Select(project, {clips[2]});
        UINT nOffered = 0;
        RunStepsInLoop({[&] {
            CWnd* pDlg = FindShownWindow("Разъединить клипы");
            ASSERT_NE(nullptr, pDlg);
            // Read before Cancel, while the dialog still exists.
            nOffered = pDlg->IsDlgButtonChecked(c.nRadio);
            Click(pDlg->GetDlgItem(IDCANCEL));
        }});
        project.m_pPane->SendMessage(WM_COMMAND, ID_EDIT_UNLINK_CLIPS, 0);
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), nOffered);
        EXPECT_EQ(1, project.m_doc.m_undoList.GetCount()) << "Cancel runs nothing";
    }
}

TEST_F(ClipsCommands, SnapOffsetGoesToTheFirstSelectedAudioClipUnderTheNowTime)
{
    CClipsProject project(480);
    CStream* pFirst = AudioClip(project, 0, 240);
    CStream* pSecond = AudioClip(project, 1, 0);
    CStream* pLater = AudioClip(project, 2, 4800);

    Select(project, {pLater});
    project.m_pPane->SendMessage(WM_COMMAND, ID_CLIPS_SNAP_OFFSET_TO_NOW, 0);
    EXPECT_EQ(0, SnapOffset(pLater)) << "the now time lies before the clip";
    EXPECT_FALSE(project.m_doc.IsModified());

    // Listed against track order, so a command that followed selection order would set pSecond
    // instead.
    Select(project, {pSecond, pFirst});
    project.m_pPane->SendMessage(WM_COMMAND, ID_CLIPS_SNAP_OFFSET_TO_NOW, 0);
    CXTime now(Seq(project)->GetTimeBase(), 480);
    // The offset runs from the clip's start: now at 480 less the start at 240 is 240 ticks,
    // compared as the difference of two sample positions.
    EXPECT_EQ(now.GetSamples(nullptr, 0) - pFirst->GetClipStart().GetSamples(nullptr, 0), SnapOffset(pFirst));
    EXPECT_GT(SnapOffset(pFirst), 0);
    EXPECT_EQ(0, SnapOffset(pSecond)) << "only the first in track order";
    EXPECT_EQ(0, project.m_doc.m_undoList.GetCount()) << "not undoable";
    EXPECT_TRUE(project.m_doc.IsModified()) << "the project asks to be saved";
}

TEST_F(ClipsCommands, SplitAtNowLeavesTheDialogsOptions)
{
    CClipsProject project(480);
    CStream* pClip = MidiClip(project, 0, 0);
    // A reference to options shared beyond this test, hence the Reset both before and after.
    CSplitClipsOptions& kept = GetSplitClipsOptions();
    kept.Reset();
    kept.type.Set(ESplitType::kRepeatedly);
    kept.everyMeasures.Set(3);
    Select(project, {pClip});
    project.m_pPane->SendMessage(WM_COMMAND, ID_EDIT_SPLIT_CLIPS_AT_NOW, 0);
    // The clip covers 0 to 960 and now is 480, so one cut leaves two streams on the track.
    EXPECT_EQ(2, Track(project, 0)->GetStreamArray().GetCount());
    EXPECT_EQ(ESplitType::kRepeatedly, kept.type.Get());
    EXPECT_EQ(3, kept.everyMeasures.Get());
    kept.Reset();
}

TEST_F(ClipsCommands, ClipPropertiesRenameTheSelectedClipInOneUndoStep)
{
    CClipsProject project;
    CStream* pClip = MidiClip(project, 0, 0);
    pClip->SetName("Old");
    Select(project, {pClip});
    RunStepsInLoop({[&] {
        CWnd* pSheet = FindShownWindow("Свойства клипа");
        ASSERT_NE(nullptr, pSheet);
        // The name field sits on a page, not on the sheet, so the active page has to be fetched
        // first.
        auto* pPropertySheet = dynamic_cast<CPropertySheet*>(pSheet);
        ASSERT_NE(nullptr, pPropertySheet);
        CPropertyPage* pPage = pPropertySheet->GetActivePage();
        ASSERT_NE(nullptr, pPage);
        pPage->SetDlgItemText(IDC_CLIP_NAME, "New");
        Click(pSheet->GetDlgItem(IDOK));
    }});
    project.m_pPane->SendMessage(WM_COMMAND, ID_TV_CLIP_PROPERTIES, 0);
    EXPECT_EQ("New", std::string(pClip->GetName().c_str()));
    ASSERT_EQ(1, project.m_doc.m_undoList.GetCount());
    ASSERT_TRUE(project.m_doc.m_undoList.Undo());
    EXPECT_EQ("Old", std::string(pClip->GetName().c_str()));
}
