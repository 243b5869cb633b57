#pragma once
// The tempo view's panes: the graph pane, which shows the song's tempo map as a step graph of
// tempo against musical time and hands its mouse input to the current drawing tool, and the
// tempo scale at its left. The time ruler above the graph owns the horizontal geometry (start
// tick and zoom); the graph pane owns the vertical one (the tempo at row 0 and the tempo units
// per pixel) and keeps the scale pane in step. The pane also keeps the view's lasso mode, in
// which the select tool zooms instead of selecting, and writes the time and tempo under the
// pointer into the frame's corner pane.
// Thread: user-interface thread. The panes belong to their windows; the document outlives them.
#include <memory>

#include "platform/ui/CView.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "views/TempoGraphModel.h"
#include "views/ui/TempoGraphPainter.h"

class CBaseDocument;
class CSeq;
class CTempoLabelView;
class CTimeRulerView;
class CTool;

// The tools' codes that lasso mode remembers.
constexpr int kTempoToolCodeSelect = 5;
constexpr int kTempoToolCodeDraw = 6;
constexpr int kTempoToolCodeErase = 7;
constexpr int kTempoToolCodeLine = 8;

// The lasso's shapes: a box, a tempo band (two rows), a time band (two columns).
constexpr int kLassoBox = 0;
constexpr int kLassoTempoBand = 1;
constexpr int kLassoTimeBand = 2;

class CTempoView : public CView, public CAppView, public IExternalViewAccess
{
public:
    CTempoView();
    ~CTempoView() override;

    // What other programs reach: the frame's two zoom faders and the corner readout.
    EExternalViewKind GetExternalViewKind() const override { return EExternalViewKind::kTempo; }
    CZoomFader* GetZoomFader(EZoomAxis nAxis) override;

    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    void GetCaption(CString& strCaption) override;
    // 72 bytes: placement, ruler zoom, vertical zoom and the list column's widths.
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;
    CTimeRulerView* GetRuler() const { return m_pRuler; }
    const CTempoVertScale& GetScale() const { return m_scale; }
    // The tick at the left edge: the ruler's.
    int GetStart() const;
    int TickToX(int nOffset) const;
    int WidthToTicks(int nPixels) const;
    // The tick of a column.
    int TickAtX(int x) const { return GetStart() + WidthToTicks(x); }
    CSize GetClientSize() const;

    // Refused (FALSE) outside 1..100; keeps the middle row's tempo, pushes the zoom history.
    BOOL SetVertZoom(int nZoom);
    void CenterOnTempo(int nTempo);
    void ZoomToTempoRange(int nOldTop, int nOldBottom, int nNewTop, int nNewBottom);
    // The U key: the last horizontal and vertical zooms undone.
    void UndoZooms();
    // The label pane takes the top, the scroll bar and both panes are brought up to date.
    void ScaleChanged();
    // Scrolls both panes vertically by an SB_ code; FALSE when nothing changed.
    BOOL ScrollVert(UINT nCode, int nThumb);

    // The select tool's drag: while active the band shows its range instead of the selection.
    void SetSelectDrag(BOOL bActive, int nFrom = 0, int nThru = -1);
    // The lasso's rubber band in client pixels, shown until the gesture ends.
    void SetLassoRect(const CRect& rc);

    // The tool of a tool command (select, draw, line, erase); the previous one is deleted.
    void SelectTool(UINT nCommand);
    UINT GetToolCommand() const { return m_nToolCommand; }
    CTool* GetTool() const { return m_pTool.get(); }

    BOOL IsLassoMode() const { return m_bLasso; }
    int GetLassoShape() const { return m_nLassoShape; }
    void CycleLassoShape();
    BOOL IsZHeld() const { return m_bZHeld; }
    BOOL IsLeftDown() const { return m_bLeftDown; }
    // After a lasso gesture: lasso mode ends unless Z is held or the button is locked.
    void EndLassoGesture();
    // Turns lasso mode on or off (command 33119).
    void ToggleLasso();
    // A double-click on the lasso button keeps lasso mode on after gestures.
    void LockLasso() { m_bLassoLocked = m_bLasso; }
    // The now line shows at nTick until the next now update.
    void SetDrawnNow(int nTick);

    // The corner readout's text as last written.
    CString GetReadoutText() const override;
    // Shows the tick and tempo under client point (x, y) in the corner pane.
    void ShowReadout(int x, int y);

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AddCommands();
    CTempoLabelView* GetLabel() const;
    CTempoGraphScene MakeScene() const;
    void UpdateVertScrollBar();
    void SetVertFader(int nZoom);
    // The scroll keys through the splitter; a beep while the mouse is captured.
    void ScrollKey(UINT nHorzCode, UINT nVertCode);
    void CheckLassoButton(BOOL bCheck);
    void OnNowHint(int nTick);
    // Posts a command to the frame.
    void PostToFrame(UINT nCommand);

    CTimeRulerView* m_pRuler = nullptr;
    CTempoVertScale m_scale;
    std::unique_ptr<CTool> m_pTool;
    UINT m_nToolCommand = 0;
    int m_nDrawnNow = -1;
    int m_nPaintedStart = 0;
    BOOL m_bSelectDrag = FALSE;
    int m_nDragFrom = 0;
    int m_nDragThru = -1;
    CRect m_rcLasso;
    BOOL m_bLassoShown = FALSE;
    BOOL m_bLassoLocked = FALSE;
    CTempoReadout m_readout;
    CString m_strReadout;
    BOOL m_bLasso = FALSE;
    UINT m_nLassoSavedTool = 0;
    int m_nLassoShape = kLassoBox;
    BOOL m_bLeftDown = FALSE;
    BOOL m_bZHeld = FALSE;
};

// The tempo scale at the graph's left: value labels every 20 pixels down to the zero row, in
// the graph pane's vertical scale.
class CTempoLabelView : public CView
{
public:
    void SetGraph(CTempoView* pGraph) { m_pGraph = pGraph; }
    void SetTop(int nTop) { m_nTop = nTop; }
    int GetTop() const { return m_nTop; }

protected:
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Scrolling is the graph pane's: the shared bar's requests move both panes there.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    CTempoView* m_pGraph = nullptr;
    int m_nTop = kTempoAxisTop;
};

// The kind; stored windows under the older id are taken too.
CViewKind& GetTempoViewFactory();
