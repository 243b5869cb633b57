#include "midiviews/ui/EventViewFrames.h"

#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"

void CEventViewMDIFrame::MakeFloating(const RECT& rcScreen)
{
    ReplaceViewFrame(FindAppView(this), kFloatingFrameKind, rcScreen);
}

void CEventViewFloatingFrame::DockInto(REFGUID hostId)
{
    if (hostId != kMDIHostId) {
        CFloatingFrame::DockInto(hostId);
        return;
    }
    DockViewIntoMDI(this);
}

FrameClassFn EventViewFrameClass(const GUID* pFrameKind)
{
    if (pFrameKind && *pFrameKind == kFloatingFrameKind)
        return []() -> CFrameWnd* { return new CEventViewFloatingFrame; };
    return []() -> CFrameWnd* { return new CEventViewMDIFrame; };
}
