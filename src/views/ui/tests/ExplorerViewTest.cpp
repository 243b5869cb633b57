// The media explorer in the started program: its list of folders and wave files, the status
// bar's information line, the preview through the project's preview channels as the selection
// changes, importing by double-click, and its settings kept across closing and reopening.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/tests/AcidWave.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "editing/tests/NullEditTransport.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudPreviewChannels.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/UiClock.h"
#include "views/ExplorerViewData.h"
#include "views/ui/ExplorerView.h"
#include "views/ui/ExplorerViewFrame.h"
#include "AuxViewTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A transport that answers playing or recording as the test sets it.
class CStateTransport : public CNullEditTransport
{
public:
    bool IsPlaying() override { return bPlaying; }
    bool IsRecording() override { return bRecording; }
    bool bPlaying = false;
    bool bRecording = false;
};

// Adds an emptied folder for wave files to the started program, and helpers that work the explorer
// through its list, commands and notifications. Tests that depend on the transport's state call
// UseTransport and then set the flags of m_transport.
class ExplorerViewTest : public AuxViewTest
{
protected:
    void SetUp() override
    {
        AuxViewTest::SetUp();
        m_folder = MakeTestFolder() / "explorer";
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    // m_transport is a member of this fixture, so the earlier transport is put back before the
    // program is taken down and the member destroyed.
    void TearDown() override
    {
        SetEditTransport(m_pOldTransport);
        AuxViewTest::TearDown();
    }
    // Call it at most once in a test. A second call would save m_transport itself as the old
    // transport, and TearDown would then leave a pointer to a destroyed object.
    void UseTransport()
    {
        m_pOldTransport = GetEditTransport();
        SetEditTransport(&m_transport);
    }
    // The name may include a subfolder, which the test has to create first. The default 4410
    // frames at 44100 Hz last a tenth of a second.
    std::string Wave(const std::string& strName, int nChannels = 1, int nFrames = 4410)
    {
        const std::string strPath = (m_folder / strName).string();
        WriteSndfileWave(strPath, nChannels, 44100, nFrames);
        return strPath;
    }
    CExplorerViewFrame* Open()
    {
        auto* pFrame = dynamic_cast<CExplorerViewFrame*>(OpenDocumentView(m_pDoc, ID_VIEW_EXPLORER, FALSE));
        PumpUiEvents();
        return pFrame;
    }
    static COurShellList& List(CExplorerViewFrame* pFrame) { return pFrame->GetExplorerView()->GetList(); }
    static std::vector<std::string> Names(CExplorerViewFrame* pFrame)
    {
        std::vector<std::string> names;
        for (int i = 0; i < List(pFrame).GetItemCount(); ++i)
            names.push_back(List(pFrame).GetItemText(i, 0).str());
        return names;
    }
    // Selects exactly the named items, as a click and shift-clicks would.
    static void Select(CExplorerViewFrame* pFrame, const std::vector<std::string>& names)
    {
        // The old selection is cleared item by item before the new one is built, so the list
        // passes through intermediate selections. Tests that check the settled result therefore
        // advance a test clock afterwards.
        COurShellList& list = List(pFrame);
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (const std::string& strName : names)
            list.SetItemState(list.FindItem(strName.c_str()), LVIS_SELECTED, LVIS_SELECTED);
    }
    // Selects the item first, as the first click of a real double-click would, then sends the view
    // the notification that the list would send its parent. Nothing depends on where the item is
    // drawn.
    static void DoubleClick(CExplorerViewFrame* pFrame, const std::string& strName)
    {
        Select(pFrame, {strName});
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = List(pFrame).m_hWnd;
        activate.hdr.idFrom = IDC_EXPLORER_LIST;
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = List(pFrame).FindItem(strName.c_str());
        pFrame->GetExplorerView()->SendMessage(WM_NOTIFY, IDC_EXPLORER_LIST, reinterpret_cast<LPARAM>(&activate));
    }
    static void Command(CExplorerViewFrame* pFrame, UINT nID)
    {
        pFrame->GetOwner().SendMessage(WM_COMMAND, nID, 0);
    }
    // Gives the file names of the active slots in slot order, which can differ from the order in
    // the list.
    std::vector<std::string> LoadedPaths(CExplorerViewFrame* pFrame) const
    {
        std::vector<std::string> paths;
        for (const auto& slot : pFrame->GetExplorerView()->GetSlots())
            if (slot.bActive)
                paths.push_back(fs::path(slot.strPath.str()).filename().string());
        return paths;
    }
    // Counts slots that hold a path whether or not they are active, so it also reveals a file that
    // was loaded and then replaced by one in another slot.
    static int FilledSlots(CExplorerViewFrame* pFrame)
    {
        int n = 0;
        for (const auto& slot : pFrame->GetExplorerView()->GetSlots())
            n += slot.strPath.IsEmpty() ? 0 : 1;
        return n;
    }

    fs::path m_folder;
    CStateTransport m_transport;
    IEditTransport* m_pOldTransport = nullptr;
};

} // namespace

TEST_F(ExplorerViewTest, ListsSubfoldersAndWaveFilesAndOpensAFolderOnDoubleClick)
{
    fs::create_directory(m_folder / "sub");
    Wave("A.WAV");
    Wave("b.wav");
    Wave("c.mp3");
    Wave("sub/inner.wav");
    char szBefore[4096] = {};
    ASSERT_NE(nullptr, getcwd(szBefore, sizeof szBefore));
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath(m_folder.c_str()));
    // The folder comes before the files, the extension is matched in either case, and the mp3 name
    // is left out.
    EXPECT_EQ((std::vector<std::string>{"sub", "A.WAV", "b.wav"}), Names(pFrame));
    CString strCaption;
    pFrame->GetCaption(strCaption);
    EXPECT_EQ("Loop Explorer - " + m_folder.string(), strCaption.str());

    // On a folder the double-click moves the list into it, and the Up command then returns to the
    // parent.
    DoubleClick(pFrame, "sub");
    EXPECT_EQ((m_folder / "sub").string(), List(pFrame).GetFolder().str());
    EXPECT_EQ((std::vector<std::string>{"inner.wav"}), Names(pFrame));
    Command(pFrame, ID_EXPLORER_UP);
    EXPECT_EQ(m_folder.string(), List(pFrame).GetFolder().str());
    // The tree's close button hides the tree; the Views menu's command shows it again.
    CWnd* pClose = pFrame->GetFolderTreeView()->GetDlgItem(IDC_FOLDER_CLOSE);
    ASSERT_NE(nullptr, pClose);
    // Imitates the button's click as its parent receives it: the control's id in the low word, the
    // notification in the high word and the button's handle in lParam.
    pFrame->GetFolderTreeView()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FOLDER_CLOSE, BN_CLICKED),
                                             reinterpret_cast<LPARAM>(pClose->m_hWnd));
    EXPECT_TRUE(pFrame->AreFoldersHidden());
    Command(pFrame, ID_EXPLORER_FOLDERS);
    EXPECT_FALSE(pFrame->AreFoldersHidden());
    // The explorer keeps its own folder: the program's stays where it was.
    char szAfter[4096] = {};
    ASSERT_NE(nullptr, getcwd(szAfter, sizeof szAfter));
    EXPECT_STREQ(szBefore, szAfter);
}

TEST_F(ExplorerViewTest, AFolderThatIsNotThereIsReported)
{
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath(m_folder.c_str()));
    // Queued beforehand, because the message box comes up inside the SelectPath call that fails.
    m_boxes.AddAnswer(IDOK);
    EXPECT_FALSE(pFrame->GetTree()->SelectPath((m_folder / "gone").c_str()));
    const std::vector<CMessageBoxCall> calls = m_boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ((m_folder / "gone").string(), calls[0].strText);
    EXPECT_EQ("Folder not found", calls[0].strCaption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), calls[0].nType & MB_ICONMASK);
    // A failed selection leaves the list on the folder it showed before.
    EXPECT_EQ(m_folder.string(), List(pFrame).GetFolder().str());
}

// The status bar describes the one selected file once the selection has settled.
TEST_F(ExplorerViewTest, StatusBarShowsTheSelectedFilesInformation)
{
    const std::string strLoop = Wave("loop.wav", 2, 88200);
    // The expected text follows from these numbers: 88200 frames at 44100 Hz are 2.00 seconds, 4
    // beats in 2 seconds make 120 BPM, and MIDI note 60 is a C.
    AppendAcidChunk(strLoop, kAcidRootNoteFlag, 60, 4);
    Wave("other.wav");
    // Created before the explorer opens, so that the wait after a selection change is controlled
    // by Advance and not by real time.
    CTestClock clock;
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath(m_folder.c_str()));
    Select(pFrame, {"loop.wav"});
    // The pane is still empty right after the selection; the text appears once the wait has
    // passed.
    EXPECT_EQ("", pFrame->GetStatusBar().GetPaneText(0).str());
    clock.Advance(50);
    EXPECT_EQ("PCM 44100 Hz, 16 Bits, Stereo, 88200 Samples (2.00 Seconds), 120 BPM, [C]",
              pFrame->GetStatusBar().GetPaneText(0).str());
    // With two files selected there is no single file to describe, so the pane is emptied again.
    Select(pFrame, {"loop.wav", "other.wav"});
    clock.Advance(50);
    EXPECT_EQ("", pFrame->GetStatusBar().GetPaneText(0).str());
}

// Ten selection changes within 50 ms reach the preview once: only the last file is loaded.
TEST_F(ExplorerViewTest, ABurstOfSelectionChangesReachesThePreviewOnce)
{
    for (int i = 0; i < 10; ++i)
        Wave("f" + std::to_string(i) + ".wav");
    CTestClock clock;
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath(m_folder.c_str()));
    // The test never sends the play command, so the preview can start only through auto preview.
    Command(pFrame, ID_EXPLORER_AUTO_PREVIEW);
    ASSERT_TRUE(pFrame->IsAutoPreview());
    // The selections fall at 0, 4 and so on up to 36 ms, and the loop ends at 40 ms with nothing
    // playing yet. The 20 ms added below reach 60 ms from the first change but just 24 ms from the
    // last, so a 50 ms wait restarted by each change would not have run out.
    for (int i = 0; i < 10; ++i) {
        Select(pFrame, {"f" + std::to_string(i) + ".wav"});
        clock.Advance(4);
    }
    EXPECT_FALSE(pFrame->IsPreviewing());
    clock.Advance(20);
    EXPECT_TRUE(pFrame->IsPreviewing());
    EXPECT_EQ((std::vector<std::string>{"f9.wav"}), LoadedPaths(pFrame));
    // One filled slot shows that f0 to f8 were never loaded, not merely that they stopped.
    EXPECT_EQ(1, FilledSlots(pFrame));

    // A folder selected while previewing leaves no file: the preview stops.
    fs::create_directory(m_folder / "zz");
    // The list was filled before the folder was made, so it has to be read again before "zz" can
    // be found and selected.
    Command(pFrame, ID_EXPLORER_REFRESH);
    Select(pFrame, {"zz"});
    clock.Advance(50);
    EXPECT_FALSE(pFrame->IsPreviewing());
    EXPECT_TRUE(LoadedPaths(pFrame).empty());
}

TEST_F(ExplorerViewTest, PlayPreviewsTheFirstSixteenAndKeepsLoadedFilesInTheirChannels)
{
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        // The leading zero makes the order by name equal the order of creation; without it w10
        // would sort before w2.
        names.push_back("w" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav");
        Wave(names.back());
    }
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath(m_folder.c_str()));
    CExplorerView* pView = pFrame->GetExplorerView();
    Select(pFrame, names);
    Command(pFrame, ID_EXPLORER_PLAY);
    ASSERT_TRUE(pFrame->IsPreviewing());
    // Of the twenty selected files the first sixteen are taken, w00 to w15, and w16 to w19 are
    // left out.
    EXPECT_EQ(16, pView->GetPreviewCount());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 16), LoadedPaths(pFrame));
    // Every channel plays on the frame's bus.
    IAudFilterGraph* pGraph = nullptr;
    // The reference to the graph obtained here is given back by the Release at the end of the
    // test.
    ASSERT_TRUE(SUCCEEDED(m_pSeq->GetAudDocument()->GetFilterGraph(&pGraph)));
    for (const auto& slot : pView->GetSlots()) {
        // Preview channels are told by their negative numbers. Each of the slots must have exactly
        // one event on its channel, and S_FALSE means that the channel is not idle.
        EXPECT_LT(slot.nChannel, 0);
        EXPECT_EQ(1, CAudPreviewChannels::GetEventCount(pGraph, slot.nChannel));
        EXPECT_EQ(S_FALSE, pGraph->IsPreviewIdle(slot.nChannel));
    }
    // Selected again with others, the files keep their channels.
    const int nChannelOfW03 = pView->GetSlots()[3].nChannel;
    Command(pFrame, ID_EXPLORER_STOP);
    EXPECT_FALSE(pFrame->IsPreviewing());
    // w19 was beyond the limit of sixteen and has no slot yet, while w03 still has slot 3. Slot 0
    // held w00, which is no longer selected, so w19 goes there and comes first in LoadedPaths.
    Select(pFrame, {names[19], names[3]});
    Command(pFrame, ID_EXPLORER_PLAY);
    EXPECT_EQ(nChannelOfW03, pView->GetSlots()[3].nChannel);
    EXPECT_EQ(names[3], fs::path(pView->GetSlots()[3].strPath.str()).filename().string());
    // The new file takes the first channel whose file is no longer selected.
    EXPECT_EQ((std::vector<std::string>{names[19], names[3]}), LoadedPaths(pFrame));
    EXPECT_EQ(2, pView->GetPreviewCount());

    // A file dropped on the clips pane stops the preview first.
    m_pDoc->NotifyViews(nullptr, kHintFileDrop, CBaseDocument::NumberHint(0));
    EXPECT_FALSE(pFrame->IsPreviewing());
    EXPECT_TRUE(LoadedPaths(pFrame).empty());
    pGraph->Release();
}

TEST_F(ExplorerViewTest, OpeningSwitchesAnInternalClockToTheAudioClock)
{
    // Installed before the explorer opens, because the recording state has to be in place when
    // opening decides about the clock.
    UseTransport();
    struct CCase
    {
        const char* pszName;
        int nClock;
        bool bRecording;
        int nExpected;
        bool bModified;
    };
    // Just the internal clock is replaced, and not while recording. The project counts as modified
    // in the one case where its clock really changed.
    const CCase cases[] = {
        {"internal", CSeq::kClockInternal, false, CSeq::kClockAudio, true},
        {"MIDI sync", CSeq::kClockMidi, false, CSeq::kClockMidi, false},
        {"internal while recording", CSeq::kClockInternal, true, CSeq::kClockInternal, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_pSeq->SetClock(c.nClock);
        // Cleared after the clock is set and before the explorer opens, so that a modified flag
        // seen below comes from the opening.
        m_pDoc->SetModifiedFlag(FALSE);
        m_transport.bRecording = c.bRecording;
        CExplorerViewFrame* pFrame = Open();
        ASSERT_NE(nullptr, pFrame);
        EXPECT_EQ(c.nExpected, m_pSeq->GetClock());
        EXPECT_EQ(c.bModified, m_pDoc->IsModified() != FALSE);
        // Closes the explorer so that the next case goes through a new opening and not through a
        // window that is already there.
        pFrame->GetOwner().SendMessage(WM_CLOSE, 0, 0);
        PumpUiEvents();
    }
}

TEST_F(ExplorerViewTest, DoubleClickingAWaveWhilePlayingStopsThePreviewAndImportsAtTheNowTime)
{
    Wave("take.wav");
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath(m_folder.c_str()));
    Select(pFrame, {"take.wav"});
    Command(pFrame, ID_EXPLORER_PLAY);
    ASSERT_TRUE(pFrame->IsPreviewing());
    // Brought in after the preview has started, so the preview begins under the program's own
    // transport and the double-click then finds a transport that is playing.
    UseTransport();
    m_transport.bPlaying = true;
    m_pSeq->SetNowTicks(1920);
    const int nUndoBefore = m_pDoc->GetUndoList().GetCount();
    DoubleClick(pFrame, "take.wav");
    EXPECT_FALSE(pFrame->IsPreviewing());
    // The whole import must be a single undo step.
    EXPECT_EQ(nUndoBefore + 1, m_pDoc->GetUndoList().GetCount());
    // A negative current item is turned into track 0, so the lookup gets a valid index even when
    // no track is current.
    CTrack* pTrack = m_pSeq->GetTrack(std::max(0, m_pDoc->GetCurrentItem()));
    ASSERT_NE(nullptr, pTrack);
    ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
    // The new stream must start at the now time set above, tick 1920, even though the transport
    // reports that it is playing.
    EXPECT_EQ(1920, pTrack->GetStreamArray().GetAt(0)->GetStart().GetRoundedTicks());
}

TEST_F(ExplorerViewTest, SettingsSurviveClosingAndReopening)
{
    fs::create_directory(m_folder / "kept");
    CAudDocument* pAudio = m_pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    // The test chooses the bus at index 1, so at least two buses have to exist.
    ASSERT_GE(pAudio->GetVirtualBusCount(), 2);
    CExplorerViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_TRUE(pFrame->GetTree()->SelectPath((m_folder / "kept").c_str()));
    Command(pFrame, ID_EXPLORER_FOLDERS);
    Command(pFrame, ID_EXPLORER_LIST);
    Command(pFrame, ID_EXPLORER_AUTO_PREVIEW);
    pFrame->GetBusCombo().SetCurSel(1);
    // Setting the combo's selection from code sends no notification, so the selection change a
    // user would cause is sent by hand; the frame learns of the new bus through it.
    pFrame->GetOwner().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPLORER_BUS, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(pFrame->GetBusCombo().m_hWnd));
    EXPECT_TRUE(pFrame->AreFoldersHidden());
    EXPECT_EQ(1u, pFrame->GetExplorerView()->GetPreviewBus());
    // The settings must outlive this frame: after the close and the pumped events, a newly opened
    // explorer has to show them.
    pFrame->GetOwner().SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();

    pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    EXPECT_TRUE(pFrame->AreFoldersHidden());
    EXPECT_EQ(kListList, List(pFrame).GetListStyle());
    EXPECT_TRUE(pFrame->IsAutoPreview());
    EXPECT_EQ(1u, pFrame->GetPreviewBus());
    // The bus is checked in the view as well as in the frame, since the view must be given the
    // restored bus without a new choice in the combo.
    EXPECT_EQ(1u, pFrame->GetExplorerView()->GetPreviewBus());
    EXPECT_EQ((m_folder / "kept").string(), List(pFrame).GetFolder().str());
}
