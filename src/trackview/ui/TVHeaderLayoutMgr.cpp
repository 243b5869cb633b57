#include "trackview/ui/TVHeaderLayoutMgr.h"

#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/ColorMenu.h"

namespace {

constexpr int kPictureSize = 8;

BOOL LoadOverflowPicture(CBitmap* pPicture)
{
    return pPicture->Attach(
        LoadImage(nullptr, MAKEINTRESOURCE(IDB_HEADER_OVERFLOW), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

void CTVHeaderLayoutMgr::COverflowButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        pDC->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (!m_pPicture->GetSafeHandle())
        return;
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* pOld = source.SelectObject(const_cast<CBitmap*>(m_pPicture));
    pDC->BitBlt(rc.left + (rc.Width() - kPictureSize) / 2, rc.top + (rc.Height() - kPictureSize) / 2, kPictureSize,
                kPictureSize, &source, 0, 0, SRCCOPY);
    source.SelectObject(pOld);
}

CTVHeaderLayoutMgr::CTVHeaderLayoutMgr(int nMinLeft, int nRightMargin)
    : m_nMinLeft(nMinLeft), m_nRightMargin(nRightMargin)
{
}

CTVHeaderLayoutMgr::~CTVHeaderLayoutMgr()
{
    if (m_pOverflow && m_pOverflow->GetSafeHwnd())
        m_pOverflow->DestroyWindow();
}

BOOL CTVHeaderLayoutMgr::Create(CWnd* pParent)
{
    m_pParent = pParent;
    LoadOverflowPicture(&m_buttonPicture);
    LoadOverflowPicture(&m_menuPicture);
    m_pOverflow = std::make_unique<COverflowButton>(&m_buttonPicture);
    if (!m_pOverflow->Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), pParent, kHeaderOverflowCommand)) {
        m_pOverflow.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CTVHeaderLayoutMgr::AddItem(CWnd* pButton, UINT nTextId, int nWidthCount, int nGapCount, bool bMenuPicture,
                                 HBITMAP hImage)
{
    m_items.push_back({pButton, nTextId, nGapCount * 2, nWidthCount * 10, bMenuPicture, hImage});
    return TRUE;
}

int CTVHeaderLayoutMgr::Layout(int cx, int cy)
{
    std::vector<CHeaderItemSize> sizes;
    sizes.reserve(m_items.size());
    for (const CItem& item : m_items)
        sizes.push_back({item.nWidth, item.nGap});
    const CHeaderLayout layout = LayoutHeaderRow(sizes, cx, cy, m_nMinLeft, m_nRightMargin);
    for (size_t i = 0; i < m_items.size(); ++i) {
        CItem& item = m_items[i];
        item.bShown = layout.shown[i];
        if (item.bShown)
            item.pButton->MoveWindow(layout.lefts[i], layout.nTop, item.nWidth, CHeaderLayout::kItemHeight, TRUE);
        item.pButton->ShowWindow(item.bShown ? SW_SHOW : SW_HIDE);
    }
    m_bAllShown = layout.nOverflowLeft < 0;
    if (m_pOverflow) {
        if (m_bAllShown)
            m_pOverflow->ShowWindow(SW_HIDE);
        else {
            m_pOverflow->MoveWindow(layout.nOverflowLeft, layout.nTop, CHeaderLayout::kOverflowWidth,
                                    CHeaderLayout::kOverflowHeight, TRUE);
            m_pOverflow->ShowWindow(SW_SHOW);
        }
    }
    return layout.nShownCount;
}

POINT CTVHeaderLayoutMgr::GetOverflowAnchor() const
{
    CRect rc;
    if (m_pOverflow && m_pOverflow->GetSafeHwnd())
        m_pOverflow->GetWindowRect(&rc);
    return {rc.right, rc.bottom};
}

BOOL CTVHeaderLayoutMgr::FillOverflowMenu(CColorMenu* pMenu) const
{
    for (const CItem& item : m_items) {
        if (item.bShown)
            break;
        const HBITMAP hPicture = item.bMenuPicture ? GetMenuPicture() : item.hImage;
        pMenu->AppendBitmapItem(static_cast<UINT>(item.pButton->GetDlgCtrlID()), hPicture,
                                LoadResString(nullptr, item.nTextId), FALSE, 0);
    }
    return TRUE;
}

void CTVHeaderLayoutMgr::ShowOverflowMenu(CWnd* pOwner) const
{
    CColorMenu menu(FALSE);
    if (!menu.CreatePopupMenu())
        return;
    FillOverflowMenu(&menu);
    const POINT anchor = GetOverflowAnchor();
    const UINT nId =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, anchor.x, anchor.y,
                                              pOwner));
    if (nId != 0 && pOwner)
        pOwner->SendMessage(WM_COMMAND, nId, 0);
}
