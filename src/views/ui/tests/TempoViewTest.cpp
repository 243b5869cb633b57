#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "editing/UndoList.h"
#include "model/TempoMap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/EmptyPaneView.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/ZoomFader.h"
#include "views/ui/TempoListView.h"
#include "views/ui/TempoView.h"
#include "views/ui/TempoViewFrame.h"
#include "AuxViewTestSupport.h"

namespace {

class TempoViewTest : public AuxViewTest
{
protected:
    // Tempos (hundredths) at ticks, the first at 0.
    void SetTempos(const std::vector<std::pair<int, int>>& tempos)
    {
        CTempoMap& map = *m_pSeq->GetTempoMap();
        CTempoEntry first{};
        first.nTempo = tempos.front().second;
        ASSERT_TRUE(map.ReplaceAll(nullptr, first));
        for (size_t i = 1; i < tempos.size(); ++i) {
            CTempoEntry entry{};
            entry.nTick = tempos[i].first;
            entry.nTempo = tempos[i].second;
            ASSERT_TRUE(map.AddTempo(nullptr, entry, nullptr));
        }
        m_pDoc->NotifyViews(nullptr, kHintTempoMap, CBaseDocument::NumberHint(-1));
    }
    std::vector<std::pair<int, int>> Tempos() const
    {
        std::vector<std::pair<int, int>> tempos;
        const CTempoMap& map = *m_pSeq->GetTempoMap();
        for (int i = 0; i < map.GetCount(); ++i)
            tempos.emplace_back(map.GetEntry(i).nTick, map.GetEntry(i).nTempo);
        return tempos;
    }
    // Opens the view through the View menu's command.
    CTempoView* Open()
    {
        m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_VIEW_TEMPO, 0);
        PumpUiEvents();
        auto* pView = dynamic_cast<CTempoView*>(GetTempoViewFactory().FindDocumentView(m_pDoc));
        if (pView) {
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

} // namespace
