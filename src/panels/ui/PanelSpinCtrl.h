#pragma once
// The spin control at the right edge of every integer field of the panel dialogs: window class
// "PanelorixSpinCtrl", an up arrow and a down arrow drawn as triangles with a drag band
// between them. It tracks presses as CSpinCtrl does (a step at once, again after 500 ms, then
// every 50 ms on the window layer's clock; the right button steps by pages; each movement in
// the drag band steps once and the pointer goes back to the press line) and sends each step
// to its buddy field as WM_VSCROLL. Unlike CSpinCtrl it shows the "SPINCTRL_DRAG" cursor while
// dragging, ends an arrow press when the pointer leaves the arrow, posts nothing at the end,
// and, when it is no tab stop, holds the focus itself during a press.
// Thread: user-interface thread. The buddy must outlive the spin's window.
#include "uikit/ui/SpinCtrl.h"

class CPanelSpinCtrl : public CSpinCtrl
{
protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int GetArrowHeight(int nHeight) const override;
    void OnPressStart() override;
    void OnPressEnd() override;
    bool EndsWhenPointerLeaves() const override { return true; }

private:
    HCURSOR m_hPreviousCursor = nullptr;   // shown before a drag, while one runs
};
