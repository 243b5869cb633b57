/*
 * Draws and runs a list view that is driven by window messages, in report, icon, small-icon and
 * list views. CListCtrl's methods pack their arguments into LVM_ messages; CListViewImpl::Handle
 * unpacks them, works on the columns and items it holds and tells the parent through
 * notifications. Mouse and key input ends in the same ChangeState that LVM_SETITEMSTATE uses, so
 * the parent can refuse either. Changes only invalidate the window, and Paint later draws from the
 * stored state. Layout, hit testing and painting share the geometry helpers and m_nTop, so a
 * change to one of them must suit the others.
 */
#include "platform/ui/ListCtrl.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommonControlImpl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/LabelEdit.h"
#include "platform/ui/QtControl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

namespace {

constexpr int kTextPadding = 6;         // left of a cell's text
constexpr int kDefaultColumnWidth = 60;
constexpr int kIconSize = 32;           // an icon view's image without a normal image list
constexpr int kIconMargin = 2;          // around an icon view's image
constexpr int kIconSpacing = 75;        // the least width of an icon view's cell

// A notification runs the parent's code, which may insert or delete items in the meantime. An
// index or a reference into m_items taken before SendNotify therefore cannot be relied on after
// it, which is why several methods check Valid a second time.
class CListViewImpl final : public CControlImpl
{
public:
    // The owner-data choice is fixed here for the life of the control. Other style bits are looked
    // up through Style() when they are needed.
    CListViewImpl(HWND hWnd, DWORD dwStyle) : CControlImpl(hWnd), m_bOwnerData((dwStyle & LVS_OWNERDATA) != 0) {}

    // Ends the label edit; bKeep offers the text to the parent, else it is cancelled.
    void EndEdit(bool bKeep)
    {
        if (m_nEditItem < 0 || !m_pEdit || !m_pEdit->m_hWnd)
            return;
        // The index is cleared before the window is destroyed and the parent notified, so an
        // EndEdit that arrives during either returns at the check above instead of ending the same
        // edit twice.
        const int nItem = std::exchange(m_nEditItem, -1);
        CString text;
        // The text has to be read while the edit window still exists.
        m_pEdit->GetWindowText(text);
        m_pEdit->DestroyWindow();
        // LVM_SETITEMCOUNT can shrink an owner-data list during an edit without touching
        // m_nEditItem, so the item may be gone by now.
        if (nItem >= Count()) {
            Redraw();
            return;
        }
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = nItem;
        info.item.lParam = m_items[static_cast<size_t>(nItem)].lParam;
        // A writable copy, because pszText is not const. What is stored below comes from this
        // buffer, so a pszText that the parent points elsewhere has no effect.
        std::string bytes(static_cast<LPCTSTR>(text));
        info.item.pszText = bKeep ? bytes.data() : nullptr;
        // A null pszText tells the parent that the edit was cancelled. The new text is stored when
        // the parent answers non-zero, and the count is read again because its handler may have
        // deleted items.
        if (SendNotify(m_hWnd, info.hdr, LVN_ENDLABELEDIT) && bKeep && nItem < Count())
            SetText(nItem, 0, QString::fromStdString(bytes));
        Redraw();
    }

    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        // Going through the signed INT_PTR keeps negative indexes: a caller's -1 arrives as a huge
        // unsigned WPARAM and becomes -1 again, which LVM_GETNEXTITEM and LVM_SETITEMSTATE give a
        // meaning of their own.
        const auto nIndex = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
        case LVM_INSERTCOLUMN: lResult = InsertColumn(nIndex, reinterpret_cast<const LVCOLUMN*>(lParam)); return true;
        case LVM_DELETECOLUMN:
            if (nIndex < 0 || nIndex >= ColumnCount())
                return true;
            m_columns.erase(m_columns.begin() + nIndex);
            Redraw();
            lResult = TRUE;
            return true;
        case LVM_GETCOLUMN: lResult = GetColumn(nIndex, reinterpret_cast<LVCOLUMN*>(lParam)); return true;
        case LVM_SETCOLUMN: lResult = SetColumn(nIndex, reinterpret_cast<const LVCOLUMN*>(lParam)); return true;
        case LVM_GETCOLUMNWIDTH:
            if (View() == LVS_LIST)
                lResult = CellSize().cx;
            else
                lResult = nIndex >= 0 && nIndex < ColumnCount() ? m_columns[static_cast<size_t>(nIndex)].cx : 0;
            return true;
        case LVM_SETCOLUMNWIDTH:
            // The list view's one column width, for every column of items.
            if (View() == LVS_LIST) {
                // The low word is read as a signed 16-bit number, so -1 stays negative and becomes
                // 0. A stored 0 makes CellSize measure the widest label instead.
                m_nListColumnWidth = std::max(static_cast<int>(static_cast<short>(LOWORD(lParam))), 0);
                UpdateScrollBar();
                Redraw();
                lResult = TRUE;
            } else if (nIndex >= 0 && nIndex < ColumnCount()) {
                m_columns[static_cast<size_t>(nIndex)].cx = std::max(static_cast<int>(static_cast<short>(LOWORD(lParam))), 0);
                Redraw();
                lResult = TRUE;
            }
            return true;
        // The length of an owner-data list is set by LVM_SETITEMCOUNT, so inserting single items
        // into it fails with -1.
        case LVM_INSERTITEM: lResult = m_bOwnerData ? -1 : InsertItem(reinterpret_cast<const LVITEM*>(lParam)); return true;
        case LVM_SETITEMCOUNT:
            // An owner-data list keeps only the states of its items.
            if (m_bOwnerData) {
                // Items that remain keep their selection and focus bits, and added ones start with
                // no state. A negative count empties the list.
                m_items.resize(static_cast<size_t>(std::max(nIndex, 0)));
                m_nAnchor = Valid(m_nAnchor) ? m_nAnchor : -1;
                // After shrinking, the old scroll position may lie past the end. With 100 lines
                // left and 20 to a page, the highest top line is 80.
                m_nTop = std::clamp(m_nTop, 0, std::max(LineCount() - LinesPerPage(), 0));
                UpdateScrollBar();
                Redraw();
            }
            lResult = TRUE;
            return true;
        case LVM_DELETEITEM: lResult = DeleteItem(nIndex); return true;
        case LVM_DELETEALLITEMS:
            // The edit is cancelled once up front. Deleting from the end then means no remaining
            // item has to move, and the parent still gets LVN_DELETEITEM for the items as they go.
            EndEdit(false);
            while (Count() > 0)
                DeleteItem(Count() - 1);
            lResult = TRUE;
            return true;
        case LVM_GETITEMCOUNT: lResult = Count(); return true;
        case LVM_GETITEM: lResult = GetItem(reinterpret_cast<LVITEM*>(lParam)); return true;
        case LVM_SETITEM: lResult = SetItem(reinterpret_cast<const LVITEM*>(lParam)); return true;
        case LVM_SETITEMTEXT: {
            const auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
            lResult = pItem && Valid(nIndex) ? SetText(nIndex, pItem->iSubItem, FromUtf8(pItem->pszText)) : FALSE;
            return true;
        }
        case LVM_GETITEMTEXT: {
            auto* pItem = reinterpret_cast<LVITEM*>(lParam);
            if (pItem && Valid(nIndex))
                lResult = CopyText(TextOf(nIndex, pItem->iSubItem), static_cast<WPARAM>(pItem->cchTextMax), reinterpret_cast<LPARAM>(pItem->pszText));
            return true;
        }
        // An index of -1 applies the change to the whole list. The result is TRUE for a valid
        // index even when the parent refused the change.
        case LVM_SETITEMSTATE: {
            const auto* pItem = reinterpret_cast<const LVITEM*>(lParam);
            if (!pItem)
                return true;
            if (nIndex == -1) {
                for (int n = 0; n < Count(); ++n)
                    ChangeState(n, pItem->state, pItem->stateMask);
            } else if (Valid(nIndex)) {
                ChangeState(nIndex, pItem->state, pItem->stateMask);
            } else {
                return true;
            }
            lResult = TRUE;
            return true;
        }
        case LVM_GETITEMSTATE: lResult = Valid(nIndex) ? m_items[static_cast<size_t>(nIndex)].nState & static_cast<UINT>(lParam) : 0; return true;
        case LVM_GETNEXTITEM: lResult = NextItem(nIndex, static_cast<UINT>(lParam)); return true;
        case LVM_GETSELECTEDCOUNT:
            lResult = std::count_if(m_items.begin(), m_items.end(), [](const CItem& item) { return (item.nState & LVIS_SELECTED) != 0; });
            return true;
        case LVM_GETITEMRECT: {
            // The caller passes the wanted part (an LVIR_ code) in the rectangle's left field,
            // where CListCtrl::GetItemRect puts it. It is read before the result overwrites it.
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            if (!pRect || !Valid(nIndex))
                return true;
            *pRect = ItemRect(nIndex, pRect->left);
            lResult = TRUE;
            return true;
        }
        case LVM_HITTEST: {
            auto* pInfo = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (pInfo)
                lResult = pInfo->iItem = HitTest(CPoint(pInfo->pt.x, pInfo->pt.y), &pInfo->flags, &pInfo->iSubItem);
            return true;
        }
        case LVM_ENSUREVISIBLE:
            if (Valid(nIndex)) {
                EnsureVisible(nIndex);
                lResult = TRUE;
            }
            return true;
        case LVM_GETTOPINDEX: lResult = IsReport() ? m_nTop : m_nTop * PerLine(); return true;
        case LVM_GETCOUNTPERPAGE: lResult = IsReport() ? RowsPerPage() : LinesPerPage() * PerLine(); return true;
        case LVM_SETIMAGELIST: {
            HIMAGELIST& hList = wParam == LVSIL_NORMAL ? m_hNormalImages : m_hSmallImages;
            // The previous handle goes back to the caller. The control just holds the handle and
            // does not destroy either list.
            lResult = reinterpret_cast<LRESULT>(std::exchange(hList, reinterpret_cast<HIMAGELIST>(lParam)));
            Redraw();
            return true;
        }
        case LVM_GETIMAGELIST: lResult = reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL ? m_hNormalImages : m_hSmallImages); return true;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // A mask of 0 stands for all bits, so the whole style is replaced. With mask 0x20, an
            // old style of 0x01 and a new value of 0x20 give 0x21, since bits outside the mask
            // survive.
            const DWORD dwMask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            lResult = m_dwExStyle;
            m_dwExStyle = (m_dwExStyle & ~dwMask) | (static_cast<DWORD>(lParam) & dwMask);
            Redraw();
            return true;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: lResult = m_dwExStyle; return true;
        case LVM_EDITLABEL: lResult = reinterpret_cast<LRESULT>(EditLabel(nIndex)); return true;
        case LVM_GETEDITCONTROL: lResult = reinterpret_cast<LRESULT>(m_nEditItem >= 0 && m_pEdit ? m_pEdit->m_hWnd : nullptr); return true;
        case WM_SETFONT: m_hFont = reinterpret_cast<HFONT>(wParam); Redraw(); return true;
        case WM_GETFONT: lResult = reinterpret_cast<LRESULT>(m_hFont); return true;
        case WM_PAINT: Paint(); return true;
        // The number of lines to a page depends on the client size. False reports the message as
        // not consumed, as for messages this control does not know.
        case WM_SIZE: UpdateScrollBar(); return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR hdr;
            SendNotify(m_hWnd, hdr, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            Redraw();
            return true;
        }
        case WM_LBUTTONDOWN: OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), static_cast<UINT>(wParam)); return true;
        case WM_LBUTTONUP: OnButtonUp(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), static_cast<UINT>(wParam)); return true;
        case WM_MOUSEMOVE:
            // Mouse moves matter here just while a divider is being dragged.
            if (m_nSizingColumn < 0)
                return false;
            // The width is changed first, so that HDN_TRACK carries the new one.
            SizeColumn(GET_X_LPARAM(lParam));
            SendHeaderNotify(HDN_TRACK, m_nSizingColumn);
            return true;
        case WM_CAPTURECHANGED:
            // Losing the capture ends a drag where it stands: the width reached so far stays, and
            // no HDN_ENDTRACK is sent from here.
            m_nSizingColumn = -1;
            return false;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // The second press of a double click arrives as this message in place of
            // WM_LBUTTONDOWN, so the focus and selection work is done here before the parent hears
            // of it. A right press leaves the selection as it is.
            if (message == WM_LBUTTONDBLCLK)
                OnButtonDown(pt, static_cast<UINT>(wParam));
            SendActivate(message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RCLICK, pt, static_cast<UINT>(wParam));
            return true;
        }
        case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam)); return true;
        case WM_VSCROLL:
        case WM_HSCROLL: OnScroll(LOWORD(wParam), static_cast<int>(HIWORD(wParam))); return true;
        case WM_MOUSEWHEEL:
            // Turning the wheel away from the user gives a positive delta and moves towards the
            // start. The division counts whole notches: a delta of 240 is two, so the list moves
            // by twice kWheelScrollLines.
            ScrollTo(m_nTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelScrollLines);
            lResult = TRUE;
            return true;
        case WM_DESTROY:
            // The edit window is closed while the list's own window can still send the
            // notification. The text is dropped.
            EndEdit(false);
            return false;
        default:
            return false;
        }
    }

private:
    struct CColumn
    {
        QString text;
        int cx = kDefaultColumnWidth;
        int fmt = LVCFMT_LEFT;
    };
    // In an owner-data list the state is the one part in use; texts and image are asked for when
    // needed. An nImage of -1 means no image, and lParam is the caller's value, handed back in
    // notifications.
    struct CItem
    {
        std::vector<QString> texts;     // by column; missing ones are empty
        int nImage = -1;
        LPARAM lParam = 0;
        UINT nState = 0;
    };

    int Count() const { return static_cast<int>(m_items.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool Valid(int nItem) const { return nItem >= 0 && nItem < Count(); }
    CWnd* Self() const { return CWnd::FromHandle(m_hWnd); }

    // An owner-data list asks its parent for the parts of an item (LVN_GETDISPINFO).
    LVITEM AskParent(int nItem, int nSubItem, UINT nMask, char* pBuffer, int cchBuffer) const
    {
        NMLVDISPINFO info;
        info.item.mask = nMask;
        info.item.iItem = nItem;
        info.item.iSubItem = nSubItem;
        info.item.pszText = pBuffer;
        info.item.cchTextMax = cchBuffer;
        // These are the answers if the parent fills in nothing: no image, and an empty string
        // where a buffer was given.
        info.item.iImage = -1;
        if (pBuffer && cchBuffer > 0)
            pBuffer[0] = '\0';
        SendNotify(m_hWnd, info.hdr, LVN_GETDISPINFO);
        // The returned pszText may still point at pBuffer, so the caller must use it while that
        // buffer lives.
        return info.item;
    }

    // The index must be valid: it is used unchecked for a normal list. For an owner-data list this
    // sends a notification, so drawing an item calls into the parent.
    int ImageOf(int nItem) const
    {
        if (!m_bOwnerData)
            return m_items[static_cast<size_t>(nItem)].nImage;
        return AskParent(nItem, 0, LVIF_IMAGE, nullptr, 0).iImage;
    }

    QString TextOf(int nItem, int nSubItem) const
    {
        if (m_bOwnerData) {
            // Text that the parent copies into the buffer has to fit these 260 bytes with its
            // terminator. Text it merely points at can be longer.
            char buffer[260];
            const LVITEM item = AskParent(nItem, nSubItem, LVIF_TEXT, buffer, static_cast<int>(sizeof(buffer)));
            // The parent may point pszText at its own text instead of filling the buffer.
            return item.pszText ? FromUtf8(item.pszText) : QString();
        }
        const CItem& item = m_items[static_cast<size_t>(nItem)];
        // A subitem without a stored text, or a negative one, reads as empty.
        return nSubItem >= 0 && nSubItem < static_cast<int>(item.texts.size()) ? item.texts[static_cast<size_t>(nSubItem)] : QString();
    }

    // The item index must have been checked by the caller. The row of texts grows on demand:
    // setting subitem 3 of an item with one text makes it four long, with 1 and 2 empty.
    BOOL SetText(int nItem, int nSubItem, const QString& text)
    {
        if (nSubItem < 0)
            return FALSE;
        std::vector<QString>& texts = m_items[static_cast<size_t>(nItem)].texts;
        if (static_cast<int>(texts.size()) <= nSubItem)
            texts.resize(static_cast<size_t>(nSubItem) + 1);
        texts[static_cast<size_t>(nSubItem)] = text;
        Redraw();
        return TRUE;
    }

    // Returns the position the column took, or -1 for a null column or a negative position.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn)
    {
        if (!pColumn || nCol < 0)
            return -1;
        CColumn column;
        if (pColumn->mask & LVCF_TEXT)
            column.text = FromUtf8(pColumn->pszText);
        if (pColumn->mask & LVCF_FMT)
            column.fmt = pColumn->fmt;
        // A width that is given wins. Without one, or with a negative one, the heading decides:
        // text 40 pixels wide gives 40 + 2 * 6 = 52. With neither, kDefaultColumnWidth stays.
        if ((pColumn->mask & LVCF_WIDTH) && pColumn->cx >= 0)
            column.cx = pColumn->cx;
        else if (pColumn->mask & LVCF_TEXT)
            column.cx = TextWidth(column.text) + 2 * kTextPadding;
        // A position past the end appends the column.
        nCol = std::min(nCol, ColumnCount());
        m_columns.insert(m_columns.begin() + nCol, column);
        Redraw();
        return nCol;
    }

    // The mask chooses which fields are filled. For the text, the caller supplies the buffer in
    // pszText and its size in cchTextMax.
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const
    {
        if (!pColumn || nCol < 0 || nCol >= ColumnCount())
            return FALSE;
        const CColumn& column = m_columns[static_cast<size_t>(nCol)];
        if (pColumn->mask & LVCF_FMT)
            pColumn->fmt = column.fmt;
        if (pColumn->mask & LVCF_WIDTH)
            pColumn->cx = column.cx;
        if (pColumn->mask & LVCF_TEXT)
            CopyText(column.text, static_cast<WPARAM>(pColumn->cchTextMax), reinterpret_cast<LPARAM>(pColumn->pszText));
        // The subitem of a column is its position, since InsertColumn stores no separate number.
        if (pColumn->mask & LVCF_SUBITEM)
            pColumn->iSubItem = nCol;
        return TRUE;
    }

    // Fields outside the mask keep their values. Unlike in InsertColumn, a negative width here
    // does not mean "measure the heading" but becomes 0.
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn)
    {
        if (!pColumn || nCol < 0 || nCol >= ColumnCount())
            return FALSE;
        CColumn& column = m_columns[static_cast<size_t>(nCol)];
        if (pColumn->mask & LVCF_FMT)
            column.fmt = pColumn->fmt;
        if (pColumn->mask & LVCF_WIDTH)
            column.cx = std::max(pColumn->cx, 0);
        if (pColumn->mask & LVCF_TEXT)
            column.text = FromUtf8(pColumn->pszText);
        Redraw();
        return TRUE;
    }

    // Stores a new item with the text of its first column; texts for further columns come later
    // through SetText. Returns the index the item really got, which in a sorted list may differ
    // from the one asked for, or -1 on bad input.
    int InsertItem(const LVITEM* pItem)
    {
        if (!pItem || pItem->iItem < 0)
            return -1;
        CItem item;
        item.texts.resize(1);
        if (pItem->mask & LVIF_TEXT)
            item.texts[0] = FromUtf8(pItem->pszText);
        if (pItem->mask & LVIF_IMAGE)
            item.nImage = pItem->iImage;
        if (pItem->mask & LVIF_PARAM)
            item.lParam = pItem->lParam;
        if (pItem->mask & LVIF_STATE)
            item.nState = pItem->state & pItem->stateMask;
        // An index past the end appends. A sort style overrides this choice below.
        int nAt = std::min(pItem->iItem, Count());
        const DWORD dwSort = Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
        // The scan stops at the first item that belongs after the new one. In an ascending list of
        // "a" and "c", a new "b" passes "a", stops at "c" and gets index 1. Equal texts do not
        // stop it, so a new item lands behind its equals. With both sort bits set, ascending wins.
        if (dwSort) {
            nAt = 0;
            while (nAt < Count()) {
                const int nOrder = CompareItemText(TextOf(nAt, 0), item.texts[0]);
                if ((dwSort & LVS_SORTASCENDING) ? nOrder > 0 : nOrder < 0)
                    break;
                ++nAt;
            }
        }
        m_items.insert(m_items.begin() + nAt, std::move(item));
        // Indexes held at or behind the insertion point move along with their items: an anchor at
        // 3 becomes 4 after an insert at 1. An unset -1 is below any insertion point and stays.
        if (m_nAnchor >= nAt)
            ++m_nAnchor;
        if (m_nEditItem >= nAt)
            ++m_nEditItem;
        NMLISTVIEW nm;
        nm.iItem = nAt;
        SendNotify(m_hWnd, nm.hdr, LVN_INSERTITEM);
        UpdateScrollBar();
        Redraw();
        return nAt;
    }

    // Removes one item and repairs the indexes that refer to items: the Shift anchor, the edited
    // item and the top line.
    BOOL DeleteItem(int nItem)
    {
        if (!Valid(nItem))
            return FALSE;
        // The edit has to end while its item still exists, as EndEdit reads the item's lParam for
        // the notification.
        if (nItem == m_nEditItem)
            EndEdit(false);
        NMLISTVIEW nm;
        nm.iItem = nItem;
        // The parent is told before the item is erased, so it can still look up the item and gets
        // its lParam.
        nm.lParam = m_items[static_cast<size_t>(nItem)].lParam;
        SendNotify(m_hWnd, nm.hdr, LVN_DELETEITEM);
        // The handler may itself have deleted items, so the index is checked again before erasing.
        if (!Valid(nItem))
            return FALSE;
        m_items.erase(m_items.begin() + nItem);
        // A range cannot start from an item that is gone. An anchor further down moves up by one
        // with its item.
        if (m_nAnchor == nItem)
            m_nAnchor = -1;
        else if (m_nAnchor > nItem)
            --m_nAnchor;
        if (m_nEditItem > nItem)
            --m_nEditItem;
        // With fewer lines the last page starts earlier, so the top line is pulled back if needed
        // and no empty page is shown.
        m_nTop = std::clamp(m_nTop, 0, std::max(LineCount() - LinesPerPage(), 0));
        UpdateScrollBar();
        Redraw();
        return TRUE;
    }

    // The item and subitem are inputs in pItem, and the mask says what to fill. In an owner-data
    // list the text and image come from the parent, the state from m_items.
    BOOL GetItem(LVITEM* pItem) const
    {
        if (!pItem || !Valid(pItem->iItem))
            return FALSE;
        const CItem& item = m_items[static_cast<size_t>(pItem->iItem)];
        if (pItem->mask & LVIF_TEXT)
            CopyText(TextOf(pItem->iItem, pItem->iSubItem), static_cast<WPARAM>(pItem->cchTextMax), reinterpret_cast<LPARAM>(pItem->pszText));
        if (pItem->mask & LVIF_IMAGE)
            pItem->iImage = ImageOf(pItem->iItem);
        if (pItem->mask & LVIF_PARAM)
            pItem->lParam = item.lParam;
        // Just the state bits named in stateMask are reported; the others read as 0.
        if (pItem->mask & LVIF_STATE)
            pItem->state = item.nState & pItem->stateMask;
        return TRUE;
    }

    BOOL SetItem(const LVITEM* pItem)
    {
        if (!pItem || !Valid(pItem->iItem))
            return FALSE;
        CItem& item = m_items[static_cast<size_t>(pItem->iItem)];
        if (pItem->mask & LVIF_TEXT)
            SetText(pItem->iItem, pItem->iSubItem, FromUtf8(pItem->pszText));
        if (pItem->mask & LVIF_IMAGE)
            item.nImage = pItem->iImage;
        if (pItem->mask & LVIF_PARAM)
            item.lParam = pItem->lParam;
        // The state comes last because ChangeState notifies the parent, whose handler may change
        // m_items and leave the reference item dangling. A refusal by the parent does not alter
        // the result.
        if (pItem->mask & LVIF_STATE)
            ChangeState(pItem->iItem, pItem->state, pItem->stateMask);
        Redraw();
        return TRUE;
    }

    // Changes the state bits of nMask to nState's, asking the parent first (LVN_ITEMCHANGING)
    // and telling it after (LVN_ITEMCHANGED). One item at most has the focus, and with
    // LVS_SINGLESEL one is selected. False when the parent refused.
    bool ChangeState(int nItem, UINT nState, UINT nMask)
    {
        if (!Valid(nItem))
            return false;
        const UINT nOld = m_items[static_cast<size_t>(nItem)].nState;
        // Bits outside the mask keep their old value: a selected item given LVIS_FOCUSED as both
        // state and mask ends up selected and focused.
        const UINT nNew = (nOld & ~nMask) | (nState & nMask);
        // A change that alters nothing succeeds without any notification, so callers can loop over
        // the whole list cheaply.
        if (nNew == nOld)
            return true;
        NMLISTVIEW nm;
        nm.iItem = nItem;
        nm.uOldState = nOld;
        nm.uNewState = nNew;
        nm.uChanged = LVIF_STATE;
        nm.lParam = m_items[static_cast<size_t>(nItem)].lParam;
        // A non-zero answer is a veto. Nothing has been stored yet, so returning here leaves the
        // item as it was.
        if (SendNotify(m_hWnd, nm.hdr, LVN_ITEMCHANGING) != 0 || !Valid(nItem))
            return false;
        // The old holder loses the focus before the new one gets it. The nested call clears a bit
        // and sets none, so it does not come back into this branch and the recursion stops after
        // one level.
        if ((nNew & LVIS_FOCUSED) && !(nOld & LVIS_FOCUSED)) {
            const int nFocused = NextItem(-1, LVNI_FOCUSED);
            if (nFocused >= 0 && nFocused != nItem)
                ChangeState(nFocused, 0, LVIS_FOCUSED);
        }
        if ((nNew & LVIS_SELECTED) && !(nOld & LVIS_SELECTED) && (Style() & LVS_SINGLESEL)) {
            // The other selected items are cleared one by one through ChangeState, so the parent
            // is asked and told about each of them too.
            for (int n = 0; n < Count(); ++n) {
                if (n != nItem && (m_items[static_cast<size_t>(n)].nState & LVIS_SELECTED))
                    ChangeState(n, 0, LVIS_SELECTED);
            }
        }
        // The nested calls sent notifications of their own, so the item may have gone.
        if (!Valid(nItem))
            return false;
        m_items[static_cast<size_t>(nItem)].nState = nNew;
        // The structure is filled afresh, since the parent could have written into the one it got
        // with LVN_ITEMCHANGING.
        nm = NMLISTVIEW();
        nm.iItem = nItem;
        nm.uOldState = nOld;
        nm.uNewState = nNew;
        nm.uChanged = LVIF_STATE;
        nm.lParam = m_items[static_cast<size_t>(nItem)].lParam;
        SendNotify(m_hWnd, nm.hdr, LVN_ITEMCHANGED);
        Redraw();
        return true;
    }

    // Finds the first item after nStart that has the wanted states; -1 starts at item 0. If both
    // flags are given the item must have both, and with neither the next item is returned. The
    // result is -1 when none is left.
    int NextItem(int nStart, UINT nFlags) const
    {
        for (int n = std::max(nStart + 1, 0); n < Count(); ++n) {
            const UINT nState = m_items[static_cast<size_t>(n)].nState;
            if ((nFlags & LVNI_SELECTED) && !(nState & LVIS_SELECTED))
                continue;
            if ((nFlags & LVNI_FOCUSED) && !(nState & LVIS_FOCUSED))
                continue;
            return n;
        }
        return -1;
    }

    // --- Geometry ---

    int LineHeight() const { return ControlLineHeight(m_hWnd, m_hFont); }
    // Measures with the font that Paint selects, so column and cell widths worked out from it fit
    // the drawn text. The length passed on counts UTF-8 bytes, not characters.
    int TextWidth(const QString& text) const
    {
        CClientDC dc(Self());
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        const QByteArray bytes = text.toUtf8();
        return dc.GetTextExtent(bytes.constData(), static_cast<int>(bytes.size())).cx;
    }
    // The height is 0 outside report view and with LVS_NOCOLUMNHEADER. HeaderHit and DividerHit
    // then find nothing, so the mouse code needs no view check of its own.
    int HeaderHeight() const { return !IsReport() || (Style() & LVS_NOCOLUMNHEADER) ? 0 : LineHeight() + 6; }
    int RowHeight() const
    {
        int cyImage = 0;
        ImageList_GetIconSize(m_hSmallImages, nullptr, &cyImage);
        // The taller of text and image decides: a line height of 16 gives 18 with 16-pixel images
        // and 33 with 32-pixel ones.
        return std::max(LineHeight() + 2, cyImage + 1);
    }
    CRect Client() const
    {
        CRect rc;
        Self()->GetClientRect(&rc);
        return rc;
    }
    // Counts whole rows. A client 200 high with a header of 22 and rows of 18 holds 178 / 18 = 9.
    // The least is 1, so paging still moves in a window smaller than its header.
    int RowsPerPage() const { return std::max((Client().Height() - HeaderHeight()) / RowHeight(), 1); }
    // Adds up the widths before nCol. nCol may equal the number of columns, so ColumnLeft(n + 1)
    // serves as the right edge of column n, the last one included.
    int ColumnLeft(int nCol) const
    {
        int x = 0;
        for (int n = 0; n < nCol && n < ColumnCount(); ++n)
            x += m_columns[static_cast<size_t>(n)].cx;
        return x;
    }
    int TotalWidth() const { return ColumnLeft(ColumnCount()); }
    int ImageWidth() const
    {
        int cx = 0;
        if (m_hSmallImages)
            ImageList_GetIconSize(m_hSmallImages, &cx, nullptr);
        // Two pixels are added beside the image, so 16-pixel images take 18. Without an image list
        // the text starts at the left edge.
        return cx > 0 ? cx + 2 : 0;
    }

    // --- Icon, small-icon and list views ---
    // Items sit in cells of one size: across rows that wrap at the client's width (icon and
    // small-icon views) or down columns as high as the client area (list view). A "line" is a
    // row of items in report, icon and small-icon views and a column in list view; scrolling
    // moves by lines (m_nTop), across in list view, down in the others.

    DWORD View() const { return Style() & LVS_TYPEMASK; }
    bool IsReport() const { return View() == LVS_REPORT; }
    // Each side falls back to kIconSize separately when there is no list or it reports no size.
    CSize NormalIconSize() const
    {
        int cx = 0;
        int cy = 0;
        if (m_hNormalImages)
            ImageList_GetIconSize(m_hNormalImages, &cx, &cy);
        return CSize(cx > 0 ? cx : kIconSize, cy > 0 ? cy : kIconSize);
    }
    // Measures the label of each item, and in an owner-data list asks the parent for it. CellSize
    // calls this in small-icon view and in list view without a set width, so geometry calls there
    // take time in proportion to the number of items.
    int WidestLabel() const
    {
        int cx = 0;
        for (int n = 0; n < Count(); ++n)
            cx = std::max(cx, TextWidth(TextOf(n, 0)));
        return cx;
    }
    CSize CellSize() const
    {
        switch (View()) {
        case LVS_ICON: {
            const CSize icon = NormalIconSize();
            // With a 32-pixel icon and a line height of 16 the cell is max(36, 75) = 75 wide and
            // 32 + 4 + 16 + 2 = 54 high.
            return CSize(std::max(icon.cx + 2 * kIconMargin, kIconSpacing), icon.cy + 2 * kIconMargin + LineHeight() + 2);
        }
        case LVS_SMALLICON: return CSize(ImageWidth() + WidestLabel() + 2 * kTextPadding, RowHeight());
        default:
            return CSize(m_nListColumnWidth > 0 ? m_nListColumnWidth : ImageWidth() + WidestLabel() + 2 * kTextPadding, RowHeight());
        }
    }
    // Items on a line (1 in report view).
    int PerLine() const
    {
        if (IsReport())
            return 1;
        const CSize cell = CellSize();
        const CRect rc = Client();
        // List view fills its height: 100 pixels with cells of 18 hold 5 items. The result is at
        // least 1 because LineCount, CellRect and others divide by it, and the inner max guards
        // against a cell without size.
        return View() == LVS_LIST ? std::max<int>(rc.Height() / std::max<int>(cell.cy, 1), 1)
                                  : std::max<int>(rc.Width() / std::max<int>(cell.cx, 1), 1);
    }
    // Rounds up, so a partly filled last line counts: 11 items at 5 to a line are (11 + 4) / 5 = 3
    // lines.
    int LineCount() const { return (Count() + PerLine() - 1) / PerLine(); }
    // The direction opposite to PerLine: columns across in list view, rows down in the others. A
    // line that is cut off at the edge is not counted, unless it is the only one.
    int LinesPerPage() const
    {
        if (IsReport())
            return RowsPerPage();
        const CSize cell = CellSize();
        const CRect rc = Client();
        return View() == LVS_LIST ? std::max<int>(rc.Width() / std::max<int>(cell.cx, 1), 1)
                                  : std::max<int>(rc.Height() / std::max<int>(cell.cy, 1), 1);
    }

    // Gives the cell of an item, or its icon or label part, in client coordinates; lines before
    // m_nTop get negative ones. In list view with 5 items to a column and m_nTop 1, item 7 lies in
    // column 7 / 5 - 1 = 0, row 7 % 5 = 2.
    RECT CellRect(int nItem, LONG nCode) const
    {
        const CSize cell = CellSize();
        const int nPer = PerLine();
        const bool bList = View() == LVS_LIST;
        const int nAcross = (bList ? nItem / nPer - m_nTop : nItem % nPer) * cell.cx;
        const int nDown = (bList ? nItem % nPer : nItem / nPer - m_nTop) * cell.cy;
        const CRect rc(nAcross, nDown, nAcross + cell.cx, nDown + cell.cy);
        if (View() == LVS_ICON) {
            const CSize icon = NormalIconSize();
            // The icon is centred at the top of the cell: a 32-pixel icon in a cell of 75 starts
            // 21 pixels in. The label takes the full width below it.
            if (nCode == LVIR_ICON)
                return CRect(CPoint(rc.left + (cell.cx - icon.cx) / 2, rc.top + kIconMargin), icon);
            if (nCode == LVIR_LABEL)
                return CRect(rc.left, rc.top + 2 * kIconMargin + icon.cy, rc.right, rc.bottom);
            return rc;
        }
        // In small-icon and list views the image stands at the left and the label takes the rest,
        // so the two parts cover the cell.
        if (nCode == LVIR_ICON)
            return CRect(rc.left, rc.top, rc.left + ImageWidth(), rc.bottom);
        if (nCode == LVIR_LABEL)
            return CRect(rc.left + ImageWidth(), rc.top, rc.right, rc.bottom);
        return rc;
    }

    // The reverse of CellRect: divides the point by the cell size, then turns line and place into
    // an index. nFlags tells which part was hit and is set to LVHT_NOWHERE on a miss.
    int CellHitTest(CPoint pt, UINT& nFlags) const
    {
        nFlags = LVHT_NOWHERE;
        const CSize cell = CellSize();
        if (!Client().PtInRect(pt) || cell.cx <= 0 || cell.cy <= 0)
            return -1;
        const int nPer = PerLine();
        const int nAcross = pt.x / cell.cx;
        const int nDown = pt.y / cell.cy;
        const bool bList = View() == LVS_LIST;
        // The strip beyond the last whole cell of a line holds no item. With a client 200 wide and
        // cells of 75 there are 2 to a row; x = 160 gives place 2, which would otherwise count as
        // the first item of the next row.
        if ((bList ? nDown : nAcross) >= nPer)
            return -1;
        const int nItem = bList ? (nAcross + m_nTop) * nPer + nDown : (nDown + m_nTop) * nPer + nAcross;
        if (!Valid(nItem))
            return -1;
        if (CRect(CellRect(nItem, LVIR_ICON)).PtInRect(pt))
            nFlags = LVHT_ONITEMICON;
        else if (CRect(CellRect(nItem, LVIR_LABEL)).PtInRect(pt))
            nFlags = LVHT_ONITEMLABEL;
        // In icon view the space beside and just above the icon is in the cell but in neither
        // part, so a click there counts as empty.
        return nFlags == LVHT_NOWHERE ? -1 : nItem;
    }

    // Starts with the first item of the top line and draws the cells that meet the client area.
    // CellRect already takes the scroll position into account, so nothing is shifted here.
    void PaintCells(CDC& dc, bool bFocus)
    {
        const CRect rcClient = Client();
        const bool bIcons = View() == LVS_ICON;
        const HIMAGELIST hImages = bIcons ? m_hNormalImages : m_hSmallImages;
        for (int nItem = m_nTop * PerLine(); nItem < Count(); ++nItem) {
            const CRect rcCell(CellRect(nItem, LVIR_BOUNDS));
            CRect rcMeet;
            if (!rcMeet.IntersectRect(&rcCell, &rcClient))
                continue;
            const CItem& item = m_items[static_cast<size_t>(nItem)];
            // Without the focus a selection shows only with LVS_SHOWSELALWAYS, and then in the
            // button face colour with normal text instead of the highlight colours.
            const bool bSelected = (item.nState & LVIS_SELECTED) && (bFocus || (Style() & LVS_SHOWSELALWAYS));
            const CRect rcIcon(CellRect(nItem, LVIR_ICON));
            if (const int nImage = hImages ? ImageOf(nItem) : -1; nImage >= 0)
                ImageList_Draw(hImages, nImage, dc.GetSafeHdc(), rcIcon.left + (bIcons ? 0 : 1), rcIcon.top, ILD_TRANSPARENT);
            const CRect rcLabel(CellRect(nItem, LVIR_LABEL));
            if (bSelected)
                dc.FillSolidRect(&rcLabel, GetSysColor(bFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            // The edit window lies over this label, so the old text is left out.
            if (nItem != m_nEditItem)
                DrawCellText(dc, TextOf(nItem, 0), rcLabel, bIcons ? LVCFMT_CENTER : LVCFMT_LEFT,
                             GetSysColor(bSelected && bFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            if (bFocus && (item.nState & LVIS_FOCUSED))
                dc.DrawFocusRect(&rcLabel);
        }
    }

    // In report view the row follows from the scroll position: with a header of 22, rows of 18 and
    // m_nTop 3, item 5 is at 22 + 2 * 18 = 58. The icon and label parts both lie in the first
    // column, and any other code gives the whole row. A list without columns uses the client width
    // as its first column.
    RECT ItemRect(int nItem, LONG nCode) const
    {
        if (!IsReport())
            return CellRect(nItem, nCode);
        const int y = HeaderHeight() + (nItem - m_nTop) * RowHeight();
        const int cxFirst = ColumnCount() > 0 ? m_columns[0].cx : Client().Width();
        CRect rc(0, y, std::max(TotalWidth(), cxFirst), y + RowHeight());
        if (nCode == LVIR_ICON)
            rc.right = rc.left + ImageWidth();
        else if (nCode == LVIR_LABEL)
            rc = CRect(ImageWidth(), y, cxFirst, y + RowHeight());
        return rc;
    }

    // Returns the item under pt or -1. Both output pointers may be null, and the subitem is 0 when
    // nothing is hit or outside report view.
    int HitTest(CPoint pt, UINT* pFlags, int* pSubItem) const
    {
        UINT nFlags = LVHT_NOWHERE;
        int nItem = -1;
        int nSub = 0;
        if (!IsReport()) {
            nItem = CellHitTest(pt, nFlags);
            if (pFlags)
                *pFlags = nFlags;
            if (pSubItem)
                *pSubItem = 0;
            return nItem;
        }
        const CRect rcClient = Client();
        if (rcClient.PtInRect(pt) && pt.y >= HeaderHeight()) {
            // Undoes the sum in ItemRect: y = 60 with a header of 22, rows of 18 and m_nTop 3
            // gives 3 + 38 / 18 = 5.
            const int nRow = m_nTop + (pt.y - HeaderHeight()) / RowHeight();
            // The area right of the last column belongs to no item. Without columns the row
            // reaches across the client.
            if (Valid(nRow) && pt.x < std::max(TotalWidth(), ColumnCount() ? 0 : rcClient.Width())) {
                nItem = nRow;
                nFlags = pt.x < ImageWidth() ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
                // Steps on while the point lies at or past the next column's left edge. With
                // columns of 60 and 80, x = 70 passes 60 and stops at subitem 1; the last column
                // is not stepped past.
                for (nSub = 0; nSub + 1 < ColumnCount() && pt.x >= ColumnLeft(nSub + 1); ++nSub) {
                }
            }
        }
        if (pFlags)
            *pFlags = nFlags;
        if (pSubItem)
            *pSubItem = nSub;
        return nItem;
    }

    // The column whose right edge in the header is within a few pixels of pt, or -1; the
    // last of them when columns of no width share the edge.
    int DividerHit(CPoint pt) const
    {
        constexpr int kGrip = 4;
        if (pt.y < 0 || pt.y >= HeaderHeight())
            return -1;
        // Keeping the last match lets a column dragged down to nothing be pulled open again: with
        // widths 60 and 0 both edges are at 60, and a press there takes the second column.
        int nHit = -1;
        for (int n = 0; n < ColumnCount(); ++n) {
            if (std::abs(pt.x - ColumnLeft(n + 1)) <= kGrip)
                nHit = n;
        }
        return nHit;
    }

    // Needs a drag in progress, as m_nSizingColumn is used as an index. For a column starting at
    // 60 whose edge at 120 was taken at 122, the offset is 2, and moving to 152 makes it 152 - 2 -
    // 60 = 90 wide. Dragging past its left edge gives 0.
    void SizeColumn(int x)
    {
        auto& column = m_columns[static_cast<size_t>(m_nSizingColumn)];
        const int cx = std::max(x - m_nSizingOffset - ColumnLeft(m_nSizingColumn), 0);
        if (cx == column.cx)
            return;
        column.cx = cx;
        Redraw();
    }

    // The header's notification about column nCol and its width. There is no header window:
    // the list sends it with the header's id.
    LRESULT SendHeaderNotify(UINT nCode, int nCol)
    {
        CWnd* pControl = CWnd::FromHandle(m_hWnd);
        CWnd* pParent = pControl ? pControl->GetParent() : nullptr;
        // Without a parent the answer is 0, which OnButtonDown takes as leave to start the drag.
        if (!pParent)
            return 0;
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = m_columns[static_cast<size_t>(nCol)].cx;
        NMHEADER nm;
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = 0;
        nm.hdr.code = nCode;
        nm.iItem = nCol;
        // Points at a local, so the parent may use it just during the call.
        nm.pitem = &item;
        return pParent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    }

    // The column whose header is under pt, or -1.
    int HeaderHit(CPoint pt) const
    {
        if (pt.y < 0 || pt.y >= HeaderHeight())
            return -1;
        for (int n = 0; n < ColumnCount(); ++n) {
            // The left edge belongs to the column and the right edge to the next one, so a column
            // of width 0 is not hit.
            if (pt.x >= ColumnLeft(n) && pt.x < ColumnLeft(n + 1))
                return n;
        }
        return -1;
    }

    // --- Scrolling ---

    void UpdateScrollBar()
    {
        // The unit is a line. With 100 lines and a page of 20 the range is 0 to 99, so the thumb
        // can reach 99 - 20 + 1 = 80, the same limit ScrollTo applies. List view has the
        // horizontal bar, the others the vertical one.
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = std::max(LineCount() - 1, 0);
        si.nPage = static_cast<UINT>(LinesPerPage());
        si.nPos = m_nTop;
        ::SetScrollInfo(m_hWnd, View() == LVS_LIST ? SB_HORZ : SB_VERT, &si, TRUE);
    }

    // Limits the new top line to the range from 0 to the start of the last page, so callers can
    // pass any number. An unchanged position costs no redraw.
    void ScrollTo(int nTop)
    {
        nTop = std::clamp(nTop, 0, std::max(LineCount() - LinesPerPage(), 0));
        if (nTop == m_nTop)
            return;
        m_nTop = nTop;
        UpdateScrollBar();
        Redraw();
    }

    void EnsureVisible(int nItem)
    {
        const int nLine = nItem / PerLine();
        if (nLine < m_nTop)
            ScrollTo(nLine);
        else if (nLine >= m_nTop + LinesPerPage())
            ScrollTo(nLine - LinesPerPage() + 1);
    }

    void OnScroll(UINT nCode, int nPos)
    {
        switch (nCode) {
        case SB_LINEUP: ScrollTo(m_nTop - 1); break;
        case SB_LINEDOWN: ScrollTo(m_nTop + 1); break;
        case SB_PAGEUP: ScrollTo(m_nTop - LinesPerPage()); break;
        case SB_PAGEDOWN: ScrollTo(m_nTop + LinesPerPage()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(nPos); break;
        case SB_TOP: ScrollTo(0); break;
        // Overshoots on purpose, and ScrollTo cuts it back to the last page.
        case SB_BOTTOM: ScrollTo(LineCount()); break;
        default: break;
        }
    }

    // --- Input ---

    // Selects as a click does: alone, toggled with Ctrl, a range from the anchor with Shift.
    void SelectByUser(int nItem, UINT nFlags)
    {
        const bool bMulti = !(Style() & LVS_SINGLESEL);
        if (bMulti && (nFlags & MK_CONTROL)) {
            // The masked state XOR LVIS_SELECTED flips that one bit. The focus is moved in a
            // separate call, because it is set whichever way the selection went.
            ChangeState(nItem, (m_items[static_cast<size_t>(nItem)].nState & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
            ChangeState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
            m_nAnchor = nItem;
        } else if (bMulti && (nFlags & MK_SHIFT) && Valid(m_nAnchor)) {
            // The anchor stays where it is, so a later Shift click measures from the same item:
            // with the anchor at 2, a click on 5 selects 2 to 5 and a following one on 1 selects 1
            // to 2. Items outside the range are deselected.
            const int nFirst = std::min(m_nAnchor, nItem);
            const int nLast = std::max(m_nAnchor, nItem);
            for (int n = 0; n < Count(); ++n)
                ChangeState(n, n >= nFirst && n <= nLast ? LVIS_SELECTED : 0, LVIS_SELECTED);
            ChangeState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
        } else {
            // Also reached with Shift when there is no valid anchor yet. The others are deselected
            // first, then the item is selected and becomes the new anchor.
            for (int n = 0; n < Count(); ++n) {
                if (n != nItem)
                    ChangeState(n, 0, LVIS_SELECTED);
            }
            ChangeState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_nAnchor = nItem;
        }
        EnsureVisible(nItem);
    }

    void OnButtonDown(CPoint pt, UINT nFlags)
    {
        ::SetFocus(m_hWnd);
        // A press on a divider between headers drags the width of the column before it.
        if (const int nDivider = DividerHit(pt); nDivider >= 0) {
            // A non-zero answer from the parent keeps the column from being resized.
            if (SendHeaderNotify(HDN_BEGINTRACK, nDivider) != 0)
                return;
            m_nSizingColumn = nDivider;
            // Remembering how far from the edge the divider was taken keeps the edge from jumping
            // to the pointer at the first move.
            m_nSizingOffset = pt.x - ColumnLeft(nDivider + 1);
            // With the capture, moves and the release reach the list even when the pointer has
            // left it.
            CWnd::FromHandle(m_hWnd)->SetCapture();
            return;
        }
        // The press is remembered until OnButtonUp, which decides whether it became a click. A
        // press in the header strip right of the last column is neither a header press nor one in
        // the items.
        m_nPressedColumn = HeaderHit(pt);
        m_bPressedInItems = m_nPressedColumn < 0 && pt.y >= HeaderHeight();
        if (!m_bPressedInItems)
            return;
        const int nItem = HitTest(pt, nullptr, nullptr);
        if (nItem >= 0) {
            // A press on an item selects at once, while NM_CLICK waits for the release. A press on
            // empty space clears the selection unless Ctrl or Shift is down.
            SelectByUser(nItem, nFlags);
        } else if (!(nFlags & (MK_CONTROL | MK_SHIFT))) {
            for (int n = 0; n < Count(); ++n)
                ChangeState(n, 0, LVIS_SELECTED);
        }
    }

    void OnButtonUp(CPoint pt, UINT nFlags)
    {
        if (m_nSizingColumn >= 0) {
            // Takes in the release point, which may differ from the last mouse move.
            SizeColumn(pt.x);
            // The column is cleared before the capture is released, because that sends
            // WM_CAPTURECHANGED, whose handler resets the same field. The local copy is kept for
            // HDN_ENDTRACK.
            const int nColumn = std::exchange(m_nSizingColumn, -1);
            ::ReleaseCapture();
            SendHeaderNotify(HDN_ENDTRACK, nColumn);
            return;
        }
        const int nPressed = std::exchange(m_nPressedColumn, -1);
        if (nPressed >= 0) {
            // As with a button, the click counts only if the release is over the header that was
            // pressed. LVS_NOSORTHEADER turns header clicks off.
            if (HeaderHit(pt) == nPressed && !(Style() & LVS_NOSORTHEADER)) {
                NMLISTVIEW nm;
                nm.iItem = -1;
                nm.iSubItem = nPressed;
                nm.ptAction = pt;
                SendNotify(m_hWnd, nm.hdr, LVN_COLUMNCLICK);
            }
            return;
        }
        // Tells a release that follows a press in the items from a stray one, for example when the
        // press began elsewhere.
        if (std::exchange(m_bPressedInItems, false))
            SendActivate(NM_CLICK, pt, nFlags);
    }

    void SendActivate(UINT nCode, CPoint pt, UINT nFlags)
    {
        NMITEMACTIVATE nm;
        // The item is looked up at the given point, so it can be -1 when the click was on empty
        // space; the parent is notified all the same.
        nm.iItem = HitTest(pt, nullptr, &nm.iSubItem);
        nm.ptAction = pt;
        nm.uKeyFlags = (nFlags & MK_CONTROL ? 0x0001u : 0u) | (nFlags & MK_SHIFT ? 0x0002u : 0u);
        if (Valid(nm.iItem))
            nm.lParam = m_items[static_cast<size_t>(nm.iItem)].lParam;
        SendNotify(m_hWnd, nm.hdr, nCode);
    }

    void OnKey(UINT nKey)
    {
        // With no focused item this is -1, so Down in report or list view lands on item 0.
        const int nFocused = NextItem(-1, LVNI_FOCUSED);
        int nTarget = -1;
        // Up and down step through a list view's column and across the rows of the icon
        // views, left and right the other way (report view has no left and right).
        const int nPer = PerLine();
        const bool bList = View() == LVS_LIST;
        // In an icon view with 4 items to a row, Down from item 2 goes to item 6 and Right to item
        // 3. In a list view with 5 to a column, Down goes to item 3 and Right to item 7.
        const int nVertical = bList || IsReport() ? 1 : nPer;
        const int nHorizontal = bList ? nPer : 1;
        switch (nKey) {
        case VK_UP: nTarget = nFocused < 0 ? 0 : nFocused - nVertical; break;
        case VK_DOWN: nTarget = nFocused + nVertical; break;
        case VK_LEFT:
            if (IsReport())
                return;
            nTarget = nFocused < 0 ? 0 : nFocused - nHorizontal;
            break;
        case VK_RIGHT:
            if (IsReport())
                return;
            nTarget = nFocused + nHorizontal;
            break;
        case VK_PRIOR: nTarget = nFocused - LinesPerPage() * nPer; break;
        case VK_NEXT: nTarget = nFocused + LinesPerPage() * nPer; break;
        case VK_HOME: nTarget = 0; break;
        case VK_END: nTarget = Count() - 1; break;
        case VK_F1 + 1:     // F2
            if (nFocused >= 0)
                EditLabel(nFocused);
            return;
        default: return;
        }
        // This must come before the clamp, whose upper bound would be -1 and so below the lower
        // one.
        if (Count() == 0)
            return;
        // Steps past either end stop at the first or last item, so the cases above need no range
        // checks.
        nTarget = std::clamp(nTarget, 0, Count() - 1);
        // Only Shift is passed on, so Ctrl with an arrow key moves and selects like the plain key.
        SelectByUser(nTarget, (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0));
    }

    // Opens an edit window over the label of nItem and returns it, or null when the style forbids
    // editing, the index is invalid, the parent refuses or the window cannot be created.
    HWND EditLabel(int nItem)
    {
        // An edit still open is finished first and its text offered to the parent. Its handler may
        // delete items, so nItem is checked after this.
        EndEdit(true);
        if (!(Style() & LVS_EDITLABELS) || !Valid(nItem))
            return nullptr;
        ::SetFocus(m_hWnd);
        // Scrolling comes before ItemRect is asked for, so the edit window opens where the label
        // ends up.
        EnsureVisible(nItem);
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = nItem;
        info.item.lParam = m_items[static_cast<size_t>(nItem)].lParam;
        std::string bytes = TextOf(nItem, 0).toStdString();
        info.item.pszText = bytes.data();
        // A non-zero answer refuses the edit. The item is checked again because the handler may
        // have removed it.
        if (SendNotify(m_hWnd, info.hdr, LVN_BEGINLABELEDIT) != 0 || !Valid(nItem))
            return nullptr;
        // The edit object is made on first use and kept for later edits; its window is created
        // here each time and destroyed by EndEdit. The callback captures this, which holds because
        // the list owns the object.
        if (!m_pEdit)
            m_pEdit = std::make_unique<CLabelEdit>([this](bool bKeep) { EndEdit(bKeep); });
        const RECT rcLabel = ItemRect(nItem, LVIR_LABEL);
        if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, rcLabel, Self(), 1))
            return nullptr;
        m_pEdit->SetFont(CFont::FromHandle(m_hFont));
        m_pEdit->SetWindowText(bytes.c_str());
        // Set once the window exists, and before it takes the focus, so that an EndEdit called
        // from then on knows which item it belongs to.
        m_nEditItem = nItem;
        m_pEdit->SetFocus();
        // Selects the whole text, so typing replaces it.
        m_pEdit->SetSel(0, -1);
        return m_pEdit->m_hWnd;
    }

    // --- Drawing ---

    void Redraw()
    {
        if (CWnd* pWnd = Self())
            pWnd->Invalidate();
    }

    void Paint()
    {
        CWnd* pWnd = Self();
        CPaintDC dc(pWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        // Text is drawn without a background of its own, so the selection colour filled beneath it
        // stays visible.
        dc.SetBkMode(TRANSPARENT);
        const CRect rcClient = Client();
        // The whole client area is cleared first; header, selection and texts are then drawn over
        // it.
        dc.FillSolidRect(&rcClient, GetSysColor(COLOR_WINDOW));
        const int cyHeader = HeaderHeight();
        for (int nCol = 0; nCol < ColumnCount() && cyHeader > 0; ++nCol) {
            CRect rcCell(ColumnLeft(nCol), 0, ColumnLeft(nCol + 1), cyHeader);
            dc.FillSolidRect(&rcCell, GetSysColor(COLOR_BTNFACE));
            // One dark pixel at the right and one at the bottom separate the headers from each
            // other and from the rows.
            dc.FillSolidRect(rcCell.right - 1, 0, 1, cyHeader, GetSysColor(COLOR_BTNSHADOW));
            dc.FillSolidRect(rcCell.left, cyHeader - 1, rcCell.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
            DrawCellText(dc, m_columns[static_cast<size_t>(nCol)].text, rcCell, m_columns[static_cast<size_t>(nCol)].fmt, GetSysColor(COLOR_BTNTEXT));
        }
        const bool bFocus = FocusWindow() == m_hWnd;
        if (!IsReport()) {
            PaintCells(dc, bFocus);
            return;
        }
        const bool bFullRow = (m_dwExStyle & LVS_EX_FULLROWSELECT) != 0;
        for (int nItem = m_nTop; nItem < Count(); ++nItem) {
            const CRect rcRow(ItemRect(nItem, LVIR_BOUNDS));
            // Rows run downwards in order, so the first one below the client area ends the loop,
            // and an owner-data parent is not asked about rows that cannot be seen.
            if (rcRow.top >= rcClient.bottom)
                break;
            const CItem& item = m_items[static_cast<size_t>(nItem)];
            const bool bSelected = (item.nState & LVIS_SELECTED) && (bFocus || (Style() & LVS_SHOWSELALWAYS));
            CRect rcLabel(ItemRect(nItem, LVIR_LABEL));
            if (bSelected) {
                // Even a full-row selection starts at the label, so the image at the left keeps
                // its plain background.
                CRect rcFill = bFullRow ? CRect(rcLabel.left, rcRow.top, rcRow.right, rcRow.bottom) : rcLabel;
                dc.FillSolidRect(&rcFill, GetSysColor(bFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            }
            if (const int nImage = m_hSmallImages ? ImageOf(nItem) : -1; nImage >= 0)
                ImageList_Draw(m_hSmallImages, nImage, dc.GetSafeHdc(), rcRow.left + 1, rcRow.top, ILD_TRANSPARENT);
            // A list without columns still shows its labels, as one left-aligned column.
            const int nColumns = std::max(ColumnCount(), 1);
            for (int nCol = 0; nCol < nColumns; ++nCol) {
                // The first column uses the label's rectangle, which leaves room for the image.
                // The others fill their column from edge to edge.
                CRect rcCell = nCol == 0 ? rcLabel : CRect(ColumnLeft(nCol), rcRow.top, ColumnLeft(nCol + 1), rcRow.bottom);
                const bool bHighlighted = bSelected && bFocus && (nCol == 0 || bFullRow);
                const int fmt = nCol < ColumnCount() ? m_columns[static_cast<size_t>(nCol)].fmt : LVCFMT_LEFT;
                // The first column's text is left out while its item is edited, because the edit
                // window covers it.
                if (nItem != m_nEditItem || nCol != 0)
                    DrawCellText(dc, TextOf(nItem, nCol), rcCell, fmt, GetSysColor(bHighlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            }
            if (bFocus && (item.nState & LVIS_FOCUSED)) {
                CRect rcFocus = bFullRow ? CRect(rcLabel.left, rcRow.top, rcRow.right, rcRow.bottom) : rcLabel;
                dc.DrawFocusRect(&rcFocus);
            }
        }
    }

    // rcCell is a copy, so trimming it leaves the caller's rectangle alone.
    void DrawCellText(CDC& dc, const QString& text, CRect rcCell, int fmt, COLORREF cr)
    {
        rcCell.DeflateRect(kTextPadding, 0);
        // The padding takes 6 pixels from either side, so a cell of 12 pixels or less shows no
        // text.
        if (rcCell.IsRectEmpty())
            return;
        const QByteArray bytes = text.toUtf8();
        const UINT nAlign = (fmt & LVCFMT_RIGHT) ? DT_RIGHT : (fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;
        dc.SetTextColor(cr);
        // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter. The
        // length is in UTF-8 bytes.
        dc.DrawText(bytes.constData(), static_cast<int>(bytes.size()), &rcCell, nAlign | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

    const bool m_bOwnerData;            // the parent keeps the items; m_items holds states only
    std::vector<CColumn> m_columns;
    // The item indexes in the fields below refer to positions in this vector, so code that inserts
    // or erases must adjust them, as InsertItem and DeleteItem do.
    std::vector<CItem> m_items;
    DWORD m_dwExStyle = 0;
    // The font and the two image lists are handles lent by the caller. This class does not delete
    // them, so they must outlive their use here.
    HFONT m_hFont = nullptr;
    HIMAGELIST m_hSmallImages = nullptr;
    HIMAGELIST m_hNormalImages = nullptr;
    int m_nTop = 0;                     // the first line shown
    int m_nListColumnWidth = 0;         // list view's, set by LVM_SETCOLUMNWIDTH; 0: the widest item's
    int m_nAnchor = -1;                 // where a Shift range starts
    int m_nPressedColumn = -1;          // the header pressed, until the button goes up
    int m_nSizingColumn = -1;           // the column whose divider is dragged
    int m_nSizingOffset = 0;            // from the divider to where it was taken
    // Set by a press below the header and cleared on release, where it decides whether NM_CLICK is
    // sent.
    bool m_bPressedInItems = false;
    int m_nEditItem = -1;               // the item whose label is being edited
    // Null until the first label edit. Between edits the object stays but has no window.
    std::unique_ptr<CLabelEdit> m_pEdit;
};

} // namespace

std::unique_ptr<CControlImpl> MakeListViewImpl(HWND hWnd, DWORD dwStyle, QWidget*)
{
    return std::make_unique<CListViewImpl>(hWnd, dwStyle);
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Leaves the width or subitem out of the mask when it is negative. Without a width the control
// sizes the column to its heading.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_FMT | (nWidth >= 0 ? LVCF_WIDTH : 0) | (nSubItem >= 0 ? LVCF_SUBITEM : 0);
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    column.cx = nWidth;
    column.iSubItem = nSubItem;
    return InsertColumn(nCol, &column);
}

// The result is the position the column got, or -1.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<int>(::SendMessage(m_hWnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CListCtrl::DeleteColumn(int nCol) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_DELETECOLUMN, static_cast<WPARAM>(nCol), 0)); }
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn))); }
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn))); }
int CListCtrl::GetColumnWidth(int nCol) const { return static_cast<int>(::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0)); }
// The width travels in the low 16 bits, and the control reads them back as a signed number, so
// negative values survive the trip.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0))); }

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    // The cast only satisfies the field's type: the control takes the item as const and copies the
    // text into a QString.
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}

// The position travels in the structure's iItem, not in the message's first parameter.
int CListCtrl::InsertItem(const LVITEM* pItem) { return static_cast<int>(::SendMessage(m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CListCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0)); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0)); }
// Has an effect in an owner-data list only. Others answer TRUE and keep their items.
BOOL CListCtrl::SetItemCount(int nItems) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems), 0)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }
BOOL CListCtrl::GetItem(LVITEM* pItem) const { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CListCtrl::SetItem(const LVITEM* pItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    // No mask is needed, as the handler reads just the subitem and the text. The item index goes
    // in the message.
    LVITEM item;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grows the buffer until the text fits.
    for (int cch = 256;; cch *= 4) {
        // Zero-filled, so an invalid index, which copies nothing, yields an empty string.
        std::vector<char> buffer(static_cast<size_t>(cch), '\0');
        LVITEM item;
        item.iSubItem = nSubItem;
        item.pszText = buffer.data();
        item.cchTextMax = cch;
        const auto nCopied = ::SendMessage(m_hWnd, LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
        // A result close to the buffer's size may mean that the text was cut, so it is tried again
        // with a larger one. At 256, a count of 251 is accepted and 252 leads to a second round
        // with 1024.
        if (nCopied < cch - 4)
            return CString(buffer.data());
    }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEM item;
    // With this mask alone SetItem leaves text, image and state untouched.
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // A result of 0 can mean an invalid index as well as an item whose data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// An nItem of -1 changes the whole list. The mask names the bits to change, and nState gives their
// new values.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item;
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const { return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask))); }
int CListCtrl::GetNextItem(int nItem, int nFlags) const { return static_cast<int>(::SendMessage(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0))); }
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)); }

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int nItem = GetNextItem(-1, LVNI_SELECTED);
    // A position is the item's index plus one, so item 0 becomes 1 and "none selected" (-1)
    // becomes the null position that ends the caller's loop.
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(nItem + 1));
}

// Returns the item pos stands for and moves pos to the next selected one. With items 0 and 4
// selected, pos goes from 1 to 5 and then to null. pos must not be null on entry. As it is a plain
// index, inserting or deleting items during the walk shifts what it refers to.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int nItem = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(GetNextItem(nItem, LVNI_SELECTED) + 1));
    return nItem;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect)
        return FALSE;
    // The part code goes in through the left field, which the control reads before writing the
    // rectangle.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

// Wraps the structure form for callers that need just the item and perhaps the flags; pFlags may
// be null.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info;
    info.pt = pt;
    const int nItem = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return nItem;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const { return static_cast<int>(::SendMessage(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo))); }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK)); }
int CListCtrl::GetTopIndex() const { return static_cast<int>(::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0)); }

// Returns the list that was set before. Passing null removes the current one.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageList)
{
    const auto hOld = ::SendMessage(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList),
                                    reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr));
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(hOld));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList), 0)));
}

// The mask sent is 0, so the given style replaces the old one as a whole. To add a bit, combine it
// with GetExtendedStyle first. The old style is returned.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) { return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle))); }
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }

CEdit* CListCtrl::EditLabel(int nItem)
{
    // The cast gives null when the window found is not a CEdit. The list creates and destroys the
    // edit control itself, so callers must not delete it or hold on to it after the edit has
    // ended.
    return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_EDITLABEL, static_cast<WPARAM>(nItem), 0))));
}

CEdit* CListCtrl::GetEditControl() const
{
    return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETEDITCONTROL, 0, 0))));
}
