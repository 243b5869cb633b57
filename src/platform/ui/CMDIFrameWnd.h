#pragma once
// Multiple-document frames. The MDI frame's client area is the MDI client, a window holding a
// QMdiArea; each CMDIChildWnd is a frame shown in a QMdiSubWindow of that area. The client
// answers the WM_MDI* messages; activation comes from the area (clicking a child, MDIActivate,
// MDINext) and reaches the children as WM_MDIACTIVATE, and the children's z-order is the
// area's stacking order. The MDI frame's menu bar shows the active child's menu (the one
// its template loaded), or the frame's own while no child is active. Commands reach the active child (its view, document, template and
// itself) first, then the MDI frame's own handlers, then the application.
// Thread: user-interface thread. Both frames belong to their windows (made with new).
#include "platform/ui/CFrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd
{
public:
    // The MDI client, made by OnCreateClient.
    HWND m_hWndMDIClient = nullptr;

    // The active child (null when there is none); pbMaximized, when given, is told whether
    // it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    // MDITILE_HORIZONTAL stacks the shown children one below the other, MDITILE_VERTICAL puts
    // them side by side (in a few rows or columns when there are many).
    void MDITile(int nType = static_cast<int>(MDITILE_HORIZONTAL));
    // Lines up the minimised children along the bottom of the area.
    void MDIIconArrange();

    CFrameWnd* GetActiveFrame() override;
    // After the accelerators, Ctrl+F4 and Ctrl+F6 become system commands of the active child.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The active child's caption before the frame's title.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    // Makes the MDI client; FALSE fails the frame's creation.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Closes every document that has a view in this frame's children, then the frame; stops
    // when a document refuses (CanCloseFrame), and does nothing while a nested loop names
    // the frame, a child frame or one of the documents busy; an edit in place that does is
    // ended first and the close asked again once it has returned.
    void OnClose() override;

private:
    // The MDI client's object ("MDICLIENT" window) until a program subclasses the window.
    CWnd m_wndClientObject;
};

class CMDIChildWnd : public CFrameWnd
{
public:
    // The MDI frame that holds this child.
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    // The document's name alone (":n" added), the MDI frame's caption following it.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    // Makes the child inside the MDI client of pParentWnd, or of the main window when null.
    BOOL CreateFrameWindow(LPCTSTR lpszTitle, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    // The active child's menu, if it has one, shows in the MDI frame's bar (the frame's own
    // when no child is active); the active view hears of it through OnActivateView.
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    // The child hands the focus on to its active view.
    void OnSetFocus(CWnd* pOldWnd) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    bool HasMenuBar() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
