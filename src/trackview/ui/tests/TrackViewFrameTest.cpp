/*
 * Runs the whole program with one project open and checks the track view window it shows: panes
 * and scroll bar controls, column and bus pane toggles, view records, options dialogs, automation
 * calls and mouse work on clips. The fixture registers resources and view kinds, starts the
 * program, finds the frame and sets its size, so pixel checks begin from the same window. Tests
 * then act through messages, keys or direct calls, and pump UI events where a result arrives
 * later. Steps for a modal dialog are queued before the call that opens it. A derived fixture
 * swaps the project's tracks for two known clips, for the selection, dump and double click tests.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/Paste.h"
#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "fileio/ByteOrder.h"
#include "foundation/RegKey.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WindowPlacement.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/ui/CMenu.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/resources.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/TrackViewState.h"
#include "trackview/tests/TrackViewTestRows.h"
#include "editing/TrkEvtSelection.h"
#include "model/Event.h"
#include "shell/ui/DocumentAutomation.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/TrackViewOptionsDlg.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVBusStrips.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/TrackViewQuery.h"
#include "uikit/ui/tests/ViewTestWorld.h"

namespace {

// A kind of its own stands for the piano roll that a double click on a MIDI clip opens.
const GUID kClipViewerGuid{0x2a2a2a2a, 0x1111, 0x2222, {3, 4, 5, 6, 7, 8, 9, 10}};
// The lambda names the very object being built; that works because it only runs when a view is
// created, long after the constructor has finished. Registration under the piano roll's command
// makes a double click produce a CTestView, which a test can find by its type.
CTestKind g_clipViewerKind(kClipViewerGuid, ID_VIEW_PIANO_ROLL, FALSE,
                           []() -> CView* { return new CTestView(&g_clipViewerKind); });
// SetUp hands this table to the program before it starts, and TearDown replaces it with an empty
// one. Static storage keeps the rows alive for every test in between.
const CViewKindRow kTrackViewKind[] = {{kTrackViewCommandId, &GetTrackViewFactory()},
                                       {ID_VIEW_PIANO_ROLL, &g_clipViewerKind}};

// A frame whose placement can't be read counts as not maximised; the short circuit also keeps the
// unfilled structure from being looked at.
bool IsMaximised(CTrackViewFrame* pFrame)
{
    WINDOWPLACEMENT placement;
    return pFrame->GetFramePlacement(&placement) && placement.showCmd == SW_SHOWMAXIMIZED;
}

// Every test gets a program of its own, started in SetUp and ended in TearDown, so window layout
// and open projects don't pass from one test to the next.
class TrackViewFrame : public testing::Test
{
protected:
    // The order matters: the program opens its project in a track view while it starts, so the
    // resources and the kind table have to be in place before CStartedApp is made. The document
    // and frame can be looked up only after that.
    void SetUp() override
    {
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterTrackViewUiResources();
        RegisterCommandUiResources();
        SetViewKindTable(kTrackViewKind);
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pFrame = FindFrame();
        ASSERT_NE(nullptr, m_pFrame);
        // Restored before it is sized, so that 900 by 600 applies to an ordinary child window and
        // not to a maximised one.
        m_pFrame->MDIRestore();
        m_pFrame->MoveWindow(CRect(0, 0, 900, 600));
        PumpUiEvents();
    }
    // Also runs when SetUp stopped half way, hence the checks for a started program and a main
    // frame. The projects are taken from the open list and not from m_pDoc, because some tests
    // close or replace the project. Clearing the modified flag keeps the shutdown from asking
    // whether to save.
    void TearDown() override
    {
        if (m_pStarted && m_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        // The program goes first and the kind table after it, so the views are closed while their
        // kinds are still registered.
        m_pStarted.reset();
        SetViewKindTable({});
    }
    // Searches the live view list at each call and gives null when no track view is open. The
    // reopening test relies on both: null after the close, the new frame after the load.
    static CTrackViewFrame* FindFrame()
    {
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView))
                return pFrame;
        return nullptr;
    }
    // Reads the height the splitter holds now and drops the least height that comes with it. Row 1
    // holds the strips and clips, row 2 the buses.
    int RowHeight(int row) const
    {
        int cy = 0;
        int cyMin = 0;
        m_pFrame->GetSplitter().GetRowInfo(row, cy, cyMin);
        return cy;
    }
    // Column 0 holds the strips and the bus strips; the clips take the other column.
    int ColumnWidth() const
    {
        int cx = 0;
        int cxMin = 0;
        m_pFrame->GetSplitter().GetColumnInfo(0, cx, cxMin);
        return cx;
    }
    // Goes through screen coordinates, so controls can be compared with each other whichever
    // window is their parent. A hidden control shows up here as an empty rectangle.
    CRect RectInSplitter(CWnd* pWnd) const
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        m_pFrame->GetSplitter().ScreenToClient(&rc);
        return rc;
    }
    // The frame's record loaded from bytes under a GUID; the answer of LoadViewData.
    BOOL Load(REFGUID guid, std::vector<BYTE> bytes)
    {
        // The file reads from the by-value copy of the bytes, which lives until the call returns.
        // The vector's size is also passed as the record length, so a test shortens a record
        // simply by shortening its vector.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        return m_pFrame->LoadViewData(&file, guid, static_cast<DWORD>(bytes.size()), FALSE);
    }

    // Owns the running program; resetting it ends the program and with it the document and frame
    // below.
    std::unique_ptr<CStartedApp> m_pStarted;
    // Neither this nor m_pFrame is owned. Both go stale once the project closes, so a test that
    // reopens a project has to look them up again.
    CZentrickDoc* m_pDoc = nullptr;
    CTrackViewFrame* m_pFrame = nullptr;
};

}  // namespace

// The last check asks the view framework for the same view a second time: it must hand back the
// existing frame and not open another.
TEST_F(TrackViewFrame, AProjectOpensInTheTrackViewWithItsSixCells)
{
    EXPECT_EQ(m_pFrame, dynamic_cast<CTrackViewFrame*>(FindAppView(m_pFrame)));
    EXPECT_NE(nullptr, m_pFrame->GetRuler());
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            // Row and column in one number: 21 in a failure message means row 2, column 1.
            SCOPED_TRACE(row * 10 + col);
            CView* pPane = m_pFrame->GetPane(row, col);
            ASSERT_NE(nullptr, pPane);
            EXPECT_EQ(m_pDoc, pPane->GetDocument());
        }
    // Opening the project again through the view framework finds this view.
    EXPECT_EQ(m_pFrame, dynamic_cast<CTrackViewFrame*>(OpenDocumentView(m_pDoc, kTrackViewCommandId, TRUE)));
}

// The button strings hold a label, a newline and a tip, and only the part behind the newline may
// reach the tool tip.
TEST_F(TrackViewFrame, ButtonsCarryTheTextAfterTheirStringsNewlineAsTip)
{
    const struct {
        UINT nId;
        const char* pszTip;
    } kZoomButtons[] = {{ID_TV_ZOOM_IN_VERT, "Увеличение по вертикали"},
                        {ID_TV_ZOOM_OUT_VERT, "Уменьшение по вертикали"},
                        {ID_RULER_ZOOM_IN, "Увеличение по горизонтали"},
                        {ID_RULER_ZOOM_OUT, "Уменьшение по горизонтали"}};
    for (const auto& button : kZoomButtons) {
        CString strTip;
        m_pFrame->GetToolTips().GetText(strTip, &m_pFrame->GetButton(button.nId));
        EXPECT_STREQ(button.pszTip, strTip);
    }
    EXPECT_EQ(13, m_pFrame->GetToolTips().GetToolCount()) << "ten buttons and three faders";
}

TEST_F(TrackViewFrame, CaptionIsTheTitleMarkedWhenModified)
{
    CString strCaption;
    m_pFrame->GetCaption(strCaption);
    EXPECT_EQ(m_pDoc->GetTitle() + " - Трек", strCaption);
    // The flag stays set when the test ends; TearDown clears it before the program closes.
    m_pDoc->SetModifiedFlag(TRUE);
    m_pFrame->GetCaption(strCaption);
    EXPECT_EQ(m_pDoc->GetTitle() + "* - Трек", strCaption);
}

// The controls sit at the scroll bars' ends in the hook's sizes, and leave when a bar is short.
TEST_F(TrackViewFrame, ControlsSitInTheScrollBarAreasAndHideWhenABarIsShort)
{
    // Buttons beside the vertical bar are squares of that bar's width, those beside the horizontal
    // bar squares of that bar's height. The faders keep a fixed 8 pixels along the bar, whatever
    // the system sizes are.
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    const int h = GetSystemMetrics(SM_CYHSCROLL);
    const CRect rcLasso = RectInSplitter(&m_pFrame->GetButton(ID_TV_LASSO));
    const CRect rcOut = RectInSplitter(&m_pFrame->GetButton(ID_TV_ZOOM_OUT_VERT));
    const CRect rcFader = RectInSplitter(&m_pFrame->GetTrackFader());
    const CRect rcIn = RectInSplitter(&m_pFrame->GetButton(ID_TV_ZOOM_IN_VERT));
    EXPECT_EQ(CSize(w, w), rcLasso.Size());
    // Each control must begin exactly where the one above ends. With w = 16 and the lasso at 100,
    // zoom-out starts at 116; if it is square too, the fader covers 132 to 140 and zoom-in starts
    // at 140.
    EXPECT_EQ(rcLasso.bottom, rcOut.top);
    EXPECT_EQ(CSize(w, 8), rcFader.Size());
    EXPECT_EQ(rcOut.bottom, rcFader.top);
    EXPECT_EQ(rcFader.bottom, rcIn.top);
    EXPECT_EQ(CSize(w, w), rcIn.Size());

    const UINT kRowOrder[] = {ID_TV_AUTO_CROSSFADE, ID_TV_SNAP, ID_RULER_ZOOM_OUT};
    // x carries the expected left edge along the row. With h = 16 and a first button at 300, the
    // buttons start at 300, 316 and 332, the fader covers 348 to 356 and zoom-in 356 to 372.
    int x = RectInSplitter(&m_pFrame->GetButton(kRowOrder[0])).left;
    for (UINT nID : kRowOrder) {
        const CRect rc = RectInSplitter(&m_pFrame->GetButton(nID));
        EXPECT_EQ(x, rc.left) << nID;
        EXPECT_EQ(CSize(h, h), rc.Size()) << nID;
        x = rc.right;
    }
    const CRect rcHorzFader = RectInSplitter(&m_pFrame->GetHorizontalFader());
    // The fader's own top serves as the expected top, so this line checks its horizontal place and
    // its size only; the next check then ties the zoom-in button to that same top.
    EXPECT_EQ(CRect(x, rcHorzFader.top, x + 8, rcHorzFader.top + h), rcHorzFader);
    EXPECT_EQ(CRect(x + 8, rcHorzFader.top, x + 8 + h, rcHorzFader.top + h),
              RectInSplitter(&m_pFrame->GetButton(ID_RULER_ZOOM_IN)));
    EXPECT_EQ(CSize(h, h), RectInSplitter(&m_pFrame->GetButton(ID_TV_BUS_PANE)).Size());

    // A frame too narrow for the clips' bar and too low for the rows' bars.
    m_pFrame->MoveWindow(CRect(0, 0, 330, 100));
    // The controls are placed anew in response to the resize, so the events have to run before the
    // rectangles are read.
    PumpUiEvents();
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_pFrame->GetButton(ID_TV_SNAP)), static_cast<CWnd*>(&m_pFrame->GetHorizontalFader()),
                       static_cast<CWnd*>(&m_pFrame->GetButton(ID_TV_LASSO)), static_cast<CWnd*>(&m_pFrame->GetTrackFader())})
        EXPECT_TRUE(RectInSplitter(pWnd).IsRectEmpty()) << pWnd->GetDlgCtrlID();
}

TEST_F(TrackViewFrame, ColumnBarDoubleClickTogglesFiveHundredPixelsAndBack)
{
    const int cxStart = ColumnWidth();
    // If the column already had the toggled width, the first double click would change nothing and
    // the test couldn't tell a working toggle from a dead one.
    ASSERT_NE(CTrackViewFrame::kToggledColumnWidth, cxStart);
    // The constant's name misleads: hSplitterBar1 is the bar between the two columns, moved
    // horizontally, while vSplitterBar1 is the bar between the first two rows.
    m_pFrame->OnSplitterDoubleClick(CSplitterWnd::hSplitterBar1);
    EXPECT_EQ(CTrackViewFrame::kToggledColumnWidth, ColumnWidth());
    m_pFrame->OnSplitterDoubleClick(CSplitterWnd::hSplitterBar1);
    EXPECT_EQ(cxStart, ColumnWidth());
    m_pFrame->OnSplitterDoubleClick(CSplitterWnd::vSplitterBar1);
    EXPECT_EQ(cxStart, ColumnWidth()) << "the bar under the header is no toggle";
}

TEST_F(TrackViewFrame, BusPaneFirstShowsAtItsLeastHeightAndKeepsItsHeight)
{
    ASSERT_FALSE(m_pFrame->IsBusPaneShown());
    const int cyTracks = RowHeight(1);
    // One past vSplitterBar1 is the second row bar, the one above the bus pane; a double click on
    // it shows the pane.
    m_pFrame->OnSplitterDoubleClick(CSplitterWnd::vSplitterBar1 + 1);
    PumpUiEvents();
    EXPECT_EQ(CTrackViewFrame::kMinBusPaneHeight, RowHeight(2));
    EXPECT_TRUE(m_pFrame->GetButton(ID_TV_BUS_PANE).GetCheck() || m_pFrame->IsBusPaneShown());

    // Dragged taller, hidden and shown again: the height it had comes back.
    m_pFrame->GetSplitter().SetRowInfo(1, cyTracks - 80, 18);
    m_pFrame->GetSplitter().SetRowInfo(2, 79, 18);
    m_pFrame->GetSplitter().RecalcLayout();
    // Read back after the layout instead of assuming the 79 asked for, because the splitter shares
    // out the height itself. What counts is that hiding and showing return to this same figure.
    const int cyBuses = RowHeight(2);
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_BUS_PANE, 0);
    EXPECT_FALSE(m_pFrame->IsBusPaneShown());
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_BUS_PANE, 0);
    EXPECT_EQ(cyBuses, RowHeight(2));
}

TEST_F(TrackViewFrame, TheBusPaneShowsAStripPerMainAndAuxBus)
{
    auto* pBuses = dynamic_cast<CMainsView*>(m_pFrame->GetPane(2, 0));
    ASSERT_NE(nullptr, pBuses);
    // The pane object exists even while its row is hidden, which is why it could be fetched above,
    // but the strips can only be checked for visibility once the row is shown.
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_BUS_PANE, 0);
    PumpUiEvents();
    CAudDocument* pAud = m_pDoc->GetSeq()->GetAudDocument();
    ASSERT_NE(nullptr, pAud);
    // Slots in the loop list may be null and get no strip, so only filled ones are counted: four
    // slots with one null add 3.
    int nAux = 0;
    for (int i = 0; i < pAud->GetFxLoopCount(); ++i)
        nAux += pAud->GetFxLoop(i) ? 1 : 0;
    // Fatal, as the strips are taken by index below and a wrong count would point at the wrong
    // strip or at none.
    ASSERT_EQ(pAud->GetVirtualBusCount() + nAux, pBuses->GetStripCount(true));
    ASSERT_GT(pBuses->GetStripCount(true), 0);
    // Main buses first, then the aux buses, in the pane's width.
    EXPECT_NE(nullptr, dynamic_cast<CTVMainStrip*>(pBuses->GetStrip(0, true)));
    // Without an aux bus the last strip is a main one, so the type of the last strip is checked
    // only when there is an aux bus.
    if (nAux > 0) {
        EXPECT_NE(nullptr, dynamic_cast<CTVAuxStrip*>(pBuses->GetStrip(pBuses->GetStripCount(true) - 1, true)));
    }
    CRect rcPane;
    pBuses->GetClientRect(&rcPane);
    CRect rcStrip;
    pBuses->GetStrip(0, true)->GetWindowRect(&rcStrip);
    EXPECT_EQ(rcPane.Width(), rcStrip.Width());
    EXPECT_TRUE(pBuses->GetStrip(0, true)->IsWindowVisible());
}

TEST_F(TrackViewFrame, XKeyTogglesAutomaticCrossfadeAndItsButton)
{
    // The setting is global and not part of the frame, so the test fixes its starting value; the
    // second key press leaves it off again.
    SetAutoCrossfade(false);
    CView* pPane = m_pFrame->GetPane(1, 1);
    // The key goes to the clips pane, not to the frame, so the test also covers the way from a
    // focused pane up to the frame's shortcut.
    pPane->SetFocus();
    QTest::keyClick(pPane->GetSafeWidget(), Qt::Key_X);
    PumpUiEvents();
    EXPECT_TRUE(GetAutoCrossfade());
    // The button takes its check from the command update and not from the setting directly. The
    // idle message is sent by hand so the test needn't wait for the program to become idle.
    m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    PumpUiEvents();
    EXPECT_TRUE(m_pFrame->GetButton(ID_TV_AUTO_CROSSFADE).GetCheck());
    QTest::keyClick(pPane->GetSafeWidget(), Qt::Key_X);
    PumpUiEvents();
    EXPECT_FALSE(GetAutoCrossfade());
}

TEST_F(TrackViewFrame, ClosingTheFrameClosesTheProject)
{
    ASSERT_EQ(1U, GetOpenProjects().size());
    // After this both fixture pointers refer to closed objects and must not be used; TearDown
    // manages because it walks the list of open projects.
    m_pFrame->SendMessage(WM_CLOSE);
    PumpUiEvents();
    EXPECT_TRUE(GetOpenProjects().empty());
}

TEST_F(TrackViewFrame, AProjectSavedAndReopenedComesBackWithItsTrackView)
{
    // Zoom, layout tab and column width are all moved off their starting values, so the checks
    // after reopening can't be met by a freshly made view.
    m_pFrame->GetRuler()->SetZoom(250.0f);
    m_pFrame->SetLayoutTab(2);
    m_pFrame->OnSplitterDoubleClick(CSplitterWnd::hSplitterBar1);
    const std::string strPath = GetConfigFolder() + "/track-view.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    // The old frame must be gone first, otherwise the later search could find it in place of the
    // one made from the file.
    ASSERT_EQ(nullptr, FindFrame());
    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    m_pFrame = FindFrame();
    ASSERT_NE(nullptr, m_pFrame);
    // The reopened project must show one track view: the saved one, without a default one opened
    // beside it.
    int nTrackViews = 0;
    for (CBaseAppView* pView : GetAppViews())
        nTrackViews += dynamic_cast<CTrackViewFrame*>(pView) ? 1 : 0;
    EXPECT_EQ(1, nTrackViews);
    EXPECT_EQ(250.0f, m_pFrame->GetRuler()->GetZoom());
    EXPECT_EQ(2, m_pFrame->GetLayoutTab());
    // The width is saved in whole average characters, so it comes back rounded down: 500 pixels
    // with characters of 7 give 71 characters, thus 497 pixels. The lower limit of 1 keeps the
    // division from failing on a zero character width.
    EXPECT_EQ(CTrackViewFrame::kToggledColumnWidth / std::max(1, g_nFontAveCharWidth) * std::max(1, g_nFontAveCharWidth),
              ColumnWidth());
}

// Each older layout is recognised by its own GUID and has its own length, 68 or 60 bytes. Both
// records start as all zeros and get only the fields the test looks at; the zoom sits at offset 48
// in both.
TEST_F(TrackViewFrame, OlderRecordsLoadAndZoomsAreClamped)
{
    std::vector<BYTE> record68(68, 0);
    StoreLittleEndian(record68.data(), 44, 4);
    StoreLittleEndian(record68.data() + 44, 30, 4);
    StoreLittleEndian(record68.data() + 48, 0, 4);          // zoom 0 loads as 1
    StoreLittleEndian(record68.data() + 52, 20, 4);
    StoreLittleEndian(record68.data() + 64, 240, 4);
    m_pDoc->GetSeq()->GetTimeServer()->SetResolution(480);
    ASSERT_TRUE(Load(kTrackViewGuid68, record68));
    EXPECT_EQ(1.0f, m_pFrame->GetRuler()->GetZoom());
    EXPECT_EQ(480, m_pFrame->GetRuler()->GetSnapGrid().GetResolution());
    EXPECT_EQ(20, m_pFrame->GetVerticalZoom());

    std::vector<BYTE> record60(60, 0);
    StoreLittleEndian(record60.data(), 44, 4);
    StoreLittleEndian(record60.data() + 48, 5000000, 4);    // 5,000,000 loads as 3,200,000
    *m_pFrame->GetRuler()->GetMoveMode() = 1;
    ASSERT_TRUE(Load(kTrackViewGuid60, record60));
    // Comparing floats for equality is fine here: whole numbers of this size are represented
    // exactly.
    EXPECT_EQ(3200000.0f, m_pFrame->GetRuler()->GetZoom());
    EXPECT_EQ(3840, m_pFrame->GetRuler()->GetSnapGrid().GetResolution());
    // Set to 1 just before the load, so the 0 must come from loading the record and can't be a
    // leftover.
    EXPECT_EQ(0, *m_pFrame->GetRuler()->GetMoveMode());
}

// Other programs reach the frame's time and track zoom faders; the ruler follows a set time zoom.
TEST_F(TrackViewFrame, TheAutomationGetsAndSetsTheTimeAndTrackZooms)
{
    // The automation call answers in a short, so the fader's value is narrowed the same way before
    // the two are compared.
    EXPECT_EQ(static_cast<short>(m_pFrame->GetHorizontalFader().GetValue()),
              GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal));
    EXPECT_EQ(static_cast<short>(m_pFrame->GetTrackFader().GetValue()),
              GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical));

    EXPECT_EQ(1, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal, 250));
    PumpUiEvents();
    EXPECT_EQ(250, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal));
    EXPECT_EQ(250.0f, m_pFrame->GetRuler()->GetZoom());

    // Kept to show that the axes are independent: the vertical change that follows must leave this
    // value alone.
    const short nHorizontal = GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal);
    EXPECT_EQ(1, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical, 40));
    PumpUiEvents();
    EXPECT_EQ(40, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical));
    EXPECT_EQ(nHorizontal, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal));

    // Values outside a fader's range are refused with -3 and change nothing, unlike a zoom of 0 in
    // a loaded record, which is raised to 1.
    EXPECT_EQ(-3, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical, 97));
    EXPECT_EQ(-3, SetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kHorizontal, 0));
    EXPECT_EQ(40, GetViewZoom(m_pDoc, EExternalViewKind::kTrack, EZoomAxis::kVertical));
}

TEST_F(TrackViewFrame, VersionThreeKeepsRowsAndTimeFormat)
{
    // Set before the state is taken, so the ruler is already in this format when the record loads;
    // the check then shows that loading an old record doesn't throw it back to another.
    m_pFrame->GetRuler()->SetDisplayFormat(CXTimeRulerView::kFormatSmpte);
    CTrackViewState state = m_pFrame->MakeState();
    state.nRow1Height = 123;
    std::vector<BYTE> bytes = state.ToBytes();
    // The first four bytes carry the version. Cut to 104 bytes, the record poses as one written
    // with version 3.
    StoreLittleEndian(bytes.data(), 3, 4);
    StoreLittleEndian(bytes.data() + 112, 0, 4);
    bytes.resize(104);
    ASSERT_TRUE(Load(kTrackViewGuid, bytes));
    EXPECT_EQ(CXTimeRulerView::kFormatSmpte, m_pFrame->GetRuler()->GetDisplayFormat());
    EXPECT_FALSE(m_pFrame->IsBusPaneShown());
}

TEST_F(TrackViewFrame, LaterVersionOrDamagedRecordKeepsTheView)
{
    // A value nothing else here would produce; as long as it reads 77, no refused record has
    // touched the view.
    m_pFrame->GetRuler()->SetZoom(77.0f);
    std::vector<BYTE> later = m_pFrame->MakeState().ToBytes();
    // Version 9 is newer than the program knows. The 500 written into the body gives a careless
    // load something wrong to pick up.
    StoreLittleEndian(later.data(), 9, 4);
    StoreLittleEndian(later.data() + 52, 500, 4);
    // A record that is too new is skipped but reported as success; the cut-off one further down,
    // with a known version, is reported as failure. In both cases the view keeps its settings.
    EXPECT_TRUE(Load(kTrackViewGuid, later)) << "the view still opens";
    EXPECT_EQ(77.0f, m_pFrame->GetRuler()->GetZoom());
    std::vector<BYTE> shortRecord(later.begin(), later.begin() + 50);
    // Version 5 is one the program reads, so it is the length of 50 bytes that makes this record
    // fail.
    StoreLittleEndian(shortRecord.data(), 5, 4);
    EXPECT_FALSE(Load(kTrackViewGuid, shortRecord));
    EXPECT_EQ(77.0f, m_pFrame->GetRuler()->GetZoom());
    EXPECT_FALSE(Load(GUID{}, later));
}

// A normal frame counts as out of the area when its top lies more than one pixel beyond the
// caption's height above zero. With a caption of 23, a top of -25 sets the flag and -24 doesn't.
TEST_F(TrackViewFrame, MaximisedOrOffAreaPlacementSetsTheRestoreMaximisedFlag)
{
    const int nCaption = GetSystemMetrics(SM_CYCAPTION);
    const struct
    {
        UINT showCmd;
        int nTop;
        BOOL bFlag;
    } kCases[] = {
        {SW_SHOWMAXIMIZED, 10, TRUE},
        {SW_SHOWNORMAL, -nCaption - 2, TRUE},
        {SW_SHOWNORMAL, -nCaption - 1, FALSE},
        {SW_SHOWNORMAL, 10, FALSE},
    };
    // The order of the cases is of use: the third one loads into a frame the second has just
    // maximised, so it also shows that a normal placement restores the window.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nTop);
        CTrackViewState state = m_pFrame->MakeState();
        WINDOWPLACEMENT placement;
        placement.showCmd = c.showCmd;
        placement.rcNormalPosition = CRect(10, c.nTop, 500, c.nTop + 300);
        state.placement = WindowPlacementToBytes(placement);
        ASSERT_TRUE(Load(kTrackViewGuid, state.ToBytes()));
        EXPECT_EQ(c.bFlag, m_pFrame->IsRestoreMaximized());
        // The shown frame is maximised at once; its normal place is the one loaded.
        EXPECT_EQ(c.bFlag != FALSE, IsMaximised(m_pFrame));
        WINDOWPLACEMENT now;
        ASSERT_TRUE(m_pFrame->GetFramePlacement(&now));
        // Right minus left of the loaded rectangle, 500 - 10. Even a maximised frame has to keep
        // this as its normal width.
        EXPECT_EQ(490, now.rcNormalPosition.right - now.rcNormalPosition.left);
    }
}

TEST_F(TrackViewFrame, FactoryMatchesItsGuidAndTheOlderOnesAsRawBytes)
{
    // The GUIDs as the record stores them: the first three fields little-endian.
    const char* kRaw[] = {
        "\x43\xF7\xB2\xD3\x56\x56\x6E\x43\xB0\x30\x90\xA2\x1E\x6F\x4E\x6A",
        "\x9E\xB8\x9B\xC1\x3C\x0F\xA9\x4D\xB4\xF6\x64\xBC\x1F\x0B\x3C\x5D",
        "\xE0\x27\xA6\x8E\x4B\x30\xD2\x11\xAF\x6A\x00\x10\x4B\xC9\x20\x0C",
        "\x80\x67\x64\x14\x81\xF7\xCF\x11\xB2\xA5\x00\xAA\x00\x61\xEA\x5D",
    };
    // The rows contain zero bytes, so they can't be handled as C strings; exactly 16 bytes are
    // read from each.
    for (const char* pRaw : kRaw) {
        const auto* p = reinterpret_cast<const BYTE*>(pRaw);
        GUID guid;
        // Assembling the fields byte by byte gives the same GUID on any machine: the bytes 78 56
        // 34 12 would become 0x12345678. The last eight bytes have no byte order and are copied as
        // they are.
        guid.Data1 = static_cast<DWORD>(LoadLittleEndian(p, 4));
        guid.Data2 = static_cast<WORD>(LoadLittleEndian(p + 4, 2));
        guid.Data3 = static_cast<WORD>(LoadLittleEndian(p + 6, 2));
        std::memcpy(guid.Data4, p + 8, 8);
        EXPECT_TRUE(GetTrackViewFactory().MatchesGUID(guid, 0));
    }
    GUID other{};
    EXPECT_FALSE(GetTrackViewFactory().MatchesGUID(other, 0));
    EXPECT_EQ(IDR_TRACK_VIEW, GetTrackViewFactory().GetHelpId());
}

TEST_F(TrackViewFrame, DocumentFindsItsTrackViewAndTheRulersStartTime)
{
    // A marker value: the failing call must leave the caller's variable as it was.
    ULONGLONG nTime = 5;
    EXPECT_FALSE(m_pDoc->GetTrackViewStartTime(nTime)) << "before a track view was looked up";
    EXPECT_EQ(5U, nTime);
    // This lookup is what lets the document answer: it remembers the view it found, while
    // GetTrackViewStartTime doesn't search by itself.
    CView* pStrips = m_pDoc->GetTrackView();
    ASSERT_EQ(m_pFrame->GetPane(1, 0), pStrips);
    EXPECT_EQ(static_cast<ITrackViewQuery*>(m_pFrame), GetParentTrackViewFrame(pStrips));
    ASSERT_TRUE(m_pDoc->GetTrackViewStartTime(nTime));
    // The upper 16 bits are all ones and the start time fills the lower part; the shift binds
    // tighter than the OR. A start of 1920, or 0x780, gives 0xFFFF000000000780.
    EXPECT_EQ(0xFFFFULL << 48 | static_cast<ULONGLONG>(m_pFrame->GetRuler()->GetStart()), nTime);
}

TEST_F(TrackViewFrame, OptionsDialogShowsNoViewerForMinusOneAndWritesItsValuesOnOk)
{
    // The starting values are fixed because each click below flips its box: rules go on, the left
    // click option goes off, and the untouched right click option must stay on.
    m_pFrame->SetVerticalRules(FALSE);
    m_pFrame->SetNowOnLeftClick(TRUE);
    m_pFrame->SetNowOnRightClick(TRUE);
    CClipsViewOptions options;
    options.bAudioAsDb = TRUE;
    // 99 is neither a list index nor -1, so a step that never ran can't pass for an empty choice.
    int nShownAudio = 99;
    int nShownMidi = 99;
    // Only queued here. The dialog call below blocks in its own message loop, and that loop runs
    // the step.
    RunStepsInLoop({[&] {
        // The dialog isn't handed to the test, so it is found as the parent of the control that
        // has the focus.
        CWnd* pFocus = CWnd::GetFocus();
        CWnd* pDlg = pFocus ? pFocus->GetParent() : nullptr;
        ASSERT_NE(nullptr, pDlg);
        // A combo box answers -1 when nothing is selected, which is the same number the options
        // use for no viewer.
        nShownAudio = static_cast<int>(pDlg->SendDlgItemMessage(IDC_TV_AUDIO_VIEWER, CB_GETCURSEL));
        nShownMidi = static_cast<int>(pDlg->SendDlgItemMessage(IDC_TV_MIDI_VIEWER, CB_GETCURSEL));
        pDlg->SendDlgItemMessage(IDC_TV_MIDI_VIEWER, CB_SETCURSEL, 4);
        Click(pDlg->GetDlgItem(IDC_TV_VERTICAL_RULES));
        Click(pDlg->GetDlgItem(IDC_TV_NOW_ON_LEFT_CLICK));
        Click(pDlg->GetDlgItem(IDC_TV_CLIP_NAMES));
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_TRUE(RunTrackViewOptionsDialog(*m_pFrame, options, m_pFrame));
    EXPECT_EQ(-1, nShownAudio);
    EXPECT_EQ(-1, nShownMidi);
    EXPECT_TRUE(m_pFrame->GetVerticalRules());
    EXPECT_FALSE(m_pFrame->GetNowOnLeftClick());
    EXPECT_TRUE(m_pFrame->GetNowOnRightClick());
    EXPECT_FALSE(options.bDrawClipNames);
    EXPECT_TRUE(options.bAudioAsDb) << "carried through unchanged";
    EXPECT_EQ(4, options.nMidiViewer);
    const CRegKey key("Track View", FALSE, kHiveCurrentUser);
    // The default of -5 can't be mistaken for a stored value, as even -1 is a valid one here.
    // Untouched options are checked too, because OK writes the whole set and not just what
    // changed.
    EXPECT_EQ(1, key.GetInt("VerticalRules", -5));
    EXPECT_EQ(0, key.GetInt("SetNowOnLeftClick", -5));
    EXPECT_EQ(1, key.GetInt("SetNowOnRightClick", -5));
    EXPECT_EQ(0, key.GetInt("DrawClipNames", -5));
    EXPECT_EQ(1, key.GetInt("DrawClipContents", -5));
    EXPECT_EQ(1, key.GetInt("AudioAsDb", -5));
    EXPECT_EQ(-1, key.GetInt("AudioViewer", -5));
    EXPECT_EQ(4, key.GetInt("MidiViewer", -5));
}

TEST_F(TrackViewFrame, OptionsDialogCancelChangesNothing)
{
    m_pFrame->SetVerticalRules(FALSE);
    CClipsViewOptions options;
    RunStepsInLoop({[&] {
        CWnd* pFocus = CWnd::GetFocus();
        CWnd* pDlg = pFocus ? pFocus->GetParent() : nullptr;
        ASSERT_NE(nullptr, pDlg);
        Click(pDlg->GetDlgItem(IDC_TV_VERTICAL_RULES));
        pDlg->SendDlgItemMessage(IDC_TV_AUDIO_VIEWER, CB_SETCURSEL, 2);
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(RunTrackViewOptionsDialog(*m_pFrame, options, m_pFrame));
    EXPECT_FALSE(m_pFrame->GetVerticalRules());
    EXPECT_EQ(-1, options.nAudioViewer);
    // Getting the default back shows that nothing was written, which presumes a store without this
    // value when the test begins.
    EXPECT_EQ(-5, CRegKey("Track View", FALSE, kHiveCurrentUser).GetInt("AudioViewer", -5));
}

// The clips pane's view options command: the pane takes its settings, the frame its own, and
// all are written under "Track View"; Cancel leaves them all.
TEST_F(TrackViewFrame, ClipsPaneViewOptionsSetThePaneAndTheFrame)
{
    CClipsView* pClips = m_pFrame->GetClipsView();
    ASSERT_NE(nullptr, pClips);
    m_pFrame->SetVerticalRules(FALSE);
    pClips->GetSettings().bDrawClipContents = TRUE;
    pClips->GetSettings().nAudioViewer = 1;
    const CRegKey before("Track View", FALSE, kHiveCurrentUser);
    // What the store holds before the dialog, or -5 if nothing. The pane's settings were changed
    // in memory only, so after Cancel the store must still give these and not the pane's values.
    const int nStoredViewer = before.GetInt("AudioViewer", -5);
    const int nStoredContents = before.GetInt("DrawClipContents", -5);
    // Cancel has to come first: the second round again expects viewer 1 in the box, which holds
    // only if the first round changed nothing. After OK it would be 6.
    for (const int nButton : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(nButton);
        RunStepsInLoop({[&] {
            CWnd* pFocus = CWnd::GetFocus();
            CWnd* pDlg = pFocus ? pFocus->GetParent() : nullptr;
            ASSERT_NE(nullptr, pDlg);
            EXPECT_EQ(1, static_cast<int>(pDlg->SendDlgItemMessage(IDC_TV_AUDIO_VIEWER, CB_GETCURSEL)));
            pDlg->SendDlgItemMessage(IDC_TV_AUDIO_VIEWER, CB_SETCURSEL, 6);
            Click(pDlg->GetDlgItem(IDC_TV_CLIP_CONTENTS));
            Click(pDlg->GetDlgItem(IDC_TV_VERTICAL_RULES));
            Click(pDlg->GetDlgItem(nButton));
        }});
        pClips->SendMessage(WM_COMMAND, ID_CLIPS_VIEW_OPTIONS, 0);
        const bool bOk = nButton == IDOK;
        EXPECT_EQ(bOk ? 6 : 1, pClips->GetSettings().nAudioViewer);
        EXPECT_EQ(!bOk, pClips->GetSettings().bDrawClipContents != FALSE);
        EXPECT_EQ(bOk, m_pFrame->GetVerticalRules() != FALSE);
        const CRegKey key("Track View", FALSE, kHiveCurrentUser);
        EXPECT_EQ(bOk ? 6 : nStoredViewer, key.GetInt("AudioViewer", -5));
        EXPECT_EQ(bOk ? 0 : nStoredContents, key.GetInt("DrawClipContents", -5));
        EXPECT_EQ(bOk ? 1 : 0, key.GetInt("VerticalRules", -5));
    }
}

TEST_F(TrackViewFrame, StatusBarShowsTheTimeInTheRulersFormat)
{
    CStatusBar& bar = m_pStarted->app.GetMainFrame()->GetStatusBar();
    m_pFrame->GetRuler()->SetDisplayFormat(CXTimeRulerView::kFormatSamples);
    m_pFrame->ShowTimeInStatusBar(44100);
    CString strSamples;
    bar.GetPaneText(1, strSamples);
    // Only the number is searched for, so the text around it is free to change.
    EXPECT_NE(std::string::npos, std::string(strSamples.c_str()).find("44100")) << strSamples.c_str();
    m_pFrame->GetRuler()->SetDisplayFormat(CXTimeRulerView::kFormatMeasures);
    m_pFrame->ShowTimeInStatusBar(0);
    CString strMeasures;
    bar.GetPaneText(1, strMeasures);
    // Measures and beats count from 1 and ticks from 0, so time zero reads as measure 1, beat 1,
    // tick 0.
    EXPECT_STREQ("1:01:000", strMeasures);
}

// The clips cell holds the clips pane, converting through the frame's ruler, with the now time
// in its middle.
TEST_F(TrackViewFrame, TheClipsCellHoldsTheClipsPaneOnTheFramesRuler)
{
    auto* pClips = dynamic_cast<CClipsView*>(m_pFrame->GetPane(1, 1));
    ASSERT_NE(nullptr, pClips);
    // The pane reaches the ruler by two accessors, and both must lead to the frame's one ruler, or
    // clips and ruler would scroll and zoom apart.
    EXPECT_EQ(m_pFrame->GetRuler(), pClips->GetTimeRuler());
    EXPECT_EQ(m_pFrame->GetRuler(), pClips->GetRuler());
    EXPECT_EQ(0, pClips->GetTimeOrigin());
}

// With "VerticalRules" on, a line in the rules colour crosses the clips pane, clips included,
// at every measure start; with it off there are none.
TEST_F(TrackViewFrame, VerticalRulesCrossTheClips)
{
    auto* pClips = dynamic_cast<CClipsView*>(m_pFrame->GetPane(1, 1));
    ASSERT_NE(nullptr, pClips);
    // A local object the pane only points to, so it has to be taken out of the pane again before
    // the test returns.
    CTestRows rows({40, 40});
    pClips->SetRows(&rows);
    CSeq* pSeq = m_pDoc->GetSeq();
    CTrack* pTrack = pSeq->GetTrack(0) ? pSeq->GetTrack(0) : CTrack::Create(pSeq, 0);
    CStream* pClip = CStream::Create(pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    ASSERT_TRUE(pClip->InsertEvent(0, note));
    pClip->SetStart(CXTime(pSeq->GetTimeServer(), 0));
    pClip->SetLength(CXTime(pSeq->GetTimeServer(), 8 * 3840));
    const auto paint = [&](BOOL bRules) {
        m_pFrame->SetVerticalRules(bRules);
        pClips->Invalidate(FALSE);
        // Paints at once instead of waiting for the event loop, so the pixels read next are those
        // of the new setting.
        pClips->UpdateWindow();
    };
    // The start of the second measure. The clip is made long enough to span it, and the two
    // assertions below confirm that the line would fall inside the clip.
    const int nMeasure = pSeq->GetMeterMap()->MbtToTicks(2, 1, 0);
    const int x = pClips->PixelOf(CXTime::TicksToUTicks(nMeasure));
    const RECT rcClip = pClips->GetClipRect(0, pClip);
    ASSERT_LT(rcClip.left, x);
    ASSERT_LT(x, rcClip.right);
    CRect rcClient;
    pClips->GetClientRect(&rcClient);
    // Masks the top byte away, leaving the three colour bytes that the colour tables hold.
    const auto pixel = [&](int y) { return CClientDC(pClips).GetPixel(x, y) & 0xFFFFFF; };
    paint(TRUE);
    for (int y : {0, static_cast<int>(rcClip.top) + 10, 60, rcClient.bottom - 1})
        EXPECT_EQ(GetAppColor(2), pixel(y)) << y;
    paint(FALSE);
    // The same pixel column without the line: inside the clip it shows the track's colour, below
    // the rows the plain background.
    EXPECT_EQ(GetTrackColor(0), pixel(rcClip.top + 10));
    EXPECT_EQ(GetAppColor(32), pixel(rcClient.bottom - 1));
    m_pFrame->SetVerticalRules(FALSE);
    pClips->SetRows(nullptr);
}

// The Track menu offers the current track's properties; the dialog opens on the track and its OK
// applies what was typed.
TEST_F(TrackViewFrame, TheTrackMenuEditsTheCurrentTracksProperties)
{
    CMDIFrameWnd* pMain = m_pStarted->app.GetMainFrame();
    CMenu* pMenuBar = pMain->MDIGetActive()->GetMenu();
    CMenu* pTrackMenu = nullptr;
    // A missing menu bar ends the loop at once and is then reported by the assertion after it,
    // instead of failing on a null pointer.
    for (UINT i = 0; pMenuBar && i < pMenuBar->GetMenuItemCount(); ++i) {
        CString strText;
        pMenuBar->GetMenuString(i, strText, MF_BYPOSITION);
        if (strText == "Дорожка")
            pTrackMenu = pMenuBar->GetSubMenu(static_cast<int>(i));
    }
    ASSERT_NE(nullptr, pTrackMenu);
    CString strItem;
    pTrackMenu->GetMenuString(ID_TRACK_PROPERTIES, strItem, MF_BYCOMMAND);
    EXPECT_STREQ("Свойства дорожки...", strItem);

    // Number 40 is counted from 0, so the dialog's title has to say "Track 41".
    CTrack* pTrack = CTrack::Create(m_pDoc->GetSeq(), 40, 0);
    ASSERT_NE(nullptr, pTrack);
    m_pDoc->SetCurrentItem(40, FALSE);
    CString strTitle;
    RunStepsInLoop({[&] {
                        CWnd* pDialog = FindShownWindow("Свойства трека");
                        ASSERT_NE(nullptr, pDialog);
                        strTitle = ItemText(pDialog, 1021);
                        pDialog->GetDlgItem(1163)->SetWindowText("Lead");
                    },
                    [&] { Click(FindShownWindow("Свойства трека")->GetDlgItem(IDOK)); }});
    // Returns only when the dialog has closed, by which time both queued steps have run and
    // strTitle is filled.
    pMain->SendMessage(WM_COMMAND, ID_TRACK_PROPERTIES, 0);
    EXPECT_EQ(0, strTitle.Find("Track 41 - "));
    EXPECT_STREQ("Lead", m_pDoc->GetSeq()->GetTrack(40)->GetName());
}

namespace {

// The now-time hints the document sends.
class CFrameNowLog : public CView
{
public:
    // For this hint the pointer argument is the tick count itself and not an object, so it is
    // converted back to a number and must never be followed.
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        if (lHint == CClipsView::kHintNowTime)
            ticks.push_back(static_cast<int>(reinterpret_cast<intptr_t>(pHint)));
    }
    std::vector<int> ticks;

protected:
    // CView requires this override; the log is only registered with the document and has nothing
    // to draw.
    void OnDraw(CDC*) override {}
};

// The track view over tracks 0 and 1, each with a MIDI clip from 1920 ticks, nothing selected.
class TrackViewClips : public TrackViewFrame
{
protected:
    // Builds on the base fixture, then replaces the content. The order counts: the track
    // dictionary is rebuilt after tracks were deleted and added, and the strips are made from it
    // after that, as rows and clip positions depend on them.
    void SetUp() override
    {
        TrackViewFrame::SetUp();
        m_pPane = dynamic_cast<CClipsView*>(m_pFrame->GetPane(1, 1));
        ASSERT_NE(nullptr, m_pPane);
        CSeq* pSeq = m_pDoc->GetSeq();
        // Stops before number 2047, the reserved bus track, which therefore stays.
        for (int n = 0; n < 2047; ++n)
            if (CTrack* pTrack = pSeq->GetTrack(n))
                CTrack::Delete(pTrack);
        for (int n = 0; n < 2; ++n) {
            CTrack* pTrack = CTrack::Create(pSeq, n, 0);
            CStream* pStream = CStream::Create(pTrack, 0, TRUE);
            pStream->SetStart(CXTime(pSeq->GetTimeServer(), 1920));
            CEvent note;
            note.SetKind(CEvent::Note, 0);
            note.SetKey(60);
            note.SetDuration(10);
            EXPECT_TRUE(pStream->InsertEvent(0, note));
            pStream->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
            // Start 1920 and length 1920 put the clip's end at 3840, the figure the dump test
            // expects.
            pStream->SetLength(CXTime(pSeq->GetTimeServer(), 1920));
            pStream->SetName(("Clip" + std::to_string(n)).c_str());
        }
        m_pDoc->RebuildTrackDict();
        auto* pStrips = dynamic_cast<CTrackView*>(m_pFrame->GetPane(1, 0));
        ASSERT_NE(nullptr, pStrips);
        pStrips->InitStrips();
        m_pDoc->GetCommandSelection()->Clear();
        // Brings the clips into view from the left edge, so that the points worked out for mouse
        // clicks lie inside the pane.
        m_pFrame->GetRuler()->ScrollTo(0);
        PumpUiEvents();
    }
    CTrkEvtSelection* Selection() { return dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection()); }
    CStream* ClipOf(int nTrack) { return m_pDoc->GetSeq()->GetTrack(nTrack)->GetStreamArray().GetAt(0); }
    // The middle of the clip as it is laid out now, worked out at each call so that it follows
    // scrolling and zooming. The track number is first turned into a row, since the two needn't be
    // equal.
    QPoint ClipPoint(int nTrack)
    {
        const RECT rc = m_pPane->GetClipRect(m_pPane->TrackNumberToRow(nTrack), ClipOf(nTrack));
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    CClipsView* m_pPane = nullptr;
};

}  // namespace

// The frame's keys and buttons reach the pane: B, E and T switch the tool modes, the lasso
// button the zoom lasso.
TEST_F(TrackViewClips, FrameCommandsSwitchThePanesModes)
{
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_SCRUB_TOOL, 0);
    EXPECT_TRUE(m_pPane->IsScrubMode());
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_SELECT_TOOL, 0);
    EXPECT_FALSE(m_pPane->IsScrubMode());
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_LASSO, 0);
    EXPECT_TRUE(m_pPane->IsZoomLasso());
    // The lasso button is a toggle, so the same command ends the mode; scrubbing, by contrast, is
    // ended by choosing the select tool.
    m_pFrame->SendMessage(WM_COMMAND, ID_TV_LASSO, 0);
    EXPECT_FALSE(m_pPane->IsZoomLasso());
}

// With "SetNowOnLeftClick" off a click on empty space still moves the now time (to the ruler's
// grid) and leaves the selection empty.
TEST_F(TrackViewClips, ClickOnEmptySpaceMovesTheNowTimeWithTheOptionOff)
{
    const BOOL bOld = m_pFrame->GetNowOnLeftClick();
    m_pFrame->SetNowOnLeftClick(FALSE);
    // Gives the click something to clear; with nothing selected beforehand the check at the end
    // would prove nothing.
    Selection()->SelectWholeStream(ClipOf(0));
    // Same row, 300 pixels right of the clip's middle; this is empty space as long as the clip is
    // less than 600 pixels wide.
    const QPoint empty(ClipPoint(0).x() + 300, ClipPoint(0).y());
    QTest::mouseClick(m_pPane->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, empty);
    PumpUiEvents();
    // The expected time takes the pane's own path: x to time, time to the grid, then rounding to
    // whole ticks. The height goes in as well because the snapping call takes it.
    EXPECT_EQ(RoundUTicksToTicks(m_pPane->SnapClickTime(m_pPane->TimeAtX(empty.x()), empty.y())),
              m_pDoc->GetSeq()->GetNowTicks());
    EXPECT_FALSE(Selection()->IsStreamSelected(ClipOf(0)));
    m_pFrame->SetNowOnLeftClick(bOld);
}

// The project's automation selects and deselects clips by track number and index (-4 when
// nothing changes or the clip does not exist) and dumps the clips pane.
TEST_F(TrackViewClips, AutomationSelectsClipsAndDumpsThePane)
{
    EXPECT_EQ(1, SelectTrackClip(m_pDoc, 1, 0, FALSE));
    EXPECT_TRUE(Selection()->IsStreamSelected(ClipOf(1)));
    EXPECT_EQ(-4, SelectTrackClip(m_pDoc, 1, 0, FALSE));
    // There is no track 7, and in the next call no fourth clip on track 0; both give the same -4
    // as a clip that is already selected.
    EXPECT_EQ(-4, SelectTrackClip(m_pDoc, 7, 0, FALSE));
    EXPECT_EQ(-4, SelectTrackClip(m_pDoc, 0, 3, TRUE));
    // With TRUE the call drops the earlier selection first, which is why the clip on track 1 is no
    // longer selected; with FALSE it adds to it.
    EXPECT_EQ(1, SelectTrackClip(m_pDoc, 0, 0, TRUE));
    EXPECT_FALSE(Selection()->IsStreamSelected(ClipOf(1)));
    EXPECT_EQ(1, UnselectTrackClip(m_pDoc, 0, 0));
    EXPECT_EQ(-4, UnselectTrackClip(m_pDoc, 0, 0));
    EXPECT_EQ(1, SelectTrackClip(m_pDoc, 1, 0, FALSE));
    UnselectAllTrackClips(m_pDoc);
    EXPECT_FALSE(Selection()->IsStreamSelected(ClipOf(1)));

    const std::string strPath = (std::filesystem::temp_directory_path() / "clips-pane-dump.txt").string();
    EXPECT_EQ(0, DumpView(m_pDoc, EViewDump::kTrackClips, strPath.c_str()));
    // Read in binary so that the CR LF line ends compared and counted below arrive unchanged.
    std::ifstream in(strPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // text begins. Tracks are counted from 1, and each clip lists its name, start and end.
    EXPECT_EQ(0u, text.rfind("Clips View Dump:\r\nTrack 1: Clip0, 1920, 3840; \r\nTrack 2: Clip1, 1920, 3840; \r\n", 0));
    std::size_t nLines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++nLines;
    // The heading plus 2048 more lines, so the dump doesn't stop after the two tracks that exist.
    EXPECT_EQ(2049u, nLines);
    std::filesystem::remove(strPath);
}

// A double click on a MIDI clip with "MidiViewer" 4 selects it, makes its track current and
// opens the kind registered for the piano roll's command; the views hear the now time after it.
TEST_F(TrackViewClips, DoubleClickOpensTheClipsViewer)
{
    m_pPane->GetSettings().nMidiViewer = 4;
    // Lives on the stack while the document holds a pointer to it, so it is removed from the
    // document before the test ends.
    CFrameNowLog log;
    m_pDoc->AddView(&log);
    // What the system sends for a double click: a click, then the double click and its release.
    QWidget* pWidget = m_pPane->GetSafeWidget();
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, ClipPoint(1));
    QTest::mouseDClick(pWidget, Qt::LeftButton, Qt::NoModifier, ClipPoint(1));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, ClipPoint(1));
    PumpUiEvents();
    EXPECT_TRUE(Selection()->IsStreamSelected(ClipOf(1)));
    EXPECT_EQ(1, m_pDoc->GetCurrentItem());
    CTestView* pOpened = nullptr;
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pTest = dynamic_cast<CTestView*>(pView))
            pOpened = pTest;
    EXPECT_NE(nullptr, pOpened);
    // Fatal, because taking the last element of an empty vector is undefined. Only the last hint
    // is compared, as the clicks may send several.
    ASSERT_FALSE(log.ticks.empty());
    EXPECT_EQ(m_pDoc->GetSeq()->GetNowTicks(), log.ticks.back());
    m_pDoc->RemoveView(&log);
}
