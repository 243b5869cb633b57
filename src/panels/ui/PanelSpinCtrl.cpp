/*
 * Gives the spin control its look and its focus and cursor behaviour, while CSpinCtrl does the
 * press tracking. OnPaint draws the bands that BandRect reports and inverts the pressed one.
 * OnPressStart and OnPressEnd work as a pair: the first takes the focus and the cursor, the second
 * gives both back.
 */
#include "panels/ui/PanelSpinCtrl.h"

#include "foundation/ui/DrawHelpers.h"
#include "panels/ui/PanelDialogResources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

BOOL CPanelSpinCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("PanelorixSpinCtrl", 0, LoadCursor(nullptr, IDC_ARROW),
                                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    return CWnd::PreCreateWindow(cs);
}

int CPanelSpinCtrl::GetArrowHeight(int nHeight) const
{
    // Two fifths of the height for each arrow: of 20 pixels each gets 8, and 4 stay for the drag
    // band.
    return MulDiv(nHeight, 2, 5);
}

void CPanelSpinCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CWnd* pBuddy = GetEdit();
    // The arrows follow the buddy's enabled state, not the spin's own; with no buddy window they
    // are drawn as disabled.
    const bool bEnabled = pBuddy && pBuddy->m_hWnd && pBuddy->IsWindowEnabled();
    for (Band band : {kUpBand, kDragBand, kDownBand}) {
        CRect rcBand = BandRect(band);
        if (rcBand.IsRectEmpty())
            continue;
        DrawRaisedEdge(&dc, &rcBand);
        if (band != kDragBand) {
            CRect rcArrow = rcBand;
            rcArrow.DeflateRect(2, 2);
            const int xTip = rcArrow.right / 2 + 1;
            const POINT up[] = {{xTip, rcArrow.top}, {rcArrow.left, rcArrow.bottom},
                                {rcArrow.right, rcArrow.bottom}};
            const POINT down[] = {{xTip, rcArrow.bottom}, {rcArrow.right, rcArrow.top},
                                  {rcArrow.left, rcArrow.top}};
            dc.SelectStockObject(bEnabled ? BLACK_BRUSH : DKGRAY_BRUSH);
            dc.SelectStockObject(bEnabled ? BLACK_PEN : NULL_PEN);
            dc.Polygon(band == kUpBand ? up : down, 3);
        }
        if (band == GetPressedBand())
            dc.InvertRect(&rcBand);
    }
}

BOOL CPanelSpinCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    // The class cursor, except while a drag shows its own.
    if (GetPressedBand() != kDragBand)
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CPanelSpinCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_ENABLE:
        // Painting comes later, with the paint message, so OnPaint sees the buddy's state as it is
        // by then.
        Invalidate(TRUE);
        *pResult = 0;
        return TRUE;
    default:
        return CSpinCtrl::OnWndMsg(message, wParam, lParam, pResult);
    }
}

void CPanelSpinCtrl::OnPressStart()
{
    if (!(GetStyle() & WS_TABSTOP))
        SetFocus();
    // The former cursor is kept for a drag alone; after an arrow press the member stays null and
    // OnPressEnd leaves the cursor be.
    if (GetPressedBand() == kDragBand)
        m_hPreviousCursor = SetCursor(LoadPanelCursor("SPINCTRL_DRAG"));
}

void CPanelSpinCtrl::OnPressEnd()
{
    if (m_hPreviousCursor) {
        SetCursor(m_hPreviousCursor);
        m_hPreviousCursor = nullptr;
    }
    // Returns the focus that OnPressStart took, so typing goes on in the field.
    if (!(GetStyle() & WS_TABSTOP) && GetEdit()->m_hWnd)
        GetEdit()->SetFocus();
}
