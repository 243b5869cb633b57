#pragma once
// The frames of a view kind that lives both in the MDI area and floating: the MDI child carries
// its view into the kind's floating frame when asked to float, and the floating frame carries it
// back into the kind's MDI frame when it docks into the MDI host (other hosts take the floating
// frame itself). A kind with its own bars and commands joins these to its frame part through
// CKindFrame (uikit/ui/KindFrame.h); a kind without them uses them as they are.
// Thread: user-interface thread. Frames belong to their windows.
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FloatingFrame.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"

// TChild: CChildFrame or CLockingChildFrame.
template <class TChild = CChildFrame>
class CFloatableChildFrame : public TChild
{
public:
    CFloatableChildFrame() : TChild(TRUE) {}
    void MakeFloating(const RECT& rcScreen) override
    {
        ReplaceViewFrame(FindAppView(this), kFloatingFrameKind, rcScreen);
    }
};

class CDockableFloatingFrame : public CFloatingFrame
{
public:
    void DockInto(REFGUID hostId) override;
};
