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
    enum Band { kNoBand = -1, kUpBand, kDragBand, kDownBand };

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

    // What a spin of another kind does differently. The height of each arrow band.
    virtual int GetArrowHeight(int nHeight) const { return nHeight * 2 / 5; }
    // A press has begun (the capture is taken next); the base focuses the edit.
    virtual void OnPressStart();
    // A press or drag has ended (the capture is let go next); the base posts
    // "spinctrl_dropped" and focuses the edit.
    virtual void OnPressEnd();
    // Whether leaving the pressed arrow ends the press; the base only pauses the repeat.
    virtual bool EndsWhenPointerLeaves() const { return false; }

    CRect BandRect(Band band) const;
    Band GetPressedBand() const { return m_pressed; }
    CWnd* GetEdit() const { return m_pEdit; }

private:
    Band BandAt(CPoint point) const;
    void Press(Band band, bool bRight);
    void SendStep(bool bUp);
    // Ends the press or drag: tells the parent, lets the capture go, focuses the edit.
    void Release();
    // Ends an arrow press whose pointer has left its band, when this kind of spin does so.
    bool EndedOffBand();

    CWnd* m_pEdit = nullptr;
    Band m_pressed = kNoBand;
    bool m_bRight = false;
    CPoint m_ptCursor;              // the last mouse position over the spin, client coordinates
    CPoint m_ptDragScreen;          // where a drag began, screen coordinates
};
