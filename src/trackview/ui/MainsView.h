#pragma once
// CMainsView: the bus pane under the track strips. One strip per main bus of the project's audio
// engine, then one per aux bus, in a display order the user changes by dragging a strip by its
// header (an undoable move). The pane scrolls by whole shown strips on the row's shared scroll
// bar, runs the bus meters while the engine has something to show, and keeps its meter settings,
// the order of its strips and each strip's state in the track view's view data (BusPaneState.h),
// applied when its strips are built again.
// Thread: user-interface thread; the schedule thread reaches the pane only through the base.
// Ownership: the pane owns its strip windows (the strip pane base deletes them) and its saved
// block; a move on the undo list holds the pane by a checked handle, never by a bare pointer.
#include <vector>

#include "trackview/ui/TVBaseView.h"

class CTVBusStrip;

class CMainsView final : public CTVBaseView
{
public:
    enum EDragState { kDragIdle = 0, kDragArmed = 1, kDragging = 2 };
    // Started while the transport runs as the strips are built; its ticks change nothing.
    static constexpr UINT_PTR kTimerTransport = 4;
    static constexpr UINT kTransportTimerMs = 2000;
    // A one-shot timer, killed at its first tick.
    static constexpr UINT_PTR kTimerOneShot = 3;
    // While a drag holds the pointer outside the pane, the row scrolls once per drag delay.
    static constexpr UINT_PTR kTimerDragScroll = 5;
    static constexpr UINT kDragDelayMs = 100;
    static constexpr int kPostFader = 6;

    // A pane as an undo step keeps it: the address and the serial number of that pane, so a later
    // pane at the same address is not taken for it.
    struct CHandle
    {
        CMainsView* pPane = nullptr;
        unsigned nSerial = 0;
    };

    CMainsView();
    ~CMainsView() override;
    static CView* CreateObject() { return new CMainsView; }

    // Deletes and recreates every strip from the buses and the saved block; with bFull the
    // strips' parameter connections stay alive across it.
    void RebuildStrips(BOOL bFull);

    // Kinds counted over all strips, shown or not.
    int CountMainStrips() const;
    int CountAuxStrips() const;
    // The display position of the n-th shown strip; the number of strips when there is none.
    int StripIndexOfShownRow(int n) const;
    CTVBusStrip* FindStripByKey(DWORD nKey) const;
    // The display position under a pane y, counted over the shown strips from the first shown
    // row (past the last strip every 18 pixels one more row, then the number of strips).
    int StripIndexAtY(int y) const;
    // Moves the strip at display position nFrom to nTo; nothing for a position out of range.
    void MoveStrip(int nFrom, int nTo);
    // A move as an undo step of the document: 1 when it is on the undo list.
    static BOOL RunMoveStripCommand(CMainsView* pPane, int nFrom, int nTo);

    CHandle GetHandle() { return {this, m_nSerial}; }
    // The pane the handle names when that pane still exists, else null.
    static CMainsView* FromHandle(const CHandle& handle);

    int GetDragState() const { return m_nDragState; }
    int GetDragSource() const { return m_nDragSource; }

    // The strip-pane base's operations.
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    // Moves the first shown row by sizeScroll.cy rows.
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void RecalcStripLayout(bool bInvalidateCompanion, int nFromY, bool bFocusPending) override;
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int nRow) override;
    // nApply becomes the apply-states flag when the block was taken.
    void LoadPaneState(CFile* pFile, int nApply) override;
    void SavePaneState(CFile* pFile) override;
    void UpdateStripScrollBar() override;
    BOOL BeginStripDrag(CTVStripBase* pStrip, int x, int y) override;
    void SetStripDragCursor() override;
    void ToggleMeters() override;
    void UpdateMeterRefresh(bool bEnable) override;
    void ScrollToActiveStrip() override;
    void CreateStrips(CMemFile* pStates) override;

protected:
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnContextMenu(CWnd*, CPoint) override {}
    void OnDestroy() override;

private:
    CTVBusStrip* CreateBusStripOf(bool bAux, int nBus, int nKey);
    // The shown strips' heights in display order.
    std::vector<int> ShownHeights() const;
    // The shown row under y, as StripIndexAtY counts it.
    int ShownRowAtPaneY(int y) const;
    void MarkDropTarget(int nTarget);
    // Ends a drag without a move: capture released, marks cleared, state idle.
    void CancelDrag();
    void RedrawBusPanes();

    unsigned m_nSerial;
    int m_nDragState = kDragIdle;
    int m_nDragSource = -1;
    CPoint m_ptPress;
};
