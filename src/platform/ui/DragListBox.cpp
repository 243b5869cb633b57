/*
 * Lets the user reorder a list box's items with the mouse, with the parent window as go-between.
 * WindowProc turns presses, moves, timer ticks and Escape into notifications that Tell sends to
 * the parent; when the parent hands one back, OnChildNotify calls the virtual handler for it and
 * returns its answer along the same way. When a drag ends, the source index passes from m_nSource
 * to m_nDropSource, so the drop handler still knows it although no drag counts as running. The
 * free functions find the item under a screen point and paint the insert mark on the parent.
 */
#include "platform/ui/DragListBox.h"

#include <utility>

#include "platform/base/MessageQueue.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr int kMarkSize = 5;        // of the insert mark's triangle
// While a drag rests above or below the box, it scrolls one item this often.
constexpr DWORD kScrollInterval = 100;
constexpr UINT_PTR kDragTimer = 0xD7A6;

} // namespace

UINT DragListMessage()
{
    static const UINT s_nMessage = RegisterWindowMessage(DRAGLISTMSGSTRING);
    return s_nMessage;
}

int LBItemFromPt(HWND hLB, POINT pt, BOOL bAutoScroll)
{
    CWnd* pList = CWnd::FromHandle(hLB);
    if (!pList)
        return -1;
    CPoint ptClient(pt.x, pt.y);
    pList->ScreenToClient(&ptClient);
    CRect rcClient;
    pList->GetClientRect(&rcClient);
    if (!rcClient.PtInRect(ptClient)) {
        // Above or below the box: one item further that way, at most once an interval.
        static DWORD s_dwLastScroll = 0;
        const bool bBeside = ptClient.x >= rcClient.left && ptClient.x < rcClient.right;
        const DWORD dwNow = GetUiTime();
        // The unsigned difference stays right when the clock wraps round. After a scroll at 1000,
        // a call at 1099 does nothing and one at 1100 may scroll again. The time is shared by all
        // list boxes and moves on only when a scroll was really sent.
        if (bAutoScroll && bBeside && dwNow - s_dwLastScroll >= kScrollInterval) {
            const int nTop = static_cast<int>(::SendMessage(hLB, LB_GETTOPINDEX, 0, 0));
            const int nStep = ptClient.y < rcClient.top ? -1 : 1;
            const int nCount = static_cast<int>(::SendMessage(hLB, LB_GETCOUNT, 0, 0));
            if (nTop + nStep >= 0 && nTop + nStep < nCount) {
                ::SendMessage(hLB, LB_SETTOPINDEX, static_cast<WPARAM>(nTop + nStep), 0);
                s_dwLastScroll = dwNow;
            }
        }
        return -1;
    }
    const auto lResult = static_cast<DWORD>(::SendMessage(hLB, LB_ITEMFROMPOINT, 0, MAKELPARAM(ptClient.x, ptClient.y)));
    // The high word is nonzero when the point lies on no item, for instance in the blank space
    // under the last one.
    return HIWORD(lResult) ? -1 : static_cast<int>(LOWORD(lResult));
}

void DrawInsert(HWND hParent, HWND hLB, int nItem)
{
    CWnd* pParent = CWnd::FromHandle(hParent);
    CWnd* pList = CWnd::FromHandle(hLB);
    if (!pParent || !pList)
        return;
    CRect rcList;
    pList->GetWindowRect(&rcList);
    pParent->ScreenToClient(&rcList);
    // The mark lives left of the box; the parent paints that strip again to remove it.
    const CRect rcStrip(rcList.left - kMarkSize - 2, rcList.top - kMarkSize, rcList.left, rcList.bottom + kMarkSize);
    pParent->InvalidateRect(&rcStrip);
    // Painting at once wipes the old mark before the new one is drawn; a paint left for later
    // would wipe the new mark too.
    pParent->UpdateWindow();
    RECT rcItem;
    if (nItem < 0 || ::SendMessage(hLB, LB_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&rcItem)) == LB_ERR)
        return;
    CClientDC dc(pParent);
    const int y = rcList.top + rcItem.top;
    // One-pixel columns form a triangle pointing at the box: with a size of 5 they are 9, 7, 5, 3
    // and 1 pixels high, each centred on y, and end two pixels short of the box.
    for (int n = 0; n < kMarkSize; ++n)
        dc.FillSolidRect(rcStrip.left + n, y - kMarkSize + 1 + n, 1, 2 * (kMarkSize - n) - 1, RGB(0, 0, 0));
}

BOOL CDragListBox::BeginDrag(CPoint pt)
{
    // DrawInsert skips a place equal to m_nLast, so a new drag must forget the place first.
    m_nLast = -1;
    DrawInsert(ItemFromPt(pt));
    return TRUE;
}

UINT CDragListBox::Dragging(CPoint pt)
{
    const int nIndex = ItemFromPt(pt, TRUE);
    DrawInsert(nIndex);
    return nIndex >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CDragListBox::Dropped(int nSrcIndex, CPoint pt)
{
    DrawInsert(-1);
    int nDestIndex = ItemFromPt(pt, FALSE);
    // The item goes before the one under the mouse, so a drop on itself or on the next item would
    // change nothing.
    if (nSrcIndex < 0 || nDestIndex < 0 || nDestIndex == nSrcIndex || nDestIndex == nSrcIndex + 1)
        return;
    CString text;
    GetText(nSrcIndex, text);
    // Text and data are both read before the deletion, which discards them.
    const DWORD_PTR data = GetItemData(nSrcIndex);
    DeleteString(static_cast<UINT>(nSrcIndex));
    // Deleting an earlier item moves the target up by one. With A B C D, dragging B (1) onto D (3)
    // leaves A C D, the target becomes 2, and the result is A C B D.
    if (nSrcIndex < nDestIndex)
        --nDestIndex;
    nDestIndex = InsertString(nDestIndex, text);
    SetItemData(nDestIndex, data);
    SetCurSel(nDestIndex);
}

void CDragListBox::CancelDrag(CPoint)
{
    DrawInsert(-1);
}

void CDragListBox::DrawInsert(int nItem)
{
    // Mouse moves within one item would otherwise repaint the parent's strip each time.
    if (nItem == m_nLast)
        return;
    m_nLast = nItem;
    if (CWnd* pParent = GetParent())
        ::DrawInsert(pParent->m_hWnd, m_hWnd, nItem);
}

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const
{
    return LBItemFromPt(m_hWnd, pt, bAutoScroll);
}

LRESULT CDragListBox::Tell(UINT nNotification, CPoint ptClient)
{
    CWnd* pParent = GetParent();
    // The answer 0 means no to DL_BEGINDRAG, so a box without a parent starts no drag.
    if (!pParent)
        return 0;
    DRAGLISTINFO info;
    info.uNotification = nNotification;
    info.hWnd = m_hWnd;
    ClientToScreen(&ptClient);
    info.ptCursor = ptClient;
    return pParent->SendMessage(DragListMessage(), static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}

void CDragListBox::EndDrag(UINT nNotification, CPoint ptClient)
{
    if (m_nSource < 0)
        return;
    // The source is cleared before the capture is released, because the release sends
    // WM_CAPTURECHANGED, which would otherwise end the same drag a second time as a cancel.
    m_nDropSource = std::exchange(m_nSource, -1);
    KillTimer(kDragTimer);
    if (GetCapture() == this)
        ::ReleaseCapture();
    Tell(nNotification, ptClient);
    m_nDropSource = -1;
}

LRESULT CDragListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The press selects the item as usual first.
        const LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
        const auto lItem = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, lParam));
        // The base class's handling may have run code that destroyed the window, hence the handle
        // test. The parent is asked only when the press hit an item.
        if (m_hWnd && !HIWORD(lItem) && Tell(DL_BEGINDRAG, pt)) {
            m_nSource = LOWORD(lItem);
            m_ptLast = pt;
            SetCapture();
            // A drag resting above or below the box keeps being told, so the box scrolls on.
            SetTimer(kDragTimer, static_cast<UINT>(kScrollInterval), nullptr);
        }
        return lResult;
    }
    case WM_MOUSEMOVE:
        if (m_nSource < 0)
            break;
        m_ptLast = pt;
        Tell(DL_DRAGGING, pt);
        return 0;
    case WM_TIMER:
        // Other timers belong to the base class; a late tick of this one after the drag is
        // swallowed.
        if (wParam != kDragTimer)
            break;
        if (m_nSource >= 0)
            Tell(DL_DRAGGING, m_ptLast);
        return 0;
    case WM_LBUTTONUP:
        if (m_nSource < 0)
            break;
        EndDrag(DL_DROPPED, pt);
        return 0;
    case WM_KEYDOWN:
        if (m_nSource < 0 || wParam != VK_ESCAPE)
            break;
        EndDrag(DL_CANCELDRAG, pt);
        return 0;
    case WM_CAPTURECHANGED:
        // Taking the capture again for this same window is no loss. The message carries no mouse
        // position, so the point sent is a dummy.
        if (m_nSource >= 0 && reinterpret_cast<HWND>(lParam) != m_hWnd)
            EndDrag(DL_CANCELDRAG, CPoint(0, 0));
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

BOOL CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != DragListMessage())
        return CListBox::OnChildNotify(message, wParam, lParam, pResult);
    const auto* pInfo = reinterpret_cast<const DRAGLISTINFO*>(lParam);
    const CPoint pt(pInfo->ptCursor);
    LRESULT lResult = 0;
    switch (pInfo->uNotification) {
    case DL_BEGINDRAG: lResult = BeginDrag(pt); break;
    case DL_DRAGGING: lResult = Dragging(pt); break;
    // EndDrag has already set m_nSource to -1 here, so the index comes from m_nDropSource.
    case DL_DROPPED: Dropped(m_nDropSource, pt); break;
    case DL_CANCELDRAG: CancelDrag(pt); break;
    default: return FALSE;
    }
    if (pResult)
        *pResult = lResult;
    return TRUE;
}
