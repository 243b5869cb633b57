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
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CControlBar.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"

class CDocument;
class CView;
class QMenuBar;
struct CCreateContext;

// The id of a frame's main view.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// A frame style: the caption names the active document (OnUpdateFrameTitle).
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd
{
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame (the title is string nIDResource, up to its first '\n') with menu
    // and accelerator table nIDResource when the resources have them, and, with a context
    // that names a view, its view. On failure the frame has deleted itself.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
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

    // Places the menu bar, the control bars and the client area (the view or the MDI area)
    // in the frame.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The rectangle inside the menu bar and the visible control bars, in client coordinates.
    void GetClientAreaRect(LPRECT lpRect) const;

    virtual CView* GetActiveView() const;
    // With bNotify, the old and new views hear of it through OnActivateView.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // Where the keys go when the frame is made active or changes its active view: to the active
    // view (the frame itself without one) when they are nowhere or among the frame's fellow
    // windows (the other project windows of an MDI frame, the rest of a top-level window), unless
    // they are in that view already, fields of its own included. An MDI child does so only as
    // the active one, and a click that put the keys into one of its controls leaves them there.
    void GiveKeysToActiveView();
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

    // --- Control bars (FrameBars.cpp) ---
    // Bars join the frame's layout when made and leave it when their window ends. A bar that
    // is not docked takes a whole strip on its style's side, outside the bars made after it;
    // EnableDocking makes the given sides (CBRS_ALIGN_*) places where docked bars share rows:
    // a dock bar (DockBar.h) for each side that has none yet, taking its place in the order
    // top, bottom, left, right among the bars made so far.
    void EnableDocking(DWORD dwDockStyle);
    // Docks pBar on side nDockBarID (AFX_IDW_DOCKBAR_*; 0: the first side both allow, in the
    // order top, bottom, left, right). With lpRect (screen coordinates) the bar joins the row
    // that holds lpRect's top (left on a vertical side), before the first bar right of (below)
    // lpRect's left (top), or starts a row there; without, it starts a new last row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Puts pBar, docked or not, in a mini frame of its own (MiniFrameWnd.h) whose client area's
    // top-left is point (screen coordinates), lying along dwStyle's side (CBRS_ALIGN_TOP or
    // _BOTTOM: across; _LEFT or _RIGHT: down); a floating bar's mini frame just moves. The
    // mini frame shows while the bar is shown.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    // Shows or hides the bar and lays the frame out again, now or (bDelay) when idle work
    // next starts.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The bar with that id, or null.
    CControlBar* GetControlBar(UINT nID) const;
    // Saves and restores each bar's visibility, side and place in its row (or where it floats)
    // under the application's profile (CWinApp::WriteProfileInt): sections "<name>-Summary"
    // and "<name>-Bar<n>". Bars missing from a saved state keep their places; saved bars the
    // frame no longer has are skipped.
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    // Lays the frame out when idle work next starts.
    void DelayRecalcLayout();
    // The status bar (the child AFX_IDW_STATUS_BAR), or null.
    virtual CWnd* GetMessageBar();
    // Shows a text, or the prompt of command nID (GetMessageString; AFX_IDS_IDLEMESSAGE
    // gives the idle message), in the message bar's first pane.
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);

    // --- Titles (FrameTitle.cpp) ---
    // With FWS_ADDTOTITLE in its style a frame's caption names its active document: a
    // top-level frame "doc - title", an MDI child "doc", the document's name followed by ":n"
    // while it shows in several frames (m_nWindow, numbered by CDocument::UpdateFrameCounts);
    // an MDI frame shows its active child's caption, "child - title" (title: the first part
    // of LoadFrame's resource string). Brought up to date by InitialUpdateFrame, when a
    // document's title or frames change, and when idle work starts.
    // Sets the caption (only when it changes); nothing without FWS_ADDTOTITLE.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // The caption for a document name (null or empty: the frame's own title alone).
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    int m_nWindow = -1;                 // 1, 2 ... among its document's frames; 0 when alone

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
    CString m_strFrameTitle;            // the frame's own title: LoadFrame's resource string

private:
    CMenu m_menu;
    // The menu the bar shows: m_hMenuShown while it is a live menu, else m_menu's.
    HMENU ShownMenu() const;

    friend class CControlBar;
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Takes the bars' strips from rcArea (client coordinates) and, with bMove, moves them.
    void LayoutBars(CRect& rcArea, bool bMove) const;
    // Sends the idle update to the mini frames of the floating bars and their bars.
    void UpdateFloatingBars(WPARAM wParam);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

    std::vector<CControlBar*> m_listControlBars;     // in layout order, dock bars among them
    bool m_bDelayedLayout = false;
    UINT m_nIDTracking = 0;                     // the prompt shown, 0 for none

    HMENU m_hMenuShown = nullptr;
    QMenuBar* m_pMenuBar = nullptr;     // a child of the frame's widget while a menu shows
    unsigned m_nMenuRevision = 0;       // of the menus when the bar was last built
    bool m_bLoading = false;            // inside LoadFrame, which deletes the frame on failure
};
