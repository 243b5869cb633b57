/*
 * Finds the selected row of each of two lists by message and joins the rows with a three-part line
 * in the dialog's client coordinates. Attach stores the horizontal span and has to come before
 * Paint, and again after the lists move, since Paint takes its x positions from it. The heights
 * are not stored: Paint asks GetSelectionAnchor for them each time, which picks the list-view or
 * list-box search by window class and converts the row it finds.
 */
#include "foundation/ui/ListBoxPairLine.h"

#include <algorithm>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"

namespace {

// The list messages and styles asked here, as list boxes and list views answer them.
constexpr UINT kLbGetCurSel = 0x0188;
constexpr UINT kLbGetSelCount = 0x0190;
constexpr UINT kLbGetSelItems = 0x0191;
constexpr UINT kLbGetItemRect = 0x0198;
constexpr DWORD kLbsMultipleSel = 0x0008;
constexpr DWORD kLbsExtendedSel = 0x0800;
constexpr LRESULT kLbErr = -1;
constexpr UINT kLvmGetNextItem = 0x1000 + 12;
constexpr UINT kLvmGetItemRect = 0x1000 + 14;
constexpr LPARAM kLvniSelected = 0x0002;
constexpr DWORD kLvsTypeMask = 0x0003;
constexpr DWORD kLvsReport = 0x0001;
constexpr DWORD kLvsSingleSel = 0x0004;
constexpr LONG kLvirBounds = 0;

// A row's rectangle in the list's client coordinates; FALSE when the list does not give it.
bool ListBoxItemRect(CWnd* pList, int nItem, RECT& rect)
{
    return pList->SendMessage(kLbGetItemRect, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&rect)) != kLbErr;
}

bool ListViewItemRect(CWnd* pList, int nItem, RECT& rect)
{
    rect = RECT{};
    // LVM_GETITEMRECT reads from rect.left which part of the item is wanted, so this must be set
    // before the message is sent.
    rect.left = kLvirBounds;
    return pList->SendMessage(kLvmGetItemRect, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&rect)) != 0;
}

// The selected row the connector meets, with its rectangle.
bool ListViewAnchorRow(CWnd* pList, RECT& row)
{
    const DWORD dwStyle = pList->GetStyle();
    if ((dwStyle & kLvsTypeMask) != kLvsReport)
        return false;
    // Starting at -1 searches from the first item. The message looks after the item it is given,
    // so passing each result back walks the selected items in order until it returns -1.
    int nItem = -1;
    while ((nItem = static_cast<int>(pList->SendMessage(kLvmGetNextItem, static_cast<WPARAM>(nItem), kLvniSelected))) >= 0) {
        if (!ListViewItemRect(pList, nItem, row))
            return false;
        // With single selection there is no other row to try, so one scrolled out is still taken
        // and clamped later. Otherwise rows starting above the client area are passed over: with
        // tops at -20 and 44 the second row is used.
        if ((dwStyle & kLvsSingleSel) || row.top >= 0)
            return true;
    }
    return false;
}

bool ListBoxAnchorRow(CWnd* pList, RECT& row)
{
    if (pList->GetStyle() & (kLbsMultipleSel | kLbsExtendedSel)) {
        const int nCount = static_cast<int>(pList->SendMessage(kLbGetSelCount));
        // Covers both an empty selection and the error result -1, which must not become the
        // vector's size.
        if (nCount <= 0)
            return false;
        std::vector<int> items(static_cast<std::size_t>(nCount));
        const int nGot = static_cast<int>(pList->SendMessage(kLbGetSelItems, static_cast<WPARAM>(nCount), reinterpret_cast<LPARAM>(items.data())));
        // The smaller count bounds the loop, so an error result of -1 runs it zero times and only
        // filled entries are read.
        for (int i = 0; i < std::min(nGot, nCount); ++i) {
            if (ListBoxItemRect(pList, items[i], row) && row.top >= 0)
                return true;
        }
        return false;
    }
    // LB_GETCURSEL serves single selection only. The row is taken even when scrolled out of view,
    // as there is no other candidate.
    const LRESULT nSel = pList->SendMessage(kLbGetCurSel);
    return nSel != kLbErr && ListBoxItemRect(pList, static_cast<int>(nSel), row);
}

} // namespace

CListBoxPairLine::CListBoxPairLine(int nPenStyle, int nPenWidth, COLORREF crPen, COLORREF crBackground)
    : m_crPen(crPen)
    , m_crBackground(crBackground)
    , m_nPenStyle(nPenStyle)
    , m_nPenWidth(nPenWidth)
{
}

CListBoxPairLine::~CListBoxPairLine() = default;

BOOL CListBoxPairLine::Attach(CWnd* pDialog, CWnd* pLeftList, CWnd* pRightList)
{
    if (!pDialog || !pLeftList || !pRightList || !pDialog->GetSafeHwnd() || !pLeftList->GetSafeHwnd()
        || !pRightList->GetSafeHwnd())
        return FALSE;
    CRect left;
    CRect right;
    pLeftList->GetWindowRect(&left);
    pRightList->GetWindowRect(&right);
    pDialog->ScreenToClient(&left);
    pDialog->ScreenToClient(&right);
    // The two points are opposite corners of the connector's area. Lists at (10, 20)-(110, 220)
    // and (150, 30)-(250, 240) give (110, 20) and (150, 240).
    m_ptLeft = CPoint(left.right, std::min(left.top, right.top));
    m_ptRight = CPoint(right.left, std::max(left.bottom, right.bottom));
    return TRUE;
}

CRect CListBoxPairLine::GetConnectorRect() const
{
    return CRect(m_ptLeft.x, m_ptLeft.y, m_ptRight.x, m_ptRight.y);
}

BOOL CListBoxPairLine::GetSelectionAnchor(CWnd* pControl, int* pY, BOOL* pbVisible)
{
    if (!pControl || !pControl->GetSafeHwnd() || !pY || !pbVisible)
        return FALSE;
    RECT row;
    const bool bFound = pControl->GetClassName().CompareNoCase("SysListView32") == 0 ? ListViewAnchorRow(pControl, row)
                                                                    : ListBoxAnchorRow(pControl, row);
    if (!bFound)
        return FALSE;
    // The list's own rectangle and client origin in its parent's (the dialog's) client area.
    CRect bounds;
    pControl->GetWindowRect(&bounds);
    // Row rectangles count from the client area, which starts inside the border, while bounds is
    // the whole window; the origin is therefore converted separately.
    CPoint ptOrigin(0, 0);
    pControl->ClientToScreen(&ptOrigin);
    if (CWnd* pParent = pControl->GetParent()) {
        pParent->ScreenToClient(&bounds);
        pParent->ScreenToClient(&ptOrigin);
    }
    // With the client origin at 22 and a row from 32 to 48, y is 22 + 32 + 8 = 62. In bounds from
    // 20 to 220 that is visible; a y of 260 would be clamped to 220 and reported as not visible,
    // as would 220 itself, the bottom being exclusive.
    const int y = ptOrigin.y + row.top + (row.bottom - row.top) / 2;
    *pbVisible = y >= bounds.top && y < bounds.bottom;
    *pY = std::clamp(y, static_cast<int>(bounds.top), static_cast<int>(bounds.bottom));
    return TRUE;
}

void CListBoxPairLine::Paint(CDC* pDC, CWnd* pLeftList, CWnd* pRightList)
{
    int yLeft = 0;
    int yRight = 0;
    BOOL bLeftVisible = FALSE;
    BOOL bRightVisible = FALSE;
    if (!pDC || !GetSelectionAnchor(pLeftList, &yLeft, &bLeftVisible)
        || !GetSelectionAnchor(pRightList, &yRight, &bRightVisible) || (!bLeftVisible && !bRightVisible))
        return;
    // A span from 110 to 150 puts the vertical part at x = 130.
    const int xMiddle = (m_ptLeft.x + m_ptRight.x) / 2;
    CPen pen(m_nPenStyle, m_nPenWidth, m_crPen);
    CPen* pOldPen = pDC->SelectObject(&pen);
    const COLORREF crBkOld = pDC->SetBkColor(m_crBackground);
    // LineTo draws from the current position, so a hidden left row still needs a move to the
    // middle, at its clamped height, for the vertical part to start from.
    if (bLeftVisible) {
        pDC->MoveTo(m_ptLeft.x, yLeft);
        pDC->LineTo(xMiddle, yLeft);
    } else {
        pDC->MoveTo(xMiddle, yLeft);
    }
    pDC->LineTo(xMiddle, yRight);
    if (bRightVisible)
        pDC->LineTo(m_ptRight.x, yRight);
    pDC->SetBkColor(crBkOld);
    // The old pen goes back before the local pen is destroyed, so the DC is not left holding a
    // deleted one.
    pDC->SelectObject(pOldPen);
}
