/*
 * Moves an auxiliary view between its MDI child and its floating frame, and picks the frame class
 * for a requested frame kind.
 */
#include "views/ui/ViewFrames.h"

#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "uikit/ui/AppView.h"

void CAuxChildFrame::MakeFloating(const RECT& rcScreen)
{
    if (m_bCanFloat)
        ReplaceViewFrame(FindAppView(this), kFloatingFrameKind, rcScreen);
}

void CAuxFloatingFrame::DockInto(REFGUID hostId)
{
    // Only the MDI host gets the view carried back; other hosts use the base class's docking.
    if (hostId != kMDIHostId) {
        CFloatingFrame::DockInto(hostId);
        return;
    }
    DockViewIntoMDI(this);
}

FrameClassFn FloatingKindFrameClass(const GUID* pFrameKind)
{
    if (pFrameKind && *pFrameKind == kFloatingFrameKind)
        return []() -> CFrameWnd* { return new CAuxFloatingFrame; };
    return []() -> CFrameWnd* { return new CAuxChildFrame(TRUE); };
}
