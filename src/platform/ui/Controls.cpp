/*
 * Turns calls on the control classes into the Win32 messages their windows answer, so the contents
 * and positions live with the window and not in these objects. The exception is CCheckListBox,
 * which keeps a check state per item in m_states and updates it from the results of the list
 * messages passing through its WindowProc. Owner drawing comes the other way: the parent's
 * WM_DRAWITEM or WM_MEASUREITEM reaches OnChildNotify, which hands the structure to DrawItem or
 * MeasureItem. The calls need a created window; the Create methods name the window class that
 * gives it its behaviour.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"

namespace {

LPARAM Text(LPCTSTR lpsz)
{
    return reinterpret_cast<LPARAM>(lpsz);
}

WPARAM Index(int nIndex)
{
    // Widens through the signed type, so -1 becomes a WPARAM with all bits set, and a handler that
    // casts it back to int reads -1 again. Many of these messages give -1 a meaning of its own,
    // such as "from the start" or "no selection".
    return static_cast<WPARAM>(static_cast<INT_PTR>(nIndex));
}

// Hands the parent's WM_DRAWITEM / WM_MEASUREITEM for an owner-drawn box to its C++ object.
template <class TBox>
BOOL HandleOwnerDraw(TBox& box, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // TRUE tells the caller that the message is dealt with. FALSE leaves *pResult untouched, and
    // the OnChildNotify methods then go on to CWnd's handling.
    if (message == WM_DRAWITEM)
        box.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        box.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return FALSE;
    *pResult = TRUE;
    return TRUE;
}

} // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // Reached only when an owner-drawn button is used without a class that draws it. With NDEBUG
    // defined the assert is gone and nothing is drawn.
    assert(false && "an owner-drawn button's class draws it");
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A button is asked only to draw, not to measure, so WM_MEASUREITEM takes the CWnd route,
    // unlike for the list and combo boxes.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The last parameter is ignored. By the Win32 rules for EM_SETSEL, 0 and -1 select the whole text,
// and a start of -1 removes the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    ::SendMessage(m_hWnd, EM_SETSEL, Index(nStartChar), nEndChar);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // The positions come back through the two pointers and not through the message result, which
    // has only 16 bits for each and could not hold a position above 65535. The zeros stand if
    // nothing is written.
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    nStartChar = static_cast<int>(dwStart);
    nEndChar = static_cast<int>(dwEnd);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), Text(lpszNewText));
}

void CEdit::LimitText(int nChars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, Index(nChars), 0); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0)); }

CPoint CEdit::PosFromChar(UINT nChar) const
{
    // The result packs x in the low word and y in the high word.
    const auto nPos = static_cast<DWORD>(::SendMessage(m_hWnd, EM_POSFROMCHAR, nChar, 0));
    if (nPos == 0xFFFFFFFF)
        return CPoint(-1, -1);
    // The casts to short bring back the sign for characters scrolled out above or to the left: a
    // high word of 0xFFF6 gives y = -10, where without the cast it would be 65526.
    return CPoint(static_cast<short>(LOWORD(nPos)), static_cast<short>(HIWORD(nPos)));
}

void CEdit::OnDrawOverlay(CDC*, const CRect&) {}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

// In a sorted box the new item need not be last; the result is the index where it was put, or a
// negative error code.
int CComboBox::AddString(LPCTSTR lpszString) { return static_cast<int>(::SendMessage(m_hWnd, CB_ADDSTRING, 0, Text(lpszString))); }
// By the Win32 rules an index of -1 appends, and the item stays where it is put even in a sorted
// box.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) { return static_cast<int>(::SendMessage(m_hWnd, CB_INSERTSTRING, Index(nIndex), Text(lpszString))); }
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(::SendMessage(m_hWnd, CB_DELETESTRING, nIndex, 0)); }
void CComboBox::ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0); }
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(::SendMessage(m_hWnd, CB_SETCURSEL, Index(nSelect), 0)); }
// Copies into the caller's buffer without being told its size. It must hold GetLBTextLen(nIndex)
// characters and the terminating null; the CString overload takes care of that.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXT, Index(nIndex), Text(lpszText))); }
int CComboBox::GetLBTextLen(int nIndex) const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, Index(nIndex), 0)); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, Index(nIndex), 0)); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) { return static_cast<int>(::SendMessage(m_hWnd, CB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData))); }
// The search starts after nStartAfter and wraps round, so -1 searches from the first item. This
// one matches a beginning of the item's text, while FindStringExact wants the whole text; neither
// regards case.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const { return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRING, Index(nStartAfter), Text(lpszString))); }
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind))); }
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) { return static_cast<int>(::SendMessage(m_hWnd, CB_SELECTSTRING, Index(nStartAfter), Text(lpszString))); }
void CComboBox::ShowDropDown(BOOL bShowIt) { ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
void CComboBox::GetDroppedControlRect(LPRECT lprect) const { ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect)); }
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_LIMITTEXT, Index(nMaxChars), 0)); }
// For a combo box, Win32 takes index -1 to mean the height of the field itself and not that of an
// item in the list.
int CComboBox::GetItemHeight(int nIndex) const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETITEMHEIGHT, Index(nIndex), 0)); }

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const int nLength = GetLBTextLen(nIndex);
    // CB_ERR is negative: a bad index gives an empty string, and must not reach GetBuffer as a
    // length.
    if (nLength < 0) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBuffer(nLength));
    // Takes the length from the terminating null that the message wrote, so no other use of
    // rString may come between GetBuffer and this call.
    rString.ReleaseBuffer();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
    assert(false && "an owner-drawn combo box's class draws its items");
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // CWnd's handling runs only when the message was neither of the two owner-draw messages.
    return HandleOwnerDraw(*this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(::SendMessage(m_hWnd, LB_ADDSTRING, 0, Text(lpszItem))); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) { return static_cast<int>(::SendMessage(m_hWnd, LB_INSERTSTRING, Index(nIndex), Text(lpszItem))); }
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0)); }
void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0)); }
int CListBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(::SendMessage(m_hWnd, LB_SETCURSEL, Index(nSelect), 0)); }
int CListBox::GetSel(int nIndex) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSEL, Index(nIndex), 0)); }
// The parameters swap places here: LB_SETSEL wants the flag in wParam and the index in lParam. An
// index of -1 applies the flag to all items of a multiple-selection box.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex)); }
int CListBox::GetSelCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0)); }
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const
{
    // nMaxItems is the room in rgIndex. Callers usually size the array from GetSelCount, which is
    // negative for a single-selection box.
    return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXT, Index(nIndex), Text(lpszBuffer))); }
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXTLEN, Index(nIndex), 0)); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, Index(nIndex), 0)); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) { return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData))); }
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const { return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRING, Index(nStartAfter), Text(lpszItem))); }
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind))); }
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) { return static_cast<int>(::SendMessage(m_hWnd, LB_SELECTSTRING, Index(nStartAfter), Text(lpszItem))); }
int CListBox::GetTopIndex() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(::SendMessage(m_hWnd, LB_SETTOPINDEX, Index(nIndex), 0)); }
int CListBox::GetItemHeight(int nIndex) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMHEIGHT, Index(nIndex), 0)); }
// LB_SETITEMHEIGHT reads the height from the low word of lParam. The index counts only for boxes
// whose items vary in height.
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) { return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMHEIGHT, Index(nIndex), MAKELPARAM(static_cast<int>(cyItemHeight), 0))); }

void CListBox::GetText(int nIndex, CString& rString) const
{
    const int nLength = GetTextLen(nIndex);
    // Same pattern as the combo box: a negative length is an error and leaves rString empty.
    if (nLength < 0) {
        rString.Empty();
        return;
    }
    GetText(nIndex, rString.GetBuffer(nLength));
    rString.ReleaseBuffer();
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
    assert(false && "an owner-drawn list box's class draws its items");
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return HandleOwnerDraw(*this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Both styles are needed: the owner-draw style brings WM_DRAWITEM, through which the check
    // boxes get painted, and LBS_HASSTRINGS makes the box keep the texts that DrawItem fetches
    // with GetText.
    return CListBox::Create(dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

void CCheckListBox::SetCheckStyle(UINT nStyle)
{
    // Only later clicks are affected; the states already set stay and nothing is repainted.
    m_nStyle = nStyle;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    // An index without a stored state is ignored. nCheck itself is stored unchecked, and values
    // other than BST_CHECKED and BST_INDETERMINATE show as an empty box.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_states.size()))
        return;
    m_states[static_cast<size_t>(nIndex)].nCheck = nCheck;
    InvalidateItem(nIndex);
}

int CCheckListBox::GetCheck(int nIndex) const
{
    // -1 means that there is no such item, which keeps it apart from BST_UNCHECKED (0).
    return nIndex >= 0 && nIndex < static_cast<int>(m_states.size()) ? m_states[static_cast<size_t>(nIndex)].nCheck : -1;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_states.size()))
        return;
    m_states[static_cast<size_t>(nIndex)].bEnabled = bEnabled != FALSE;
    InvalidateItem(nIndex);
}

BOOL CCheckListBox::IsEnabled(int nIndex) const
{
    // An index out of range counts as disabled, so ClickCheck needs no range test of its own.
    return nIndex >= 0 && nIndex < static_cast<int>(m_states.size()) && m_states[static_cast<size_t>(nIndex)].bEnabled;
}

void CCheckListBox::InvalidateItem(int nIndex)
{
    // Item 0's height serves for every item, as the fixed owner-draw style gives them all the same
    // one. The width is simply larger than any list: with items 16 high and item 5 on top, item 7
    // covers y from 32 to 48.
    const int nHeight = GetItemHeight(0);
    const CRect rcItem(0, (nIndex - GetTopIndex()) * nHeight, 32767, (nIndex - GetTopIndex() + 1) * nHeight);
    InvalidateRect(&rcItem);
}

void CCheckListBox::ClickCheck(int nIndex)
{
    if (!IsEnabled(nIndex))
        return;
    const bool bThreeStates = m_nStyle == BS_AUTO3STATE || m_nStyle == BS_3STATE;
    const int nCheck = GetCheck(nIndex);
    // With three states a click goes from unchecked (0) to checked (1) to indeterminate (2) and
    // back to 0. With two, anything that is not checked becomes checked.
    SetCheck(nIndex, bThreeStates ? (nCheck + 1) % 3 : (nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED));
    // Sent after the new state is stored, so the parent's handler can read it with GetCheck. Only
    // user input gets here; calling SetCheck from code notifies nobody.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The list box handles the click first, so selection and focus have moved before the check
        // changes and the parent is told. A double click counts as a further click, so fast
        // clicking keeps toggling.
        const LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
        // With item 3 on top and items 20 high, a click at y = 45 gives 3 + 2 = 5. The lower limit
        // of 1 prevents a division by zero and also covers a negative error result.
        const int nIndex = GetTopIndex() + GET_Y_LPARAM(lParam) / std::max(GetItemHeight(0), 1);
        // The box takes the leftmost kBoxSize + 2 pixels, the strip OnChildNotify paints. The
        // count test drops clicks in the empty space below the last item.
        if (GET_X_LPARAM(lParam) < kBoxSize + 2 && nIndex < GetCount())
            ClickCheck(nIndex);
        return lResult;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // The space bar toggles the current item and is not passed on to the list box; with no
            // selection the index is negative and nothing changes.
            if (const int nIndex = GetCurSel(); nIndex >= 0)
                ClickCheck(nIndex);
            return 0;
        }
        break;
    default:
        break;
    }
    // The list must act first, because its result tells whether the change succeeded and at which
    // index.
    const LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
    // The check states follow the items.
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        // The returned index is used and not wParam, since a sorted list chooses the place: a
        // result of 2 moves the states from 2 on down by one. LB_ERR and LB_ERRSPACE are negative
        // and add nothing. A new item starts with the defaults of CItemState.
        if (lResult >= 0 && lResult <= static_cast<LRESULT>(m_states.size()))
            m_states.insert(m_states.begin() + lResult, CItemState{});
        break;
    case LB_DELETESTRING:
        // A deletion returns the number of items left, not an index, so the place comes from
        // wParam. Without the erase, later items would show the state of the item before them.
        if (lResult != LB_ERR && wParam < m_states.size())
            m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(wParam));
        break;
    case LB_RESETCONTENT:
        m_states.clear();
        break;
    default:
        break;
    }
    return lResult;
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CListBox::OnChildNotify(message, wParam, lParam, pResult);
    // The check box first, then the item right of it.
    DRAWITEMSTRUCT dis = *reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    // The structure was copied because rcItem is narrowed below, which must not show in the
    // parent's own structure.
    CDC* pDC = CDC::FromHandle(dis.hDC);
    const int nIndex = static_cast<int>(dis.itemID);
    // An itemID of -1, which Win32 sends for an empty list, becomes a negative index: no box is
    // drawn and DrawItem gets the full rectangle.
    if (pDC && nIndex >= 0 && nIndex < static_cast<int>(m_states.size())) {
        const CRect rcItem(dis.rcItem);
        // Centres the box in the item's height: an item 6 pixels taller than the box has it 3
        // pixels down.
        const int y = rcItem.top + (rcItem.Height() - kBoxSize) / 2;
        const CRect rcBox(1, y, 1 + kBoxSize, y + kBoxSize);
        // Clears the box's strip to the window colour, so a selected item's highlight, which
        // DrawItem paints, starts only to the right of it.
        pDC->FillSolidRect(0, rcItem.top, kBoxSize + 2, rcItem.Height(), GetSysColor(COLOR_WINDOW));
        // The frame is grey when either the item or the whole list is disabled.
        const bool bEnabled = m_states[static_cast<size_t>(nIndex)].bEnabled && IsWindowEnabled();
        CBrush frame(GetSysColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        pDC->FrameRect(&rcBox, &frame);
        const int nCheck = m_states[static_cast<size_t>(nIndex)].nCheck;
        if (nCheck == BST_CHECKED) {
            // A tick: down from the left, then up to the right.
            static const POINT kTick[] = {{3, 6}, {5, 8}, {9, 4}};
            // The second pass repeats the tick one pixel lower to make it two pixels thick.
            for (int nThick = 0; nThick < 2; ++nThick) {
                pDC->MoveTo(rcBox.left + kTick[0].x, rcBox.top + kTick[0].y + nThick);
                pDC->LineTo(rcBox.left + kTick[1].x, rcBox.top + kTick[1].y + nThick);
                // LineTo leaves out its end point, so the stroke aims one step further along the
                // diagonal: heading for (10, 3) makes (9, 4) the last pixel drawn.
                pDC->LineTo(rcBox.left + kTick[2].x + 1, rcBox.top + kTick[2].y + nThick - 1);
            }
        } else if (nCheck == BST_INDETERMINATE) {
            // The indeterminate state is a grey square that keeps 3 pixels from each edge of the
            // box.
            pDC->FillSolidRect(rcBox.left + 3, rcBox.top + 3, kBoxSize - 6, kBoxSize - 6, GetSysColor(COLOR_GRAYTEXT));
        }
        // From here on the item begins right of the box, so the drawing code need not know about
        // it.
        dis.rcItem.left += kBoxSize + 2;
    }
    DrawItem(&dis);
    *pResult = TRUE;
    return TRUE;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDis)
{
    CDC* pDC = CDC::FromHandle(lpDis->hDC);
    if (!pDC)
        return;
    const bool bSelected = (lpDis->itemState & ODS_SELECTED) != 0;
    // The background is painted before the itemID test, so an empty list still gets its rectangle
    // filled.
    pDC->FillSolidRect(&lpDis->rcItem, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (static_cast<int>(lpDis->itemID) < 0)
        return;
    CString text;
    GetText(static_cast<int>(lpDis->itemID), text);
    const int nIndex = static_cast<int>(lpDis->itemID);
    // Disabled wins over selected: such an item keeps grey text even on the highlight.
    pDC->SetTextColor(GetSysColor(!IsEnabled(nIndex) ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CRect rcText(lpDis->rcItem);
    rcText.left += 2;
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it is,
    // where it would otherwise underline the next letter.
    pDC->DrawText(text, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (lpDis->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&lpDis->rcItem);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMis)
{
    // Only ever raises the proposed height, so the box fits with a pixel above and below while a
    // larger font keeps its taller items.
    lpMis->itemHeight = std::max<UINT>(lpMis->itemHeight, kBoxSize + 2);
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSliderCtrl::GetRangeMin() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0)); }
void CSliderCtrl::GetRange(int& nMin, int& nMax) const { nMin = GetRangeMin(); nMax = GetRangeMax(); }
// Only the second message carries bRedraw, so the slider is repainted once, with both limits in
// place.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) { SetRangeMin(nMin, FALSE); SetRangeMax(nMax, bRedraw); }
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { ::SendMessage(m_hWnd, TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { ::SendMessage(m_hWnd, TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax); }
int CSliderCtrl::GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0)); }
// The TRUE asks for a redraw; without it the position would change but the thumb would not be seen
// to move.
void CSliderCtrl::SetPos(int nPos) { ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, nPos); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPAGESIZE, 0, 0)); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(::SendMessage(m_hWnd, TBM_SETPAGESIZE, 0, nSize)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETLINESIZE, 0, 0)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(::SendMessage(m_hWnd, TBM_SETLINESIZE, 0, nSize)); }
void CSliderCtrl::SetTicFreq(int nFreq) { ::SendMessage(m_hWnd, TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0); }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// UDM_SETRANGE takes the upper limit in the low word and the lower one in the high word, the
// reverse of the progress bar's PBM_SETRANGE. Limits beyond 16 bits need SetRange32.
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { ::SendMessage(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, UDM_SETRANGE32, Index(nLower), nUpper); }
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }
// The position is the low word and the high word is an error flag, which is dropped here. The cast
// to SHORT restores the sign: 0xFFFB gives -5, not 65531.
int CSpinButtonCtrl::GetPos() const { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(::SendMessage(m_hWnd, UDM_GETPOS, 0, 0)))); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // A null pWndBuddy sends a null handle. The return value is the previous buddy, as the message
    // gives it.
    return FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr), 0)));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0))); }

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE32, Index(nLower), nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    // Two ints, low limit first, match the layout of Win32's PBRANGE, which the message fills. The
    // TRUE only chooses which limit the message also returns, and that result is not used.
    int range[2] = {0, 0};
    ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(range));
    nLower = range[0];
    nUpper = range[1];
}
// Returns the position before the change, as OffsetPos and StepIt also do by the Win32 rules; use
// GetPos for the new one.
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(::SendMessage(m_hWnd, PBM_SETPOS, Index(nPos), 0)); }
int CProgressCtrl::GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(::SendMessage(m_hWnd, PBM_DELTAPOS, Index(nPos), 0)); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(::SendMessage(m_hWnd, PBM_SETSTEP, Index(nStep), 0)); }
int CProgressCtrl::StepIt() { return static_cast<int>(::SendMessage(m_hWnd, PBM_STEPIT, 0, 0)); }
