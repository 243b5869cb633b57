#pragma once
// The event list's frames: a locking MDI child that can float, and the floating frame that docks
// back into the MDI area; each carries the view over with its state (ReplaceViewFrame). The
// view puts its tool bar and header bar into whichever frame holds it.
// Thread: user-interface thread. Frames belong to their windows.
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FloatingFrame.h"
#include "uikit/ui/AppViewFactory.h"

class CEventViewMDIFrame : public CLockingChildFrame
{
public:
    CEventViewMDIFrame() : CLockingChildFrame(TRUE) {}
    void MakeFloating(const RECT& rcScreen) override;

protected:
    // The pick-tracks button's arrow opens the previous/next tracks menu.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEventViewFloatingFrame : public CFloatingFrame
{
public:
    void DockInto(REFGUID hostId) override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The floating frame for the floating frame kind, else the MDI child.
FrameClassFn EventViewFrameClass(const GUID* pFrameKind);
