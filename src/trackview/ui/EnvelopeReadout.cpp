/*
 * Shows one line of text in a borderless pop-up near a pane point, drawn in the system's tool-tip
 * colours. Show makes the window on first use, measures the text in the font OnPaint draws with,
 * then moves, shows and paints it at once. Hide keeps the window, so the next Show only has to
 * move and repaint it.
 */
#include "trackview/ui/EnvelopeReadout.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr int kTextMargin = 2;

}   // namespace

CEnvelopeReadout::CEnvelopeReadout() = default;

CEnvelopeReadout::~CEnvelopeReadout()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CEnvelopeReadout::Show(CWnd* pPane, int x, int y, const CString& text)
{
    if (!pPane)
        return;
    if (!GetSafeHwnd()) {
        LPCTSTR pszClass = RegisterControlClass("CEnvelopeReadout", 0, nullptr, nullptr, nullptr);
        if (!CreateEx(0, pszClass, nullptr, WS_POPUP, CRect(0, 0, 0, 0), pPane, 0))
            return;
    }
    m_text = text;
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    CRect rcText(0, 0, 0, 0);
    dc.DrawText(m_text, &rcText, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    dc.SelectObject(pOldFont);
    CPoint pt(x + kOffsetX, y + kOffsetY);
    pPane->ClientToScreen(&pt);
    const int cx = rcText.Width() + 2 * kTextMargin;
    const int cy = rcText.Height() + 2 * kTextMargin;
    // Kept on the screen.
    pt.x = std::max(0, std::min<int>(pt.x, GetSystemMetrics(SM_CXSCREEN) - cx));
    // With a screen 1080 high and cy 20, a y of 1075 becomes 1060. The outer max wins, so a pop-up
    // larger than the screen starts at 0.
    pt.y = std::max(0, std::min<int>(pt.y, GetSystemMetrics(SM_CYSCREEN) - cy));
    MoveWindow(pt.x, pt.y, cx, cy);
    m_bShown = true;
    // Shown without being activated, so the keyboard focus stays where it was during a drag.
    ShowWindow(SW_SHOWNA);
    Invalidate();
    UpdateWindow();
}

void CEnvelopeReadout::Hide()
{
    if (!m_bShown)
        return;
    m_bShown = false;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void CEnvelopeReadout::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, GetSysColor(COLOR_INFOBK));
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    CRect rcText = rcClient;
    rcText.DeflateRect(kTextMargin, kTextMargin);
    dc.DrawText(m_text, &rcText, DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
}
