// The bus pane in the program's track view (two main buses and three aux buses from the audio
// configuration), on the test clock: its strips in display order, its saved block through the
// frame's view data, scrolling and keys, and moving a strip by dragging its header with the
// mouse, with the undo step that comes of it.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "commands/resources.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiTesting.h"
#include "trackview/BusPaneState.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "trackview/TrackViewState.h"
#include "trackview/resources.h"
#include "trackview/ui/CmdMoveStrip.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVBusStrips.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/tests/TrackViewTestProgram.h"

namespace {

// Five strips of 40 need 200, so the default row of 100 holds at most two whole strips and the
// pane has something to scroll.
constexpr int kStripHeight = 40;
constexpr int kBusRowHeight = 100;

// One program runs for the whole suite, while SetUp puts the pane back into a known state before
// each test: default order, fixed strip sizes, first strip at the top and an empty undo list.
// Presses go to a strip's header, but moves, releases and keys go to the pane, so the helpers
// convert strip positions into pane coordinates. Strip indexes here count hidden strips too.
class MainsView : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterTrackViewResources();
        RegisterCommandResources();
        // The bus counts must be in place before Start. The key lists in the tests depend on them:
        // two main buses give 0x4000 and 0x4001, three aux buses give 0x4100 to 0x4102.
        WritePrivateProfileString("Aud", "VirtualBusCount", "2", "AUD.INI");
        WritePrivateProfileString("Aud", "AuxBusCount", "3", "AUD.INI");
        s_program.Start();
    }
    static void TearDownTestSuite() { s_program.Stop(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_program.IsStarted());
        m_pClock = s_program.pClock.get();
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pFrame = FindTestTrackViewFrame();
        ASSERT_NE(nullptr, m_pFrame);
        m_pFrame->MDIRestore();
        m_pFrame->MoveWindow(CRect(0, 0, 900, 600));
        // The command is a toggle, so it is sent only when the pane is hidden; otherwise it would
        // close it.
        if (!m_pFrame->IsBusPaneShown())
            m_pFrame->ToggleBusPane();
        m_pPane = dynamic_cast<CMainsView*>(m_pFrame->GetPane(2, 0));
        ASSERT_NE(nullptr, m_pPane);
        m_pDoc->GetUndoList().Clear();
        // Default strips: no saved block.
        m_pPane->GetStateStream().SetLength(0);
        // The state stream is emptied before this rebuild, so that an order or a hidden strip from
        // an earlier test is not carried over.
        m_pPane->RebuildStrips(FALSE);
        SetRowHeight(kBusRowHeight);
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            Strip(i)->SetSize(300, kStripHeight);
        m_pPane->SetFirstShown(0);
        m_pPane->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
    }
    void TearDown() override
    {
        // A test that stops in the middle of a drag can leave the mouse captured, which would
        // disturb the next test.
        if (CWnd::GetCapture())
            ReleaseCapture();
    }
    void SetRowHeight(int cy)
    {
        CSplitterWndEx& splitter = m_pFrame->GetSplitter();
        int cyCur = 0;
        int cyMin = 0;
        // Read only to keep row 1's minimum height, which SetRowInfo would otherwise overwrite.
        splitter.GetRowInfo(1, cyCur, cyMin);
        // Rows 1 and 2 share 500 between them: a bus row of 100 leaves 400 for row 1, a bus row of
        // 300 leaves 200.
        splitter.SetRowInfo(1, 500 - cy, cyMin);
        splitter.SetRowInfo(2, cy, 18);
        splitter.RecalcLayout();
        PumpUiEvents();
    }
    // The index runs over hidden strips as well. The result is null if the strip is not a bus
    // strip, and the callers use it unchecked.
    CTVBusStrip* Strip(int i) const { return dynamic_cast<CTVBusStrip*>(m_pPane->GetStrip(i, true)); }
    // The strips' bus keys in display order.
    std::vector<DWORD> Keys() const
    {
        std::vector<DWORD> keys;
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            keys.push_back(BusKey::Make(Strip(i)->GetKind() == CTVStripBase::kAuxBus, Strip(i)->GetObjectNumber()));
        return keys;
    }
    // The pane point at the middle of display position i's header.
    CPoint PaneMiddle(int i) const
    {
        // The window rectangle is in screen coordinates and must be mapped to the pane before use.
        // A strip from 80 to 120 in the pane gives the point (5, 100).
        CRect rc;
        Strip(i)->GetWindowRect(&rc);
        m_pPane->ScreenToClient(&rc);
        return CPoint(5, (rc.top + rc.bottom) / 2);
    }
    // A press on the left end of strip i's header, where a drag starts, and that point in the pane.
    void PressHeader(int i)
    {
        // The point is relative to the strip, not the pane. PressPoint gives the same spot in pane
        // coordinates, so the two must keep the same offsets, 5 and 9.
        QTest::mousePress(Strip(i)->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 9));
        PumpUiEvents();
    }
    CPoint PressPoint(int i) const
    {
        CRect rc;
        Strip(i)->GetWindowRect(&rc);
        m_pPane->ScreenToClient(&rc);
        return CPoint(5, rc.top + 9);
    }
    // SendMessage returns after the pane has handled the move, so a test can check the drag state
    // or the first shown strip at once, without pumping events.
    void MoveTo(CPoint point) { m_pPane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y)); }
    void ReleaseAt(CPoint point) { m_pPane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y)); }
    void Drag(int nFrom, CPoint to)
    {
        // The target was worked out by the caller before this press, so it refers to the layout as
        // it stood before the drag.
        PressHeader(nFrom);
        MoveTo(to);
        ReleaseAt(to);
        PumpUiEvents();
    }
    std::vector<BYTE> SavedViewData()
    {
        CMemFile file;
        EXPECT_TRUE(m_pFrame->SaveViewData(&file));
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        // Saving leaves the file position at the end, so without the seek the read would return
        // nothing.
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    BOOL LoadViewData(std::vector<BYTE> bytes)
    {
        // The file works directly on this function's own copy of the bytes. Detach lets go of that
        // buffer before the vector frees it.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        const BOOL bLoaded = m_pFrame->LoadViewData(&file, kTrackViewGuid, static_cast<DWORD>(bytes.size()), FALSE);
        file.Detach();
        return bLoaded;
    }

    static inline CTrackViewTestProgram s_program;
    // These pointers are borrowed and fetched again in every SetUp, because a test may close the
    // project and open another.
    CTestClock* m_pClock = nullptr;
    CZentrickDoc* m_pDoc = nullptr;
    CTrackViewFrame* m_pFrame = nullptr;
    CMainsView* m_pPane = nullptr;
};

const std::vector<DWORD> kDefaultOrder = {0x4000, 0x4001, 0x4100, 0x4101, 0x4102};

}  // namespace

TEST_F(MainsView, TwoMainAndThreeAuxBusesGiveFiveStripsInOrder)
{
    ASSERT_EQ(5, m_pPane->GetStripCount(true));
    EXPECT_EQ(kDefaultOrder, Keys());
    EXPECT_EQ(2, m_pPane->CountMainStrips());
    EXPECT_EQ(3, m_pPane->CountAuxStrips());
    // The aux strips follow the two main ones, so strip 2 is "Aux Bus 1" and strip 4 is "Aux Bus
    // 3".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("Aux Bus " + std::to_string(i + 1), std::string(Strip(2 + i)->GetName()));
    EXPECT_EQ(Strip(3), m_pPane->FindStripByKey(0x4101));
    // The nearest keys outside the ranges: one past the last aux bus, and one below the first main
    // bus.
    EXPECT_EQ(nullptr, m_pPane->FindStripByKey(0x4103));
    EXPECT_EQ(nullptr, m_pPane->FindStripByKey(0x3FFF));
    // Row 5 is one past the last shown row and maps to the strip count, which serves as an end
    // position.
    EXPECT_EQ(5, m_pPane->StripIndexOfShownRow(5));
    EXPECT_EQ(CMainsView::kPostFader, m_pPane->GetMeterLocation());
    // The first shown strip is the active one.
    EXPECT_EQ(Strip(0), m_pPane->GetActiveStrip());
}

TEST_F(MainsView, AChangedOrderAndTheMetersSurviveTheViewData)
{
    // The target is the strip's index after the move: 0x4000 is taken out and put back at 3, so
    // the three strips before it each move up one.
    m_pPane->MoveStrip(0, 3);
    const std::vector<DWORD> moved = {0x4001, 0x4100, 0x4101, 0x4000, 0x4102};
    ASSERT_EQ(moved, Keys());
    m_pPane->SetMeterRange(24);
    const std::vector<BYTE> bytes = SavedViewData();
    // Order and meter range are both changed away from the saved values, so that only a working
    // load can bring them back.
    m_pPane->MoveStrip(3, 0);
    m_pPane->SetMeterRange(60);
    ASSERT_TRUE(LoadViewData(bytes));
    EXPECT_EQ(moved, Keys());
    EXPECT_EQ(24, m_pPane->GetMeterRange());
}

TEST_F(MainsView, SavingTurnsRmsMeteringIntoPeak)
{
    for (int nMode : {3, 2}) {
        SCOPED_TRACE(nMode);
        m_pPane->SetMeterMode(nMode);
        // The bytes are not needed here. Saving changes the mode of the live pane itself, and both
        // 3 and 2 become 1.
        SavedViewData();
        EXPECT_EQ(1, m_pPane->GetMeterMode());
    }
}

TEST_F(MainsView, TheScrollRangeCountsShownStrips)
{
    CScrollBar* pBar = m_pPane->GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(nullptr, pBar);
    const auto range = [&] {
        // Starting from -1 makes the comparison fail if the bar leaves the values unset.
        int nMin = -1;
        int nMax = -1;
        pBar->GetScrollRange(&nMin, &nMax);
        return std::pair<int, int>(nMin, nMax);
    };
    EXPECT_EQ(std::make_pair(0, 4), range());
    // With five strips the range ends at 4, the last row's index. With none it must stay at 0 and
    // not drop to -1.
    for (int nShown : {1, 0}) {
        SCOPED_TRACE(nShown);
        for (int i = 0; i < 5; ++i)
            Strip(i)->SetVisible(i < nShown, false);
        m_pPane->SendMessage(WM_COMMAND, ID_STRIP_HIDE, 0);
        EXPECT_EQ(std::make_pair(0, 0), range());
    }
}

TEST_F(MainsView, HomeAtTheTopAndEndAtTheBottomAreRefused)
{
    // The low byte is the horizontal code and the high byte the vertical one; 0xFF stands for no
    // horizontal scroll. The result is FALSE when the position cannot change.
    EXPECT_FALSE(m_pPane->OnScroll(MAKEWORD(0xFF, SB_TOP), 0, TRUE));
    EXPECT_FALSE(m_pPane->OnScroll(MAKEWORD(0xFF, SB_LINEUP), 0, TRUE));
    m_pPane->SendMessage(WM_KEYDOWN, VK_END, 0);
    // End brings the last strip to the top of the pane, so the first shown index is 4 even though
    // more strips would fit.
    EXPECT_EQ(4, m_pPane->GetFirstShown());
    EXPECT_FALSE(m_pPane->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE));
    EXPECT_FALSE(m_pPane->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, TRUE));
    EXPECT_EQ(4, m_pPane->GetScrollBarCtrl(SB_VERT)->GetScrollPos());
    m_pPane->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(0, m_pPane->GetFirstShown());
    // A code without a vertical part is not the pane's.
    EXPECT_FALSE(m_pPane->OnScroll(MAKEWORD(SB_LINEDOWN, 0xFF), 0, TRUE));
    // Rows asked for beyond the strips stop at the first and the last.
    m_pPane->ScrollToRow(10);
    EXPECT_EQ(4, m_pPane->GetFirstShown());
    m_pPane->ScrollToRow(-3);
    EXPECT_EQ(0, m_pPane->GetFirstShown());
}

TEST_F(MainsView, PageDownFocusesTheLikeControlOfTheNewFirstStrip)
{
    // A row of 50 has space for only one whole strip of 40, so a page is a single strip and Page
    // Down goes from 0 to 1.
    SetRowHeight(kStripHeight + 10);
    CTVMainStrip* pMain0 = dynamic_cast<CTVMainStrip*>(Strip(0));
    CTVMainStrip* pMain1 = dynamic_cast<CTVMainStrip*>(Strip(1));
    ASSERT_TRUE(pMain0 && pMain1 && pMain0->GetVolume() && pMain1->GetVolume());
    m_pPane->SetActiveStrip(pMain0);
    pMain0->FocusControl(pMain0->GetVolume(), false);
    m_pPane->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    EXPECT_EQ(pMain1, m_pPane->GetActiveStrip());
    EXPECT_EQ(pMain1->GetVolume(), pMain1->GetFocusControl());
}

TEST_F(MainsView, SmallMovesAndDropsOnItselfMoveNothing)
{
    CUndoList& undo = m_pDoc->GetUndoList();
    PressHeader(1);
    EXPECT_EQ(CMainsView::kDragArmed, m_pPane->GetDragState());
    // Two pixels each way is too little to turn the armed press into a drag, so the release over
    // strip 3 that follows moves nothing.
    MoveTo(PressPoint(1) + CPoint(2, -2));
    EXPECT_EQ(CMainsView::kDragArmed, m_pPane->GetDragState());
    ReleaseAt(PaneMiddle(3));
    EXPECT_EQ(CMainsView::kDragIdle, m_pPane->GetDragState());
    // The press is 9 below the strip's top, so this drop is at 19 of 40, still on strip 1 itself.
    // It must leave neither a new order nor an undo step.
    Drag(1, PressPoint(1) + CPoint(0, 10));
    EXPECT_EQ(kDefaultOrder, Keys());
    EXPECT_EQ(0, undo.GetCount());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(MainsView, ADragMoveIsUndoneAndRedone)
{
    CUndoList& undo = m_pDoc->GetUndoList();
    PressHeader(0);
    MoveTo(PaneMiddle(2));
    EXPECT_TRUE(Strip(2)->IsMarked());
    ReleaseAt(PaneMiddle(2));
    EXPECT_FALSE(m_pPane->GetStrip(0, true)->IsMarked() || m_pPane->GetStrip(2, true)->IsMarked());
    // The dragged strip takes the target's position: 0x4000 lands at 2, and 0x4001 and 0x4100 each
    // move up one.
    const std::vector<DWORD> moved = {0x4001, 0x4100, 0x4000, 0x4101, 0x4102};
    EXPECT_EQ(moved, Keys());
    ASSERT_EQ(1, undo.GetCount());
    EXPECT_EQ(CString("Drag Move"), undo.GetAt(0)->GetName());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(kDefaultOrder, Keys());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(moved, Keys());
}

TEST_F(MainsView, ADropBelowTheLastStripGoesToTheLastShownPlace)
{
    // Four shown strips of 40 end at 160, so a row of 300 leaves empty space below them for the
    // drop.
    SetRowHeight(300);
    Strip(4)->SetVisible(false, false);
    m_pPane->SendMessage(WM_COMMAND, ID_STRIP_HIDE, 0);
    CRect rc;
    m_pPane->GetClientRect(&rc);
    Drag(0, CPoint(5, rc.bottom - 5));
    // The hidden strip stays behind the last shown one.
    EXPECT_EQ((std::vector<DWORD>{0x4001, 0x4100, 0x4101, 0x4000, 0x4102}), Keys());
}

TEST_F(MainsView, AHiddenStripDoesNotShiftTheDropPlace)
{
    // All four shown strips must be in view, since the drop point is taken from the target's real
    // position.
    SetRowHeight(300);
    Strip(1)->SetVisible(false, false);
    m_pPane->SendMessage(WM_COMMAND, ID_STRIP_HIDE, 0);
    // Shown rows: main 0, aux 0, aux 1, aux 2. Main 0 dropped on aux 1.
    Drag(0, PaneMiddle(3));
    // Aux 1 is shown row 2 but strip index 3. Using the row as the index would put 0x4000 at 2, in
    // front of aux 1.
    EXPECT_EQ((std::vector<DWORD>{0x4001, 0x4100, 0x4101, 0x4000, 0x4102}), Keys());
    EXPECT_EQ(0x4000u, Keys()[3]);
}

TEST_F(MainsView, DraggingPastTheBottomScrollsOneStripPerDragDelay)
{
    CRect rc;
    m_pPane->GetClientRect(&rc);
    PressHeader(0);
    const CPoint below(5, rc.bottom + 10);
    POINT ptScreen = below;
    m_pPane->ClientToScreen(&ptScreen);
    // No mouse messages are sent while the clock advances, so the real cursor is put at the same
    // point below the pane for code that asks the system for it.
    ASSERT_TRUE(SetCursorPos(ptScreen.x, ptScreen.y));
    // This move stays inside the pane and starts the drag, so that the next one counts as dragging
    // past the edge.
    MoveTo(PaneMiddle(0) + CPoint(0, 5));
    MoveTo(below);
    // Leaving the pane scrolls one strip at once. The next step comes only when the full delay has
    // passed, not one millisecond earlier.
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    m_pClock->Advance(CMainsView::kDragDelayMs - 1);
    PumpUiEvents();
    EXPECT_EQ(1, m_pPane->GetFirstShown());
    m_pClock->Advance(1);
    PumpUiEvents();
    EXPECT_EQ(2, m_pPane->GetFirstShown());
    ReleaseAt(PaneMiddle(4));
    // After the release, further time must not scroll the pane any more.
    m_pClock->Advance(500);
    PumpUiEvents();
    EXPECT_EQ(2, m_pPane->GetFirstShown());
}

// The undo list outlives the track view: a move whose pane is gone changes nothing and still
// reports done, and a later pane at the same place is not taken for it.
TEST_F(MainsView, AMoveOutlivingItsPaneChangesNothing)
{
    auto* pGone = new CMainsView;
    const CMainsView::CHandle handle = pGone->GetHandle();
    EXPECT_EQ(pGone, CMainsView::FromHandle(handle));
    // The command is given the handle, not the pane's pointer, so it can be run after the pane has
    // been deleted.
    CCmdMoveStrip move(handle, m_pDoc->GetSeq(), 0, 2);
    delete pGone;
    EXPECT_EQ(nullptr, CMainsView::FromHandle(handle));
    // The new pane may be given the freed address, so the old handle must still find nothing.
    auto* pNew = new CMainsView;
    EXPECT_EQ(nullptr, CMainsView::FromHandle(handle));
    EXPECT_TRUE(move.Redo());
    EXPECT_TRUE(move.IsDone());
    EXPECT_TRUE(move.Undo());
    EXPECT_TRUE(move.IsUndone());
    delete pNew;
    // The fixture's own pane must not have been moved in place of the deleted one.
    EXPECT_EQ(kDefaultOrder, Keys());
}

TEST_F(MainsView, TheMeterRefreshStopsWhenNothingNeedsIt)
{
    CScheduleThread schedule;
    // The pane needs its schedule before StartRefresh can register with it. The schedule is local
    // to this test, so the pane is detached from it at the end.
    m_pPane->SetScheduleThread(&schedule);
    m_pPane->StartRefresh();
    ASSERT_TRUE(m_pPane->IsRefreshRegistered());
    m_pPane->UpdateMeterRefresh(false);
    EXPECT_FALSE(m_pPane->IsRefreshRegistered());
    // Meters on, but the stopped transport streams nothing and no bus or input is metered.
    m_pPane->UpdateMeterRefresh(true);
    EXPECT_FALSE(m_pPane->IsRefreshRegistered());
    m_pPane->SetScheduleThread(nullptr);
}

TEST_F(MainsView, AChangedOrderSurvivesSavingAndReopeningTheProject)
{
    m_pPane->MoveStrip(4, 0);
    const std::vector<DWORD> moved = {0x4102, 0x4000, 0x4001, 0x4100, 0x4101};
    ASSERT_EQ(moved, Keys());
    const std::string strPath = GetConfigFolder() + "/bus-pane.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // Closing destroys the frame and the pane, so the fixture's pointers are invalid from here
    // until they are fetched again below.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    // With the old frame known to be gone, the one found after reopening must belong to the loaded
    // project.
    ASSERT_EQ(nullptr, FindTestTrackViewFrame());
    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    m_pFrame = FindTestTrackViewFrame();
    ASSERT_NE(nullptr, m_pFrame);
    m_pPane = dynamic_cast<CMainsView*>(m_pFrame->GetPane(2, 0));
    ASSERT_NE(nullptr, m_pPane);
    EXPECT_EQ(moved, Keys());
}

// N (33329 in the track view's keys) asks the frame for its snap command; the pane's window
// goes with it.
TEST_F(MainsView, TheSnapKeyGoesToTheFrame)
{
    const BOOL bSnap = m_pFrame->GetRuler()->GetSnapGrid().IsEnabled();
    // The command goes to the pane but the result is read from the frame's ruler, which shows that
    // it was passed on. Comparing with the earlier state works whether snap began on or off.
    m_pPane->SendMessage(WM_COMMAND, CTrackView::ID_TV_TOGGLE_SNAP, 0);
    PumpUiEvents();
    EXPECT_NE(bSnap, m_pFrame->GetRuler()->GetSnapGrid().IsEnabled());
}
