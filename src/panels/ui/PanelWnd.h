#pragma once
// The child window that shows one panel and lets the user play it. It works in panel
// coordinates: a client point plus the scroll position is a panel point, and every device
// context it draws on has its origin at the scroll position. In Use mode the mouse and keys go
// to the widgets' controls, which move values (a press starts a recorded gesture), the scroll
// keys and bars scroll a panel larger than the window, and typed characters step the keyboard
// widget's value. In Design mode the window is a layout editor: clicks select widgets, a drag
// past a 3-pixel threshold moves (with Ctrl copies) the selection or, from an edge zone, sizes
// it, optionally snapped to a grid; an armed insertion tool inserts one widget of its kind;
// arrow keys nudge; the right button opens the editing menu.
// Thread: user-interface thread only.
// Ownership: the panel is not owned; its owner clears the panel's window before either goes.
#include "panels/PanelUndoHistory.h"
#include "panels/PanelWindow.h"
#include "platform/ui/CWnd.h"

class CPanel;
class CPanelUndoAction;
class CWidget;
class CWidgetCtlFactory;

class CPanelWnd : public CWnd, public IPanelWindow
{
public:
    // The window class, registered on the first Create.
    static constexpr const char* kClassName = "ZentrickPanelorixPanel";
    // Design mode's commands: the context menu's and the editing commands.
    static constexpr UINT kPropertiesCommand = 10000;
    static constexpr UINT kGroupCommand = 10001;
    static constexpr UINT kRadioGroupCommand = 10002;
    static constexpr UINT kToFrontCommand = 10003;
    static constexpr UINT kToBackCommand = 10004;
    static constexpr UINT kForeBitmapCommand = 10005;
    static constexpr UINT kBackBitmapCommand = 10006;
    static constexpr UINT kForeColorCommand = 10007;
    static constexpr UINT kBackColorCommand = 10008;
    static constexpr UINT kDeleteCommand = 10010;
    static constexpr UINT kCutCommand = 10011;
    static constexpr UINT kCopyCommand = 10012;
    static constexpr UINT kPasteCommand = 10013;
    static constexpr UINT kUndoCommand = 10014;
    static constexpr UINT kRedoCommand = 10015;
    static constexpr UINT kHistoryCommand = 10016;
    // The panel view's snap grid command, which the context menu offers too.
    static constexpr UINT kSnapGridCommand = 33037;

    // Takes the system's button colours as the controls' defaults.
    explicit CPanelWnd(CPanel* pPanel);
    ~CPanelWnd() override;

    // A visible child window with both scroll bars at pRect (0, 0, 64, 64 when null), shown
    // by the panel; null on failure.
    HWND Create(CWnd* pParent, UINT nId, const RECT* pRect);
    CPanel* GetPanel() const { return m_pPanel; }

    // IPanelWindow.
    void CaptureWidget(CWidget* pWidget, BOOL bMouse) override;
    void ReleaseWidget(CWidget* pWidget) override;
    CWidget* GetCapturedWidget() const override { return m_pCapturedWidget; }
    BOOL PutPointerAt(int x, int y) override;
    void ShowValueOf(CWidget* pWidget, int nValue) override;
    void RedrawChange(CWidget* pWidget, int nOldValue) override;
    void InvalidatePanelRect(const RECT& rect, BOOL bErase) override;
    void ForgetWidget(CWidget* pWidget) override;
    void GetLayoutSettings(CPanelLayoutSettings& settings) override;
    void SetLayoutSettings(const CPanelLayoutSettings& settings) override;

    // The widget typed characters act on; set by clicks.
    void SetKeyboardWidget(CWidget* pWidget) { m_pKeyboardWidget = pWidget; }
    CWidget* GetKeyboardWidget() const { return m_pKeyboardWidget; }

    // The bars follow the panel's size and the scroll position (called after the panel was
    // read and when the frame changes); each also updates the other.
    void UpdateVerticalScroll();
    void UpdateHorizontalScroll();
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }

    // Design mode. The insertion tool inserts one widget of the factory's kind at the next
    // click (null disarms it).
    void ArmInsertionTool(CWidgetCtlFactory* pFactory);
    CWidgetCtlFactory* GetInsertionTool() const { return m_pInsertFactory; }
    void SetSnapping(BOOL bSnap) { m_bSnap = bSnap; }
    BOOL IsSnapping() const { return m_bSnap; }
    // Values of 0 or less are stored as 1.
    void SetSnapGrid(int nGridX, int nGridY);
    void GetSnapGrid(int& nGridX, int& nGridY) const;
    // Appends a recorded layout edit to the window's undo history (taking it).
    void AddUndo(CPanelUndoAction* pAction);
    CPanelUndoHistory& GetUndoHistory() { return m_undoHistory; }
    // The zone of the last hit test (EPanelZone flags); it chose the cursor.
    int GetHitZone() const { return m_nZone; }
    // Whether a Design-mode command can run now (its menu item's state).
    BOOL CanRunCommand(UINT nCommand) const;
    // Ends a press or drag in progress, as the system's cancel does.
    void CancelDesignGesture();
    // Scroll positions back to 0, the bars fitted to the panel again.
    void ResetScroll();

    void ToPanelPoint(int& x, int& y) const;
    void ToPanelRect(RECT& rect) const;
    void SetDcOrigin(CDC& dc) const;
    void PanelRectToClient(RECT& rect) const;
    void PanelPointToScreen(POINT& point) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    // Design mode carries the commands of the context menu, the editing commands and the snap
    // grid; Use mode none.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    // Design mode's handlers.
    LRESULT DesignWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void DesignPress(UINT nFlags, int x, int y, BOOL bDoubleClick);
    void DesignMove(UINT nFlags, int x, int y);
    void DesignRelease(UINT nFlags, int x, int y);
    void DesignRightPress(UINT nFlags, int x, int y);
    void DesignRightRelease(UINT nFlags, int x, int y);
    void DesignKey(UINT nKey, bool bDown);
    BOOL DesignCommand(UINT nCommand);
    // The colour dialog on the first selected control's colour; a choice goes to the whole
    // selection as one undo step.
    void ChooseSelectionColor(bool bForeground);
    void InsertWidget(int x, int y);
    // Sets the cursor for the zone and keeps the zone.
    void SetZoneCursor(int nZone, BOOL bCopy);
    // Applies a move or size of the selection as one edit (an undo step when recorded).
    void ApplySelectionChange(int dx, int dy, int dw, int dh, BOOL bCopy, bool bLeadingEdge);
    void PaintSelection(CDC& dc);
    void DesignCaptureWidget(CWidget* pWidget);
    void DesignReleaseWidget();
    CWidget* DesignWidgetAt(int x, int y) const;

    void Press(UINT nFlags, CPoint point, BOOL bDoubleClick);
    // Clicks on a widget choose the keyboard widget; with Ctrl they gather a proportional group
    // around it.
    void PickKeyboardWidget(CWidget* pWidget, UINT nFlags);
    // After a Shift press on a group member: the widget's group range is fitted to where the
    // other member stands.
    void FinishGroupAdjust(CWidget* pWidget);
    void CancelGesture();
    // One step (or ten) of the keyboard widget towards its group's high or low end.
    void StepKeyboardWidget(int nSteps, bool bTowardHigh);
    // A scroll-bar code on one axis; the window is repainted when the position changed.
    void Scroll(bool bVertical, UINT nCode, UINT nThumb);
    void UpdateScroll(bool bVertical);
    CWidget* WidgetAt(int x, int y) const;

    CPanel* m_pPanel;
    CWidget* m_pKeyboardWidget = nullptr;
    CWidget* m_pCapturedWidget = nullptr;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    // A Shift press on a group member put the control's range in place of the group range.
    CWidget* m_pGroupAdjusted = nullptr;
    int m_nSavedGroupLow = 0;
    int m_nSavedGroupHigh = 0;
    bool m_bUpdatingScroll[2] = {false, false};   // re-entrancy guards: horizontal, vertical

    // Design mode.
    CPanelUndoHistory m_undoHistory;
    CWidgetCtlFactory* m_pInsertFactory = nullptr;
    int m_nZone = 0;
    int m_nAnchorX = -1;
    int m_nAnchorY = -1;
    int m_dx = 0;
    int m_dy = 0;
    int m_dw = 0;
    int m_dh = 0;
    BOOL m_bSnap = FALSE;
    int m_nGridX = 5;
    int m_nGridY = 5;
    // 0 idle, 1 pressed on a widget (threshold not passed yet), 2 dragging.
    int m_nDragPhase = 0;
    BOOL m_bWasSelectedAtPress = FALSE;
    // The drag threshold in pixels.
    static constexpr int kDragThreshold = 3;
};
