#pragma once
// Tab controls ("SysTabControl32"): a row of tabs along the top (TCS_BOTTOM: along the
// bottom; TCS_BUTTONS: buttons, the current one pushed in, over no page frame), one of them
// current. A click
// on another tab asks the parent with TCN_SELCHANGING (a non-zero answer keeps the current
// tab) and then tells it with TCN_SELCHANGE; SetCurSel changes the tab without asking. The
// pages are the program's own windows, placed in AdjustRect's display area.
// Thread: user-interface thread.
#include "platform/ui/CWnd.h"

class CImageList;

class CTabCtrl : public CWnd
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The index of the new tab, or -1.
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    // -1 when there is none.
    int GetCurSel() const;
    // The tab before, or -1 for an index out of range (which changes nothing).
    int SetCurSel(int nItem);
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    // bLarger FALSE: the window rectangle becomes its display area; TRUE: the reverse.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    CImageList* SetImageList(CImageList* pImageList);
};
