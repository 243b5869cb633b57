/*
 * Shows a panel in a scrolling child window and turns mouse and keyboard input into calls on the
 * panel's controls. Messages enter through WindowProc, which hands mode-dependent input to the
 * design handler while the panel is in Design mode; otherwise a handler shifts the point by the
 * scroll offset, finds the captured or hit widget, and calls its control inside a CUserMove. A
 * press, its moves and its release form one gesture, which CancelGesture can end early. The scroll
 * offsets are the only link between client and panel coordinates, so drawing, hit testing and
 * invalidation must all go through the conversion helpers. Widget pointers held here are not
 * owned, and ForgetWidget drops them.
 */
#include "panels/ui/PanelWnd.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "model/Seq.h"
#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/ui/ControlDrawing.h"
#include "panels/ui/WidgetDialogs.h"
#include "platform/base/CRect.h"
#include "platform/base/ScrollCodes.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndClass.h"

namespace {

// Registers the window class on first use; later calls find it through GetClassInfo and return.
void RegisterPanelWindowClass()
{
    WNDCLASS wc;
    if (GetClassInfo(nullptr, CPanelWnd::kClassName, &wc))
        return;
    // Without CS_DBLCLKS Windows sends no double-click messages, and OnLButtonDblClk would not
    // run.
    wc.style = CS_DBLCLKS;
    wc.cbWndExtra = sizeof(void*);
    // A class background may be a system colour index plus one in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = CPanelWnd::kClassName;
    RegisterClass(&wc);
}

void RefuseWithBeep()
{
    // This value asks Windows for the simple beep rather than a sound from the user's scheme.
    MessageBeep(0xFFFFFFFF);
}

// The key flags a control reads from a mouse message's flags.
UINT ControlKeyFlags(UINT nFlags)
{
    // Other bits, such as the right and middle buttons, are masked out and do not reach a control.
    return nFlags & (MK_LBUTTON | MK_SHIFT | MK_CONTROL);
}

// Marks, for as long as it lives, that the user operates a control.
class CUserMove
{
public:
    explicit CUserMove(CPanel& panel) : m_panel(panel) { m_panel.SetUserMoving(TRUE); }
    ~CUserMove() { m_panel.SetUserMoving(FALSE); }
    CUserMove(const CUserMove&) = delete;
    CUserMove& operator=(const CUserMove&) = delete;

private:
    CPanel& m_panel;
};

// Returns null for no widget, for a widget without a control and for a disabled control, so
// callers need a single test.
CWidgetCtl* EnabledControl(CWidget* pWidget)
{
    CWidgetCtl* pControl = pWidget ? pWidget->GetControl() : nullptr;
    return pControl && pControl->IsEnabled() ? pControl : nullptr;
}

}   // namespace

CPanelWnd::CPanelWnd(CPanel* pPanel) : m_pPanel(pPanel)
{
    // The drawing colours are taken from the system here, before the window exists and can paint.
    SetPanelSysColor(EPanelSysColor::kButtonHighlight, GetSysColor(COLOR_BTNHIGHLIGHT));
    SetPanelSysColor(EPanelSysColor::kButtonFace, GetSysColor(COLOR_BTNFACE));
    SetPanelSysColor(EPanelSysColor::kButtonText, GetSysColor(COLOR_BTNTEXT));
    SetPanelSysColor(EPanelSysColor::kButtonShadow, GetSysColor(COLOR_BTNSHADOW));
}

CPanelWnd::~CPanelWnd()
{
    // The panel is told to forget this window only if it still points here, so another window that
    // has since taken the panel over stays attached. The panel is dereferenced, so it must outlive
    // this window; CPanelView ensures that by declaring its window after its panel.
    if (m_pPanel && m_pPanel->GetWindow() == this)
        m_pPanel->SetWindow(nullptr);
    DestroyWindow();
}

HWND CPanelWnd::Create(CWnd* pParent, UINT nId, const RECT* pRect)
{
    RegisterPanelWindowClass();
    // Without a rectangle the window starts as 64 by 64 at the parent's origin, to be sized later.
    const RECT rect = pRect ? *pRect : RECT{0, 0, 64, 64};
    if (!CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect,
                      pParent, nId))
        return nullptr;
    return m_hWnd;
}

// --- coordinates ---------------------------------------------------------------------------

void CPanelWnd::ToPanelPoint(int& x, int& y) const
{
    // With the panel scrolled down by 40, client y 10 is panel y 50.
    x += m_nScrollX;
    y += m_nScrollY;
}

void CPanelWnd::ToPanelRect(RECT& rect) const
{
    OffsetRect(&rect, m_nScrollX, m_nScrollY);
}

void CPanelWnd::SetDcOrigin(CDC& dc) const
{
    // With the window origin at the scroll offset, drawing code uses panel coordinates unchanged:
    // at offset 40, panel y 50 lands on client y 10. Every DC that draws controls needs this
    // first.
    dc.SetWindowOrg(m_nScrollX, m_nScrollY);
}

void CPanelWnd::PanelRectToClient(RECT& rect) const
{
    OffsetRect(&rect, -m_nScrollX, -m_nScrollY);
}

void CPanelWnd::PanelPointToScreen(POINT& point) const
{
    point.x -= m_nScrollX;
    point.y -= m_nScrollY;
    ClientToScreen(&point);
}

// --- what the engine asks of the window ----------------------------------------------------------

void CPanelWnd::CaptureWidget(CWidget* pWidget, BOOL bMouse)
{
    // The first capture wins: a second request is ignored until ReleaseWidget, so one gesture
    // cannot take over another's mouse input.
    if (m_pCapturedWidget)
        return;
    m_pCapturedWidget = pWidget;
    if (m_pPanel)
        m_pPanel->SetCapturedWidget(pWidget);
    if (bMouse && m_hWnd)
        SetCapture();
}

void CPanelWnd::ReleaseWidget(CWidget*)
{
    // The argument is ignored; whichever widget is captured is released. The mouse capture is
    // given back only if this window holds it, since a widget may be captured without the mouse.
    m_pCapturedWidget = nullptr;
    if (m_pPanel)
        m_pPanel->SetCapturedWidget(nullptr);
    if (GetCapture() == this)
        ReleaseCapture();
}

BOOL CPanelWnd::PutPointerAt(int x, int y)
{
    POINT point = {x, y};
    PanelPointToScreen(point);
    return SetCursorPos(point.x, point.y);
}

void CPanelWnd::ShowValueOf(CWidget* pWidget, int nValue)
{
    if (!m_hWnd || !pWidget || !pWidget->GetControl())
        return;
    // Draws straight to the window instead of invalidating, so the value appears at once without
    // waiting for a paint message.
    CClientDC dc(this);
    SetDcOrigin(dc);
    DrawControlValueOf(dc, *pWidget->GetControl(), nValue);
}

void CPanelWnd::RedrawChange(CWidget* pWidget, int nOldValue)
{
    if (!m_hWnd || !pWidget || !pWidget->GetControl())
        return;
    CClientDC dc(this);
    SetDcOrigin(dc);
    DrawControlChange(dc, *pWidget->GetControl(), nOldValue);
}

void CPanelWnd::InvalidatePanelRect(const RECT& rect, BOOL bErase)
{
    if (!m_hWnd)
        return;
    RECT client = rect;
    PanelRectToClient(client);
    InvalidateRect(&client, bErase);
}

void CPanelWnd::ForgetWidget(CWidget* pWidget)
{
    // Must run before a widget goes away, as the pointers kept here would otherwise dangle.
    // ReleaseWidget is used for the captured one so that the panel's own record and the mouse
    // capture are cleared too.
    if (m_pCapturedWidget == pWidget)
        ReleaseWidget(pWidget);
    if (m_pKeyboardWidget == pWidget)
        m_pKeyboardWidget = nullptr;
    if (m_pGroupAdjusted == pWidget)
        m_pGroupAdjusted = nullptr;
}

// --- messages ------------------------------------------------------------------------------------

LRESULT CPanelWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a panel no handler runs, which is why the input handlers below use m_pPanel without
    // testing it.
    if (!m_pPanel)
        return DefWindowProc(message, wParam, lParam);
    // Design mode edits the layout with its own mouse, keys and commands; painting, sizing and
    // scrolling are the same in both modes.
    const bool bModeInput = message == WM_CANCELMODE || message == WM_KEYDOWN || message == WM_KEYUP
                            || message == WM_CHAR || message == WM_COMMAND
                            || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL);
    if (bModeInput && m_pPanel->IsDesignMode())
        return DesignWindowProc(message, wParam, lParam);
    if (message == WM_CANCELMODE) {
        CancelGesture();
        return DefWindowProc(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CPanelWnd::OnPaint()
{
    CPaintDC dc(this);
    SetDcOrigin(dc);
    // The paint rectangle is in client coordinates, while widgets are compared with it in panel
    // coordinates.
    RECT clip = dc.m_ps.rcPaint;
    ToPanelRect(clip);
    if (CWCluster* pRoot = m_pPanel ? m_pPanel->GetRoot() : nullptr)
        PaintWidget(dc, *pRoot, &clip);
    // Painted after the widgets so that the selection lies on top of them.
    if (m_pPanel && m_pPanel->IsDesignMode())
        PaintSelection(dc);
}

void CPanelWnd::ResetScroll()
{
    m_nScrollX = 0;
    m_nScrollY = 0;
    // The bars are reset without redrawing; the update at the end sets the real ranges, and covers
    // the horizontal bar as well because UpdateScroll also does the other axis.
    SetScrollRange(SB_HORZ, 0, 1, FALSE);
    SetScrollRange(SB_VERT, 0, 1, FALSE);
    SetScrollPos(SB_HORZ, 0, FALSE);
    SetScrollPos(SB_VERT, 0, FALSE);
    UpdateVerticalScroll();
}

void CPanelWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The scroll state is settled before the panel follows the now time, and UpdateWindow then
    // paints the result immediately.
    UpdateVerticalScroll();
    if (m_pPanel && m_pPanel->GetSeq())
        m_pPanel->Follow(m_pPanel->GetSeq()->GetNowTicks(), TRUE);
    UpdateWindow();
}

CWidget* CPanelWnd::WidgetAt(int x, int y) const
{
    // A captured widget gets the input wherever the pointer is, so a drag continues outside its
    // area.
    return m_pCapturedWidget ? m_pCapturedWidget : m_pPanel->HitTest(x, y);
}

void CPanelWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // Set before the control runs, so that a cursor the control chooses is not overwritten.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    int x = point.x;
    int y = point.y;
    ToPanelPoint(x, y);
    if (CWidgetCtl* pControl = EnabledControl(WidgetAt(x, y))) {
        CUserMove move(*m_pPanel);
        pControl->OnMouseMove(*this, x, y, ControlKeyFlags(nFlags), FALSE);
    }
}

void CPanelWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    Press(nFlags, point, FALSE);
}

void CPanelWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Press(nFlags, point, TRUE);
}

void CPanelWnd::Press(UINT nFlags, CPoint point, BOOL bDoubleClick)
{
    // A left press while the right button is held starts nothing.
    if (nFlags & MK_RBUTTON)
        return;
    if (CWnd* pParent = GetParent())
        pParent->SetFocus();
    int x = point.x;
    int y = point.y;
    ToPanelPoint(x, y);
    CWidget* pWidget = WidgetAt(x, y);
    if (!pWidget || !pWidget->GetControl())
        return;
    CWidgetCtl* pControl = pWidget->GetControl();
    if (!pControl->IsEnabled()) {
        RefuseWithBeep();
        return;
    }
    // Anywhere in the control's rectangle picks it for the keyboard, but only a press in its body
    // goes on to start a gesture.
    if (PtInRect(&pControl->GetPosition(), POINT{x, y}))
        PickKeyboardWidget(pWidget, nFlags);
    if (!pControl->InBody(x, y))
        return;
    if (nFlags & MK_SHIFT) {
        // The control's whole range for this press; a member of a group gets its group range
        // fitted again on release.
        if (pWidget->GroupSize() > 1) {
            // The range is saved before it is widened below; FinishGroupAdjust computes from it on
            // release and CancelGesture puts it back.
            m_pGroupAdjusted = pWidget;
            m_nSavedGroupLow = pWidget->GetGroupLow();
            m_nSavedGroupHigh = pWidget->GetGroupHigh();
        }
        pWidget->SetGroupRange(pControl->GetRangeA(), pControl->GetRangeB());
    } else {
        // The matching EndTake comes from OnLButtonUp or CancelGesture.
        m_pPanel->BeginTake();
    }
    CUserMove move(*m_pPanel);
    pControl->OnButtonDown(*this, bDoubleClick, x, y, ControlKeyFlags(nFlags));
}

void CPanelWnd::PickKeyboardWidget(CWidget* pWidget, UINT nFlags)
{
    const bool bCluster = pWidget->GetControl()->GetKind() == kControlCluster;
    // A plain click, a click on a cluster, or the first pick makes the widget the keyboard widget.
    // Otherwise Ctrl toggles the clicked widget's membership in the keyboard widget's group, and
    // the keyboard widget stays the same.
    if (!(nFlags & MK_CONTROL) || bCluster || !m_pKeyboardWidget) {
        m_pKeyboardWidget = pWidget;
        return;
    }
    if (pWidget == m_pKeyboardWidget || m_pKeyboardWidget->IsInGroup(pWidget))
        m_pKeyboardWidget->LeaveGroup(pWidget, TRUE);
    else
        m_pKeyboardWidget->JoinGroup(pWidget, TRUE);
    CClientDC dc(this);
    SetDcOrigin(dc);
    DrawControl(dc, *pWidget->GetControl());
}

void CPanelWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    int x = point.x;
    int y = point.y;
    ToPanelPoint(x, y);
    // Looked up before the control handles the release, because the control may give up the
    // capture and a later lookup could then find another widget.
    CWidget* pWidget = WidgetAt(x, y);
    if (CWidgetCtl* pControl = EnabledControl(pWidget)) {
        CUserMove move(*m_pPanel);
        pControl->OnButtonUp(*this, x, y, ControlKeyFlags(nFlags));
    }
    m_pPanel->EndTake();
    if (pWidget && pWidget == m_pGroupAdjusted)
        FinishGroupAdjust(pWidget);
}

void CPanelWnd::FinishGroupAdjust(CWidget* pWidget)
{
    // Refits the range so that the widget, at its new value, sits at the same proportion of its
    // range as the next group member does of its own. The end farther from that member's value
    // stays fixed, which keeps the divisor the larger of the two distances. The 64-bit values keep
    // the products from overflowing.
    m_pGroupAdjusted = nullptr;
    const std::int64_t L = m_nSavedGroupLow;
    const std::int64_t H = m_nSavedGroupHigh;
    CWidget* pOther = pWidget->GetGroupNext();
    if (pOther && pOther != pWidget) {
        const std::int64_t vo = pOther->GetValue();
        const std::int64_t lo = pOther->GetGroupLow();
        const std::int64_t hi = pOther->GetGroupHigh();
        const std::int64_t v = pWidget->GetValue();
        if (std::llabs(vo - lo) < std::llabs(vo - hi)) {
            // The member is nearer its low end, so H stays. With lo 0, hi 100, vo 25, H 127 and v
            // 67, the low end is 127 - 100 * 60 / 75 = 47, and 67 is then a quarter of the way
            // from 47 to 127.
            const std::int64_t nLow = vo == hi ? L : H - (hi - lo) * (H - v) / (hi - vo);
            pWidget->SetGroupRange(static_cast<int>(nLow), static_cast<int>(H));
            pWidget->RepinGroup(TRUE);
        } else {
            // Here L stays. With lo 0, hi 100, vo 80, L 0 and v 60, the high end is 100 * 60 / 80
            // = 75, and 60 is 80 percent of it. In this branch vo equals lo only when the member's
            // range is a single point; the saved H then avoids a division by zero.
            const std::int64_t nHigh = vo == lo ? H : L + (hi - lo) * (v - L) / (vo - lo);
            pWidget->SetGroupRange(static_cast<int>(L), static_cast<int>(nHigh));
            pWidget->RepinGroup(FALSE);
        }
    } else if (CWidgetCtl* pControl = pWidget->GetControl()) {
        // With no other member there is no proportion to keep, so the control's full range
        // applies.
        pWidget->SetGroupRange(pControl->GetRangeA(), pControl->GetRangeB());
    }
    m_pPanel->SetModified();
}

void CPanelWnd::CancelGesture()
{
    // Lifts any confinement of the pointer, whether or not a widget is captured.
    ClipCursor(nullptr);
    if (CWidgetCtl* pControl = m_pCapturedWidget ? m_pCapturedWidget->GetControl() : nullptr) {
        CUserMove move(*m_pPanel);
        pControl->OnCancel(*this);
    }
    if (m_pGroupAdjusted) {
        m_pGroupAdjusted->SetGroupRange(m_nSavedGroupLow, m_nSavedGroupHigh);
        m_pGroupAdjusted = nullptr;
    }
    m_pPanel->EndTake();
}

void CPanelWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    // A right click during a drag is refused. A capture with neither button down is left over from
    // an unfinished gesture, so it is cancelled below and the click goes on to the widget under
    // the pointer.
    if (m_pCapturedWidget && (nFlags & (MK_LBUTTON | MK_RBUTTON))) {
        RefuseWithBeep();
        return;
    }
    if (m_pCapturedWidget)
        CancelGesture();
    int x = point.x;
    int y = point.y;
    ToPanelPoint(x, y);
    if (CWidget* pWidget = m_pPanel->HitTest(x, y))
        EditWidgetAssignment(*m_pPanel, *this, *pWidget);
}

void CPanelWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    struct CScrollKey
    {
        UINT nKey;
        bool bVertical;
        UINT nCode;
    };
    static constexpr CScrollKey kKeys[] = {
        {VK_PRIOR, true, SB_PAGEUP},   {VK_NEXT, true, SB_PAGEDOWN}, {VK_END, true, SB_BOTTOM},
        {VK_HOME, true, SB_TOP},       {VK_UP, true, SB_LINEUP},     {VK_DOWN, true, SB_LINEDOWN},
        {VK_LEFT, false, SB_LINEUP},   {VK_RIGHT, false, SB_LINEDOWN},
    };
    for (const CScrollKey& key : kKeys) {
        if (key.nKey != nChar)
            continue;
        // Scrolling during a gesture would shift the panel under the control being dragged.
        if (m_pCapturedWidget)
            RefuseWithBeep();
        else
            Scroll(key.bVertical, key.nCode, 0);
        return;
    }
    // The panel's host declines every other key: it goes to the default handling.
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPanelWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Without a keyboard widget every character is dropped here, Escape included.
    if (!m_pKeyboardWidget)
        return;
    switch (nChar) {
    // Escape; the take begun here is ended by CancelGesture.
    case 27:
        m_pPanel->BeginTake();
        CancelGesture();
        return;
    case '%':
    case '(':
    case '-':
    case '_':
        StepKeyboardWidget(1, false);
        return;
    case '&':
    case '\'':
    case '+':
    case '=':
        StepKeyboardWidget(1, true);
        return;
    case '[':
    case '{':
        StepKeyboardWidget(10, false);
        return;
    case ']':
    case '}':
        StepKeyboardWidget(10, true);
        return;
    default:
        CWnd::OnChar(nChar, nRepCnt, nFlags);
    }
}

void CPanelWnd::StepKeyboardWidget(int nSteps, bool bTowardHigh)
{
    CWidget* pWidget = m_pKeyboardWidget;
    m_pPanel->BeginTake();
    // The low end may be numerically above the high end, so each step compares with the end
    // instead of assuming a sign. With low 127, high 0 and value 5, ten steps toward high count
    // down and stop at 0 after five.
    const int nEnd = bTowardHigh ? pWidget->GetGroupHigh() : pWidget->GetGroupLow();
    int nValue = pWidget->GetValue();
    for (int i = 0; i < nSteps && nValue != nEnd; ++i)
        nValue += nValue < nEnd ? 1 : -1;
    CUserMove move(*m_pPanel);
    pWidget->GroupMove(nValue, TRUE, FALSE);
    m_pPanel->EndTake();
}

// --- scrolling -----------------------------------------------------------------------------------

void CPanelWnd::UpdateVerticalScroll()
{
    UpdateScroll(true);
}

void CPanelWnd::UpdateHorizontalScroll()
{
    UpdateScroll(false);
}

void CPanelWnd::UpdateScroll(bool bVertical)
{
    // One guard per axis. Showing or hiding a bar changes the client size, and the resulting
    // OnSize comes back here; the guard stops that from recursing without end.
    bool& bGuard = m_bUpdatingScroll[bVertical ? 1 : 0];
    RECT root;
    if (bGuard || !m_hWnd || !m_pPanel || !m_pPanel->GetRootRect(root))
        return;
    bGuard = true;
    RECT client;
    GetClientRect(&client);
    const int nBar = bVertical ? SB_VERT : SB_HORZ;
    int& nScroll = bVertical ? m_nScrollY : m_nScrollX;
    // How far the panel extends past the window: a root bottom of 500 in a client height of 300
    // gives 200. Zero or less means it fits.
    const int nRange = bVertical ? root.bottom - client.bottom : root.right - client.right;
    if (nRange > 0) {
        int nMin = 0;
        int nMax = 0;
        GetScrollRange(nBar, &nMin, &nMax);
        if (GetScrollPos(nBar) == nScroll) {
            // The range is set only if it changed, which spares the bar a needless redraw.
            if (nMax != nRange)
                SetScrollRange(nBar, 0, nRange, TRUE);
        } else {
            SetScrollRange(nBar, 0, nRange, FALSE);
            SetScrollPos(nBar, nScroll, TRUE);
        }
    } else {
        nScroll = 0;
        // An empty range makes Windows hide the bar.
        SetScrollRange(nBar, 0, 0, TRUE);
        SetScrollPos(nBar, 0, TRUE);
    }
    // A bar that appears or goes takes or frees room on the other axis, so that axis is checked
    // too. Its own call back to this axis returns at the guard.
    UpdateScroll(!bVertical);
    bGuard = false;
}

void CPanelWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(false, nSBCode, nPos);
}

void CPanelWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(true, nSBCode, nPos);
}

void CPanelWnd::Scroll(bool bVertical, UINT nCode, UINT nThumb)
{
    RECT root;
    if (!m_pPanel->GetRootRect(root))
        return;
    RECT client;
    GetClientRect(&client);
    int nAverageWidth = 0;
    int nLineHeight = 0;
    GetPanelTextMetrics().GetPanelCharSize(nAverageWidth, nLineHeight);
    // p is the visible length, h the panel's length and m the largest offset: p 300 and h 500 give
    // m 200.
    const int p = bVertical ? client.bottom - client.top : client.right - client.left;
    const int h = bVertical ? root.bottom - root.top : root.right - root.left;
    const int m = p < h ? h - p : 0;
    const int nLine = 2 * (bVertical ? nLineHeight : nAverageWidth);
    int& nScroll = bVertical ? m_nScrollY : m_nScrollX;
    int n = nScroll;
    switch (nCode) {
    case SB_LINEUP:
        if (n > 0)
            n -= nLine;
        break;
    case SB_LINEDOWN:
        if (n < m)
            n += nLine;
        break;
    case SB_PAGEUP:
        if (n > 0)
            n = n < p ? 0 : n - p;
        break;
    case SB_PAGEDOWN:
        if (n < m)
            n = n + p > m ? m : n + p;
        break;
    case SB_THUMBPOSITION: {
        int nMin = 0;
        int nMax = 0;
        GetScrollRange(bVertical ? SB_VERT : SB_HORZ, &nMin, &nMax);
        if (nMax > 0)
            n = std::min(static_cast<int>(static_cast<std::int64_t>(nThumb) * m / nMax), m);
        UpdateScroll(bVertical);
        break;
    }
    case SB_TOP:
        n = 0;
        break;
    case SB_BOTTOM:
        n = m;
        break;
    default:   // thumb tracking and the end of a scroll change nothing
        break;
    }
    // Line steps can overshoot: from 190 a step of 32 gives 222, which is cut to 200 when m is
    // 200.
    n = std::clamp(n, 0, m);
    if (n == nScroll)
        return;
    // Stored before the repaint is requested, because OnPaint and the conversions read this
    // offset.
    nScroll = n;
    Invalidate(TRUE);
    SetScrollPos(bVertical ? SB_VERT : SB_HORZ, n, TRUE);
}
