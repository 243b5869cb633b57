#pragma once
// List controls ("SysListView32"): rows of items with a text per column, an image, a
// parameter and a state (selected, focused), shown in report view under a header of columns
// or in the icon, small-icon or list view (LVS_TYPEMASK).
// The class behaviour draws the control itself and tells the parent through WM_NOTIFY:
// LVN_ITEMCHANGING (a non-zero answer refuses) and LVN_ITEMCHANGED for every state change with
// the old and new state, NM_CLICK / NM_DBLCLK with the item under the mouse, LVN_COLUMNCLICK
// for a click on a column's header (a drag of the divider after a header sizes its column,
// told by the header's HDN_* notifications below),
// LVN_INSERTITEM and LVN_DELETEITEM, and, with
// LVS_EDITLABELS, LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT around editing an item's label in
// place (F2 or EditLabel; Enter or leaving the edit ends it, Escape cancels). Rows scroll with
// the window's vertical bar and the wheel. The icon and small-icon views put items in cells
// across rows that wrap at the control's width, the list view down columns as high as the
// control (scrolling across; LVM_SETCOLUMNWIDTH sets their width). With
// LVS_OWNERDATA the parent keeps the items: SetItemCount says how many, and their texts and
// images are asked through LVN_GETDISPINFO as they are needed; the control keeps their states.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

class CEdit;
class CImageList;

// While the divider after a column is dragged the list tells its parent through WM_NOTIFY
// (NMHEADER, the list's handle with the header's id 0, iItem the column, pitem->cxy the
// width): HDN_BEGINTRACK when the drag starts (a non-zero answer refuses it), HDN_TRACK as it
// moves, HDN_ENDTRACK with the width the column keeps.
constexpr UINT HDN_BEGINTRACK = NotifyCode(-306);
constexpr UINT HDN_ENDTRACK = NotifyCode(-307);
constexpr UINT HDN_TRACK = NotifyCode(-308);
constexpr UINT HDI_WIDTH = 0x0001;

struct HDITEM
{
    UINT mask = 0;
    int cxy = 0;
    LPSTR pszText = nullptr;
    HBITMAP hbm = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};

struct NMHEADER
{
    NMHDR hdr;
    int iItem = 0;
    int iButton = 0;
    HDITEM* pitem = nullptr;
};

class CListCtrl : public CWnd
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The index of the new column, or -1. nWidth -1 fits the heading.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);

    // Each answers the new item's index, or -1.
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(const LVITEM* pItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // An owner-data list's number of items.
    BOOL SetItemCount(int nItems);
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    // The next item after nItem (-1: from the top) with the LVNI_* flags, or -1.
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    // Walks the selected items: the position is null after the last.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    // nCode LVIR_BOUNDS, LVIR_ICON or LVIR_LABEL; client coordinates.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // nImageList LVSIL_SMALL (report view) or LVSIL_NORMAL; answers the list before.
    CImageList* SetImageList(CImageList* pImageList, int nImageList);
    CImageList* GetImageList(int nImageList) const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    // Starts editing the label (LVN_BEGINLABELEDIT may refuse): the edit, or null.
    CEdit* EditLabel(int nItem);
    CEdit* GetEditControl() const;
};
