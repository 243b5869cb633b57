#pragma once
// Tree controls ("SysTreeView32"): items under items, each with a text, images, a parameter
// and a state (selected, expanded, bold, drop target). The class behaviour draws the control itself. A
// click on an item selects it and a click on its button (TVS_HASBUTTONS) or a double click
// expands or collapses it; the parent hears TVN_SELCHANGING (a non-zero answer keeps the
// selection) and TVN_SELCHANGED, TVN_ITEMEXPANDING (a non-zero answer refuses) and
// TVN_ITEMEXPANDED, and TVN_DELETEITEM for each item that goes. Expand and SelectItem from
// code select with action TVC_UNKNOWN and expand without asking, as on Win32. Every key that
// goes down is told first (TVN_KEYDOWN). With TVS_HASLINES dotted lines join each item to its
// parent and siblings (TVS_LINESATROOT: the top items too). With TVS_EDITLABELS, EditLabel
// puts an edit over the label (TVN_BEGINLABELEDIT may refuse; Enter or leaving the edit
// offers the text through TVN_ENDLABELEDIT, whose non-zero answer keeps it; Escape cancels).
// HTREEITEM handles are ids checked on use.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

class CEdit;
class CImageList;

class CTreeCtrl : public CWnd
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Null when it fails (hParent names no item).
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(const TVINSERTSTRUCT* pInsertStruct);
    // The item and everything under it; TVI_ROOT deletes all.
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    // nCode TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    UINT GetCount() const;
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    // nCode TVGN_*; null when there is none.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    BOOL SelectItem(HTREEITEM hItem);
    // bTextOnly: the label's rectangle, else the row's. FALSE when the item is not shown.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL EnsureVisible(HTREEITEM hItem);
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    // The edit over hItem's label, or null when the style lacks TVS_EDITLABELS or the parent
    // refuses.
    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
    // Ends an edit under way: bCancel drops the text, else the parent is offered it.
    BOOL EndEditLabelNow(BOOL bCancel);
};
