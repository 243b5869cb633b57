#pragma once
// The console's frames: a locking MDI child that can float, and the floating frame that docks
// back into the MDI area; each carries the view over with its state (ReplaceViewFrame). Both
// carry the console tool bar, whose three meter buttons open the meter options of their group
// (menu 709) below the button.
// Thread: user-interface thread. Frames belong to their windows.
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FloatingFrame.h"
#include "shell/ui/ToolBarConsole.h"
#include "uikit/ui/AppViewFactory.h"

class CBaseConsoleView;

// What both frames share: the tool bar the view lays itself out by.
class CConsoleViewFrame
{
public:
    virtual ~CConsoleViewFrame() = default;
    CToolBarConsole& GetConsoleToolBar() { return m_toolBar; }

protected:
    // The tool bar across the top of pFrame; FALSE when it could not be made.
    BOOL CreateConsoleToolBar(CFrameWnd* pFrame);
    // A meter button's arrow (lParam a TBN_DROPDOWN notification): its group's options below
    // the button, the choice stored in the frame's console. FALSE for anything else.
    static BOOL ShowMeterMenu(CFrameWnd* pFrame, LPARAM lParam);

private:
    CToolBarConsole m_toolBar;
};

class CConsoleViewMDIFrame : public CLockingChildFrame, public CConsoleViewFrame
{
public:
    CConsoleViewMDIFrame() : CLockingChildFrame(TRUE) {}
    void MakeFloating(const RECT& rcScreen) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CConsoleViewFloatingFrame : public CFloatingFrame, public CConsoleViewFrame
{
public:
    void DockInto(REFGUID hostId) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The floating frame for the floating frame kind, else the MDI child.
FrameClassFn ConsoleViewFrameClass(const GUID* pFrameKind);
// The console view a frame holds, or null.
CBaseConsoleView* FindConsoleView(CFrameWnd* pFrame);
