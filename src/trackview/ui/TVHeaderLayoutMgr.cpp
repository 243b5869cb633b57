#include "trackview/ui/TVHeaderLayoutMgr.h"

#include "foundation/ResString.h"
#include "foundation/ui/MappedBitmap.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/ColorMenu.h"

namespace {

HBITMAP LoadOverflowBitmap()
{
    return LoadMappedBitmap(nullptr, CTVHeaderLayoutMgr::IDB_OVERFLOW, FALSE, COLOR_BTNTEXT, COLOR_BTNSHADOW,
                            COLOR_BTNFACE, COLOR_BTNHIGHLIGHT);
}

}  // namespace

CTVHeaderLayoutMgr::CTVHeaderLayoutMgr(int nMinLeft, int nRightMargin)
    : m_nMinLeft(nMinLeft), m_nRightMargin(nRightMargin)
{
}

CTVHeaderLayoutMgr::~CTVHeaderLayoutMgr()
{
    if (m_overflow.GetSafeHwnd())
        m_overflow.DestroyWindow();
}

BOOL CTVHeaderLayoutMgr::Create(CWnd* pParent)
{
    m_buttonBitmap.Attach(LoadOverflowBitmap());
    m_menuBitmap.Attach(LoadOverflowBitmap());
    if (!m_overflow.Create("", WS_CHILD, CRect(0, 0, 0, 0), pParent, kOverflowCommand, 0, m_buttonBitmap))
        return FALSE;
    m_bCreated = TRUE;
    return TRUE;
}

BOOL CTVHeaderLayoutMgr::AddItem(CWnd* pButton, UINT nTextId, int nWidthCount, int nGapCount, BOOL bMenuBitmap)
{
    m_items.push_back(CItem{pButton, nTextId, nGapCount * kGapUnit, nWidthCount * kWidthUnit, bMenuBitmap});
    return TRUE;
}

int CTVHeaderLayoutMgr::Layout(int cx, int cy)
{
    const int y = (cy - kItemHeight) / 2;
    m_bAllShown = TRUE;
    int x = cx - kRightGap - m_nRightMargin - kOverflowWidth;
    int nShown = 0;
    // From the rightmost; once one does not fit, every button left of it is hidden too.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        x -= it->nWidth;
        if (x < m_nMinLeft) {
            it->pWnd->ShowWindow(SW_HIDE);
            it->bShown = FALSE;
            m_bAllShown = FALSE;
        } else {
            it->pWnd->MoveWindow(CRect(x, y, x + it->nWidth, y + kItemHeight));
            it->pWnd->ShowWindow(SW_SHOW);
            it->bShown = TRUE;
            ++nShown;
        }
        x -= it->nGap;
    }
    if (!m_bCreated)
        return nShown;
    if (m_bAllShown) {
        m_overflow.ShowWindow(SW_HIDE);
    } else {
        const int xOverflow = cx - m_nRightMargin - kOverflowWidth;
        m_overflow.MoveWindow(CRect(xOverflow, y, xOverflow + kOverflowWidth, y + kItemHeight));
        m_overflow.ShowWindow(SW_SHOW);
    }
    return nShown;
}

CPoint CTVHeaderLayoutMgr::GetOverflowAnchor() const
{
    CRect rc;
    m_overflow.GetWindowRect(&rc);
    return CPoint(rc.right, rc.bottom);
}

BOOL CTVHeaderLayoutMgr::FillOverflowMenu(CColorMenu& menu)
{
    for (const CItem& item : m_items) {
        if (item.bShown)
            break;
        const HBITMAP hImage = item.bMenuBitmap ? static_cast<HBITMAP>(m_menuBitmap)
                                                : reinterpret_cast<HBITMAP>(item.pWnd->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0));
        menu.AppendBitmapItem(static_cast<UINT>(item.pWnd->GetDlgCtrlID()), hImage, LoadResString(nullptr, item.nTextId),
                              FALSE, 0);
    }
    return TRUE;
}
