/*
 * Frames a script view with a tool bar, and passes caption and colour requests on to that view.
 * The view asks for a new title through OnUpdateFrameTitle, which fetches the words back from
 * GetCaption.
 */
#include "script/ui/ZelViewFrame.h"

#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CControlBar.h"
#include "script/ui/ZelView.h"
#include "script/ui/resources.h"

const GUID kZelViewFrameKind{0x8BB28003, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

CZelViewFrame::CZelViewFrame()
{
    SetHostId(kZelViewFrameKind);
}

void CZelViewFrame::OnUpdateFrameTitle(BOOL)
{
    auto* pView = dynamic_cast<CZelView*>(GetActiveView());
    if (!pView || !m_hWnd)
        return;
    const CString strCaption = pView->GetCaption();
    CString strShown;
    GetWindowText(strShown);
    // Setting the caption only when it differs spares needless repainting.
    if (!(strShown == strCaption))
        SetWindowText(strCaption);
}

int CZelViewFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CChildFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CToolBarTemplate* pButtons = GetResources().FindToolBar(IDR_ZEL_VIEW);
    // The order matters: the bar must exist before it takes pictures and buttons. Returning -1
    // makes the window's creation fail.
    if (!pButtons
        || !m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)
        || !m_toolBar.LoadBitmap(IDB_ZEL_VIEW_BUTTONS)
        || !m_toolBar.SetButtons(pButtons->buttons.data(), static_cast<int>(pButtons->buttons.size())))
        return -1;
    m_toolBar.SetBarStyle((m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY) & ~(CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM));
    return 0;
}

HBRUSH CZelViewFrame::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Other child windows, and a view that has no brush, get the base class's colours.
    if (auto* pView = dynamic_cast<CZelView*>(pWnd))
        if (HBRUSH hBrush = pView->CtlColor(pDC))
            return hBrush;
    return CChildFrame::OnCtlColor(pDC, pWnd, nCtlColor);
}
