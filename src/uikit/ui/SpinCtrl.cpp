/*
 * Turns mouse presses on a small control into WM_VSCROLL messages for an associated edit, which
 * does the actual counting. A press on the upper or lower band steps at once and then repeats by
 * timer; a press on the band between steps with vertical mouse movement. Press, the timer and
 * mouse-move handlers, and Release share m_pressed, where kNoBand means idle, and the capture is
 * held from Press to Release. The parent is told by a posted registered message when a press ends.
 */
#include "uikit/ui/SpinCtrl.h"

#include <algorithm>

#include "platform/base/MessageQueue.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The longer first wait lets a short click make a single step; after it the steps come up to about
// twenty a second.
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 50;

} // namespace

// Registered once and then reused; a window that registers the same name gets the same number.
UINT GetSpinCtrlDroppedMsg()
{
    static const UINT s_nMsg = RegisterWindowMessage("spinctrl_dropped");
    return s_nMsg;
}

BOOL CSpinCtrl::Create(CWnd* pEdit, const RECT& rect, CWnd* pParent)
{
    m_pEdit = pEdit;
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, kControlId);
}

BOOL CSpinCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("CC:SpinCtrl", 0, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

// With a client height of 30 and an arrow height of 10, the bands cover 0 to 10, 20 to 30 and, for
// dragging, 10 to 20. If the arrows take the whole height, the drag band is empty and can be
// neither hit nor drawn.
CRect CSpinCtrl::BandRect(Band band) const
{
    CRect rc;
    GetClientRect(&rc);
    const int cyButton = GetArrowHeight(rc.Height());
    switch (band) {
    case kUpBand:
        return CRect(rc.left, rc.top, rc.right, rc.top + cyButton);
    case kDownBand:
        return CRect(rc.left, rc.bottom - cyButton, rc.right, rc.bottom);
    case kDragBand:
        return CRect(rc.left, rc.top + cyButton, rc.right, rc.bottom - cyButton);
    default:
        return CRect();
    }
}

CSpinCtrl::Band CSpinCtrl::BandAt(CPoint point) const
{
    for (Band band : {kUpBand, kDownBand, kDragBand}) {
        if (BandRect(band).PtInRect(point))
            return band;
    }
    return kNoBand;
}

void CSpinCtrl::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, crFace);
    const bool bEnabled = m_pEdit && m_pEdit->m_hWnd && m_pEdit->IsWindowEnabled();
    const COLORREF crGlyph = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    for (Band band : {kUpBand, kDragBand, kDownBand}) {
        CRect rcBand = BandRect(band);
        if (rcBand.IsRectEmpty())
            continue;
        dc.Draw3dRect(&rcBand, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        if (band != kDragBand) {
            // A plus or a minus, as wide as the band allows with a pixel of air on each side.
            const CPoint centre = rcBand.CenterPoint();
            // A band of 16 by 10 gives 10 / 2 - 2 = 3, a glyph 7 pixels wide; the lower limit of 1
            // keeps at least 3 pixels in a tiny band.
            const int nHalf = std::max(1, std::min(rcBand.Width(), rcBand.Height()) / 2 - 2);
            dc.FillSolidRect(centre.x - nHalf, centre.y, 2 * nHalf + 1, 1, crGlyph);
            if (band == kUpBand)
                dc.FillSolidRect(centre.x, centre.y - nHalf, 1, 2 * nHalf + 1, crGlyph);
        }
        if (band == m_pressed)
            dc.InvertRect(&rcBand);
    }
}

void CSpinCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Stored before Press, which takes the start of a drag from it; the timer later uses it to
    // tell whether the pointer is still on the button.
    m_ptCursor = point;
    Press(BandAt(point), false);
}

void CSpinCtrl::OnRButtonDown(UINT, CPoint point)
{
    m_ptCursor = point;
    Press(BandAt(point), true);
}

void CSpinCtrl::OnLButtonUp(UINT, CPoint)
{
    // Only the button that began the press ends it; releasing the other one changes nothing.
    if (m_pressed != kNoBand && !m_bRight)
        Release();
}

void CSpinCtrl::OnRButtonUp(UINT, CPoint)
{
    if (m_pressed != kNoBand && m_bRight)
        Release();
}

void CSpinCtrl::Press(Band band, bool bRight)
{
    CWnd* pCapture = GetCapture();
    // Refuses a press while another window has the mouse, during a press already running, outside
    // the bands, or when the edit is missing or disabled.
    if ((pCapture && pCapture != this) || m_pressed != kNoBand || !m_pEdit || !m_pEdit->m_hWnd
        || !m_pEdit->IsWindowEnabled() || band == kNoBand)
        return;
    m_pressed = band;
    m_bRight = bRight;
    OnPressStart();
    SetCapture();
    Invalidate();
    UpdateWindow();
    if (band == kDragBand) {
        // Kept in screen coordinates because SetCursorPos needs them. A drag makes no step yet and
        // needs no timer.
        m_ptDragScreen = m_ptCursor;
        ClientToScreen(&m_ptDragScreen);
        return;
    }
    SendStep(band == kUpBand);
    SetTimer(kRepeatTimer, kFirstRepeatMs);
}

void CSpinCtrl::OnPressStart()
{
    m_pEdit->SetFocus();
    m_pEdit->UpdateWindow();
}

void CSpinCtrl::OnPressEnd()
{
    // Posted, not sent, so the parent handles it after Release has finished. The edit's control id
    // tells the parent which field was changed.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(GetSpinCtrlDroppedMsg(), static_cast<WPARAM>(m_pEdit->GetDlgCtrlID()), 0);
    if (m_pEdit->m_hWnd)
        m_pEdit->SetFocus();
}

// Ends a press on a button once the pointer has left it, if EndsWhenPointerLeaves asks for that;
// drags are exempt. True tells the caller that the press is over and it must stop.
bool CSpinCtrl::EndedOffBand()
{
    if (!EndsWhenPointerLeaves() || m_pressed == kNoBand || m_pressed == kDragBand ||
        BandAt(m_ptCursor) == m_pressed)
        return false;
    Release();
    return true;
}

void CSpinCtrl::SendStep(bool bUp)
{
    // The left button steps by line, the right one by page.
    const UINT nCode = m_bRight ? (bUp ? SB_PAGEUP : SB_PAGEDOWN) : (bUp ? SB_LINEUP : SB_LINEDOWN);
    m_pEdit->SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

void CSpinCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRepeatTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A timer message already queued can still arrive after KillTimer, and is ignored here.
    if (m_pressed == kNoBand || m_pressed == kDragBand)
        return;
    if (!m_pEdit->m_hWnd || !m_pEdit->IsWindowEnabled()) {
        Release();
        return;
    }
    if (EndedOffBand())
        return;
    // The repeat waits while the cursor is off the pressed button, and goes on when it is back.
    if (BandAt(m_ptCursor) == m_pressed)
        SendStep(m_pressed == kUpBand);
    // Setting the same timer id again replaces the interval, so the first 500 ms wait gives way to
    // 50 ms.
    SetTimer(kRepeatTimer, kRepeatMs);
}

void CSpinCtrl::OnMouseMove(UINT, CPoint point)
{
    m_ptCursor = point;
    if (EndedOffBand() || m_pressed != kDragBand)
        return;
    if (!m_pEdit->m_hWnd || !m_pEdit->IsWindowEnabled()) {
        Release();
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // Moving the cursor back below causes a move message of its own, at the starting height; it
    // ends here instead of stepping again. Purely sideways movement makes no step either.
    if (ptScreen.y == m_ptDragScreen.y)
        return;
    // One step for each move message, however far the pointer went; upwards on the screen means a
    // smaller y.
    SendStep(ptScreen.y < m_ptDragScreen.y);
    m_pEdit->UpdateWindow();
    // Back to where the drag began, so that it never runs out of screen.
    SetCursorPos(m_ptDragScreen.x, m_ptDragScreen.y);
}

void CSpinCtrl::Release()
{
    if (m_pressed == kNoBand)
        return;
    // Cleared first, because ReleaseCapture sends a capture change to this window:
    // OnCaptureChanged then finds no press and does not call Release a second time.
    m_pressed = kNoBand;
    KillTimer(kRepeatTimer);
    OnPressEnd();
    // When another window has taken the mouse, its capture must be left alone.
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate();
}

void CSpinCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the press ends as if released.
    if (pWnd != this && m_pressed != kNoBand)
        Release();
    CWnd::OnCaptureChanged(pWnd);
}

BOOL CSpinCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    // The point comes from the system's cursor position, not from m_ptCursor, which is updated
    // only by button and move messages.
    const bool bSizing = m_pressed != kNoBand || BandAt(point) == kDragBand;
    SetCursor(LoadCursor(nullptr, bSizing ? IDC_SIZENS : IDC_ARROW));
    return TRUE;
}
