#pragma once
// The child window that shows one panel and lets the user play it. It works in panel
// coordinates: a client point plus the scroll position is a panel point, and every device
// context it draws on has its origin at the scroll position. In Use mode the mouse and keys go
// to the widgets' controls, which move values (a press starts a recorded gesture), the scroll
// keys and bars scroll a panel larger than the window, and typed characters step the keyboard
// widget's value. Design mode (the layout editor) leaves the mouse and keys to the default
// handling until its editor is attached.
// Thread: user-interface thread only.
// Ownership: the panel is not owned; its owner clears the panel's window before either goes.
#include "panels/PanelWindow.h"
#include "platform/ui/CWnd.h"

class CPanel;
class CWidget;

class CPanelWnd : public CWnd, public IPanelWindow
{
public:
    // The window class, registered on the first Create.
    static constexpr const char* kClassName = "ZentrickPanelorixPanel";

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

    // The widget typed characters act on; set by clicks.
    void SetKeyboardWidget(CWidget* pWidget) { m_pKeyboardWidget = pWidget; }
    CWidget* GetKeyboardWidget() const { return m_pKeyboardWidget; }

    // The bars follow the panel's size and the scroll position (called after the panel was
    // read and when the frame changes); each also updates the other.
    void UpdateVerticalScroll();
    void UpdateHorizontalScroll();
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }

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

private:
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
};
