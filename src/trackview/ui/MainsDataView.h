#pragma once
// The bus pane's data view, beside the bus strips pane: one band per shown bus strip, as high
// as the strip and in the strips' order, holding that bus's automation envelopes against the
// track view's ruler. Every bus envelope lives in the song's bus track and is told apart by the
// bus that its parameter belongs to. The envelope tool edits the nodes here as in the clips
// pane; an Alt drag selects the envelopes of the buses it crosses over a time range snapped
// outward to the grid; a click moves the now time; the context menu shows, hides and creates
// the bus's envelopes. The drawn shapes are cached per bus key and rebuilt when the document
// reports a change. Nothing can be dropped here: the pane's drop target refuses every drag, so a
// drop over it does nothing (files dropped here do not reach the main window either).
// Thread: user-interface thread. The frame lends the ruler and the strips pane, which outlive
// the pane; the shapes borrow their streams and are dropped when a stream goes.
#include <atomic>
#include <memory>

#include "platform/ui/CView.h"
#include "platform/ui/OleDropTarget.h"
#include "trackview/ShapeCacheSet.h"
#include "trackview/ToolView.h"
#include "trackview/ui/EnvelopePane.h"

class CBaseDocument;
class CEnvelopeManager;
class CEnvelopeTool;
class CMainsView;
class CTrkEvtSelection;
class CTVStripBase;

// The pane's context menu and its item that opens the bus's envelope popup.
constexpr UINT IDR_BUS_DATA_CONTEXT_MENU = 855;
constexpr UINT ID_BUS_DATA_ENVELOPES_MENU = 33456;

class CMainsDataView : public CView, public CToolView, public IEnvelopePane
{
public:
    // Rows past the strips count this high.
    static constexpr int kRowHeightPastStrips = 18;
    // A press and release at most this far apart both ways is a click.
    static constexpr int kClickPixels = 3;
    static constexpr UINT kDragDelayMs = 100;
    // The envelope popup's commands.
    static constexpr UINT kFirstEnvelopeId = 0xD800;
    static constexpr UINT kLastEnvelopeId = 0xD9FF;

    CMainsDataView();
    ~CMainsDataView() override;
    static CView* CreateObject() { return new CMainsDataView; }

    // What the pane lies beside; taken from its splitter at the initial update when not set.
    void SetStripsPane(CMainsView* pStrips) { m_pStrips = pStrips; }
    void SetTimeRuler(CXTimeRulerView* pRuler);
    CMainsView* GetStripsPane() const { return m_pStrips; }

    // "UseMinClipWidth" and "MinClipWidth" of the registry's "Track View" key, read once.
    bool GetUseMinWidth() const { return m_bUseMinWidth; }
    int GetMinWidthTicks() const { return m_nMinWidthTicks; }

    // Rows are display positions of the strips pane, hidden strips included.
    int GetRowCount() const;
    // The bus key of a row's strip, -1 for a row without one.
    int GetRowKey(int nRow) const;
    // The row of a bus key, -1 when no strip has it.
    int RowOfKey(int nKey) const;
    // The key of the bus an envelope stream's parameter belongs to, -1 for another owner.
    static int StreamKey(CStream* pStream);
    // The display position of the first shown strip, the row drawn at the top.
    int GetFirstRow() const;
    // The total height of the first nShown shown strips: the top of shown row nShown while the
    // first shown row stands at the top.
    int RowTop(int nShown) const;
    // The shown row under y: past the shown strips every kRowHeightPastStrips more count one.
    int ShownRowAtY(int y) const;
    // The rectangle a stream's envelope is repainted in: from its start to its end (at least
    // "MinClipWidth" ticks with "UseMinClipWidth") across its bus's band and a pixel more.
    RECT GetStreamRect(CStream* pStream) const;
    CTrack* GetBusTrack() const;

    // The envelope tool's mode, kept alike with the clips pane's.
    void SetToolMode(bool bEnvelopeMode);
    // Every envelope of the bus track shown or hidden; a hidden one leaves the selection.
    void SetEnvelopesShown(bool bShown);
    // The shapes of the rows from nFirstRow on are built again when next drawn.
    void InvalidateCaches(int nFirstRow);
    // Forgets the shapes of a bus envelope stream that is going away.
    void DropStreamCache(CStream* pStream);
    // Every cached envelope takes its parameter's default colour again.
    void RecolourCaches();
    // Rebuilds a shape from its stream. An envelope without nodes is one open end at time 0
    // in the middle; FALSE, and no items, when the first event is not a node.
    static bool BuildShapeCache(CShapeCache& shape, CStream* pStream);

    CShapeCacheSet& GetShapes() override { return m_shapes; }
    CEnvelopeTool* GetTool() const { return m_pTool.get(); }
    LONGLONG GetNowTime() const { return m_nNow; }
    bool IsTimeDragging() const { return m_bTimeDrag; }
    int GetMenuRowKey() const { return m_nMenuKey; }

    // CToolView
    RECT GetRowRect(int nRow) const override;
    int StripPosOfRow(int nRow) const override { return nRow; }
    int RowOfStripPos(int nPos) const override { return nPos; }
    int GetVisibleStripCount() const override;

    // IEnvelopePane: a row draws the envelopes of its bus, which the bus track holds.
    CView& GetPaneView() override { return *this; }
    CXTimeRulerView* GetTimeRuler() const override { return m_pRuler; }
    CSelection* GetSelection() const override;
    CSeq* GetSeq() const override;
    int RowAtPaneY(int y) const override;
    CTrack* GetTrackAt(int nRow) const override;
    double YToValue(int nRow, int y) const override;
    int ValueToY(int nRow, double dValue) const override;
    int GetValueInset() const override { return 0; }
    void InvalidateRow(int nRow) override;
    LONGLONG GetTimeOrigin() const override { return CToolView::GetTimeOrigin(); }
    int PixelOf(LONGLONG nUTicks) const override { return TimeToPixel(nUTicks - GetTimeOrigin()); }
    LONGLONG TimeAtX(int x) const override { return GetTimeOrigin() + CToolView::PixelToTime(x); }
    LONGLONG PixelToTime(LONGLONG nPixels) const override { return CToolView::PixelToTime(nPixels); }
    int PaneWidth() const override { return CToolView::PaneWidth(); }
    LONGLONG UTicksToSamples(LONGLONG nUTicks) const override;
    CShapeCache* FindOrMakeShape(int nRow, CStream* pStream) override;
    void BuildShape(CShapeCache& shape, CStream* pStream) override { BuildShapeCache(shape, pStream); }
    bool IsRowEnvelope(int nRow, const CShapeCache& shape) const override;
    LONGLONG GetShownEndUTicks(CStream* pStream) const override;
    void DrawLassoFeedback(const CTimeTrackRect& rect) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    // Hints: 0, and 14 for every track, drop the shapes of streams gone and rebuild the
    // others; 12 marks the selected nodes; 13 moves the now line; 14 for the bus track
    // rebuilds the shapes (only repaints while the tool moves); 16 drops the stream's shapes;
    // 24 recolours them; 30 rebuilds them; 1, 4, 6-10, 17-23 and 27-29 change nothing; the
    // others repaint. A rebuild ends the envelope tool's gesture.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Registers the drop target; without it the pane is not made.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

private:
    // The shown strips from the first shown row on with their bands.
    struct CBand
    {
        int nRow;
        CTVStripBase* pStrip;
        RECT rc;
    };
    std::vector<CBand> ShownBands() const;
    CTVStripBase* StripOfRow(int nRow) const;
    CTrkEvtSelection* GetTrkEvtSelection() const;
    // A shown envelope stream.
    static bool IsDrawnEnvelope(CStream* pStream);
    CBaseDocument* GetBaseDocument() const;
    bool IsPlaying() const;
    // Drops the shapes whose streams are no longer the bus track's, without reading them.
    void DropShapesOfLostStreams();
    // The cached nodes take the marks of the document's selection.
    void MarkSelectedNodes();
    // The envelope tool's gesture ends before the shapes are rebuilt or dropped.
    void EndToolGesture();

    // Drawing (MainsDataViewDraw.cpp).
    void DrawBusEnvelopes(CDC* pDC, const CBand& band, CTrack* pBusTrack);
    void DrawEnvelopeSelection(CDC* pDC, const CBand& band, CTrack* pBusTrack);
    void DrawNowLine(CDC* pDC, LONGLONG nUTicks);
    void OnNowTimeHint(intptr_t nTicks);

    // Mouse (MainsDataViewMouse.cpp).
    void InvalidateSelectedEnvelopes();
    void AnnounceSelection();
    // Moves the now time to the snapped time at x when it differs.
    void SetNowFromClick(int x);
    // Erases or draws the time drag's rectangle, snapped, by inversion.
    void DrawTimeDragRect();
    RECT TimeDragPixels() const;
    // Scrolls when the point lies beyond or near an edge; TRUE when it did.
    bool AutoScroll(CPoint& point);
    void EndTimeDrag(int y);
    void CancelMode();
    void GiveFocusToFrame();
    // Where the keyboard's context menu opens, in client coordinates: at the start of the first
    // selected envelope shown, else at the now time in the first shown bus's band.
    CPoint KeyboardMenuPoint() const;

    // Context menu and envelope commands (MainsDataViewMouse.cpp).
    void OnEnvelopeCommand(UINT nID);

    COleDropTarget m_dropTarget;
    CXTimeRulerView* m_pRuler = nullptr;   // borrowed
    CMainsView* m_pStrips = nullptr;       // borrowed
    CShapeCacheSet m_shapes;
    std::unique_ptr<CEnvelopeTool> m_pTool;
    std::unique_ptr<CEnvelopeManager> m_pMenus;
    int m_nMenuKey = -1;
    CTrack* m_pMenuBusTrack = nullptr;     // borrowed while the menu's commands run
    bool m_bUseMinWidth = false;
    int m_nMinWidthTicks = 1;
    std::atomic<int> m_nBusy{0};
    LONGLONG m_nNow = 0;                   // uticks of the drawn now line
    bool m_bTimeDrag = false;
    bool m_bPressed = false;
    int m_nPressRow = -1;
    CPoint m_ptPress;
    CTimeTrackRect m_drag;                 // absolute times, pane y
};
