/*
 * Lays out, updates and paints a row of panes held in m_panes, with their rectangles in m_rects at
 * the same indexes. Layout computes the rectangles, so a change to the set of panes, a width or
 * the stretch style must run it before the bar is painted or a pane is invalidated by index. Text
 * and other style changes repaint one pane and leave the geometry alone. On an update pass
 * CStatusCmdUI turns the handlers' answers into those pane changes, and WM_SETTEXT goes to the
 * first separator pane.
 */
#include "platform/ui/CStatusBar.h"

#include <algorithm>

#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr int kPaneGap = 2;         // between two panes
constexpr int kTextMargin = 3;      // between a pane's border and its text

// A DC that measures text in the bar's font.
class CMeasureDC : public CDC
{
public:
    // A memory DC needs no window, so text can be measured before the bar is created. The font
    // must be the one OnPaint selects, or the widths would not fit the drawn text.
    CMeasureDC()
    {
        CreateCompatibleDC(nullptr);
        SelectStockObject(DEFAULT_GUI_FONT);
    }
};

} // namespace

// The update of one pane: enable shows or blanks its text, a check pops it out.
class CStatusCmdUI : public CCmdUI
{
public:
    explicit CStatusCmdUI(CStatusBar& bar) : m_bar(bar) {}

    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        const int nIndex = static_cast<int>(m_nIndex);
        // Only the disabled bit changes, so the other styles and the text survive; enabling the
        // pane shows the kept text again.
        const UINT nStyle = m_bar.GetPaneStyle(nIndex) & ~SBPS_DISABLED;
        m_bar.SetPaneStyle(nIndex, bOn ? nStyle : nStyle | SBPS_DISABLED);
    }
    void SetCheck(int nCheck) override
    {
        const int nIndex = static_cast<int>(m_nIndex);
        const UINT nStyle = m_bar.GetPaneStyle(nIndex) & ~SBPS_POPOUT;
        m_bar.SetPaneStyle(nIndex, nCheck ? nStyle | SBPS_POPOUT : nStyle);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR lpszText) override { m_bar.SetPaneText(static_cast<int>(m_nIndex), lpszText); }

private:
    CStatusBar& m_bar;
};

CStatusBar::CStatusBar()
{
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 1;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

int CStatusBar::TextWidth(const CString& str) const
{
    CMeasureDC dc;
    return dc.GetTextExtent(str).cx;
}

// Replaces the whole set. A null array makes all nIDCount panes separators. A missing string ends
// the loop, yet the panes built so far are still laid out and drawn.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        CPane pane;
        pane.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        if (pane.nID != ID_SEPARATOR) {
            const std::string* pText = GetResources().FindString(pane.nID);
            if (!pText) {
                bResult = FALSE;
                break;
            }
            pane.strText = CString(*pText);
            pane.cxText = TextWidth(pane.strText);
        } else {
            // There is no text to measure, so the pane gets a share of the screen: 480 pixels on
            // one 1920 wide. SetPaneInfo can change it.
            pane.cxText = GetSystemMetrics(SM_CXSCREEN) / 4;
            // Only a separator in first place stretches by default; one further along keeps its
            // width until its style is changed.
            if (i == 0)
                pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
        }
        m_panes.push_back(pane);
    }
    Layout();
    if (m_hWnd)
        Invalidate();
    return bResult;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = nIndex >= 0 && nIndex < static_cast<int>(m_rects.size()) ? m_rects[static_cast<size_t>(nIndex)] : CRect();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const CPane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CPane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = std::max(0, cxWidth);
    Layout();
    if (m_hWnd)
        Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].nStyle == nStyle)
        return;
    // The XOR leaves the bits that differ. A change of stretch moves other panes, so the whole bar
    // is laid out; another style bit concerns this pane alone.
    const bool bStretchChanged = ((m_panes[static_cast<size_t>(nIndex)].nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
    if (bStretchChanged) {
        Layout();
        if (m_hWnd)
            Invalidate();
    } else {
        InvalidatePane(nIndex);
    }
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    CPane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString strNew(lpszNewText);
    // Update handlers may set the same text on every pass; equal text ends here without a repaint
    // and still counts as success.
    if (pane.strText == strNew)
        return TRUE;
    // The pane's width stays as it was, so longer text is cut at its edge unless SetPaneInfo
    // widens it.
    pane.strText = strNew;
    if (bUpdate)
        InvalidatePane(nIndex);
    return TRUE;
}

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Take 600 pixels inside from x 0, a stretching pane of 100 and a plain one of 50. They need (100
// + 6 + 2) + (50 + 6 + 2) = 166, so 434 are left over, and the panes run from 2 to 542 and from
// 544 to 600. When the bar is too narrow the extra is zero and the last panes run past the right
// edge.
void CStatusBar::Layout()
{
    CRect rcInside;
    GetClientRect(&rcInside);
    CalcInsideRect(rcInside, TRUE);
    int nFixed = 0;
    int nStretch = 0;
    for (const CPane& pane : m_panes) {
        nFixed += pane.cxText + 2 * kTextMargin + kPaneGap;
        if (pane.nStyle & SBPS_STRETCH)
            ++nStretch;
    }
    // The stretching panes share what the others leave.
    const int nExtra = std::max(0, rcInside.Width() - nFixed);
    m_rects.assign(m_panes.size(), CRect());
    int x = rcInside.left + kPaneGap;
    int nStretchDone = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        int cx = m_panes[i].cxText + 2 * kTextMargin;
        if (m_panes[i].nStyle & SBPS_STRETCH) {
            ++nStretchDone;
            // Taking differences of running shares loses no pixel to rounding: 100 over three
            // panes gives 33, 33 and 34. nStretch is at least 1 here, as the first loop counted
            // the same bit.
            cx += nExtra * nStretchDone / nStretch - nExtra * (nStretchDone - 1) / nStretch;
        }
        m_rects[i] = CRect(x, rcInside.top, x + cx, rcInside.bottom);
        x += cx + kPaneGap;
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CRect rcInside(0, 0, 0, 0);
    CalcInsideRect(rcInside, TRUE);
    CMeasureDC dc;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Insetting an empty rectangle leaves a height of minus the borders, so subtracting it adds
    // them to the text height.
    const int cy = tm.tmHeight + 4 - rcInside.Height();
    int cx = 0;
    for (const CPane& pane : m_panes)
        cx += pane.cxText + 2 * kTextMargin + kPaneGap;
    return CSize(bStretch && bHorz ? 32767 : cx, cy);
}

void CStatusBar::InvalidatePane(int nIndex)
{
    if (m_hWnd && nIndex >= 0 && nIndex < static_cast<int>(m_rects.size()))
        InvalidateRect(&m_rects[static_cast<size_t>(nIndex)]);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state(*this);
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].nID;
        // Separators have no command to ask about; their text comes through SetPaneText.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        // The bar's own handlers first; indicators nobody updates stay enabled.
        if (CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, FALSE);
    }
    UpdateDialogControls(pTarget, FALSE);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    Layout();
    Invalidate();
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    DrawBorders(&dc, rcClient);
    CGdiObject* pOldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const CPane& pane = m_panes[i];
        CRect rc = m_rects[i];
        if (!(pane.nStyle & SBPS_NOBORDERS)) {
            // Sunk into the bar, or raised when popped out.
            const bool bOut = (pane.nStyle & SBPS_POPOUT) != 0;
            const COLORREF crTopLeft = bOut ? crHighlight : crShadow;
            const COLORREF crBottomRight = bOut ? crShadow : crHighlight;
            dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, crTopLeft);
            dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), crTopLeft);
            dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crBottomRight);
            dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crBottomRight);
        }
        rc.DeflateRect(1, 1);
        // Tested before the disabled style, so an owner-drawn pane is drawn even when disabled;
        // DrawItem can look up the style by itemID.
        if (pane.nStyle & SBPS_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = m_hWnd;
            dis.hDC = dc.GetSafeHdc();
            dis.rcItem = rc;
            DrawItem(&dis);
            continue;
        }
        if ((pane.nStyle & SBPS_DISABLED) || pane.strText.IsEmpty())
            continue;
        CRect rcText = rc;
        // The deflated rectangle has already used one pixel of the margin.
        rcText.left += kTextMargin - 1;
        // DT_NOPREFIX draws an ampersand in the text as it stands instead of underlining the next
        // letter.
        dc.DrawText(pane.strText, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (auto* pFont = dynamic_cast<CFont*>(pOldFont))
        dc.SelectObject(pFont);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        // The window text is the message pane's.
        const int nIndex = CommandToIndex(ID_SEPARATOR);
        if (nIndex >= 0) {
            SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam));
            // Paints at once, so the message appears even when the caller then keeps the thread
            // busy.
            UpdateWindow();
        }
    }
    // The base gets the message whether or not a pane took the text.
    return CControlBar::WindowProc(message, wParam, lParam);
}
