#pragma once
// A frame: a window with a menu bar, an accelerator table and a client area that holds its
// view (the child with id AFX_IDW_PANE_FIRST). Commands reach the frame's active view first
// (and through it the document and its template), then the frame's own handlers, then the
// application; a frame inside an MDI frame leaves the application to the MDI frame, which
// asks its own handlers first. Keys pass the accelerator table before any window sees them.
// The menu bar is a Qt menu bar at the top of the frame's area, rebuilt from the menu when it
// changed; its items are brought up to date by their update handlers when idle work starts
// and when a popup opens.
// Thread: user-interface thread. A frame belongs to its window: it deletes itself once the
// window has gone, so frames are made with new. The frame owns its menu.
#include "platform/base/CString.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

class CDocument;
class CView;
class QMenuBar;
struct CCreateContext;

// The id of a frame's main view.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CFrameWnd : public CWnd
{
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame (the title is string nIDResource, up to its first '\n') with menu
    // and accelerator table nIDResource when the resources have them, and, with a context
    // that names a view, its view. On failure the frame has deleted itself.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    // The frame takes the menu (null for none); the previous one is destroyed.
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetMenu() const;
    // Shows hMenu, which stays its owner's, in the bar instead of the frame's own menu; null
    // shows the frame's own again. An MDI frame shows its active child's menu this way.
    void ShowMenu(HMENU hMenu);
    // Shows the menu's changes now instead of when idle work starts.
    void DrawMenuBar();
    HACCEL m_hAccelTable = nullptr;

    // Places the menu bar and the client area (the view or the MDI area) in the frame.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The rectangle below the menu bar, in client coordinates.
    void GetClientAreaRect(LPRECT lpRect) const;

    virtual CView* GetActiveView() const;
    // With bNotify, the old and new views hear of it through OnActivateView.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // The frame whose view commands go to: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();
    virtual CDocument* GetActiveDocument();
    // Makes the view that pContext names as child nID, joined to the context's document.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Calls every view's OnInitialUpdate, makes the main view active and shows the frame.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // The status-bar prompt of command nID: its string up to the first '\n'.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // Makes the frame's window for LoadFrame; MDI children make theirs inside the MDI frame.
    virtual BOOL CreateFrameWindow(LPCTSTR lpszTitle, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // Closing a frame that shows the last view of its document closes the document, after
    // the document agreed (CanCloseFrame); otherwise the frame alone goes. A frame a nested
    // loop names busy (IsBusyOwner) stays.
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Runs the update handlers of the shown menu's items and shows the menu's changes.
    void UpdateMenuBar();
    // Whether the frame shows a menu bar of its own; an MDI child's menu shows in its MDI
    // frame's bar instead.
    virtual bool HasMenuBar() const;

    CView* m_pViewActive = nullptr;

private:
    CMenu m_menu;
    // The menu the bar shows: m_hMenuShown while it is a live menu, else m_menu's.
    HMENU ShownMenu() const;

    HMENU m_hMenuShown = nullptr;
    QMenuBar* m_pMenuBar = nullptr;     // a child of the frame's widget while a menu shows
    unsigned m_nMenuRevision = 0;       // of the menus when the bar was last built
    bool m_bLoading = false;            // inside LoadFrame, which deletes the frame on failure
};
