#pragma once
// The small spin control beside a property edit field. Its height is split into three bands:
// the top two fifths step up (drawn with a plus), the bottom two fifths step down (a minus),
// and the middle is a drag zone that steps once per vertical mouse movement while the cursor
// stays put. Held buttons repeat: a step at once, the next after 500 ms, then every 50 ms (on
// the window layer's clock). The right button steps by pages. Each step is a WM_VSCROLL to the
// edit (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN); the end of a press or drag posts the
// registered message "spinctrl_dropped" to the spin's parent with the edit's id.
// Thread: user-interface thread. Does not own the edit, which must outlive the spin's window.
#include "platform/ui/CWnd.h"

// The registered message "spinctrl_dropped", registered on first use.
UINT GetSpinCtrlDroppedMsg();

class CSpinCtrl : public CWnd
{
public:
    static constexpr UINT kControlId = 0xFFFF;

    // A visible, bordered child of pParent at rect (parent's client coordinates) with id 0xFFFF,
    // of window class "CC:SpinCtrl".
    BOOL Create(CWnd* pEdit, const RECT& rect, CWnd* pParent);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    enum Band { kNoBand = -1, kUpBand, kDragBand, kDownBand };

    Band BandAt(CPoint point) const;
    CRect BandRect(Band band) const;
    void Press(Band band, bool bRight);
    void SendStep(bool bUp);
    // Ends the press or drag: tells the parent, lets the capture go, focuses the edit.
    void Release();

    CWnd* m_pEdit = nullptr;
    Band m_pressed = kNoBand;
    bool m_bRight = false;
    CPoint m_ptCursor;              // the last mouse position over the spin, client coordinates
    CPoint m_ptDragScreen;          // where a drag began, screen coordinates
};
