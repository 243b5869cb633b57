#pragma once
// The media explorer's file-system controls. COurShellTree lists folders only: its roots are
// the user's home folder and the mounted volumes, and a folder's subfolders are read when it
// is first expanded. COurShellList lists the shown folder's subfolders and wave files; a burst
// of selection changes reaches the explorer's preview once, 50 ms after the last, with the
// status bar's information line; a double click opens a folder or imports a wave file; a drag
// carries the selected wave files out as a file list. CFolderTreeView is the splitter pane
// that holds the tree under its caption bar.
// The explorer keeps its own current folder: navigating never changes the process's, which
// every relative path of the program resolves against.
// Thread: user-interface thread. Controls belong to the view that holds them.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"

class CExplorerView;
class CExplorerViewFrame;
class COurShellTree;
class CStatusBar;

class COurShellList : public CListCtrl
{
public:
    // bWaveOnly: files other than wave files are left out.
    explicit COurShellList(bool bWaveOnly = true) : m_bWaveOnly(bWaveOnly) {}

    void SetStatusBar(CStatusBar* pBar) { m_pStatusBar = pBar; }
    void SetExplorerView(CExplorerView* pView) { m_pView = pView; }
    void AssociateTree(COurShellTree* pTree) { m_pTree = pTree; }

    // Shows pszFolder's subfolders, then its files that pass the filter, each group by name.
    void FillList(const char* pszFolder);
    // The shown folder again, as it now is on disk.
    void RefreshList();
    const CString& GetFolder() const { return m_strFolder; }
    // 1 with the item's full path (and whether it is a folder); 0 while sorting or for no item.
    int GetItemPath(int nIndex, CString& strPath, bool* pbFolder = nullptr) const;
    // The selected wave files' paths in list order; answers their lengths plus one terminator
    // each.
    int GetSelectedWavePaths(std::vector<CString>& paths) const;
    // The list's index of the item shown as pszName, or -1.
    int FindItem(const char* pszName) const;
    // Large icons, details, small icons or list (the stored numbers).
    void SetListStyle(int nStyle);
    int GetListStyle() const;

    // The list's own notifications, handed on by the view that holds it; TRUE when handled.
    BOOL OnListNotify(const NMHDR* pHeader, LRESULT* pResult);

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    int GetHeaderColumnCount() const;
    struct CItem
    {
        CString strPath;
        bool bFolder;
    };
    void OnSelectionTimer();
    void UpdateStatusText();
    void OnDoubleClick();
    void StartDrag();

    bool m_bWaveOnly;
    CStatusBar* m_pStatusBar = nullptr;
    CExplorerView* m_pView = nullptr;
    COurShellTree* m_pTree = nullptr;
    CString m_strFolder;
    std::vector<CItem> m_items;              // item data indexes them
    std::vector<CString> m_selectedPaths;
    CPoint m_ptDragStart;
    bool m_bDragArmed = false;
    bool m_bTimerPending = false;
    bool m_bSorting = false;
};

class COurShellTree : public CTreeCtrl
{
public:
    void SetFrame(CExplorerViewFrame* pFrame) { m_pFrame = pFrame; }
    void AssociateList(COurShellList* pList) { m_pList = pList; }

    // Rebuilds the roots; bHold keeps a selection change from stopping the preview or
    // refilling the list until the next navigation.
    void Populate(BOOL bHold);
    // Opens the current folder's subfolder pszName; FALSE when it has none of that name.
    BOOL SelectChildFolder(const char* pszName);
    // Opens pszPath from its root down, stopping at the first folder not found; a path that is
    // not an existing folder is reported in a message box and the selection stays.
    BOOL SelectPath(const char* pszPath);
    // The selected folder's path; FALSE without a selection.
    BOOL GetSelectedFolderPath(CString& strPath) const;

    // The tree's own notifications, handed on by the pane that holds it; TRUE when handled.
    BOOL OnTreeNotify(const NMHDR* pHeader, LRESULT* pResult);

protected:
    void OnRButtonDown(UINT nFlags, CPoint point) override;

private:
    HTREEITEM AddFolder(const CString& strPath, const CString& strName, HTREEITEM hParent);
    void FillFolder(HTREEITEM hParent);
    void OnSelectionChanged();
    HTREEITEM FindChild(HTREEITEM hParent, const char* pszName);
    CString PathOf(HTREEITEM hItem) const;

    CExplorerViewFrame* m_pFrame = nullptr;
    COurShellList* m_pList = nullptr;
    std::vector<CString> m_paths;            // item data indexes them; kUnread marks a stub
    HTREEITEM m_hSelected = nullptr;
    BOOL m_bHold = FALSE;
};

// The folder tree pane: the caption bar "Каталоги", its close button (which hides the tree)
// and the tree below.
class CFolderTreeView : public CView
{
public:
    COurShellTree& GetTree() { return m_tree; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CStatic m_caption;
    CButton m_close;
    COurShellTree m_tree;
};
