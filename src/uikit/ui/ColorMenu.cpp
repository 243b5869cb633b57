/*
 * Fills a popup with colour or bitmap items and keeps a record and two ready-made pictures for
 * each. Appending adds the menu entry first, then the pictures, then the record that FindItem
 * looks up by command. MeasureItem settles the common caption width and DrawItem places the
 * caption and swatch by it, so measuring has to come before drawing. Both use the one font from
 * MenuFont, so the text fits the width measured for it.
 */
#include "uikit/ui/ColorMenu.h"

#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr int kItemHeight = 16;
constexpr int kCaptionLeft = 16;
constexpr int kSwatchSpace = 32;
constexpr int kPictureSize = 16;

} // namespace

CColorMenu::CColorMenu(BOOL bFixedWidth) : m_bFixedWidth(bFixedWidth) {}

CColorMenu::~CColorMenu()
{
    // Lets go of the handle before the base destructor runs, so that the popup outlives this
    // object.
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

BOOL CColorMenu::AppendItem(CItem item, BOOL bChecked)
{
    // The count before appending is the new item's position: with three items present it lands at
    // 3. Going by position gives the pictures to the right item even when two items share a
    // command.
    const UINT nPosition = GetMenuItemCount();
    if (!AppendMenu(MF_STRING | (bChecked ? MF_CHECKED : MF_UNCHECKED), item.nCommand, item.strCaption))
        return FALSE;
    // Must come before the move below, which empties the item's caption.
    GivePictures(nPosition, item);
    // Records are held by pointer, so one returned by FindItem stays where it is while the vector
    // grows.
    m_items.push_back(std::make_unique<CItem>(std::move(item)));
    return TRUE;
}

// A popup the window layer draws shows an item's picture in place of its check mark, so the
// swatch goes there, with a frame in the text colour while the item is checked.
void CColorMenu::GivePictures(UINT nPosition, const CItem& item)
{
    auto pPictures = std::make_unique<CBitmap[]>(2);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    for (int nChecked = 0; nChecked < 2; ++nChecked) {
        CBitmap& picture = pPictures[nChecked];
        picture.CreateCompatibleBitmap(nullptr, kPictureSize, kPictureSize);
        CBitmap* pOld = dc.SelectObject(&picture);
        const CRect rcWhole(0, 0, kPictureSize, kPictureSize);
        dc.FillSolidRect(&rcWhole, GetSysColor(COLOR_MENU));
        CRect rcSwatch(rcWhole);
        // Leaves a 10 x 10 swatch at 3 to 12. The edge drawn later takes the ring at 2 and 13, and
        // the check frame the two outermost rings, so none covers another.
        rcSwatch.DeflateRect(3, 3);
        CBitmap* pSource = item.hBitmap ? CBitmap::FromHandle(item.hBitmap) : nullptr;
        BITMAP bm{};
        // A bitmap that cannot be read falls through to the plain colour, which is 0, black, for
        // bitmap items.
        if (pSource && pSource->GetBitmap(&bm)) {
            CDC dcSource;
            dcSource.CreateCompatibleDC(&dc);
            CBitmap* pOldSource = dcSource.SelectObject(pSource);
            dc.StretchBlt(rcSwatch.left, rcSwatch.top, rcSwatch.Width(), rcSwatch.Height(), &dcSource, 0, 0,
                          bm.bmWidth, bm.bmHeight, SRCCOPY);
            // A bitmap can be selected into only one DC at a time, and the second pass selects
            // this one again.
            dcSource.SelectObject(pOldSource);
        } else {
            dc.FillSolidRect(&rcSwatch, item.crColor);
        }
        CBrush edge(GetSysColor(COLOR_BTNSHADOW));
        rcSwatch.InflateRect(1, 1);
        dc.FrameRect(&rcSwatch, &edge);
        if (nChecked) {
            CBrush frame(GetSysColor(COLOR_MENUTEXT));
            CRect rcFrame(rcWhole);
            dc.FrameRect(&rcFrame, &frame);
            rcFrame.DeflateRect(1, 1);
            dc.FrameRect(&rcFrame, &frame);
        }
        // The picture must leave the DC before the menu can draw it.
        dc.SelectObject(pOld);
    }
    SetMenuItemBitmaps(nPosition, MF_BYPOSITION, &pPictures[0], &pPictures[1]);
    m_pictures.push_back(std::move(pPictures));
}

const CColorMenu::CItem* CColorMenu::FindItem(UINT nCommand) const
{
    // With a repeated command the first item appended wins.
    for (const auto& pItem : m_items)
        if (pItem->nCommand == nCommand)
            return pItem.get();
    return nullptr;
}

// The interface font, which is in the interface character set.
CFont& CColorMenu::MenuFont()
{
    // Made at first use and then kept, so a later change of g_fontDialog does not reach a menu
    // that has already measured itself. The fallback is 8 points, given in tenths.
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
    // Runs for one item but measures every caption, so that all items get the same width. A widest
    // caption of 50 gives 54 and an item width of 86; the next call finds 50 below 54 and changes
    // nothing. A new caption of 52 still fits, while one of 60 raises the width to 64.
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
    // With a caption width of 54 the caption takes 16 to 69 from the item's left and the swatch
    // starts at 70. DT_NOPREFIX draws an ampersand as it stands.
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
            // Unlike the menu picture, the bitmap is not scaled: it keeps its own width and shows
            // at most its top 14 rows in a 16-pixel item.
            pDC->BitBlt(rcSwatch.left, rcSwatch.top, bm.bmWidth, rcSwatch.Height(), &dcSource, 0, 0, SRCCOPY);
            dcSource.SelectObject(pOld);
            if (bChecked) {
                CRect rcFrame(rcSwatch.left - 1, rcSwatch.top - 1, rcSwatch.left + bm.bmWidth + 1, rcSwatch.bottom + 1);
                // Shadow at the top and left with highlight at the bottom and right makes the
                // checked bitmap look sunken.
                pDC->FillSolidRect(rcFrame.left, rcFrame.top, rcFrame.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
                pDC->FillSolidRect(rcFrame.left, rcFrame.top, 1, rcFrame.Height(), GetSysColor(COLOR_BTNSHADOW));
                pDC->FillSolidRect(rcFrame.left, rcFrame.bottom - 1, rcFrame.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
                pDC->FillSolidRect(rcFrame.right - 1, rcFrame.top, 1, rcFrame.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
            }
        }
    } else {
        // The frame keeps a swatch visible when its colour is close to the highlight behind it.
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
        // The check mark spans 2 to 11 from the left, inside the 16 pixels kept free before the
        // caption.
        const POINT points[] = {{rcItem.left + 2, rcItem.top + 8}, {rcItem.left + 5, rcItem.top + 11},
                                {rcItem.left + 11, rcItem.top + 5}};
        pDC->Polyline(points, 3);
        pDC->SelectObject(pOldPen);
    }
}
