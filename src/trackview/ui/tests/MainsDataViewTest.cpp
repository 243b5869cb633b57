// The bus pane's data view in the program's track view (two main buses and two aux buses): its
// shapes built from bus envelopes, its drawing checked by pixels, its rows beside the bus
// strips, the mouse (Alt drag, clicks, right clicks), the context menu's envelope commands, the
// minimum width setting and the hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/resources.h"
#include "editing/EvtSel.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "editing/tests/UndoDataFakes.h"
#include "foundation/GenLog.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/testing/MenuSteps.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"
#include "trackview/BusPaneState.h"
#include "trackview/ShapeCache.h"
#include "trackview/ui/EnvelopeReadout.h"
#include "trackview/ui/EnvelopeTool.h"
#include "trackview/ui/MainsDataView.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/tests/EnvelopeTestSteps.h"
#include "trackview/ui/tests/TrackViewProgramSuite.h"
#include "uikit/ColorMath.h"
#include "uikit/ColorTable.h"
#include "uikit/SnapGrid.h"

namespace {

namespace T = EnvelopeTargets;

constexpr COLORREF kColor = RGB(200, 40, 40);
constexpr int kStripHeight = 60;
constexpr int kJ = kShapeJump;
constexpr int kL = kShapeLinear;

// One node: start and length in ticks, start and end value, shape.
struct CNode
{
    int nStart;
    int nLength;
    double dFrom;
    double dTo;
    int nShape;
};

class MainsDataView : public CTrackViewProgramSuite
{
protected:
    static void SetUpTestSuite()
    {
        RegisterAutomationResources();
        WritePrivateProfileString("Aud", "VirtualBusCount", "2", "AUD.INI");
        WritePrivateProfileString("Aud", "AuxBusCount", "2", "AUD.INI");
        CTrackViewProgramSuite::SetUpTestSuite();
    }
    void SetUp() override
    {
        CTrackViewProgramSuite::SetUp();
        if (HasFatalFailure())
            return;
        MakeTracksOnPorts(m_pDoc, m_pFrame, {0}, true);
        m_pFrame->SetVerticalRules(FALSE);
        m_pFrame->SetNowOnRightClick(FALSE);
        if (!m_pFrame->IsBusPaneShown())
            m_pFrame->ToggleBusPane();
        m_pStrips = dynamic_cast<CMainsView*>(m_pFrame->GetPane(2, 0));
        m_pPane = dynamic_cast<CMainsDataView*>(m_pFrame->GetPane(2, 1));
        ASSERT_NE(nullptr, m_pStrips);
        ASSERT_NE(nullptr, m_pPane);
        // The program lives for the whole suite: drop the bus envelopes and the snap an earlier
        // test left, so that no test paints or selects another's nodes.
        RemoveBusEnvelopes();
        m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
        CSplitterWndEx& splitter = m_pFrame->GetSplitter();
        splitter.SetRowInfo(1, 200, 18);
        splitter.SetRowInfo(2, 300, 18);
        splitter.RecalcLayout();
        m_pStrips->GetStateStream().SetLength(0);
        m_pStrips->RebuildStrips(FALSE);
        for (int i = 0; i < m_pStrips->GetStripCount(true); ++i)
            m_pStrips->GetStrip(i, true)->SetSize(300, kStripHeight);
        m_pStrips->SetFirstShown(0);
        m_pStrips->RecalcStripLayout(false, 0, false);
        m_pPane->SetToolMode(false);
        m_pPane->SetTimeOrigin(0);
        m_pPane->OnUpdate(nullptr, 30, nullptr);
        PumpUiEvents();
        ASSERT_EQ(4, m_pPane->GetRowCount());
    }
    void TearDown() override
    {
        if (CWnd::GetCapture())
            ReleaseCapture();
        SetEditTransport(nullptr);
        m_pDoc->GetCommandSelection()->Clear();
        m_pDoc->GetUndoList().Clear();
    }
    CTrack* BusTrack() const { return m_pDoc->GetBusTrack(); }
    void RemoveBusEnvelopes()
    {
        CWArray<CStream*>& streams = BusTrack()->GetStreamArray();
        for (int i = streams.GetCount() - 1; i >= 0; --i)
            if (CMainsDataView::StreamKey(streams.GetAt(i)) >= 0)
                CStream::Delete(streams.GetAt(i));
        m_pPane->OnUpdate(nullptr, 0, nullptr);
    }
    CSeq* Seq() const { return m_pDoc->GetSeq(); }
    // A shown volume envelope of a bus with the nodes given.
    CStream* AddBusEnvelope(bool bAux, int nBus, const std::vector<CNode>& nodes, REFGUID paramId = EnvelopeParams::kVolume)
    {
        CStream* pStream = CStream::Create(BusTrack(), 1, TRUE);
        for (const CNode& n : nodes)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), Node(pStream, n)));
        EXPECT_EQ(S_OK, pStream->AssignEnvelopeTarget(bAux ? T::kAuxBus : T::kMainBus, nBus, GUID_NULL, paramId, -1,
                                                      ParamConnectionIds::kAnyCategory, GUID_NULL));
        pStream->SetEnvelopeShown(TRUE);
        pStream->SetClipColor(kColor);
        return pStream;
    }
    static CEvent Node(CStream* pStream, const CNode& n)
    {
        CShapeEvent node(pStream->GetTimeBase());
        node.m_start = CXTime(pStream->GetTimeBase(), n.nStart);
        node.m_duration = CXTime(pStream->GetTimeBase(), n.nLength);
        node.m_dStartValue = n.dFrom;
        node.m_dEndValue = n.dTo;
        node.m_nShape = n.nShape;
        CEvent event;
        event.InitShape(&node);
        return event;
    }
    void Repaint()
    {
        m_pPane->Invalidate(FALSE);
        m_pPane->UpdateWindow();
        PumpUiEvents();
    }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(m_pPane);
        return dc.GetPixel(x, y) & 0xFFFFFF;
    }
    int X(int nTicks) const { return m_pPane->PixelOf(CXTime::TicksToUTicks(nTicks)); }
    // The y the painter gives a value in a row's band.
    int Y(int nRow, double dValue) const
    {
        const RECT rc = m_pPane->GetRowRect(nRow);
        return rc.bottom - static_cast<int>((rc.bottom - rc.top) * dValue);
    }
    QWidget* Widget() const { return m_pPane->GetSafeWidget(); }
    QPoint RowPoint(int nRow, int nTicks) const
    {
        const RECT rc = m_pPane->GetRowRect(nRow);
        return QPoint(X(nTicks), (rc.top + rc.bottom) / 2);
    }
    void Move(QPoint to, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(Widget()->mapToGlobal(to)), Qt::NoButton, buttons,
                         modifiers);
        QApplication::sendEvent(Widget(), &move);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
    {
        QTest::mousePress(Widget(), Qt::LeftButton, modifiers, from);
        Move(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), Qt::LeftButton, modifiers);
        Move(to, Qt::LeftButton, modifiers);
        QTest::mouseRelease(Widget(), Qt::LeftButton, modifiers, to);
        // Let the keys go, so that no later press finds Alt still down.
        Move(to, Qt::NoButton, Qt::NoModifier);
        PumpUiEvents();
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Widget(), button, Qt::NoModifier, at);
        PumpUiEvents();
    }
    CTrkEvtSelection* Selection() const { return dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection()); }
    bool IsWhollySelected(CStream* pStream) const
    {
        const CEvtSel* pEntry = Selection()->FindEvtSel(pStream);
        for (int i = 0; i < pStream->GetEventCount(); ++i)
            if (!pEntry || !pEntry->IsIndexSelected(i))
                return false;
        return pStream->GetEventCount() > 0;
    }
    // The id the pane's envelope popup gives the parameter of a bus.
    UINT MenuIdOf(bool bAux, int nBus, REFGUID paramId) const
    {
        CEnvelopeManager manager(Seq());
        CEnvelopeMenus menus;
        EXPECT_EQ(S_OK, manager.BuildBusMenu(BusTrack(), nBus, bAux, CMainsDataView::kFirstEnvelopeId, menus));
        for (UINT nId = CMainsDataView::kFirstEnvelopeId; nId < manager.GetEndId(); ++nId) {
            CEnvelopeInfo choice;
            if (manager.GetChoice(nId, choice) && choice.paramId == paramId)
                return nId;
        }
        ADD_FAILURE() << "no menu item for the parameter";
        return 0;
    }
    // The first envelope stream of a bus, null when it has none.
    CStream* FindBusEnvelope(bool bAux, int nBus) const
    {
        CWArray<CStream*>& streams = BusTrack()->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i)
            if (CMainsDataView::StreamKey(streams.GetAt(i)) == static_cast<int>(BusKey::Make(bAux, nBus)))
                return streams.GetAt(i);
        return nullptr;
    }
    CShapeCache* ShapeOf(CStream* pStream)
    {
        for (const auto& pShape : m_pPane->GetShapes().GetList(CMainsDataView::StreamKey(pStream)))
            if (pShape->GetStream() == pStream)
                return pShape.get();
        return nullptr;
    }

    CMainsView* m_pStrips = nullptr;
    CMainsDataView* m_pPane = nullptr;
};

}   // namespace

// The rows are the strips' display positions with their bus keys; a band is as high as its strip.
TEST_F(MainsDataView, RowsAreTheBusStripsWithTheirKeys)
{
    for (int nRow = 0; nRow < 4; ++nRow) {
        const int nExpected = static_cast<int>(BusKey::Make(nRow >= 2, nRow % 2));
        EXPECT_EQ(nExpected, m_pPane->GetRowKey(nRow)) << nRow;
        EXPECT_EQ(nRow, m_pPane->RowOfKey(nExpected));
        const RECT rc = m_pPane->GetRowRect(nRow);
        EXPECT_EQ(nRow * kStripHeight, rc.top);
        EXPECT_EQ(kStripHeight, rc.bottom - rc.top);
        EXPECT_EQ(nRow, m_pPane->RowAtPaneY(rc.top));
        EXPECT_EQ(nRow, m_pPane->RowAtPaneY(rc.bottom - 1));
    }
    EXPECT_EQ(-1, m_pPane->GetRowKey(4));
    EXPECT_EQ(4, m_pPane->RowAtPaneY(4 * kStripHeight + 5));
    // Past the strips every 18 pixels count one more shown row.
    EXPECT_EQ(4, m_pPane->ShownRowAtY(4 * kStripHeight));
    EXPECT_EQ(5, m_pPane->ShownRowAtY(4 * kStripHeight + 18));
    EXPECT_EQ(1.0, m_pPane->YToValue(1, kStripHeight - 10));
    EXPECT_EQ(0.0, m_pPane->YToValue(1, 2 * kStripHeight + 10));
    EXPECT_EQ(2 * kStripHeight - 30, m_pPane->ValueToY(1, 0.5));
}

// Scrolling the strips pane by one row moves the bands up by the height of the strip that left
// the top; a hidden strip has no band and the rows below it close up.
TEST_F(MainsDataView, RowsFollowTheStripsPane)
{
    m_pStrips->GetStrip(0, true)->SetSize(300, 80);
    m_pStrips->RecalcStripLayout(false, 0, false);
    EXPECT_EQ(80, m_pPane->GetRowRect(1).top);
    m_pStrips->ScrollToRow(1);
    PumpUiEvents();
    EXPECT_EQ(1, m_pPane->GetFirstRow());
    EXPECT_EQ(0, m_pPane->GetRowRect(1).top);
    EXPECT_EQ(kStripHeight, m_pPane->GetRowRect(2).top);
    const RECT rcAbove = m_pPane->GetRowRect(0);
    EXPECT_EQ(rcAbove.top, rcAbove.bottom);
    m_pStrips->ScrollToRow(0);

    m_pStrips->GetStrip(1, true)->SetVisible(false, true);
    m_pStrips->RecalcStripLayout(false, 0, false);
    const RECT rcHidden = m_pPane->GetRowRect(1);
    EXPECT_EQ(rcHidden.top, rcHidden.bottom);
    EXPECT_EQ(80, m_pPane->GetRowRect(2).top);
    m_pStrips->GetStrip(1, true)->SetVisible(true, true);
    m_pStrips->RecalcStripLayout(false, 0, false);
}

// The shapes of bus envelopes, one case a row: the items' kinds, times (ticks), values and
// event indexes.
TEST_F(MainsDataView, BuildShapeCacheTable)
{
    struct CItem
    {
        int nType;
        int nTicks;   // -1: the closing open end, far beyond the song
        double dValue;
        int nIndex;
    };
    struct CCase
    {
        const char* szName;
        std::vector<CNode> nodes;
        bool bBuilt;
        std::vector<CItem> items;
    };
    constexpr int E = CShapeCacheItem::kEdge;
    constexpr int J = CShapeCacheItem::kSingle;
    constexpr int S = CShapeCacheItem::kStart;
    constexpr int N = CShapeCacheItem::kEnd;
    constexpr int K = CShapeCacheItem::kJoined;
    const CCase kCases[] = {
        {"no nodes", {}, true, {{E, 0, 0.5, -1}}},
        {"jumps",
         {{960, 0, 0.2, 0.2, kJ}, {1920, 0, 0.7, 0.7, kJ}},
         true,
         {{E, 0, 0.2, -1}, {J, 960, 0.2, 0}, {J, 1920, 0.7, 1}, {E, -1, 0.7, -1}}},
        {"touching lines join",
         {{960, 960, 0.2, 0.4, kL}, {1920, 960, 0.45, 0.9, kL}},
         true,
         {{E, 0, 0.2, -1}, {S, 960, 0.2, 0}, {K, 1920, 0.45, 1}, {N, 2880, 0.9, 1}, {E, -1, 0.9, -1}}},
        {"a value gap starts a new segment",
         {{960, 960, 0.2, 0.4, kL}, {1920, 960, 0.8, 0.9, kL}},
         true,
         {{E, 0, 0.2, -1}, {S, 960, 0.2, 0}, {N, 1920, 0.4, 0}, {S, 1920, 0.8, 1}, {N, 2880, 0.9, 1}, {E, -1, 0.9, -1}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CStream* pStream = AddBusEnvelope(false, 0, c.nodes);
        CShapeCache shape;
        EXPECT_EQ(c.bBuilt, CMainsDataView::BuildShapeCache(shape, pStream));
        EXPECT_TRUE(shape.IsBuilt());
        ASSERT_EQ(c.items.size(), shape.Items().size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            const CShapeCacheItem& item = shape.Items()[i];
            EXPECT_EQ(c.items[i].nType, item.nType) << i;
            if (c.items[i].nTicks < 0)
                EXPECT_EQ(0x7FFFFFFF, item.Samples()) << i;
            else
                EXPECT_EQ(c.items[i].nTicks, item.time.GetRoundedTicks()) << i;
            EXPECT_DOUBLE_EQ(c.items[i].dValue, item.dValue) << i;
            EXPECT_EQ(c.items[i].nIndex, item.nNodeIndex) << i;
        }
        CStream::Delete(pStream);
    }

    // A stream whose first event is no node builds nothing.
    CStream* pStream = AddBusEnvelope(false, 0, {});
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(60);
    ASSERT_TRUE(pStream->InsertEvent(0, note));
    CShapeCache shape;
    EXPECT_FALSE(CMainsDataView::BuildShapeCache(shape, pStream));
    EXPECT_TRUE(shape.Items().empty());
    CStream::Delete(pStream);
}

namespace {

// Counts the pixels of a colour in a column between two ys (both included).
int CountInColumn(std::function<COLORREF(int, int)> pixel, int x, int yFrom, int yTo, COLORREF cr)
{
    int n = 0;
    for (int y = yFrom; y <= yTo; ++y)
        n += pixel(x, y) == cr;
    return n;
}

class MainsDataViewPaint : public MainsDataView
{
protected:
    void SetUp() override
    {
        MainsDataView::SetUp();
        if (HasFatalFailure())
            return;
        // At least 40 pixels a quarter note.
        CXTimeRulerView* pRuler = m_pFrame->GetRuler();
        for (int i = 0; i < 20 && X(960) - X(0) < 40; ++i)
            pRuler->SetZoom(pRuler->GetZoom() * 2);
        ASSERT_GE(X(960) - X(0), 40);
        ASSERT_LT(X(3840), 600);
    }
    std::function<COLORREF(int, int)> Pixels()
    {
        return [this](int x, int y) { return Pixel(x, y); };
    }
};

}   // namespace

// Two touching linear nodes draw one unbroken line through their joined node; with a gap in
// value the hold between them is dotted, and the last node's value is held dotted to the edge.
TEST_F(MainsDataViewPaint, LinesJoinAndHoldsAreDotted)
{
    AddBusEnvelope(false, 0, {{960, 960, 0.2, 0.4, kL}, {1920, 960, 0.45, 0.9, kL}});
    AddBusEnvelope(false, 1, {{960, 960, 0.2, 0.4, kL}, {1920, 960, 0.8, 0.9, kL}});
    Repaint();
    // Row 0: every column of the two segments has the pen's colour on or next to the line.
    const auto lineY = [&](int x) {
        const int xA = X(960);
        const int xM = X(1920);
        const int xB = X(2880);
        if (x <= xM)
            return Y(0, 0.2) + (Y(0, 0.45) - Y(0, 0.2)) * double(x - xA) / (xM - xA);
        return Y(0, 0.45) + (Y(0, 0.9) - Y(0, 0.45)) * double(x - xM) / (xB - xM);
    };
    for (int x = X(960) + 4; x < X(2880) - 4; ++x) {
        if (std::abs(x - X(1920)) <= 4)
            continue;
        const int y = static_cast<int>(lineY(x));
        EXPECT_GT(CountInColumn(Pixels(), x, y - 2, y + 2, kColor), 0) << x;
    }
    // Row 1: the hold at 1920 from 0.4 up to 0.8 is dotted.
    const int nHold = CountInColumn(Pixels(), X(1920), Y(1, 0.8) + 4, Y(1, 0.4) - 4, kColor);
    const int nSpan = Y(1, 0.4) - 4 - (Y(1, 0.8) + 4) + 1;
    EXPECT_GT(nHold, 0);
    EXPECT_LT(nHold, nSpan);
    // After the last node the value holds to the right edge, dotted.
    CRect rcClient;
    m_pPane->GetClientRect(&rcClient);
    int nDots = 0;
    for (int x = X(2880) + 5; x < rcClient.right; ++x)
        nDots += Pixel(x, Y(1, 0.9)) == kColor;
    EXPECT_GT(nDots, 0);
    EXPECT_LT(nDots, rcClient.right - X(2880) - 5);
    int nNearEdge = 0;
    for (int x = rcClient.right - 8; x < rcClient.right; ++x)
        nNearEdge += Pixel(x, Y(1, 0.9)) == kColor;
    EXPECT_GT(nNearEdge, 0);
}

// A selected node's handle is a white square reaching 3 pixels round the node, with lightened
// top and left edges and darkened bottom and right ones; a selected envelope's pen is 2 pixels.
TEST_F(MainsDataViewPaint, SelectedHandlesAndEnvelopes)
{
    CStream* pFlat = AddBusEnvelope(true, 0, {{960, 1920, 0.5, 0.5, kL}});
    Repaint();
    const int x = X(960);
    const int y = Y(2, 0.5);
    EXPECT_EQ(kColor, Pixel(x - 1, y + 1));
    CShapeCache* pShape = ShapeOf(pFlat);
    ASSERT_NE(nullptr, pShape);
    for (CShapeCacheItem& item : pShape->Items())
        item.bSelected = item.nNodeIndex == 0 && item.nType == CShapeCacheItem::kStart;
    Repaint();
    EXPECT_EQ(RGB(255, 255, 255), Pixel(x - 2, y - 2));
    EXPECT_EQ(RGB(255, 255, 255), Pixel(x + 2, y + 2));
    EXPECT_EQ(LightenColor(kColor, 0.45), Pixel(x - 3, y));
    EXPECT_EQ(LightenColor(kColor, 0.45), Pixel(x, y - 3));
    EXPECT_EQ(DarkenColor(kColor, 0.25), Pixel(x, y + 3));
    EXPECT_EQ(DarkenColor(kColor, 0.25), Pixel(x + 3, y));
    EXPECT_NE(RGB(255, 255, 255), Pixel(x + 4, y + 4));

    const int xMid = X(1920);
    EXPECT_EQ(1, CountInColumn(Pixels(), xMid, y - 3, y + 3, kColor));
    pShape->SetCurrent(true);
    Repaint();
    EXPECT_EQ(2, CountInColumn(Pixels(), xMid, y - 3, y + 3, kColor));
}

// Measure lines stand at measure starts only while "VerticalRules" is on; the now line inverts
// its column, and moving it away gives the pixels back.
TEST_F(MainsDataViewPaint, MeasureLinesAndTheNowLine)
{
    const COLORREF crBackground = GetAppColor(32);
    const int yFree = 4 * kStripHeight + 10;
    const int xMeasure = X(3840);
    Repaint();
    EXPECT_EQ(crBackground, Pixel(xMeasure, yFree));
    m_pFrame->SetVerticalRules(TRUE);
    Repaint();
    EXPECT_EQ(GetAppColor(2) & 0xFFFFFF, Pixel(xMeasure, yFree));
    EXPECT_EQ(crBackground, Pixel(xMeasure + 5, yFree));
    m_pFrame->SetVerticalRules(FALSE);
    Repaint();

    CXTimeRulerView* pRuler = m_pFrame->GetRuler();
    pRuler->SetNowFromRuler(CXTime::TicksToUTicks(1440));
    PumpUiEvents();
    const int xNow = X(1440);
    EXPECT_NE(crBackground, Pixel(xNow, yFree));
    pRuler->SetNowFromRuler(CXTime::TicksToUTicks(2400));
    PumpUiEvents();
    EXPECT_EQ(crBackground, Pixel(xNow, yFree));
    EXPECT_NE(crBackground, Pixel(X(2400), yFree));
    pRuler->SetNowFromRuler(0);
    PumpUiEvents();
}

// An envelope without nodes, with the left edge after time 0, draws nothing and notes it in
// the debug log with its one item.
TEST_F(MainsDataViewPaint, AnEmptyEnvelopeLeftOfThePaneWritesTheDebugLine)
{
    AddBusEnvelope(true, 1, {});
    CMemFile file;
    CGenLog log(&file, 0);
    log.Begin();
    SetDebugLog(&log);
    m_pPane->SetTimeOrigin(CXTime::TicksToUTicks(960));
    Repaint();
    SetDebugLog(nullptr);
    log.End();
    std::string strLog(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(strLog.data(), static_cast<UINT>(strLog.size()));
    EXPECT_NE(std::string::npos, strLog.find("Cache with nothing in it?: (nItems:1)")) << strLog;
    const RECT rc = m_pPane->GetRowRect(3);
    int nDrawn = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = 0; x < 300; x += 3)
            nDrawn += Pixel(x, y) == kColor;
    EXPECT_EQ(0, nDrawn);
}

// With every strip hidden only the background, the measure lines and the now line are drawn;
// without a bus track only the background.
TEST_F(MainsDataViewPaint, HiddenStripsAndNoBusTrack)
{
    AddBusEnvelope(false, 0, {{960, 960, 0.5, 0.5, kL}});
    m_pFrame->SetVerticalRules(TRUE);
    for (int i = 0; i < m_pStrips->GetStripCount(true); ++i)
        m_pStrips->GetStrip(i, true)->SetVisible(false, true);
    m_pStrips->RecalcStripLayout(false, 0, false);
    Repaint();
    const COLORREF crBackground = GetAppColor(32);
    EXPECT_EQ(GetAppColor(2) & 0xFFFFFF, Pixel(X(3840), 20));
    EXPECT_EQ(crBackground, Pixel(X(1440), 30));
    for (int i = 0; i < m_pStrips->GetStripCount(true); ++i)
        m_pStrips->GetStrip(i, true)->SetVisible(true, true);
    m_pStrips->RecalcStripLayout(false, 0, false);

    MakeTracksOnPorts(m_pDoc, m_pFrame, {0}, false);
    Repaint();
    EXPECT_EQ(crBackground, Pixel(X(3840), 20));
    EXPECT_EQ(crBackground, Pixel(X(1440), Y(0, 0.5)));
    m_pFrame->SetVerticalRules(FALSE);
}

// An Alt drag from row 1 to row 3 selects every shown envelope of those buses and sets the
// range to grid points, the start moved down and the end up.
TEST_F(MainsDataViewPaint, AnAltDragSelectsTheBusesEnvelopesOverASnappedRange)
{
    std::vector<CStream*> envelopes;
    for (int nRow = 0; nRow < 4; ++nRow)
        envelopes.push_back(AddBusEnvelope(nRow >= 2, nRow % 2, {{960, 960, 0.3, 0.6, kL}}));
    CSnapGrid& grid = m_pFrame->GetRuler()->GetSnapGrid();
    grid.SetEnabled(TRUE);
    Repaint();
    const QPoint from = RowPoint(1, 1000);
    const QPoint to = RowPoint(3, 2500);
    Drag(from, to, Qt::AltModifier);
    const CEvtSel* pUnpressed = Selection()->FindEvtSel(envelopes[0]);
    EXPECT_TRUE(!pUnpressed || !pUnpressed->IsIndexSelected(0));
    for (int nRow = 1; nRow < 4; ++nRow)
        EXPECT_TRUE(IsWhollySelected(envelopes[nRow])) << nRow;
    CXTime selFrom;
    CXTime selThru;
    Selection()->GetFrom(selFrom);
    Selection()->GetThru(selThru);
    const LONGLONG nPressed = m_pPane->TimeAtX(from.x());
    const LONGLONG nReleased = m_pPane->TimeAtX(to.x());
    EXPECT_LE(selFrom.GetTicks(), nPressed);
    EXPECT_GE(selThru.GetTicks(), nReleased);
    EXPECT_EQ(grid.SnapUTicks(selFrom.GetTicks()), selFrom.GetTicks());
    EXPECT_EQ(grid.SnapUTicks(selThru.GetTicks()), selThru.GetTicks());
    EXPECT_FALSE(m_pPane->IsTimeDragging());
}

// A click without modifiers clears the selection and, while stopped, moves the now time to the
// snapped click time; while playing the now time stays.
TEST_F(MainsDataViewPaint, ClicksClearTheSelectionAndMoveTheNowTime)
{
    CStream* pEnvelope = AddBusEnvelope(false, 0, {{960, 960, 0.3, 0.6, kL}});
    CSnapGrid& grid = m_pFrame->GetRuler()->GetSnapGrid();
    grid.SetEnabled(TRUE);
    Repaint();
    Selection()->SelectEvent(pEnvelope, 0);
    const QPoint at = RowPoint(2, 1500);
    Click(at);
    EXPECT_FALSE(Selection()->IsStreamSelected(pEnvelope));
    const LONGLONG nSnapped = grid.SnapUTicks(m_pPane->TimeAtX(at.x()));
    EXPECT_EQ(RoundUTicksToTicks(nSnapped), Seq()->GetNowTicks());

    m_pFrame->GetRuler()->SetNowFromRuler(0);
    CRecordingTransport transport;
    transport.m_bPlaying = true;
    SetEditTransport(&transport);
    Click(at);
    EXPECT_EQ(0, Seq()->GetNowTicks());
    SetEditTransport(nullptr);
}

// A right-button release moves the now time only with "SetNowOnRightClick".
TEST_F(MainsDataViewPaint, ARightClickMovesTheNowTimeOnlyWhenSetTo)
{
    m_pFrame->GetRuler()->SetNowFromRuler(0);
    const QPoint at = RowPoint(1, 3500);
    CSnapGrid& grid = m_pFrame->GetRuler()->GetSnapGrid();
    const int nSnapped = RoundUTicksToTicks(grid.SnapUTicks(m_pPane->TimeAtX(at.x())));
    ASSERT_NE(0, nSnapped);
    const auto closeMenu = [] {
        QTimer::singleShot(0, [] {
            if (QWidget* pPopup = QApplication::activePopupWidget())
                pPopup->close();
        });
    };
    closeMenu();
    Click(at, Qt::RightButton);
    EXPECT_EQ(0, Seq()->GetNowTicks());
    m_pFrame->SetNowOnRightClick(TRUE);
    closeMenu();
    Click(at, Qt::RightButton);
    EXPECT_EQ(nSnapped, Seq()->GetNowTicks());
    m_pFrame->SetNowOnRightClick(FALSE);
    m_pFrame->GetRuler()->SetNowFromRuler(0);
}

// In the context menu an envelope with nodes is hidden and shown again; a missing one is
// created as one "Create Envelope" step, which one undo removes.
TEST_F(MainsDataViewPaint, TheContextMenuShowsHidesAndCreatesBusEnvelopes)
{
    CStream* pVolume = AddBusEnvelope(false, 0, {{960, 960, 0.3, 0.6, kL}});
    Repaint();
    const UINT nVolumeId = MenuIdOf(false, 0, EnvelopeParams::kVolume);
    ChooseNestedWhenShown(nVolumeId);
    Click(RowPoint(0, 3000), Qt::RightButton);
    EXPECT_EQ(static_cast<int>(BusKey::Make(false, 0)), m_pPane->GetMenuRowKey());
    EXPECT_FALSE(pVolume->GetEnvelopeShown());
    ChooseNestedWhenShown(nVolumeId);
    Click(RowPoint(0, 3000), Qt::RightButton);
    EXPECT_TRUE(pVolume->GetEnvelopeShown());
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount());

    const UINT nOtherId = MenuIdOf(false, 1, EnvelopeParams::kVolume);
    ASSERT_EQ(nullptr, FindBusEnvelope(false, 1));
    ChooseNestedWhenShown(nOtherId);
    Click(RowPoint(1, 3000), Qt::RightButton);
    CStream* pMade = FindBusEnvelope(false, 1);
    ASSERT_NE(nullptr, pMade);
    EXPECT_GT(pMade->GetEventCount(), 0);
    EXPECT_TRUE(pMade->GetEnvelopeShown());
    ASSERT_EQ(1, m_pDoc->GetUndoList().GetCount());
    EXPECT_STREQ("Create Envelope", m_pDoc->GetUndoList().GetAt(0)->GetName().c_str());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(nullptr, FindBusEnvelope(false, 1));
}

// The menu key names no point: the menu opens in the pane, for the bus of the selected envelope
// at its start, or without a selection for the first bus at the now time.
TEST_F(MainsDataViewPaint, TheMenuKeyOpensTheMenuAtTheSelectionOrTheFirstBus)
{
    AddBusEnvelope(true, 0, {{960, 960, 0.3, 0.6, kL}});
    m_pFrame->GetRuler()->SetNowFromRuler(CXTime::TicksToUTicks(480));
    PumpUiEvents();
    const auto menuPlace = [this] {
        QPoint shownAt(-1, -1);
        QTimer::singleShot(0, [&shownAt] {
            if (QWidget* pPopup = QApplication::activePopupWidget()) {
                shownAt = pPopup->pos();
                pPopup->close();
            }
        });
        m_pPane->SetFocus();
        QTest::keyClick(Widget(), Qt::Key_Menu);
        PumpUiEvents();
        return Widget()->mapFromGlobal(shownAt);
    };
    const struct
    {
        const char* pszName;
        bool bSelect;
        int nRow;
        int nTicks;
    } kCases[] = {
        {"no selection", false, 0, 480},
        {"a selected envelope", true, 2, 960},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        if (c.bSelect)
            Drag(RowPoint(2, 900), RowPoint(2, 2000), Qt::AltModifier);
        const QPoint at = menuPlace();
        EXPECT_EQ(m_pPane->GetRowKey(c.nRow), m_pPane->GetMenuRowKey());
        EXPECT_NEAR(X(c.nTicks), at.x(), 1);
        const RECT rcRow = m_pPane->GetRowRect(c.nRow);
        EXPECT_TRUE(at.y() >= rcRow.top && at.y() < rcRow.bottom) << at.y();
    }
    m_pFrame->GetRuler()->SetNowFromRuler(0);
}

// "UseMinClipWidth" 1 with "MinClipWidth" 100 makes a 10-tick envelope repaint 100 ticks.
TEST_F(MainsDataViewPaint, TheMinimumWidthWidensAShortEnvelopesRectangle)
{
    CStream* pShort = AddBusEnvelope(false, 1, {{960, 10, 0.3, 0.6, kL}});
    pShort->SetStart(CXTime(Seq()->GetTimeServer(), 960));
    pShort->SetLength(CXTime(Seq()->GetTimeServer(), 10));
    {
        CRegKey key("Track View", 1);
        key.SetInt("UseMinClipWidth", 1);
        key.SetInt("MinClipWidth", 100);
    }
    CMainsDataView wide;
    {
        CRegKey key("Track View", 1);
        key.SetInt("UseMinClipWidth", 0);
    }
    CMainsDataView plain;
    for (CMainsDataView* pView : {&wide, &plain}) {
        pView->SetTimeRuler(m_pFrame->GetRuler());
        pView->SetStripsPane(m_pStrips);
        pView->SetPaneRect(CRect(0, 0, 800, 300));
    }
    EXPECT_TRUE(wide.GetUseMinWidth());
    EXPECT_EQ(100, wide.GetMinWidthTicks());
    const LONGLONG nStart = pShort->GetStart().GetTicks();
    EXPECT_EQ(nStart + CXTime::TicksToUTicks(100), wide.GetShownEndUTicks(pShort));
    EXPECT_EQ(nStart + CXTime::TicksToUTicks(10), plain.GetShownEndUTicks(pShort));
    const RECT rcWide = wide.GetStreamRect(pShort);
    EXPECT_EQ(X(960), rcWide.left);
    EXPECT_EQ(X(1060) + 1, rcWide.right);
    EXPECT_EQ(kStripHeight - 1, rcWide.top);
    EXPECT_EQ(2 * kStripHeight + 1, rcWide.bottom);
}

// Hint 14 while the tool moves only repaints; otherwise it rebuilds the bus's shapes, as 30
// does; 16 drops the stream's shapes; 24 recolours them.
TEST_F(MainsDataViewPaint, HintsKeepTheShapesInStep)
{
    CStream* pEnvelope = AddBusEnvelope(false, 0, {{960, 960, 0.3, 0.6, kL}});
    Repaint();
    CShapeCache* pShape = ShapeOf(pEnvelope);
    ASSERT_NE(nullptr, pShape);
    ASSERT_TRUE(pShape->IsBuilt());
    const LPARAM kTrackEvents = 14;
    m_pPane->OnUpdate(nullptr, kTrackEvents, reinterpret_cast<CObject*>(intptr_t{0}));
    EXPECT_TRUE(pShape->IsBuilt());
    m_pPane->OnUpdate(nullptr, kTrackEvents, reinterpret_cast<CObject*>(intptr_t{CTrack::kBusTrackNumber}));
    EXPECT_FALSE(pShape->IsBuilt());
    Repaint();
    ASSERT_EQ(pShape, ShapeOf(pEnvelope));
    EXPECT_TRUE(pShape->IsBuilt());
    m_pPane->OnUpdate(nullptr, 30, nullptr);
    EXPECT_FALSE(pShape->IsBuilt());
    Repaint();

    pEnvelope->SetClipColor(RGB(1, 2, 3));
    m_pPane->OnUpdate(nullptr, 24, nullptr);
    EXPECT_EQ(GetDefaultEnvelopeColor(pShape->GetParamId(), pShape->GetParamIndex()), pEnvelope->GetClipColor());

    m_pPane->OnUpdate(nullptr, 16, reinterpret_cast<CObject*>(pEnvelope));
    EXPECT_EQ(nullptr, ShapeOf(pEnvelope));
}

// The envelope tool edits bus envelopes in their band: a node dragged up takes the value at the
// pointer as one undoable step.
TEST_F(MainsDataViewPaint, TheEnvelopeToolDragsABusNode)
{
    CStream* pEnvelope = AddBusEnvelope(false, 1, {{1920, 0, 0.5, 0.5, kJ}});
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
    m_pPane->SetToolMode(true);
    Repaint();
    ASSERT_NE(nullptr, m_pPane->GetTool());
    const QPoint node(X(1920), m_pPane->ValueToY(1, 0.5));
    const QPoint to(X(1920), m_pPane->ValueToY(1, 0.75));
    EXPECT_EQ(CEnvelopeTool::kHitNode, m_pPane->GetTool()->HitTest(node.x(), node.y()).nKind);
    Drag(node, to, Qt::NoModifier);
    m_pPane->SetToolMode(false);
    CEvent event;
    pEnvelope->GetEventAbs(event, 0);
    ASSERT_NE(nullptr, event.GetShapeEvent());
    EXPECT_NEAR(0.75, event.GetShapeEvent()->m_dStartValue, 0.03);
    EXPECT_EQ(1920, event.GetShapeEvent()->m_start.GetRoundedTicks());
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
}

// A fast or slow segment less than two pixels wide is drawn as a straight line from its start
// value to its end value.
TEST_F(MainsDataViewPaint, ANarrowCurveIsAStraightLine)
{
    for (int nShape : {kShapeFastCurve, kShapeSlowCurve}) {
        SCOPED_TRACE(nShape);
        CStream* pEnvelope = AddBusEnvelope(true, 1, {{1920, 5, 0.2, 0.8, nShape}});
        Repaint();
        ASSERT_LE(X(1925) - X(1920), 1);
        int nCovered = 0;
        const int yTop = Y(3, 0.8) + 4;
        const int yBottom = Y(3, 0.2) - 4;
        for (int y = yTop; y <= yBottom; ++y) {
            bool bFound = false;
            for (int x = X(1920) - 1; x <= X(1920) + 2; ++x)
                bFound = bFound || Pixel(x, y) == kColor;
            nCovered += bFound;
        }
        EXPECT_EQ(yBottom - yTop + 1, nCovered);
        m_pPane->OnUpdate(nullptr, 16, reinterpret_cast<CObject*>(pEnvelope));
        CStream::Delete(pEnvelope);
    }
}

// An Alt drag passes over a hidden strip's bus without selecting its envelope, keeps the time
// pressed while the pane scrolls, and the selected nodes are marked in the drawn shapes; a click
// clears the marks again.
TEST_F(MainsDataViewPaint, AnAltDragSkipsHiddenBusesKeepsItsStartWhileScrollingAndMarksTheNodes)
{
    std::vector<CStream*> envelopes;
    for (int nRow = 0; nRow < 4; ++nRow)
        envelopes.push_back(AddBusEnvelope(nRow >= 2, nRow % 2, {{960, 960, 0.3, 0.6, kL}}));
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(TRUE);
    m_pStrips->GetStrip(2, true)->SetVisible(false, true);
    m_pStrips->RecalcStripLayout(false, 0, false);
    Repaint();
    const QPoint from = RowPoint(1, 1000);
    const QPoint to = RowPoint(3, 2500);
    const LONGLONG nPressed = m_pPane->TimeAtX(from.x());
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::AltModifier, from);
    Move(QPoint(from.x() + 20, to.y()), Qt::LeftButton, Qt::AltModifier);
    m_pPane->OnScroll(MAKEWORD(SB_PAGEDOWN, 0xFF), 0, TRUE);
    ASSERT_GT(m_pPane->GetTimeOrigin(), 0);
    Move(to, Qt::LeftButton, Qt::AltModifier);
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::AltModifier, to);
    Move(to, Qt::NoButton, Qt::NoModifier);
    PumpUiEvents();
    m_pStrips->GetStrip(2, true)->SetVisible(true, true);
    m_pStrips->RecalcStripLayout(false, 0, false);

    EXPECT_TRUE(IsWhollySelected(envelopes[1]));
    EXPECT_TRUE(IsWhollySelected(envelopes[3]));
    EXPECT_FALSE(Selection()->IsStreamSelected(envelopes[2]));
    CXTime selFrom;
    Selection()->GetFrom(selFrom);
    EXPECT_LE(selFrom.GetTicks(), nPressed);
    const auto nodeMarked = [&](CStream* pStream) {
        CShapeCache* pShape = ShapeOf(pStream);
        for (const CShapeCacheItem& item : pShape ? pShape->Items() : std::vector<CShapeCacheItem>{})
            if (item.nNodeIndex == 0 && item.nType == CShapeCacheItem::kStart)
                return item.bSelected;
        ADD_FAILURE() << "no node drawn";
        return false;
    };
    EXPECT_TRUE(nodeMarked(envelopes[1]));
    EXPECT_TRUE(nodeMarked(envelopes[3]));

    m_pPane->SetTimeOrigin(0);
    Repaint();
    Click(RowPoint(0, 3000));
    EXPECT_FALSE(Selection()->IsStreamSelected(envelopes[1]));
    EXPECT_FALSE(nodeMarked(envelopes[1]));
    m_pFrame->GetRuler()->SetNowFromRuler(0);
}

// The shapes of envelopes gone without a hint of their own go at the next whole-song hint or
// the hint for every track; an envelope's shape goes when the envelope goes, also from under a
// bus it was drawn for before it moved; asking a stream without a connection for its bus makes it none.
TEST_F(MainsDataViewPaint, ShapesOfLostOrMovedEnvelopesAreDropped)
{
    const int nKey = static_cast<int>(BusKey::Make(false, 0));
    for (intptr_t nHint : {0, 14}) {
        SCOPED_TRACE(nHint);
        CStream* pLost = AddBusEnvelope(false, 0, {{960, 960, 0.3, 0.6, kL}});
        Repaint();
        ASSERT_NE(nullptr, ShapeOf(pLost));
        CStream::Delete(pLost);
        m_pPane->OnUpdate(nullptr, nHint, reinterpret_cast<CObject*>(nHint == 0 ? intptr_t{0} : intptr_t{-1}));
        EXPECT_TRUE(m_pPane->GetShapes().GetList(nKey).empty());
        Repaint();
    }

    CStream* pMoved = AddBusEnvelope(false, 1, {{960, 960, 0.3, 0.6, kL}});
    Repaint();
    ASSERT_NE(nullptr, ShapeOf(pMoved));
    const int nOldKey = static_cast<int>(BusKey::Make(true, 0));
    ASSERT_NE(nullptr, m_pPane->GetShapes().FindOrMakeShape(nOldKey, pMoved));
    m_pPane->OnUpdate(nullptr, 16, reinterpret_cast<CObject*>(pMoved));
    EXPECT_EQ(nullptr, ShapeOf(pMoved));
    for (const auto& pShape : m_pPane->GetShapes().GetList(nOldKey))
        EXPECT_NE(pMoved, pShape->GetStream());
    CStream::Delete(pMoved);

    CStream* pBare = CStream::Create(BusTrack(), 1, TRUE);
    EXPECT_EQ(-1, CMainsDataView::StreamKey(pBare));
    EXPECT_FALSE(pBare->HasParamConnection());
    CStream::Delete(pBare);
}

// A rebuild of the shapes while a node is pressed ends the envelope tool's gesture: the release
// afterwards changes nothing.
TEST_F(MainsDataViewPaint, AShapeRebuildEndsTheEnvelopeToolsGesture)
{
    CStream* pEnvelope = AddBusEnvelope(false, 1, {{1920, 0, 0.5, 0.5, kJ}});
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
    m_pPane->SetToolMode(true);
    Repaint();
    const QPoint node(X(1920), m_pPane->ValueToY(1, 0.5));
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, node);
    ASSERT_EQ(CEnvelopeTool::kPressed, m_pPane->GetTool()->GetState());
    m_pPane->OnUpdate(nullptr, 30, nullptr);
    EXPECT_EQ(CEnvelopeTool::kIdle, m_pPane->GetTool()->GetState());
    m_pPane->OnUpdate(nullptr, 30, nullptr);
    const QPoint to(X(1920), m_pPane->ValueToY(1, 0.8));
    Move(to, Qt::LeftButton, Qt::NoModifier);
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, to);
    PumpUiEvents();
    m_pPane->SetToolMode(false);
    EXPECT_EQ(0, m_pDoc->GetUndoList().GetCount());
    CEvent event;
    pEnvelope->GetEventAbs(event, 0);
    EXPECT_DOUBLE_EQ(0.5, event.GetShapeEvent()->m_dStartValue);
}

// A double click on a bus envelope's line adds a node there as one step, although the step's
// hint rebuilds the pane's shapes while it is made.
TEST_F(MainsDataViewPaint, ADoubleClickAddsANodeOnABusLine)
{
    CStream* pEnvelope = AddBusEnvelope(false, 1, {{960, 1920, 0.2, 0.6, kL}});
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
    Repaint();
    const QPoint on(X(1920), m_pPane->ValueToY(1, 0.4));
    ASSERT_EQ(CEnvelopeTool::kHitCurve, m_pPane->GetTool()->HitTest(on.x(), on.y()).nKind);
    QTest::mouseDClick(Widget(), Qt::LeftButton, Qt::NoModifier, on);
    PumpUiEvents();
    ASSERT_EQ(2, pEnvelope->GetEventCount());
    CEvent second;
    pEnvelope->GetEventAbs(second, 1);
    EXPECT_NEAR(1920, second.GetShapeEvent()->m_start.GetRoundedTicks(), 20);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
}

// An Alt drag that scrolls a taller strip in above keeps its rectangle on the pressed band: the
// band moved down by that strip's height, not the first strip's.
TEST_F(MainsDataViewPaint, AnAltDragScrollingUpMovesItsRectangleByTheStripThatCameIn)
{
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
    m_pFrame->GetRuler()->SetNowFromRuler(0);
    m_pStrips->GetStrip(1, true)->SetSize(300, 100);
    m_pStrips->RecalcStripLayout(false, 0, false);
    m_pStrips->ScrollToRow(2);
    Repaint();
    ASSERT_EQ(2, m_pPane->GetFirstRow());
    const QPoint from(X(960), 30);
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::AltModifier, from);
    Move(QPoint(X(1920), 40), Qt::LeftButton, Qt::AltModifier);
    Move(QPoint(X(1920), -10), Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(1, m_pPane->GetFirstRow());
    ASSERT_EQ(100, m_pPane->GetRowRect(2).top);
    Move(QPoint(X(1920), 130), Qt::LeftButton, Qt::AltModifier);
    // Inside the drag's times, the band above the pressed one is not inverted.
    EXPECT_EQ(Pixel(X(3000), 50), Pixel(X(1440), 50));
    EXPECT_NE(Pixel(X(3000), 130), Pixel(X(1440), 130));
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::AltModifier, QPoint(X(1920), 130));
    Move(QPoint(X(1920), 130), Qt::NoButton, Qt::NoModifier);
    PumpUiEvents();
    m_pStrips->ScrollToRow(0);
}

namespace {

// A document whose bus track the hook reports as changed on each of the pane's paints.
CDocument* g_pHintDocument = nullptr;
WNDPROC g_pfnPaneProc = nullptr;
int g_nPaintHints = 0;

LRESULT HintOnPaint(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && g_pHintDocument) {
        ++g_nPaintHints;
        g_pHintDocument->UpdateAllViews(nullptr, CBaseDocument::kHintTrackEvents,
                                        reinterpret_cast<CObject*>(intptr_t{CTrack::kBusTrackNumber}));
    }
    return CallWindowProc(g_pfnPaneProc, hWnd, message, wParam, lParam);
}

}   // namespace

// The bus track's events hint while the envelope tool moves a node (here on every paint the move
// makes) only repaints: the shape keeps the moved node, and the release commits where it lies.
TEST_F(MainsDataViewPaint, TheTrackEventsHintDuringAToolMoveOnlyRepaints)
{
    CStream* pEnvelope = AddBusEnvelope(false, 1, {{1920, 0, 0.5, 0.5, kJ}});
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
    m_pPane->SetToolMode(true);
    Repaint();
    CShapeCache* pShape = ShapeOf(pEnvelope);
    ASSERT_NE(nullptr, pShape);
    const QPoint node(X(1920), m_pPane->ValueToY(1, 0.5));
    const QPoint to(X(1920), m_pPane->ValueToY(1, 0.75));
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, node);
    g_pHintDocument = m_pDoc;
    g_nPaintHints = 0;
    g_pfnPaneProc = SetWindowProc(m_pPane->m_hWnd, &HintOnPaint);
    Move(QPoint(node.x(), (node.y() + to.y()) / 2), Qt::LeftButton, Qt::NoModifier);
    Move(to, Qt::LeftButton, Qt::NoModifier);
    SetWindowProc(m_pPane->m_hWnd, g_pfnPaneProc);
    g_pHintDocument = nullptr;
    EXPECT_GT(g_nPaintHints, 0);
    ASSERT_EQ(pShape, ShapeOf(pEnvelope));
    EXPECT_TRUE(pShape->IsBuilt());
    double dShown = 0.0;
    for (const CShapeCacheItem& item : pShape->Items())
        if (item.nNodeIndex == 0 && item.nType != CShapeCacheItem::kEdge)
            dShown = item.dValue;
    EXPECT_NEAR(0.75, dShown, 0.03);
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, to);
    PumpUiEvents();
    m_pPane->SetToolMode(false);
    CEvent event;
    pEnvelope->GetEventAbs(event, 0);
    EXPECT_NEAR(0.75, event.GetShapeEvent()->m_dStartValue, 0.03);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
}

// The readout beside the pointer goes when the pointer leaves the pane.
TEST_F(MainsDataViewPaint, LeavingThePaneHidesTheEnvelopeReadout)
{
    AddBusEnvelope(false, 1, {{960, 1920, 0.2, 0.6, kL}});
    m_pPane->SetToolMode(true);
    Repaint();
    Move(QPoint(X(1920), m_pPane->ValueToY(1, 0.4)), Qt::NoButton, Qt::NoModifier);
    const CEnvelopeReadout& readout = m_pPane->GetTool()->GetReadout();
    ASSERT_TRUE(readout.IsShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Widget(), &leave);
    EXPECT_FALSE(readout.IsShown());
    m_pPane->SetToolMode(false);
}

// Nothing can be dropped on the pane: files dragged over it are refused there, and no window
// behind it takes them.
TEST_F(MainsDataViewPaint, NothingCanBeDroppedOnThePane)
{
    ASSERT_TRUE(Widget()->acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/dropped.wav")});
    const QPoint at = RowPoint(0, 960);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(), &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget(), &drop);
    EXPECT_FALSE(drop.isAccepted());
}

// While the pane tracks a press the ruler does not follow the now time out of the view; after
// the release it does again.
TEST_F(MainsDataViewPaint, APressHoldsTheRulersNowFollowingUntilItsRelease)
{
    CXTimeRulerView* pRuler = m_pFrame->GetRuler();
    pRuler->ScrollTo(0);
    Repaint();
    EXPECT_EQ(CXTimeRulerView::kTrackingIdle, pRuler->GetTrackingMode());
    const auto nowHint = [&](int nTicks) {
        m_pDoc->UpdateAllViews(nullptr, 13, reinterpret_cast<CObject*>(intptr_t{nTicks}));
    };
    const QPoint at = RowPoint(0, 960);
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(CXTimeRulerView::kTrackingPanePress, pRuler->GetTrackingMode());
    const LONGLONG nStart = pRuler->GetStart();
    nowHint(960 * 400);
    EXPECT_EQ(nStart, pRuler->GetStart());
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, at);
    PumpUiEvents();
    EXPECT_EQ(CXTimeRulerView::kTrackingIdle, pRuler->GetTrackingMode());
    nowHint(960 * 800);
    EXPECT_GT(pRuler->GetStart(), nStart);
    pRuler->SetNowFromRuler(0);
    pRuler->ScrollTo(0);
    m_pPane->SetTimeOrigin(0);
    PumpUiEvents();
}

// The segment menu of a bus envelope's line changes the segment's shape as one step, although
// the step's hint rebuilds the pane's shapes while it is made.
TEST_F(MainsDataViewPaint, TheSegmentMenuChangesABusSegmentsShape)
{
    CStream* pEnvelope = AddBusEnvelope(false, 1, {{960, 1920, 0.2, 0.6, kL}});
    m_pFrame->GetRuler()->GetSnapGrid().SetEnabled(FALSE);
    m_pPane->SetToolMode(true);
    Repaint();
    const QPoint on(X(1920), m_pPane->ValueToY(1, 0.4));
    ASSERT_EQ(CEnvelopeTool::kHitCurve, m_pPane->GetTool()->HitTest(on.x(), on.y()).nKind);
    // The tool's menu opens on the press.
    ChooseWhenShown(ID_ENVELOPE_SHAPE_FAST);
    QTest::mousePress(Widget(), Qt::RightButton, Qt::NoModifier, on);
    PumpUiEvents();
    m_pPane->SetToolMode(false);
    CEvent event;
    pEnvelope->GetEventAbs(event, 0);
    ASSERT_NE(nullptr, event.GetShapeEvent());
    EXPECT_EQ(kShapeFastCurve, event.GetShapeEvent()->m_nShape);
    EXPECT_EQ(1, m_pDoc->GetUndoList().GetCount());
}
