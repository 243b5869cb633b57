/*
 * Runs a button that shows a caption or a picture and can stay checked, be double-clicked or
 * repeat its click while held. Two states carry it: m_bChecked is the value and m_bDown the look,
 * and they can differ while the mouse is held. An ordinary press takes the capture and saves the
 * check, moves change the look, and the release either commits in ReleaseInside or is undone in
 * Cancel. CChkBitCmdUI lets idle updates set the button, and CToggleButton adds drag, value and
 * key notifications.
 */
#include "uikit/ui/ChkBit.h"

#include <algorithm>

#include "foundation/ui/DrawHelpers.h"
#include "foundation/ui/MappedBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/ControlDrawing.h"

namespace {

constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT_PTR kAutoRepeatTimer = 2;
constexpr UINT kBlinkPeriod = 250;
constexpr UINT kFirstAutoRepeatDelay = 500;
constexpr UINT kAutoRepeatDelay = 50;
constexpr DWORD kToggleTypeMask = 0xB;
// The caption's alignment bits of a button style (neither: left).
constexpr DWORD kAlignRight = 0x200;
constexpr DWORD kAlignMask = 0x300;
constexpr int kTextInset = 4;

// The bitmap at its own size (or stretched to cx by cy) with its top-left pixel's colour left
// out, so the face shows through.
void DrawTransparentBitmap(CDC& dc, HBITMAP hBitmap, int x, int y)
{
    CBitmap* pBitmap = CBitmap::FromHandle(hBitmap);
    BITMAP bm{};
    if (!pBitmap || !pBitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    CDC dcSource;
    dcSource.CreateCompatibleDC(&dc);
    CBitmap* pOld = dcSource.SelectObject(pBitmap);
    const COLORREF crTransparent = dcSource.GetPixel(0, 0);
    dc.TransparentBlt(x, y, bm.bmWidth, bm.bmHeight, &dcSource, 0, 0, bm.bmWidth, bm.bmHeight, crTransparent);
    dcSource.SelectObject(pOld);
}

} // namespace

CChkBit::CChkBit(int nKind, BOOL bDoubleClick) : m_nKind(nKind), m_bDoubleClick(bDoubleClick) {}

CChkBit::~CChkBit()
{
    // Destroyed here, while the handlers of this class still exist; by the time the base
    // destructor runs they are gone.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CChkBit::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapId,
                     HBITMAP hBitmap)
{
    // Set before the window exists, since creation can already send messages that use them. The
    // border style is kept as m_bEdge and taken off the window, so DrawEdge paints the edge inside
    // the client area.
    m_nBitmapId = nBitmapId;
    m_hBitmap = hBitmap;
    m_bEdge = (dwStyle & WS_BORDER) != 0;
    return CWnd::Create(nullptr, lpszCaption, dwStyle & ~WS_BORDER, rect, pParentWnd, nID);
}

BOOL CChkBit::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapId)
{
    return Create(lpszCaption, dwStyle, rect, pParentWnd, nID, nBitmapId, nullptr);
}

BOOL CChkBit::PreCreateWindow(CREATESTRUCT& cs)
{
    // Double-click messages need CS_DBLCLKS. There is no background brush because Draw fills the
    // whole client area.
    cs.lpszClass = RegisterControlClass("CC:ChkBit", CS_DBLCLKS, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

void CChkBit::SetCheck(BOOL bCheck)
{
    // Reduced to TRUE or FALSE so that the comparison holds: 5 on a checked button is no change.
    bCheck = bCheck ? TRUE : FALSE;
    if (bCheck == m_bChecked)
        return;
    m_bChecked = m_bDown = bCheck;
    // The blink timer starts when the button becomes checked and stops when it is cleared; the
    // phase restarts at 1 with each change.
    if (m_bBlinking && m_hWnd) {
        m_nBlinkPhase = 1;
        if (bCheck)
            SetTimer(kBlinkTimer, kBlinkPeriod);
        else
            KillTimer(kBlinkTimer);
    }
    Repaint(FALSE);
}

void CChkBit::Repaint(BOOL bErase)
{
    if (!m_hWnd)
        return;
    Invalidate(bErase);
    UpdateWindow();
}


bool CChkBit::IsInside(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    return rcClient.PtInRect(point) != FALSE;
}

bool CChkBit::TogglesOnClick() const
{
    // Style bit 4 is not in the mask: low bits of 4 give 0 and do not toggle, low bits of 2 or 6
    // give 2 and do.
    return (GetStyle() & kToggleTypeMask) != 0;
}

LRESULT CChkBit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_SETCHECK:
        SetCheck(static_cast<BOOL>(wParam));
        return 0;
    case BM_GETCHECK:
    case BM_GETSTATE:
        return m_bChecked;
    case BM_SETSTATE:
        // Looks at the low two bits: 0 clears, 1 checks, 2 and 3 change nothing, so a wParam of 4
        // clears.
        if ((wParam & 3) == 0)
            SetCheck(FALSE);
        else if ((wParam & 3) == 1)
            SetCheck(TRUE);
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(m_hBitmap);
    case BM_SETIMAGE: {
        // The caller keeps the picture, as with Create's.
        const HBITMAP hOld = m_hBitmap;
        m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
        if (m_hBitmap != hOld)
            Repaint(FALSE);
        return reinterpret_cast<LRESULT>(hOld);
    }
    case WM_SETTEXT: {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        Repaint(FALSE);
        return lResult;
    }
    case WM_SETFONT:
        m_pFont = CFont::FromHandle(reinterpret_cast<HFONT>(wParam));
        if (lParam)
            Repaint(TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_pFont ? static_cast<HFONT>(*m_pFont) : nullptr);
    case WM_GETDLGCODE:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case WM_CANCELMODE:
        Cancel();
        return 0;
    case WM_IDLEUPDATECMDUI: {
        if (!m_bCmdUI)
            return 0;
        CWnd* pOwner = GetOwner();
        // The owner is asked when it is a frame, else the parent frame. FALSE leaves the enabled
        // state alone when no handler answers.
        CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(pOwner);
        if (!pTarget)
            pTarget = GetParentFrame();
        if (pTarget) {
            CChkBitCmdUI state(this);
            state.m_nID = static_cast<UINT>(GetDlgCtrlID());
            state.m_pOther = this;
            state.DoUpdate(pTarget, FALSE);
        }
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CChkBit::OnLButtonDown(UINT, CPoint point)
{
    m_ptLastMove = point;
    if (m_bAutoRepeat) {
        if (GetCapture() && GetCapture() != this)
            return;
        SetCapture();
        m_bDown = TRUE;
        Repaint(FALSE);
        // The first click at once, the next after the first delay, then at the short one.
        m_bRepeating = true;
        m_bRepeatFired = true;
        PostOwnerNotify(this, kCtrlNotifyClicked);
        m_bFirstRepeatDelay = true;
        SetTimer(kAutoRepeatTimer, kFirstAutoRepeatDelay);
        return;
    }
    // The capture brings the release here even from outside the window, and the saved check is
    // what Cancel goes back to.
    SetCapture();
    m_bDoubleClicked = false;
    m_bStateAtPress = m_bChecked;
    if (!m_bDown) {
        m_bDown = TRUE;
        Repaint(FALSE);
    }
}

void CChkBit::StopRepeat()
{
    if (!m_bRepeating)
        return;
    // Cleared first, because a timer message already queued can still arrive after KillTimer;
    // OnTimer then sends no click for it.
    m_bRepeating = false;
    KillTimer(kAutoRepeatTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    m_bDown = m_bChecked;
    Repaint(FALSE);
}

void CChkBit::OnMouseMove(UINT nFlags, CPoint point)
{
    // Stored before the return below, since OnTimer needs the position while auto-repeat runs.
    m_ptLastMove = point;
    if (m_bAutoRepeat || GetCapture() != this || !(nFlags & MK_LBUTTON))
        return;
    // Inside, the button shows the opposite of its check at the press, outside the check itself:
    // one that was checked rises inside and sinks again outside.
    const BOOL bDown = IsInside(point) ? !m_bStateAtPress : m_bStateAtPress;
    if (bDown != m_bDown) {
        m_bDown = bDown;
        Repaint(FALSE);
    }
}

void CChkBit::OnLButtonUp(UINT, CPoint point)
{
    if (m_bDoubleClicked)
        return;
    if (m_bAutoRepeat) {
        StopRepeat();
        m_bRepeatFired = false;
        return;
    }
    if (GetCapture() != this)
        return;
    ReleaseInside(point);
}

// Ends a captured press, also for CToggleButton. The check changes before the click is reported,
// so an owner that reads it back gets the new value; outside the window the press is undone and no
// click goes out.
void CChkBit::ReleaseInside(CPoint point)
{
    if (!IsInside(point)) {
        Cancel();
        return;
    }
    ReleaseCapture();
    if (TogglesOnClick())
        SetCheck(!m_bChecked);
    else
        m_bDown = FALSE;
    PostOwnerNotify(this, kCtrlNotifyClicked);
    Repaint(FALSE);
}

// Undoes a press that has not been released: with the capture held, the check and the look go back
// to the saved state. Auto-repeat clicks already sent stay sent.
void CChkBit::Cancel()
{
    if (m_bAutoRepeat) {
        StopRepeat();
        return;
    }
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    if (m_bChecked != m_bStateAtPress)
        m_bChecked = m_bStateAtPress;
    m_bDown = m_bChecked;
    Repaint(FALSE);
}

void CChkBit::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_bDoubleClick) {
        // Without double clicks the second press counts as a normal one, so fast clicking loses
        // none.
        OnLButtonDown(nFlags, point);
        return;
    }
    // The first click may have left the button up, as when it unchecked it. It is then checked
    // again below, and the owner hears of that as a click before the double click.
    if (!m_bDown)
        PostOwnerNotify(this, kCtrlNotifyClicked);
    PostOwnerNotify(this, kCtrlNotifyDoubleClicked);
    m_bDoubleClicked = true;
    m_bChecked = m_bDown = TRUE;
    Repaint(FALSE);
}

void CChkBit::OnRButtonDown(UINT, CPoint)
{
    SetCapture();
}

void CChkBit::OnRButtonUp(UINT, CPoint)
{
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    PostControlNotify(this, kCtrlNotifyRightButtonUp);
}

void CChkBit::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kBlinkTimer) {
        m_nBlinkPhase = (m_nBlinkPhase + 1) % 4;
        Repaint(FALSE);
    } else if (nIDEvent == kAutoRepeatTimer && m_bRepeating) {
        // Ends when the capture is lost or the pointer has left; coming back does not resume it.
        if (GetCapture() != this || !IsInside(m_ptLastMove)) {
            StopRepeat();
            return;
        }
        PostOwnerNotify(this, kCtrlNotifyClicked);
        if (m_bFirstRepeatDelay) {
            m_bFirstRepeatDelay = false;
            // The same timer id replaces the first delay, so clicks come at about 0, 500, 550 and
            // 600 ms.
            SetTimer(kAutoRepeatTimer, kAutoRepeatDelay);
        }
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

void CChkBit::OnPaint()
{
    CBufferedPaint paint(this, GetSysColor(COLOR_BTNFACE));
    Draw(paint.DC(), paint.Client());
}

void CChkBit::Draw(CDC& dc, const CRect& rcClient)
{
    COLORREF crText = GetSysColor(COLOR_BTNSHADOW);
    COLORREF crBack = GetSysColor(COLOR_BTNFACE);
    if (IsWindowEnabled()) {
        crText = GetSysColor(COLOR_BTNTEXT);
        if (m_bChecked && m_bDown)
            crBack = GetSysColor(m_bDoubleClicked ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    }
    dc.FillSolidRect(&rcClient, crBack);
    dc.SetTextColor(crText);
    dc.SetBkColor(crBack);
    if (!IsContentHidden())
        DrawContent(dc, rcClient);
    if (m_bEdge)
        DrawEdge(dc, rcClient);
}

void CChkBit::DrawContent(CDC& dc, const CRect& rcClient)
{
    const int nDownOffset = m_bDown ? 1 : 0;
    if (m_nKind == 1) {
        CString strText;
        GetWindowText(strText);
        CRect rcText = rcClient;
        rcText.DeflateRect(kTextInset, 0);
        rcText.OffsetRect(nDownOffset, 0);
        UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        const DWORD dwAlign = GetStyle() & kAlignMask;
        if (dwAlign == kAlignMask)
            nFormat |= DT_CENTER;
        else if (dwAlign == kAlignRight)
            nFormat |= DT_RIGHT;
        CFont* pOld = dc.SelectObject(m_pFont ? m_pFont : &g_fontDialog);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(strText, &rcText, nFormat);
        dc.SelectObject(pOld);
        return;
    }
    // A picture handle goes before a resource id, and the checked picture before the plain one
    // where it is set.
    const HBITMAP hBitmap = m_bChecked && m_hCheckedBitmap ? m_hCheckedBitmap : m_hBitmap;
    if (hBitmap) {
        BITMAP bm{};
        CBitmap* pBitmap = CBitmap::FromHandle(hBitmap);
        if (pBitmap && pBitmap->GetBitmap(&bm))
            DrawTransparentBitmap(dc, hBitmap, (rcClient.Width() - bm.bmWidth) / 2 + nDownOffset,
                                  (rcClient.Height() - bm.bmHeight) / 2 + nDownOffset);
        return;
    }
    const UINT nId = m_bChecked && m_nCheckedBitmapId ? m_nCheckedBitmapId : m_nBitmapId;
    if (!nId)
        return;
    CBitmap bitmap;
    // Loaded for each draw, so it follows the enabled state and the system colours; the local
    // CBitmap deletes it. A failed load leaves the content empty.
    if (!bitmap.Attach(LoadMappedBitmap(nullptr, nId, !IsWindowEnabled(), COLOR_BTNTEXT, COLOR_BTNSHADOW,
                                        COLOR_BTNFACE, COLOR_BTNHIGHLIGHT)))
        return;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    CDC dcSource;
    dcSource.CreateCompatibleDC(&dc);
    CBitmap* pOld = dcSource.SelectObject(&bitmap);
    // Too big in one direction is enough to scale both, so 40 by 10 in a 20 by 20 client is drawn
    // as 20 by 20.
    if (bm.bmWidth > rcClient.Width() || bm.bmHeight > rcClient.Height())
        dc.StretchBlt(1 + nDownOffset, 1 + nDownOffset, rcClient.Width(), rcClient.Height(), &dcSource, 0, 0,
                      bm.bmWidth, bm.bmHeight, SRCCOPY);
    else
        dc.BitBlt((rcClient.Width() - bm.bmWidth) / 2 + nDownOffset, (rcClient.Height() - bm.bmHeight) / 2 + nDownOffset,
                  bm.bmWidth, bm.bmHeight, &dcSource, 0, 0, SRCCOPY);
    dcSource.SelectObject(pOld);
}

void CChkBit::DrawEdge(CDC& dc, const CRect& rcClient)
{
    if (m_bDown)
        DrawSunkenEdge(&dc, &rcClient);
    else
        DrawRaisedEdge(&dc, &rcClient);
}

// --- CChkBitCmdUI -----------------------------------------------------------------------------

void CChkBitCmdUI::Enable(BOOL bOn)
{
    // Asked on every idle pass: only a change is drawn.
    const bool bWasOn = m_pButton->IsWindowEnabled() != FALSE;
    m_pButton->EnableWindow(bOn);
    if (bWasOn != (bOn != FALSE))
        m_pButton->Invalidate(TRUE);
    // Tells DoUpdate that a handler has decided on the enabled state.
    m_bEnableChanged = TRUE;
}

void CChkBitCmdUI::SetCheck(int nCheck)
{
    m_pButton->SetCheck(nCheck != 0);
}

void CChkBitCmdUI::SetText(LPCTSTR lpszText)
{
    m_pButton->SetWindowText(lpszText);
}

// --- CToggleButton ----------------------------------------------------------------------------

void CToggleButton::SetCheck(BOOL bCheck)
{
    const BOOL bOld = m_bChecked;
    CChkBit::SetCheck(bCheck);
    // Setting the value it already has, or having no window, sends nothing.
    if (m_bChecked != bOld && m_hWnd)
        PostOwnerNotify(this, kCtrlNotifyValueChanged);
}

LRESULT CToggleButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFONT) {
        CClientDC dc(nullptr);
        if (CFont* pFont = CFont::FromHandle(reinterpret_cast<HFONT>(wParam))) {
            CFont* pOld = dc.SelectObject(pFont);
            TEXTMETRIC tm{};
            dc.GetTextMetrics(&tm);
            m_nLineHeight = FontLineHeight(tm);
            dc.SelectObject(pOld);
        }
    }
    return CChkBit::WindowProc(message, wParam, lParam);
}

void CToggleButton::OnLButtonDown(UINT nFlags, CPoint)
{
    m_nMouseFlags = nFlags;
    if (!m_bAcceptsMouse)
        return;
    m_bDoubleClicked = false;
    // When toggling on the press no capture is taken, so OnLButtonUp returns at once and neither a
    // click nor a drag end follows.
    if (m_bToggleOnPress) {
        SetCheck(!m_bChecked);
    } else {
        SetCapture();
        m_bStateAtPress = m_bChecked;
    }
    PostOwnerNotify(this, kCtrlNotifyDragStart);
    if (!m_bDown && !m_bToggleOnPress) {
        m_bDown = TRUE;
        Repaint(FALSE);
    }
}

void CToggleButton::OnLButtonDblClk(UINT nFlags, CPoint)
{
    m_nMouseFlags = nFlags;
    if (!m_bAcceptsMouse)
        return;
    // The check is left alone, so a double click changes it at most once, through its first click:
    // off, on, still on.
    SetCapture();
    m_bStateAtPress = m_bChecked;
    m_bDoubleClicked = true;
}

void CToggleButton::OnLButtonUp(UINT, CPoint point)
{
    if (GetCapture() != this)
        return;
    if (m_bDoubleClicked) {
        ReleaseCapture();
        m_bDown = m_bChecked;
        PostOwnerNotify(this, kCtrlNotifyDoubleClicked);
        Repaint(FALSE);
        return;
    }
    const bool bInside = IsInside(point);
    ReleaseInside(point);
    // The drag end follows the click; a press released outside sends neither.
    if (bInside)
        PostOwnerNotify(this, kCtrlNotifyDragEnd);
}

void CToggleButton::OnRButtonDown(UINT nFlags, CPoint)
{
    m_nMouseFlags = nFlags;
}

void CToggleButton::OnRButtonUp(UINT, CPoint)
{
    // The right press takes no capture, so a release over the button is reported even when the
    // press was elsewhere.
    PostControlNotify(this, kCtrlNotifyRightButtonUp);
}

void CToggleButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_RETURN:
        // Set directly and not through SetCheck, so no value-changed notification goes out; the
        // owner learns of it from the key notification below.
        m_bChecked = m_bDown = !m_bChecked;
        Repaint(FALSE);
        [[fallthrough]];
    case VK_TAB:
    case VK_ESCAPE:
    case VK_APPS:
        PostControlNotify(this, kCtrlNotifyKeyDown);
        break;
    default:
        CChkBit::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}
