/*
 * Shows a progress window and keeps it responsive while a long operation runs on the same thread.
 * The constructor creates the window, and OnInitDialog lays it out as a strip or a centred box.
 * The operation then calls SetProgress, which updates the bar, dispatches messages and returns the
 * flag that OnCancel sets. PaintBar draws from m_nPercent for both SetProgress and OnPaint. The
 * window can go before the object does, so SetProgress checks the handle before and after
 * dispatching.
 */
#include "uikit/ui/PercentDoneDlg.h"

#include <algorithm>
#include <cstring>

#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/resources.h"

namespace {

// The window the dialog belongs to: a top-level window owns a popup, so a child given as the
// parent stands for the top-level window it is in.
CWnd* TopLevelOf(CWnd* pWnd)
{
    // The climb ends at the first window that is not a child, or at a child without a parent; null
    // stays null.
    while (pWnd && (pWnd->GetStyle() & WS_CHILD) && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return pWnd;
}

} // namespace

CPercentDoneDlg::CPercentDoneDlg(LPCTSTR pszCaption, BOOL bCancellable, CWnd* pStripWnd, BOOL bStrip)
    : m_strCaption(pszCaption ? pszCaption : "")
    , m_bCancellable(bCancellable)
    , m_bStrip(bStrip && pStripWnd)
    , m_pStripWnd(pStripWnd)
    , m_crBar(GetSysColor(COLOR_ACTIVECAPTION))
    , m_crText(GetSysColor(COLOR_CAPTIONTEXT))
{
    // The bold face of the interface font (8 points).
    LOGFONT lf;
    // A negative height asks for a character height in pixels: 8 points at 96 dpi are 8 * 96 / 72
    // = 10.7, rounded to 11.
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    m_fontBold.CreateFontIndirect(&lf);
    // Creation comes last because it already runs PreCreateWindow and OnInitDialog, which read the
    // members set above.
    Create(IDD_PERCENT_DONE, TopLevelOf(pStripWnd));
}

CPercentDoneDlg::~CPercentDoneDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPercentDoneDlg::PreCreateWindow(CREATESTRUCT& cs)
{
    if (m_bStrip)
        cs.style = static_cast<LONG>(static_cast<DWORD>(cs.style) & ~(WS_CAPTION | DS_MODALFRAME));
    return CDialog::PreCreateWindow(cs);
}

BOOL CPercentDoneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    CWnd* pBar = GetDlgItem(IDC_PERCENT_BAR);
    CWnd* pParent = GetParent();
    CRect rcCancel;
    if (pCancel) {
        pCancel->GetWindowRect(&rcCancel);
        ScreenToClient(&rcCancel);
    }
    if (m_bStrip && pParent) {
        // Over the parent's bottom, from just above the strip window down, full width.
        CRect rcParent;
        CRect rcStrip;
        pParent->GetWindowRect(&rcParent);
        m_pStripWnd->GetWindowRect(&rcStrip);
        const int yTop = rcStrip.top - GetSystemMetrics(SM_CYEDGE) - GetSystemMetrics(SM_CYFRAME);
        const CRect rcArea(rcParent.left, yTop, rcParent.right, rcParent.bottom);
        MoveWindow(&rcArea, FALSE);
        const int cyButton = rcArea.Height() - GetSystemMetrics(SM_CYFRAME);
        if (pCancel)
            pCancel->MoveWindow(0, 0, rcCancel.Width(), cyButton, FALSE);
        if (pBar) {
            // With a Cancel button 60 wide, an area 400 wide, an edge of 2 and a frame of 4, the
            // bar starts at 66 and is 400 - 66 - 2 - 4 = 328 wide. Without the button it starts at
            // 6. In a very narrow window the width stops at 0.
            const int xBar = (pCancel ? rcCancel.Width() : 0) + 6;
            const int cxBar = rcArea.Width() - xBar - GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXFRAME);
            pBar->MoveWindow(xBar, 0, std::max(cxBar, 0), cyButton, FALSE);
        }
    } else {
        CRect rcDialog;
        GetWindowRect(&rcDialog);
        if (!m_bCancellable && pCancel) {
            pCancel->ShowWindow(SW_HIDE);
            rcDialog.bottom -= rcCancel.Height() + 1;
        }
        // Without a parent the dialog is centred on the screen.
        CRect rcOwner(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        if (pParent)
            pParent->GetWindowRect(&rcOwner);
        const CPoint ptCenter = rcOwner.CenterPoint();
        MoveWindow(ptCenter.x - rcDialog.Width() / 2, ptCenter.y - rcDialog.Height() / 2, rcDialog.Width(),
                   rcDialog.Height(), FALSE);
    }
    // In strip mode a Cancel button that may not be used stays visible and is only greyed; the
    // other layout has hidden it above.
    if (pCancel)
        pCancel->EnableWindow(m_bCancellable);
    ShowWindow(SW_SHOW);
    // Paints at once, since the operation may dispatch no messages before its first SetProgress.
    UpdateWindow();
    SetFocus();
    m_bCancelled = FALSE;
    // FALSE tells the dialog manager to leave the focus where SetFocus put it.
    return FALSE;
}

BOOL CPercentDoneDlg::SetProgress(long long nDone, long long nTotal)
{
    if (!m_hWnd)
        return FALSE;
    if (nTotal == 0) {
        DestroyWindow();
        return FALSE;
    }
    // In 64 bits: done times a width or times 100 overflows 32 bits for large totals.
    if (CWnd* pBar = GetDlgItem(IDC_PERCENT_BAR)) {
        CRect rcBar;
        pBar->GetClientRect(&rcBar);
        // For 50 of 200 on a bar 300 wide the filled width is 75 and the percentage 25. The
        // percentage changes only together with the width, so a bar 50 wide moves in steps of
        // about 2 percent. A count past the total is shown as 100.
        const int nWidth = static_cast<int>(nDone * rcBar.Width() / nTotal);
        if (nWidth != m_nBarWidth) {
            m_nBarWidth = nWidth;
            m_nPercent = static_cast<int>(std::clamp(nDone * 100 / nTotal, 0LL, 100LL));
            PaintBar();
        }
    }
    // A dispatched message may destroy the window, so the handle is kept in a local and tested
    // before any member is read again.
    const HWND hWnd = m_hWnd;
    DispatchWaitingMessages();
    if (!IsWindow(hWnd) || !m_hWnd)
        return FALSE;
    return m_bCancelled;
}

void CPercentDoneDlg::OnCancel()
{
    // The flag is not cleared again after OnInitDialog, so later SetProgress calls keep reporting
    // it while the window exists.
    if (m_bCancellable)
        m_bCancelled = TRUE;
    CDialog::OnCancel();
}

void CPercentDoneDlg::OnClose()
{
    if (m_bStrip)
        CDialog::OnClose();
}

void CPercentDoneDlg::OnPaint()
{
    CDialog::OnPaint();
    if (CWnd* pBar = GetDlgItem(IDC_PERCENT_BAR)) {
        // The bar control must paint itself now, before PaintBar draws over it; a later paint of
        // its own would cover the label.
        pBar->Invalidate();
        pBar->UpdateWindow();
    }
    PaintBar();
}

void CPercentDoneDlg::PaintBar()
{
    CWnd* pBar = GetDlgItem(IDC_PERCENT_BAR);
    if (!pBar)
        return;
    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    CString strLabel;
    if (const std::string* pFormat = GetResources().FindString(IDS_PERCENT_DONE))
        strLabel.Format(pFormat->c_str(), m_nPercent);
    if (m_bStrip)
        strLabel = m_strCaption + " " + strLabel;
    // A bar 200 wide at 37 percent splits at 74.
    const int xSplit = static_cast<int>(static_cast<long long>(rcBar.Width()) * m_nPercent / 100);

    // The label runs across both parts, each drawing it in its own colours within itself, so
    // the text changes colour where the bar ends. The display is true colour: every colour is
    // its own nearest.
    const CRect parts[] = {{rcBar.left, rcBar.top, rcBar.left + xSplit, rcBar.bottom},
                           {rcBar.left + xSplit, rcBar.top, rcBar.right, rcBar.bottom}};
    for (int i = 0; i < 2; ++i) {
        // Each part gets a fresh device context because IntersectClipRect can only shrink the clip
        // area; reusing the first would leave nothing to draw in the second.
        CClientDC dc(pBar);
        const COLORREF crBack = i == 0 ? m_crBar : m_crText;
        const COLORREF crFore = i == 0 ? m_crText : m_crBar;
        dc.IntersectClipRect(&parts[i]);
        dc.FillSolidRect(&parts[i], crBack);
        dc.SelectObject(&m_fontBold);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(crFore);
        const int cyLetter = dc.GetTextExtent("X").cy;
        // Both passes centre the text in the whole bar, so the letters meet exactly at the split.
        // For a bar 20 high and letters 14 high the text starts 3 below the top.
        CRect rcText(rcBar.left, rcBar.top + (rcBar.Height() - cyLetter) / 2, rcBar.right, rcBar.bottom);
        dc.DrawText(strLabel, &rcText, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    }
}
