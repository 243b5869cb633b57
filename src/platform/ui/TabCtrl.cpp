/*
 * Keeps a row of tabs and answers the TCM_ messages for it in CTabImpl, while the CTabCtrl item
 * methods at the end turn their arguments into those messages and cast the answers back. No layout
 * is stored: TabRect adds up measured widths whenever a hit test, a paint or TCM_GETITEMRECT needs
 * a rectangle, so the three agree. A TCM_ message that changes the tabs or the current one
 * invalidates the window and tells the parent nothing. A click or an arrow key goes through
 * ChooseByUser instead, which asks the parent before it moves.
 */
#include "platform/ui/TabCtrl.h"

#include <QString>

#include <algorithm>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommonControlImpl.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtControl.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr int kTabPadding = 6;          // each side of a tab's text

class CTabImpl final : public CControlImpl
{
public:
    explicit CTabImpl(HWND hWnd) : CControlImpl(hWnd) {}

    // Returns true when the message is dealt with here, with the answer in lResult, and false to
    // leave it to the caller. The answer is preset to 0, so a getter or setter that bails out
    // early on a bad index or a null pointer reports FALSE.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        // The cast through INT_PTR brings a negative index back as it was sent: CTabCtrl widens -1
        // to a WPARAM with all bits set, and here it is -1 again and fails the range test. For
        // messages whose wParam is not an index, the two values are simply unused.
        const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
        const bool bValid = nIndex >= 0 && nIndex < Count();
        switch (message) {
        case TCM_INSERTITEM: {
            const auto* pItem = reinterpret_cast<const TCITEM*>(lParam);
            if (!pItem || nIndex < 0) {
                lResult = -1;
                return true;
            }
            // An index past the end appends: with 3 tabs, index 10 becomes 3, and 3 is also the
            // answer.
            const int nAt = std::min(nIndex, Count());
            m_items.insert(m_items.begin() + nAt, CTab());
            Assign(m_items[static_cast<size_t>(nAt)], *pItem);
            // The current tab stays the same tab, so its index moves up when the new one lands at
            // or before it: current 1, insert at 1, current 2. With none current, which is so for
            // an empty control and after the current tab was deleted, tab 0 becomes current,
            // wherever the new one went.
            if (m_nCurrent >= nAt)
                ++m_nCurrent;
            else if (m_nCurrent < 0)
                m_nCurrent = 0;
            Redraw();
            lResult = nAt;
            return true;
        }
        case TCM_DELETEITEM:
            if (bValid) {
                m_items.erase(m_items.begin() + nIndex);
                // Deleting the current tab leaves none current; no neighbour takes over and the
                // parent gets no notice. A tab after the deleted one moves down with its index:
                // current 3, delete 1, current 2.
                if (m_nCurrent == nIndex)
                    m_nCurrent = -1;
                else if (m_nCurrent > nIndex)
                    --m_nCurrent;
                Redraw();
                lResult = TRUE;
            }
            return true;
        case TCM_DELETEALLITEMS:
            m_items.clear();
            m_nCurrent = -1;
            Redraw();
            lResult = TRUE;
            return true;
        case TCM_GETITEMCOUNT: lResult = Count(); return true;
        case TCM_GETITEM: {
            auto* pItem = reinterpret_cast<TCITEM*>(lParam);
            if (!pItem || !bValid)
                return true;
            const CTab& tab = m_items[static_cast<size_t>(nIndex)];
            // Only the fields named in the mask are written, so the caller must set mask, and for
            // text also pszText and cchTextMax, before asking.
            if (pItem->mask & TCIF_TEXT)
                CopyText(tab.text, static_cast<WPARAM>(pItem->cchTextMax), reinterpret_cast<LPARAM>(pItem->pszText));
            if (pItem->mask & TCIF_IMAGE)
                pItem->iImage = tab.nImage;
            if (pItem->mask & TCIF_PARAM)
                pItem->lParam = tab.lParam;
            lResult = TRUE;
            return true;
        }
        case TCM_SETITEM:
            if (lParam && bValid) {
                Assign(m_items[static_cast<size_t>(nIndex)], *reinterpret_cast<const TCITEM*>(lParam));
                Redraw();
                lResult = TRUE;
            }
            return true;
        case TCM_GETCURSEL: lResult = m_nCurrent; return true;
        case TCM_SETCURSEL:
            // The old index must be read before the new one is stored. The answer -1 has two
            // meanings: the index was refused, or no tab was current before.
            lResult = bValid ? m_nCurrent : -1;
            if (bValid) {
                m_nCurrent = nIndex;
                Redraw();
            }
            return true;
        case TCM_GETITEMRECT:
            if (lParam && bValid) {
                *reinterpret_cast<RECT*>(lParam) = TabRect(nIndex);
                lResult = TRUE;
            }
            return true;
        case TCM_HITTEST: {
            auto* pInfo = reinterpret_cast<TCHITTESTINFO*>(lParam);
            lResult = pInfo ? HitTest(CPoint(pInfo->pt.x, pInfo->pt.y)) : -1;
            if (pInfo)
                pInfo->flags = lResult >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            return true;
        }
        // A non-zero wParam grows a display area to the window's rectangle, zero shrinks the
        // window's rectangle to the display area, and the two undo each other. With a strip 24
        // high and tabs on top, (0, 0, 200, 100) shrinks to (2, 26, 198, 98): 2 off each side for
        // the frame, then 24 more off the top.
        case TCM_ADJUSTRECT:
            if (auto* pRect = reinterpret_cast<RECT*>(lParam)) {
                const int cyStrip = StripHeight();
                // The page's frame is 2 pixels each side (buttons have none); the tabs stand
                // above it, or below with TCS_BOTTOM.
                const int nFrame = Buttons() ? 0 : (wParam ? 2 : -2);
                ::InflateRect(pRect, nFrame, nFrame);
                if (Bottom())
                    pRect->bottom += wParam ? cyStrip : -cyStrip;
                else
                    pRect->top += wParam ? -cyStrip : cyStrip;
            }
            return true;
        case TCM_SETIMAGELIST:
            // Hands back the list used until now. The control only keeps the handle and never
            // frees it, so the list must outlive its use here.
            lResult = reinterpret_cast<LRESULT>(std::exchange(m_hImages, reinterpret_cast<HIMAGELIST>(lParam)));
            Redraw();
            return true;
        case TCM_GETIMAGELIST: lResult = reinterpret_cast<LRESULT>(m_hImages); return true;
        case WM_SETFONT: m_hFont = reinterpret_cast<HFONT>(wParam); Redraw(); return true;
        case WM_GETFONT: lResult = reinterpret_cast<LRESULT>(m_hFont); return true;
        case WM_PAINT: Paint(); return true;
        case WM_LBUTTONDOWN:
            // A click beside the tabs or in the gap between buttons gives -1, which ChooseByUser
            // ignores.
            ChooseByUser(HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
            return true;
        case WM_KEYDOWN:
            // The count is tested first because std::clamp needs a range that is not empty. At
            // either end the clamped index equals the current one, so ChooseByUser does nothing
            // and the parent hears nothing; with no current tab, both keys lead to tab 0.
            if (Count() > 0 && (wParam == VK_LEFT || wParam == VK_RIGHT))
                ChooseByUser(std::clamp(m_nCurrent + (wParam == VK_RIGHT ? 1 : -1), 0, Count() - 1));
            return true;
        default:
            return false;
        }
    }

private:
    // One tab's data. An nImage below 0 means no image, and then no room is kept for one; lParam
    // is the program's own value, stored and returned untouched.
    struct CTab
    {
        QString text;
        int nImage = -1;
        LPARAM lParam = 0;
    };

    int Count() const { return static_cast<int>(m_items.size()); }

    // Copies only the fields the mask names. A newly inserted tab therefore keeps the defaults for
    // the rest, and TCM_SETITEM can change the text without losing the image or the lParam.
    static void Assign(CTab& tab, const TCITEM& item)
    {
        if (item.mask & TCIF_TEXT)
            tab.text = FromUtf8(item.pszText);
        if (item.mask & TCIF_IMAGE)
            tab.nImage = item.iImage;
        if (item.mask & TCIF_PARAM)
            tab.lParam = item.lParam;
    }

    void ChooseByUser(int nTab)
    {
        if (nTab < 0 || nTab >= Count() || nTab == m_nCurrent)
            return;
        NMHDR hdr;
        // The parent's handler runs inside this call and may close the window or delete tabs, so
        // the window and the index are tested again before the change. During TCN_SELCHANGING the
        // parent still reads the old tab from GetCurSel; the index is stored before TCN_SELCHANGE
        // so that it then reads the new one.
        if (SendNotify(m_hWnd, hdr, TCN_SELCHANGING) != 0 || !IsWindow(m_hWnd) || nTab >= Count())
            return;
        m_nCurrent = nTab;
        Redraw();
        SendNotify(m_hWnd, hdr, TCN_SELCHANGE);
    }

    int StripHeight() const { return ControlLineHeight(m_hWnd, m_hFont) + 8; }

    // The font is the one Paint selects, so the measured width fits the drawn text. A text 40 wide
    // with a 16 pixel image gives 40 + 12 + 19 = 71; the 3 pixels after the image must match the
    // step in Paint.
    int TabWidth(int nTab) const
    {
        CClientDC dc(CWnd::FromHandle(m_hWnd));
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        const QByteArray bytes = m_items[static_cast<size_t>(nTab)].text.toUtf8();
        int cxImage = 0;
        if (m_hImages && m_items[static_cast<size_t>(nTab)].nImage >= 0)
            ImageList_GetIconSize(m_hImages, &cxImage, nullptr);
        return dc.GetTextExtent(bytes.constData(), static_cast<int>(bytes.size())).cx + 2 * kTabPadding + (cxImage ? cxImage + 3 : 0);
    }

    bool Bottom() const { return (Style() & TCS_BOTTOM) != 0; }
    bool Buttons() const { return (Style() & TCS_BUTTONS) != 0; }
    static constexpr int kButtonGap = 3;    // between buttons

    // The tab's place in client coordinates, before the current tab is enlarged for painting. Each
    // tab starts where the ones before it end: with buttons 50 and 60 wide, tab 2 starts at 2 + 53
    // + 63 = 118. Nothing wraps or scrolls, so tabs can run past the right edge. The 2 pixels left
    // free at the outer edge give the current tab room to grow.
    RECT TabRect(int nTab) const
    {
        const int nGap = Buttons() ? kButtonGap : 0;
        int x = 2;
        for (int n = 0; n < nTab; ++n)
            x += TabWidth(n) + nGap;
        if (!Bottom())
            return CRect(x, 2, x + TabWidth(nTab), StripHeight());
        CRect rcClient;
        CWnd::FromHandle(m_hWnd)->GetClientRect(&rcClient);
        return CRect(x, rcClient.bottom - StripHeight(), x + TabWidth(nTab), rcClient.bottom - 2);
    }

    // Draws one-pixel edges inside the rectangle. The top and left lines stop one pixel short, so
    // the top right and bottom left corners take the second colour; swapping the two colours turns
    // a raised button into a sunken one.
    static void DrawEdges(CDC& dc, const CRect& rc, COLORREF crTopLeft, COLORREF crBottomRight)
    {
        dc.FillSolidRect(rc.left, rc.top, rc.Width() - 1, 1, crTopLeft);
        dc.FillSolidRect(rc.left, rc.top, 1, rc.Height() - 1, crTopLeft);
        dc.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crBottomRight);
        dc.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crBottomRight);
    }

    int HitTest(CPoint pt) const
    {
        for (int n = 0; n < Count(); ++n) {
            if (CRect(TabRect(n)).PtInRect(pt))
                return n;
        }
        return -1;
    }

    void Redraw()
    {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->Invalidate();
    }

    void Paint()
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        CPaintDC dc(pWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        dc.FillSolidRect(&rcClient, GetSysColor(COLOR_BTNFACE));
        const int cyStrip = StripHeight();
        CBrush frame(GetSysColor(COLOR_BTNSHADOW));
        const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
        if (!Buttons()) {
            // Drawn before the tabs, so that the current tab can later wipe out the part of this
            // line it stands on.
            CRect rcPage(0, Bottom() ? 0 : cyStrip, rcClient.right, Bottom() ? rcClient.bottom - cyStrip : rcClient.bottom);
            dc.FrameRect(&rcPage, &frame);
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        for (int n = 0; n < Count(); ++n) {
            CRect rcTab(TabRect(n));
            const bool bCurrent = n == m_nCurrent;
            if (Buttons()) {
                // The current button is pushed in: a lighter face, its edges sunken.
                const COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
                const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
                dc.FillSolidRect(&rcTab, bCurrent ? crLight : crFace);
                DrawEdges(dc, rcTab, bCurrent ? crShadow : crLight, bCurrent ? crLight : crShadow);
            } else {
                // The current tab stands out of the row and joins the page's frame.
                if (bCurrent) {
                    // Grows one pixel into the page's frame and two on the other sides. With a
                    // strip 24 high, the tab spans rows 2 to 23 and grows to rows 0 to 24; row 24
                    // is the frame's top line, and the face-coloured fill below opens it between
                    // the tab's sides.
                    rcTab.InflateRect(2, Bottom() ? 1 : 2, 2, Bottom() ? 2 : 1);
                    dc.FillSolidRect(&rcTab, crFace);
                }
                dc.FrameRect(&rcTab, &frame);
                if (bCurrent)
                    dc.FillSolidRect(rcTab.left + 1, Bottom() ? rcTab.top : rcTab.bottom - 1, rcTab.Width() - 2, 1, crFace);
            }
            CRect rcText(rcTab);
            rcText.DeflateRect(kTabPadding, 0);
            const CTab& tab = m_items[static_cast<size_t>(n)];
            if (m_hImages && tab.nImage >= 0) {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(m_hImages, &cx, &cy);
                // Centred in height: a 16 pixel image in a button 22 high starts 3 pixels down.
                ImageList_Draw(m_hImages, tab.nImage, dc.GetSafeHdc(), rcText.left, rcText.top + (rcText.Height() - cy) / 2, ILD_TRANSPARENT);
                rcText.left += cx + 3;
            }
            const QByteArray bytes = tab.text.toUtf8();
            dc.DrawText(bytes.constData(), static_cast<int>(bytes.size()), &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
    }

    std::vector<CTab> m_items;
    // Either -1 for none or a valid index into m_items; every insertion and deletion must keep it
    // so, as the arrow keys count from it.
    int m_nCurrent = -1;
    HFONT m_hFont = nullptr;
    HIMAGELIST m_hImages = nullptr;
};

} // namespace

// The style argument is not used: CTabImpl asks Style() whenever it needs a flag.
std::unique_ptr<CControlImpl> MakeTabImpl(HWND hWnd, DWORD, QWidget*)
{
    return std::make_unique<CTabImpl>(hWnd);
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    // The mask names the text alone, so the tab gets no image and an lParam of 0. The const_cast
    // is needed because TCITEM also serves for reading text back; insertion only reads the string.
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &item);
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) { return static_cast<LONG>(::SendMessage(m_hWnd, TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem))); }
BOOL CTabCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_DELETEITEM, static_cast<WPARAM>(nItem), 0)); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_DELETEALLITEMS, 0, 0)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const { return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_GETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem))); }
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem))); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(::SendMessage(m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(nItem), 0)); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const { return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect))); }
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const { return static_cast<int>(::SendMessage(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo))); }
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) { ::SendMessage(m_hWnd, TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect)); }

// Returns the list used before. A null argument takes the images away, and the tabs shrink by the
// room kept for them.
CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr))));
}
