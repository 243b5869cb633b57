#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "model/TempoMap.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/EmptyPaneView.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ColorTable.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/ZoomFader.h"
#include "views/ui/TempoListView.h"
#include "views/ui/TempoView.h"
#include "views/TempoViewData.h"
#include "views/ui/TempoViewFrame.h"
#include "AuxViewTestSupport.h"

namespace {

class TempoViewTest : public AuxViewTest
{
protected:
    // Selects the list's rows, the first the caret row, and tells the pane as a click does.
    static void SelectListRows(CTempoListView* pList, std::initializer_list<int> rows)
    {
        CListBox& list = pList->GetList();
        list.SetSel(-1, FALSE);
        for (int nRow : rows)
            list.SetSel(nRow, TRUE);
        list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(*rows.begin()));
        pList->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEMPO_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
        PumpUiEvents();
    }
    // Opens the view through the View menu's command.
    CTempoView* Open()
    {
        m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_VIEW_TEMPO, 0);
        PumpUiEvents();
        auto* pView = dynamic_cast<CTempoView*>(GetTempoViewFactory().FindDocumentView(m_pDoc));
        if (pView) {
            // Drawn points land on their own columns unless a test snaps them.
            pView->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
            pView->GetParentFrame()->MoveWindow(0, 0, 700, 460);
            PumpUiEvents();
        }
        return pView;
    }
    static CTempoViewFrame& Layout(CTempoView* pView) { return *FindTempoViewFrame(pView); }
    static void Press(CTempoView* pView, CPoint pt, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(pView->GetSafeWidget(), Qt::LeftButton, modifiers, QPoint(pt.x, pt.y));
    }
    static void Move(CTempoView* pView, CPoint pt)
    {
        QTest::mouseMove(pView->GetSafeWidget(), QPoint(pt.x, pt.y));
    }
    static void Release(CTempoView* pView, CPoint pt, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(pView->GetSafeWidget(), Qt::LeftButton, modifiers, QPoint(pt.x, pt.y));
    }
    static void Key(CWnd* pWnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(pWnd->GetSafeWidget(), key, modifiers);
        PumpUiEvents();
    }
    // Posts a command to the view's frame as its buttons and keys do.
    static void Command(CTempoView* pView, UINT nID)
    {
        pView->GetParentFrame()->SendMessage(WM_COMMAND, nID, 0);
        PumpUiEvents();
    }
    static bool IsEnabled(CTempoView* pView, UINT nID)
    {
        CEnableProbe probe;
        probe.m_nID = nID;
        probe.DoUpdate(pView->GetParentFrame(), TRUE);
        return probe.m_bOn;
    }
    // A drag with the left button through the points.
    static void Drag(CTempoView* pView, const std::vector<CPoint>& points)
    {
        Press(pView, points.front());
        for (const CPoint& pt : points)
            Move(pView, pt);
        Release(pView, points.back());
        PumpUiEvents();
    }
    std::string UndoName(int nIndex) const { return m_pDoc->GetUndoList().GetAt(nIndex)->GetName().c_str(); }
    std::pair<int, int> SelectionTicks() const
    {
        CXTime from;
        CXTime thru;
        m_pDoc->GetCommandSelection()->GetFrom(from);
        m_pDoc->GetCommandSelection()->GetThru(thru);
        return {static_cast<int>(from.GetTicks() >> 16), static_cast<int>(thru.GetTicks() >> 16)};
    }
    std::string SavedBytes(const char* pszName)
    {
        const std::string strPath = GetConfigFolder() + "/" + pszName;
        EXPECT_TRUE(m_pDoc->DoSave(strPath.c_str(), FALSE));
        FILE* pFile = std::fopen(strPath.c_str(), "rb");
        std::string bytes;
        if (pFile) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
                bytes.append(buffer, n);
            std::fclose(pFile);
        }
        // The statistics record counts the saves: left out of the comparison.
        if (const size_t nStats = bytes.find("FILESTATS"); nStats != std::string::npos)
            bytes.erase(nStats, 48);
        return bytes;
    }

    class CEnableProbe : public CCmdUI
    {
    public:
        void Enable(BOOL bOn) override
        {
            CCmdUI::Enable(bOn);
            m_bOn = bOn != FALSE;
        }
        bool m_bOn = false;
    };
};

// The View menu's command opens the frame with its two splitters: the corner readout and the
// ruler over the scale and the graph, the list column hidden; the graph pane is the active
// view, and the frame's view is found from any of its panes.
TEST_F(TempoViewTest, TheViewMenuOpensTheFrameWithRulerScaleGraphAndHiddenList)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CTempoViewFrame& layout = Layout(pView);
    CSplitterWnd& inner = layout.GetInnerSplitter();
    EXPECT_NE(nullptr, dynamic_cast<CEmptyPaneView*>(inner.GetPane(0, 0)));
    EXPECT_NE(nullptr, dynamic_cast<CTimeRulerView*>(inner.GetPane(0, 1)));
    EXPECT_NE(nullptr, dynamic_cast<CTempoLabelView*>(inner.GetPane(1, 0)));
    EXPECT_EQ(pView, inner.GetPane(1, 1));
    EXPECT_EQ(pView, pView->GetParentFrame()->GetActiveView());
    EXPECT_FALSE(layout.IsListShown());
    EXPECT_EQ(pView, FindAppView(inner.GetPane(0, 1)));
    EXPECT_EQ(pView, FindAppView(layout.GetList()));
    CString strCaption;
    pView->GetCaption(strCaption);
    EXPECT_NE(std::string::npos, std::string(strCaption.c_str()).find(" - Темп"));
    // One view per project: the command brings the same one up again.
    EXPECT_EQ(pView, Open());
}

// The corner readout never keeps the keyboard: activating it focuses the window that holds
// its splitter.
TEST_F(TempoViewTest, TheCornerPaneHandsTheFocusToItsGrandparent)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CWnd* pCorner = Layout(pView).GetInnerSplitter().GetPane(0, 0);
    CFrameWnd* pFrame = pView->GetParentFrame();
    pFrame->SetActiveView(static_cast<CView*>(pCorner));
    EXPECT_EQ(pCorner->GetParent()->GetParent(), CWnd::GetFocus());
}

// A project saved with an open tempo view reopens it in place with its two zooms.
TEST_F(TempoViewTest, AProjectReopensItsTempoViewInPlaceWithItsZooms)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const CRect rcFrame(30, 20, 630, 420);
    pView->GetMDIChildFrame()->MoveWindow(&rcFrame);
    ASSERT_TRUE(pView->SetVertZoom(20));
    pView->GetRuler()->SetZoom(40);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/tempo-view.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    m_pDoc->OnCloseDocument();
    PumpUiEvents();

    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    auto* pReopened = dynamic_cast<CTempoView*>(GetTempoViewFactory().FindDocumentView(m_pDoc));
    ASSERT_NE(nullptr, pReopened);
    WINDOWPLACEMENT placement;
    pReopened->GetFramePlacement(&placement);
    EXPECT_EQ(rcFrame, CRect(placement.rcNormalPosition));
    EXPECT_EQ(20, pReopened->GetScale().GetZoom());
    EXPECT_EQ(40, pReopened->GetRuler()->GetZoom());
    EXPECT_EQ(20, static_cast<int>(Layout(pReopened).GetVertFader()->GetValue()));
}

// Three tempos draw three levels in the graph's colour at their rows, with steps at the tick
// columns; the start marker shows only while the view starts at the song's start.
TEST_F(TempoViewTest, ThreeTemposDrawThreeLevelsAndTheStartMarkerOnlyAtTheStart)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {1920, 9000}, {3840, 14000}});
    ASSERT_EQ(0, pView->GetStart());
    pView->Invalidate();
    pView->UpdateWindow();
    CClientDC dc(pView);
    const COLORREF crGraph = GetAppColor(4);
    const struct
    {
        int nTempo;
        int nFromTick;
        int nThruTick;
    } levels[] = {{12000, 0, 1920}, {9000, 1920, 3840}, {14000, 3840, 5760}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.nTempo);
        const int y = pView->GetScale().RowOf(level.nTempo);
        for (int x = pView->TickToX(level.nFromTick) + 3; x < pView->TickToX(level.nThruTick) - 2; x += 3)
            EXPECT_EQ(crGraph, dc.GetPixel(x, y)) << x;
    }
    const int y0 = pView->GetScale().RowOf(12000);
    auto markerPixels = [&] {
        pView->Invalidate();
        pView->UpdateWindow();
        CClientDC dcNow(pView);
        int n = 0;
        for (int y = y0 - 1; y <= y0 + 1; ++y)
            for (int x = 0; x <= 1; ++x)
                n += dcNow.GetPixel(x, y) == RGB(0, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(markerPixels(), 0);
    pView->GetRuler()->ScrollTo(960);
    PumpUiEvents();
    ASSERT_EQ(960, pView->GetStart());
    EXPECT_EQ(0, markerPixels());
}

// The vertical zoom commands step and stop at their limits, the faders follow, and U undoes
// the last vertical and horizontal zooms; paging down stops at one page above the bottom,
// single lines go below that.
TEST_F(TempoViewTest, ZoomStepsScrollLimitsAndUndoZoomThroughCommandsAndKeys)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const struct
    {
        int nFrom;
        UINT nCommand;
        int nTo;
    } steps[] = {{5, ID_TEMPO_VZOOM_IN, 4}, {2, ID_TEMPO_VZOOM_IN, 1}, {1, ID_TEMPO_VZOOM_OUT, 2},
                 {99, ID_TEMPO_VZOOM_OUT, 100}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.nFrom);
        ASSERT_TRUE(pView->SetVertZoom(step.nFrom));
        Command(pView, step.nCommand);
        EXPECT_EQ(step.nTo, pView->GetScale().GetZoom());
        EXPECT_EQ(step.nTo, static_cast<int>(Layout(pView).GetVertFader()->GetValue()));
    }
    ASSERT_TRUE(pView->SetVertZoom(1));
    EXPECT_FALSE(IsEnabled(pView, ID_TEMPO_VZOOM_IN));
    EXPECT_TRUE(IsEnabled(pView, ID_TEMPO_VZOOM_OUT));
    EXPECT_FALSE(pView->SetVertZoom(0));
    EXPECT_FALSE(pView->SetVertZoom(101));

    ASSERT_TRUE(pView->SetVertZoom(64));
    pView->SetFocus();
    const int nPage = pView->GetScale().Page(pView->GetClientSize().cy);
    for (int i = 0; i < 40; ++i)
        Key(pView, Qt::Key_PageDown);
    EXPECT_EQ(nPage + 1, pView->GetScale().GetTop());
    Key(pView, Qt::Key_Home);
    EXPECT_EQ(kTempoAxisTop, pView->GetScale().GetTop());
    // A line is a fifth of a page: one line down from the top goes below where paging stops,
    // and lines stop there.
    Key(pView, Qt::Key_Down);
    EXPECT_EQ(kTempoAxisTop - nPage / 5, pView->GetScale().GetTop());
    ASSERT_LT(pView->GetScale().GetTop(), nPage + 1);
    Key(pView, Qt::Key_Down);
    EXPECT_EQ(kTempoAxisTop - nPage / 5, pView->GetScale().GetTop());

    const int nRulerZoom = pView->GetRuler()->GetZoom();
    pView->GetRuler()->SetZoom(nRulerZoom + 10);
    ASSERT_TRUE(pView->SetVertZoom(32));
    Key(pView, Qt::Key_U);
    EXPECT_EQ(64, pView->GetScale().GetZoom());
    EXPECT_EQ(nRulerZoom, pView->GetRuler()->GetZoom());
}

// A free-draw stroke along one row makes one tempo change at its leftmost column and removes
// those inside its range, as one undo step "Draw Tempos"; undoing gives the saved project
// back byte for byte. The tool is chosen by its key.
TEST_F(TempoViewTest, AFreeDrawStrokeIsOneChangeAndOneUndoStep)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {1920, 9000}, {3840, 14000}, {5760, 10000}});
    const std::string before = SavedBytes("before-draw.wrk");
    pView->SetFocus();
    Key(pView, Qt::Key_D);
    ASSERT_EQ(ID_TEMPO_DRAW, pView->GetToolCommand());
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    Drag(pView, {CPoint(10, 200), CPoint(30, 200), CPoint(50, 200)});
    const int nTempo = pView->GetScale().TempoAt(200);
    EXPECT_EQ((TempoList{{0, 12000}, {pView->TickAtX(10), nTempo}, {5760, 10000}}), Tempos());
    ASSERT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ("Draw Tempos", UndoName(nUndo));
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ((TempoList{{0, 12000}, {1920, 9000}, {3840, 14000}, {5760, 10000}}), Tempos());
    EXPECT_EQ(before, SavedBytes("after-undo.wrk"));
}

// The select tool: a drag selects the time it covers, a click selects its tick, Shift extends
// the range to a click without dragging.
TEST_F(TempoViewTest, SelectDragsClicksAndShiftClicksSetTheTimeRange)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(ID_TEMPO_SELECT, pView->GetToolCommand());
    Drag(pView, {CPoint(10, 100), CPoint(40, 110), CPoint(30, 120)});
    EXPECT_EQ(std::make_pair(pView->TickAtX(10), pView->TickAtX(30)), SelectionTicks());
    Drag(pView, {CPoint(50, 100)});
    EXPECT_EQ(std::make_pair(pView->TickAtX(50), pView->TickAtX(50)), SelectionTicks());
    Press(pView, CPoint(80, 100), Qt::ShiftModifier);
    Release(pView, CPoint(80, 100), Qt::ShiftModifier);
    PumpUiEvents();
    EXPECT_EQ(std::make_pair(pView->TickAtX(50), pView->TickAtX(80)), SelectionTicks());
}

// A lasso box zooms the ruler to its time range and the tempo axis to its tempo range; the
// second button cycles the shape, and a tempo band leaves the ruler alone.
TEST_F(TempoViewTest, ALassoBoxZoomsBothAxesAndATempoBandOnlyTheTempoAxis)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const int nRulerZoom = pView->GetRuler()->GetZoom();
    Command(pView, ID_TEMPO_LASSO);
    Drag(pView, {CPoint(20, 100), CPoint(220, 150)});
    EXPECT_EQ(nRulerZoom * pView->GetClientSize().cx / 200, pView->GetRuler()->GetZoom());
    EXPECT_LT(pView->GetScale().GetZoom(), 64);
    EXPECT_FALSE(pView->IsLassoMode());

    const int nZoomed = pView->GetRuler()->GetZoom();
    Key(pView, Qt::Key_U);
    Command(pView, ID_TEMPO_LASSO);
    Press(pView, CPoint(20, 100));
    Move(pView, CPoint(220, 150));
    QTest::mouseClick(pView->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(220, 150));
    EXPECT_EQ(kLassoTempoBand, pView->GetLassoShape());
    const int nBefore = pView->GetRuler()->GetZoom();
    Release(pView, CPoint(220, 150));
    PumpUiEvents();
    EXPECT_EQ(nBefore, pView->GetRuler()->GetZoom());
    EXPECT_NE(nZoomed, nBefore);
    EXPECT_LT(pView->GetScale().GetZoom(), 64);
}

// A double-click on the lasso button locks lasso mode on across gestures; a click ends it.
TEST_F(TempoViewTest, ADoubleClickLocksTheLassoButton)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CChkBit* pButton = Layout(pView).GetButton(ID_TEMPO_LASSO);
    QTest::mouseClick(pButton->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseDClick(pButton->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    PumpUiEvents();
    ASSERT_TRUE(pView->IsLassoMode());
    Drag(pView, {CPoint(20, 100), CPoint(220, 150)});
    EXPECT_TRUE(pView->IsLassoMode());
    QTest::mouseClick(pButton->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    PumpUiEvents();
    EXPECT_FALSE(pView->IsLassoMode());
}

// While the transport records, the editing tools ignore their presses.
TEST_F(TempoViewTest, EditingPressesAreIgnoredWhileRecording)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {1920, 9000}});
    m_pStarted->app.m_bRecording = true;
    for (UINT nTool : {ID_TEMPO_DRAW, ID_TEMPO_LINE, ID_TEMPO_ERASE}) {
        SCOPED_TRACE(nTool);
        Command(pView, nTool);
        Drag(pView, {CPoint(10, 100), CPoint(60, 120)});
        EXPECT_EQ((TempoList{{0, 12000}, {1920, 9000}}), Tempos());
    }
    m_pStarted->app.m_bRecording = false;
}

// The corner readout shows the time and tempo under the pointer and is written again only
// when either changes.
TEST_F(TempoViewTest, TheCornerReadoutIsRewrittenOnlyWhenTheTickOrTempoChanges)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CWnd* pCorner = Layout(pView).GetInnerSplitter().GetPane(0, 0);
    Move(pView, CPoint(20, 100));
    PumpUiEvents();
    CString strText;
    pCorner->GetWindowText(strText);
    EXPECT_EQ(pView->GetReadoutText(), strText);
    EXPECT_NE(-1, strText.Find('\n'));
    EXPECT_NE(-1, strText.Find(FormatTempoViewTempo(pView->GetScale().TempoAt(100), m_pSeq)));
    pCorner->SetWindowText("kept");
    pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 100));
    pCorner->GetWindowText(strText);
    EXPECT_STREQ("kept", strText.c_str()) << "the same tick and tempo";
    Move(pView, CPoint(20, 300));
    pCorner->GetWindowText(strText);
    EXPECT_EQ(pView->GetReadoutText(), strText);
    m_pDoc->NotifyViews(nullptr, kHintTempoMap, CBaseDocument::NumberHint(-1));
    pCorner->GetWindowText(strText);
    EXPECT_EQ(pView->GetReadoutText(), strText) << "the corner is no title pane";
    // Other programs read the readout and move the zoom faders while the tempo view is active.
    EXPECT_EQ(strText.str(), std::string(GetViewReadout(m_pDoc, EExternalViewKind::kTempo)));
    EXPECT_EQ(kAutomationOk, SetViewZoom(m_pDoc, EExternalViewKind::kTempo, EZoomAxis::kVertical, 7));
    EXPECT_EQ(7, GetViewZoom(m_pDoc, EExternalViewKind::kTempo, EZoomAxis::kVertical));
    EXPECT_EQ(kAutomationOutOfRange, SetViewZoom(m_pDoc, EExternalViewKind::kTempo, EZoomAxis::kVertical, 500));
}

// Escape during a drag drops the gesture: the map, the undo list and the selection stay.
TEST_F(TempoViewTest, EscapeDuringADragChangesNothing)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {1920, 9000}});
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    for (UINT nTool : {ID_TEMPO_DRAW, ID_TEMPO_LINE, ID_TEMPO_ERASE, ID_TEMPO_SELECT}) {
        SCOPED_TRACE(nTool);
        Command(pView, nTool);
        const auto selection = SelectionTicks();
        Press(pView, CPoint(10, 100));
        Move(pView, CPoint(60, 120));
        Key(pView, Qt::Key_Escape);
        Release(pView, CPoint(60, 120));
        PumpUiEvents();
        EXPECT_EQ((TempoList{{0, 12000}, {1920, 9000}}), Tempos());
        EXPECT_EQ(nUndo, m_pDoc->GetUndoList().GetCount());
        EXPECT_EQ(selection, SelectionTicks());
    }
}

// The line tool: a horizontal and a vertical line make one change each, the vertical one with
// the press point's tempo; a stroke into the grey band gives 8.00.
TEST_F(TempoViewTest, LinesMakeOneChangeEachAndTheGreyBandGivesTheLowestTempo)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {1920, 9000}, {3840, 14000}});
    Command(pView, ID_TEMPO_LINE);
    Drag(pView, {CPoint(10, 200), CPoint(50, 200)});
    EXPECT_EQ((TempoList{{0, 12000}, {pView->TickAtX(10), pView->GetScale().TempoAt(200)}}), Tempos());
    Drag(pView, {CPoint(30, 150), CPoint(30, 250)});
    EXPECT_EQ((TempoList{{0, 12000}, {pView->TickAtX(10), pView->GetScale().TempoAt(200)},
                         {pView->TickAtX(30), pView->GetScale().TempoAt(150)}}),
              Tempos());

    Key(pView, Qt::Key_End);
    Command(pView, ID_TEMPO_DRAW);
    const int nBottom = pView->GetClientSize().cy - 1;
    Drag(pView, {CPoint(100, nBottom), CPoint(110, nBottom)});
    const TempoList tempos = Tempos();
    ASSERT_EQ(4u, tempos.size());
    EXPECT_EQ(std::make_pair(pView->TickAtX(100), kTempoViewMinTempo), tempos.back());
}

// With snapping on, two neighbouring columns at different rows that snap to one tick leave
// one change there with the later column's tempo.
TEST_F(TempoViewTest, SnappedNeighbouringColumnsLeaveTheLaterColumnsTempo)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}});
    CSnapGrid& snap = pView->GetRuler()->GetSnapGrid();
    snap.SetEnabled(TRUE);
    snap.SetResolution(3840);
    Command(pView, ID_TEMPO_DRAW);
    Drag(pView, {CPoint(38, 200), CPoint(39, 150)});
    EXPECT_EQ((TempoList{{0, 12000}, {3840, pView->GetScale().TempoAt(150)}}), Tempos());
}

// An erase drag past the right edge reaches the time under the pointer beyond the visible
// range, and no further.
TEST_F(TempoViewTest, AnEraseDragPastTheRightEdgeReachesLaterTimes)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const int w = pView->GetClientSize().cx;
    const int nInside = pView->TickAtX(w + 20);
    const int nBeyond = pView->TickAtX(w + 100);
    SetTempos({{0, 12000}, {nInside, 9000}, {nBeyond, 14000}});
    Command(pView, ID_TEMPO_ERASE);
    Drag(pView, {CPoint(w - 20, 100), CPoint(w + 40, 100)});
    EXPECT_EQ((TempoList{{0, 12000}, {nBeyond, 14000}}), Tempos());
}

// A lasso click with Alt zooms out one step on both axes and centres the tempo axis on the
// clicked row; lasso mode then ends.
TEST_F(TempoViewTest, ALassoClickWithAltZoomsOutAndCentres)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    const int nRulerZoom = pView->GetRuler()->GetZoom();
    Command(pView, ID_TEMPO_LASSO);
    ASSERT_TRUE(pView->IsLassoMode());
    const int y = pView->GetClientSize().cy - 20;
    const int nClicked = pView->GetScale().TempoAt(y);
    QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Alt, Qt::AltModifier);
    Press(pView, CPoint(80, y), Qt::AltModifier);
    Release(pView, CPoint(80, y), Qt::AltModifier);
    QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Alt);
    PumpUiEvents();
    EXPECT_EQ(80, pView->GetScale().GetZoom());
    EXPECT_LT(pView->GetRuler()->GetZoom(), nRulerZoom);
    EXPECT_FALSE(pView->IsLassoMode());
    const int nMiddle = pView->GetScale().TempoAt(pView->GetClientSize().cy / 2);
    EXPECT_NEAR(nClicked + 1, nMiddle, pView->GetScale().GetZoom());
}

// The list pane: rows 0 and 2 of five select from the first tick to the tick before row 3;
// Delete is disabled while row 0 is selected (the key beeps), deleting two rows is one undo
// step "Change Tempo", and with the list hidden delete is disabled.
TEST_F(TempoViewTest, TheListSelectsTimeRangesAndDeletesRowsInOneStep)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {960, 9000}, {1920, 14000}, {2880, 10000}, {3840, 11000}});
    pView->SetFocus();
    Key(pView, Qt::Key_T);
    CTempoViewFrame& layout = Layout(pView);
    ASSERT_TRUE(layout.IsListShown());
    CTempoListView* pList = layout.GetList();
    CListBox& list = pList->GetList();
    ASSERT_EQ(5, list.GetCount());
    auto select = [&](std::initializer_list<int> rows) { SelectListRows(pList, rows); };
    select({0, 2});
    EXPECT_EQ(std::make_pair(0, 2879), SelectionTicks());
    EXPECT_FALSE(IsEnabled(pView, ID_TEMPO_DELETE));
    const int nBeeps = GetMessageBeepCount();
    Key(&list, Qt::Key_Delete);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(5u, Tempos().size());

    m_pStarted->app.m_bPlaying = true;
    m_pSeq->SetNowTicks(100);
    select({4});
    m_pStarted->app.m_bPlaying = false;
    EXPECT_EQ(100, m_pSeq->GetNowTicks());
    EXPECT_EQ(std::make_pair(3840, std::max(3840, m_pSeq->GetLastEventTick()) + 1), SelectionTicks());

    select({1, 2});
    ASSERT_TRUE(IsEnabled(pView, ID_TEMPO_DELETE));
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    Key(&list, Qt::Key_Delete);
    EXPECT_EQ((TempoList{{0, 12000}, {2880, 10000}, {3840, 11000}}), Tempos());
    ASSERT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ("Change Tempo", UndoName(nUndo));

    // The zoom buttons beside the graph work while the list is the active pane.
    ASSERT_EQ(pList, pView->GetParentFrame()->GetActiveView());
    Command(pView, ID_TEMPO_VZOOM_IN);
    EXPECT_EQ(51, pView->GetScale().GetZoom());

    select({1});
    Command(pView, ID_TEMPO_LIST);
    EXPECT_FALSE(layout.IsListShown());
    EXPECT_FALSE(IsEnabled(pView, ID_TEMPO_DELETE));
}

// Reads the tempo dialog's type as it opened into *pInsert, then presses OK with the tempo
// typed. A key's command is posted, so the answer waits for the dialog through at most
// nRounds rounds of the event loop.
void AnswerTempoDialog(bool* pInsert, const char* pszTempo, int nRounds)
{
    QTimer::singleShot(0, [=] {
        CWnd* pDlg = ShownWindowWith(IDC_TEMPO_TAP);
        if (!pDlg) {
            if (nRounds > 0)
                AnswerTempoDialog(pInsert, pszTempo, nRounds - 1);
            return;
        }
        *pInsert = pDlg->IsDlgButtonChecked(IDC_TEMPO_TYPE_INSERT) == BST_CHECKED;
        pDlg->SetDlgItemText(IDC_TEMPO_VALUE, pszTempo);
        Click(pDlg->GetDlgItem(IDOK));
    });
}

// Insert, Enter and a double-click in the list open the tempo dialog as an insert or a change
// of the selected row; the properties command needs exactly one selected row.
TEST_F(TempoViewTest, TheListsKeysAndDoubleClickOpenTheTempoDialog)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetTempos({{0, 12000}, {1920, 9000}});
    pView->SetFocus();
    Key(pView, Qt::Key_T);
    CTempoListView* pList = Layout(pView).GetList();
    CListBox& list = pList->GetList();
    auto select = [&](std::initializer_list<int> rows) { SelectListRows(pList, rows); };
    auto answer = [](bool* pInsert, const char* pszTempo) { AnswerTempoDialog(pInsert, pszTempo, 1000); };
    EXPECT_TRUE(IsEnabled(pView, ID_TEMPO_INSERT));
    m_pSeq->SetNowTicks(960);
    bool bInsert = false;
    answer(&bInsert, "100");
    Key(&list, Qt::Key_Insert);
    EXPECT_TRUE(bInsert);
    EXPECT_EQ((TempoList{{0, 12000}, {960, 10000}, {1920, 9000}}), Tempos());
    EXPECT_EQ(&list, CWnd::GetFocus());

    select({0, 2});
    EXPECT_FALSE(IsEnabled(pView, ID_TEMPO_PROPERTIES));
    const int nBeeps = GetMessageBeepCount();
    Key(&list, Qt::Key_Return);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());

    select({2});
    ASSERT_TRUE(IsEnabled(pView, ID_TEMPO_PROPERTIES));
    answer(&bInsert, "95");
    Key(&list, Qt::Key_Return);
    EXPECT_FALSE(bInsert);
    EXPECT_EQ((TempoList{{0, 12000}, {960, 10000}, {1920, 9500}}), Tempos());

    select({1});
    CRect rc;
    list.SendMessage(LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
    answer(&bInsert, "105");
    QTest::mouseDClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 5, rc.top + 2));
    PumpUiEvents();
    EXPECT_FALSE(bInsert);
    EXPECT_EQ((TempoList{{0, 12000}, {960, 10500}, {1920, 9500}}), Tempos());
}

// The view's stored data: a ruler zoom of 150 loads as 100 on the ruler and its fader; the
// older id takes 60 bytes with the two zooms; other lengths are refused.
TEST_F(TempoViewTest, StoredViewDataCapsTheRulerZoomAndTakesTheOlderSixtyBytes)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CMemFile saved;
    ASSERT_TRUE(pView->SaveViewData(&saved));
    ASSERT_EQ(kTempoViewDataBytes, saved.GetLength());
    std::vector<BYTE> bytes(kTempoViewDataBytes);
    saved.SeekToBegin();
    saved.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const int nRulerZoomAt = 44;
    const int nVertZoomAt = 48;
    auto put = [&](int nAt, int32_t nValue) { std::memcpy(bytes.data() + nAt, &nValue, 4); };
    put(nRulerZoomAt, 150);
    put(nVertZoomAt, 500);
    GUID current;
    GetTempoViewFactory().GetGUID(current);
    const GUID older{0x604AF580, 0x6980, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
    EXPECT_TRUE(GetTempoViewFactory().MatchesGUID(older, 60));
    auto load = [&](REFGUID guid, UINT cb) {
        CMemFile file(bytes.data(), cb);
        return pView->LoadViewData(&file, guid, cb, FALSE);
    };
    ASSERT_TRUE(load(current, kTempoViewDataBytes));
    EXPECT_EQ(100, pView->GetRuler()->GetZoom());
    EXPECT_EQ(100, static_cast<int>(Layout(pView).GetHorzFader()->GetValue()));
    EXPECT_EQ(100, pView->GetScale().GetZoom());

    put(nRulerZoomAt, 20);
    put(nVertZoomAt, 40);
    ASSERT_TRUE(load(older, 60));
    EXPECT_EQ(20, pView->GetRuler()->GetZoom());
    EXPECT_EQ(40, pView->GetScale().GetZoom());
    EXPECT_FALSE(load(older, kTempoViewDataBytes));
    EXPECT_FALSE(load(current, 60));
}

// Z held is a momentary lasso; I and O zoom in and out on both axes; the vertical fader sets
// the vertical zoom.
TEST_F(TempoViewTest, TheLassoKeyZoomKeysAndTheVerticalFader)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    pView->SetFocus();
    QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Z);
    PumpUiEvents();
    EXPECT_TRUE(pView->IsLassoMode());
    EXPECT_TRUE(Layout(pView).GetButton(ID_TEMPO_LASSO)->GetCheck());
    QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Z);
    PumpUiEvents();
    EXPECT_FALSE(pView->IsLassoMode());
    EXPECT_FALSE(Layout(pView).GetButton(ID_TEMPO_LASSO)->GetCheck());

    const int nRulerZoom = pView->GetRuler()->GetZoom();
    Key(pView, Qt::Key_I);
    EXPECT_EQ(51, pView->GetScale().GetZoom());
    EXPECT_GT(pView->GetRuler()->GetZoom(), nRulerZoom);
    Key(pView, Qt::Key_O);
    EXPECT_EQ(64, pView->GetScale().GetZoom());
    EXPECT_EQ(nRulerZoom, pView->GetRuler()->GetZoom());

    Layout(pView).GetVertFader()->SetValue(12.0f, TRUE);
    PumpUiEvents();
    EXPECT_EQ(12, pView->GetScale().GetZoom());
}

CPoint g_snapPosition;
BOOL RecordSnapPosition(CSnapDialogRequest& request)
{
    g_snapPosition = request.pPosition ? CPoint(*request.pPosition) : CPoint(-1, -1);
    return FALSE;
}

// The list button stands above the list when it shows and at the bar's end while it is
// hidden; a right click on the snap button opens the snap settings at its lower left corner.
TEST_F(TempoViewTest, TheListButtonStandsAboveTheListAndTheSnapButtonOpensTheSettings)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CTempoViewFrame& layout = Layout(pView);
    CToolBar& bar = layout.GetToolBar();
    const int nList = bar.CommandToIndex(ID_TEMPO_LIST);
    CRect rcBar;
    bar.GetClientRect(&rcBar);
    CRect rcButton;
    CRect rcLast;
    bar.GetItemRect(bar.GetCount() - 1, &rcLast);
    EXPECT_EQ(rcBar.right, rcLast.right);
    Command(pView, ID_TEMPO_LIST);
    ASSERT_TRUE(layout.IsListShown());
    CRect rcList;
    layout.GetList()->GetWindowRect(&rcList);
    bar.ScreenToClient(&rcList);
    bar.GetItemRect(nList, &rcButton);
    EXPECT_EQ(rcList.left, rcButton.left);
    pView->GetParentFrame()->MoveWindow(0, 0, 760, 460);
    PumpUiEvents();
    layout.GetList()->GetWindowRect(&rcList);
    bar.ScreenToClient(&rcList);
    bar.GetItemRect(nList, &rcButton);
    EXPECT_EQ(rcList.left, rcButton.left);
    EXPECT_EQ(kTempoListWidthChars * g_nFontAveCharWidth, rcList.Width());

    SetSnapDialogHook(&RecordSnapPosition);
    CRect rcSnap;
    bar.GetItemRect(bar.CommandToIndex(ID_RULER_SNAP), &rcSnap);
    QTest::mouseClick(bar.GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(rcSnap.CenterPoint().x, rcSnap.CenterPoint().y));
    PumpUiEvents();
    SetSnapDialogHook(nullptr);
    CPoint ptCorner(rcSnap.left, rcSnap.bottom);
    bar.ClientToScreen(&ptCorner);
    EXPECT_EQ(ptCorner, g_snapPosition);
}

// Floating carries the view with its zooms into a floating frame of the kind, and docking
// carries it back.
TEST_F(TempoViewTest, FloatingAndDockingCarryTheViewAndItsZooms)
{
    CTempoView* pView = Open();
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->SetVertZoom(30));
    CRect rc(100, 100, 600, 400);
    pView->GetParentFrame()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rc));
    PumpUiEvents();
    auto* pFloating = dynamic_cast<CTempoView*>(GetTempoViewFactory().FindDocumentView(m_pDoc));
    ASSERT_NE(nullptr, pFloating);
    EXPECT_NE(nullptr, dynamic_cast<CTempoViewFloatingFrame*>(pFloating->GetParentFrame()));
    EXPECT_EQ(30, pFloating->GetScale().GetZoom());
    pFloating->GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_DOCKFRAME, 0);
    PumpUiEvents();
    auto* pDocked = dynamic_cast<CTempoView*>(GetTempoViewFactory().FindDocumentView(m_pDoc));
    ASSERT_NE(nullptr, pDocked);
    EXPECT_NE(nullptr, dynamic_cast<CTempoViewMDIFrame*>(pDocked->GetParentFrame()));
    EXPECT_EQ(30, pDocked->GetScale().GetZoom());
}

} // namespace
