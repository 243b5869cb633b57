#include "uikit/ui/ColorMenu.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr int kItemHeight = 16;
constexpr int kCaptionLeft = 16;
constexpr int kSwatchSpace = 32;

} // namespace

CColorMenu::CColorMenu(BOOL bFixedWidth) : m_bFixedWidth(bFixedWidth) {}

CColorMenu::~CColorMenu()
{
    Detach();
}

BOOL CColorMenu::AppendColorItem(UINT nCommand, COLORREF crColor, LPCTSTR pszCaption, BOOL bChecked, int nOwnerValue)
{
    return AppendItem(CItem{nCommand, crColor, pszCaption ? pszCaption : "", nullptr, nOwnerValue}, bChecked);
}

BOOL CColorMenu::AppendBitmapItem(UINT nCommand, HBITMAP hBitmap, LPCTSTR pszCaption, BOOL bChecked, int nOwnerValue)
{
    return AppendItem(CItem{nCommand, 0, pszCaption ? pszCaption : "", hBitmap, nOwnerValue}, bChecked);
}

// The window layer shows menus with their captions; the owner draws the swatches where it
// draws the menu itself.
BOOL CColorMenu::AppendItem(CItem item, BOOL bChecked)
{
    if (!AppendMenu(MF_STRING | (bChecked ? MF_CHECKED : MF_UNCHECKED), item.nCommand, item.strCaption))
        return FALSE;
    m_items.push_back(std::make_unique<CItem>(std::move(item)));
    return TRUE;
}

const CColorMenu::CItem* CColorMenu::FindItem(UINT nCommand) const
{
    for (const auto& pItem : m_items)
        if (pItem->nCommand == nCommand)
            return pItem.get();
    return nullptr;
}

// The interface font, which is in the interface character set.
CFont& CColorMenu::MenuFont()
{
    if (!m_font.GetSafeHandle()) {
        LOGFONT lf{};
        if (g_fontDialog.GetLogFont(&lf))
            m_font.CreateFontIndirect(&lf);
        else
            m_font.CreatePointFont(80, "Arial");
    }
    return m_font;
}

void CColorMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (!m_bFixedWidth) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* pOld = dc.SelectObject(&MenuFont());
        int nWidest = 0;
        for (const auto& pItem : m_items)
            nWidest = std::max(nWidest, static_cast<int>(dc.GetTextExtent(pItem->strCaption).cx));
        dc.SelectObject(pOld);
        if (nWidest > m_nCaptionWidth)
            m_nCaptionWidth = nWidest + 4;
    }
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(m_nCaptionWidth + kSwatchSpace);
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CColorMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CItem* pItem = FindItem(lpDrawItemStruct->itemID);
    if (!pDC || !pItem)
        return;
    const CRect rcItem(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) &&
                           (lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
    const COLORREF crText = GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    pDC->FillSolidRect(&rcItem, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));

    CFont* pOldFont = pDC->SelectObject(&MenuFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    CRect rcCaption(rcItem.left + kCaptionLeft, rcItem.top, rcItem.left + m_nCaptionWidth + kCaptionLeft, rcItem.bottom);
    pDC->DrawText(pItem->strCaption, &rcCaption, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SelectObject(pOldFont);

    CRect rcSwatch(rcItem.left + m_nCaptionWidth + kCaptionLeft, rcItem.top + 1, rcItem.right - 1, rcItem.bottom - 1);
    const bool bChecked = (lpDrawItemStruct->itemState & ODS_CHECKED) != 0;
    if (pItem->hBitmap) {
        CBitmap* pBitmap = CBitmap::FromHandle(pItem->hBitmap);
        BITMAP bm{};
        if (pBitmap && pBitmap->GetBitmap(&bm)) {
            CDC dcSource;
            dcSource.CreateCompatibleDC(pDC);
            CBitmap* pOld = dcSource.SelectObject(pBitmap);
            pDC->BitBlt(rcSwatch.left, rcSwatch.top, bm.bmWidth, rcSwatch.Height(), &dcSource, 0, 0, SRCCOPY);
            dcSource.SelectObject(pOld);
            if (bChecked) {
                CRect rcFrame(rcSwatch.left - 1, rcSwatch.top - 1, rcSwatch.left + bm.bmWidth + 1, rcSwatch.bottom + 1);
                pDC->FillSolidRect(rcFrame.left, rcFrame.top, rcFrame.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
                pDC->FillSolidRect(rcFrame.left, rcFrame.top, 1, rcFrame.Height(), GetSysColor(COLOR_BTNSHADOW));
                pDC->FillSolidRect(rcFrame.left, rcFrame.bottom - 1, rcFrame.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
                pDC->FillSolidRect(rcFrame.right - 1, rcFrame.top, 1, rcFrame.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
            }
        }
    } else {
        if (bSelected) {
            CBrush frame(crText);
            pDC->FrameRect(&rcSwatch, &frame);
            rcSwatch.DeflateRect(1, 1);
        }
        pDC->FillSolidRect(&rcSwatch, pItem->crColor);
    }
    if (bChecked) {
        CPen pen(PS_SOLID, 2, crText);
        CPen* pOldPen = pDC->SelectObject(&pen);
        const POINT points[] = {{rcItem.left + 2, rcItem.top + 8}, {rcItem.left + 5, rcItem.top + 11},
                                {rcItem.left + 11, rcItem.top + 5}};
        pDC->Polyline(points, 3);
        pDC->SelectObject(pOldPen);
    }
}
