/*
 * Draws a window's text in a box styled like an edit field and passes clicks and keys on to the
 * owner without changing the text itself. WindowProc takes in the font, text and enabled state and
 * asks for repaints; the focus handlers do the same for m_bFocus. OnPaint then reads that state to
 * choose colours, edge and alignment. Create settles who draws the edge before the window is made.
 */
#include "uikit/ui/FakeEdit.h"

#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/ControlDrawing.h"

namespace {

constexpr int kFakeEditTextMax = 128;

} // namespace

CFakeEdit::~CFakeEdit()
{
    // In this body the object is still a CFakeEdit, so messages sent while the window is destroyed
    // still find this class's handlers.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CFakeEdit::Create(DWORD dwExStyle, LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (dwExStyle & WS_EX_CLIENTEDGE) {
        // Both edges asked: the static bit goes and the system draws the client edge. Client edge
        // alone: that bit goes instead, so that the system leaves the border to OnPaint.
        if (dwExStyle & WS_EX_STATICEDGE) {
            dwExStyle &= ~WS_EX_STATICEDGE;
        } else {
            m_bOwnEdge = true;
            dwExStyle &= ~WS_EX_CLIENTEDGE;
        }
    }
    return CreateEx(dwExStyle, nullptr, lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CFakeEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("CC:FakeEdit", CS_DBLCLKS, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

LRESULT CFakeEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        m_pFont = CFont::FromHandle(reinterpret_cast<HFONT>(wParam));
        if (lParam) {
            Invalidate(TRUE);
            UpdateWindow();
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_pFont ? static_cast<HFONT>(*m_pFont) : nullptr);
    case WM_SETTEXT: {
        // The tool bars set their displays on every idle pass: the same text is not drawn again.
        CString strShown;
        GetWindowText(strShown);
        if (lParam && strShown == reinterpret_cast<const char*>(lParam))
            return TRUE;
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        Invalidate(FALSE);
        // Paint messages wait until the queue is empty; updating now shows the new text at once.
        UpdateWindow();
        return lResult;
    }
    case WM_ENABLE: {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        Invalidate(TRUE);
        return lResult;
    }
    case WM_GETDLGCODE:
        // Asks for no keys, so in a dialog Tab and the arrows keep moving the focus.
        return DLGC_STATIC;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}


void CFakeEdit::OnLButtonDown(UINT, CPoint)
{
    PostOwnerNotify(this, kCtrlNotifyClicked);
    SetFocus();
}

void CFakeEdit::OnRButtonDown(UINT, CPoint point)
{
    OnRightButton(point);
}

void CFakeEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Key codes and characters share this field: typing a small a stores 65 here and 97 in OnChar.
    m_nLastKey = nChar;
    PostOwnerNotify(this, kCtrlNotifyKeyDown);
}

void CFakeEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_nLastKey = nChar;
    CWnd::OnChar(nChar, nRepCnt, nFlags);
    PostOwnerNotify(this, kCtrlNotifyChar);
}

void CFakeEdit::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocus = true;
    Invalidate(TRUE);
}

void CFakeEdit::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    m_bFocus = false;
    Invalidate(TRUE);
}

void CFakeEdit::OnPaint()
{
    CBufferedPaint paint(this, GetSysColor(COLOR_WINDOW));
    CDC& dc = paint.DC();
    CRect rcText = paint.Client();
    CFont* pOldFont = dc.SelectObject(m_pFont ? m_pFont : &g_fontDialog);
    CBrush* pOldBrush = nullptr;
    // Disabled wins over focused, and the parent is asked for colours only in the plain state.
    if (!IsWindowEnabled()) {
        dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    } else if (m_bFocus) {
        dc.SetTextColor(GetSysColor(COLOR_WINDOW));
        dc.SetBkColor(GetSysColor(COLOR_WINDOWTEXT));
    } else {
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(GetSysColor(COLOR_WINDOW));
        if (CWnd* pParent = GetParent()) {
            // The parent may change the text and background colours set above on this same device
            // context; its brush, if one comes back, stays selected until the text is drawn.
            const auto hBrush = reinterpret_cast<HBRUSH>(
                pParent->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                     reinterpret_cast<LPARAM>(m_hWnd)));
            if (CBrush* pBrush = hBrush ? CBrush::FromHandle(hBrush) : nullptr)
                pOldBrush = dc.SelectObject(pBrush);
        }
    }
    if (m_bOwnEdge) {
        // An etched edge where a sunken one would vanish into a black face.
        if (dc.GetBkColor() == RGB(0, 0, 0)) {
            CRect rcOuter = rcText;
            DrawSunkenEdge(&dc, &rcOuter);
            rcOuter.DeflateRect(1, 1);
            DrawRaisedEdge(&dc, &rcOuter);
        } else {
            DrawSunkenEdge(&dc, &rcText);
            CRect rcInner = rcText;
            rcInner.DeflateRect(1, 1);
            DrawSunkenEdge(&dc, &rcInner);
        }
        // The edge is already drawn; clipping to what is left keeps long text from painting over
        // it.
        rcText.DeflateRect(2, 2, 3, 3);
        dc.IntersectClipRect(&rcText);
    }
    CString strText;
    GetWindowText(strText);
    // Cuts the local copy to 128 characters; the window keeps its whole text.
    if (strText.GetLength() > kFakeEditTextMax)
        strText = strText.Left(kFakeEditTextMax);
    UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (GetStyle() & ES_CENTER)
        nFormat |= DT_CENTER;
    else if (GetStyle() & ES_RIGHT)
        nFormat |= DT_RIGHT;
    DrawTextInRect(&dc, &rcText, strText, strText.GetLength(), nFormat);
    if (pOldBrush)
        dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldFont);
}
