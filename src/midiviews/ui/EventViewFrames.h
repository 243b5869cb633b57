#pragma once
// The event list's frames: a locking MDI child that can float, and the floating frame that docks
// back into the MDI area; each carries the view over with its state. The view puts its tool bar
// and header bar into whichever frame holds it; the frames add the pick-tracks button's menu.
// Thread: user-interface thread. Frames belong to their windows.
#include "shell/ui/KindFrames.h"
#include "uikit/ui/KindFrame.h"

class CEventViewFramePart : public CKindFramePart
{
public:
    explicit CEventViewFramePart(CFrameWnd& frame) : m_frame(frame) {}

protected:
    // The pick-tracks button's arrow opens the previous/next tracks menu.
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);

private:
    CFrameWnd& m_frame;
};

using CEventViewMDIFrame = CKindFrame<CFloatableChildFrame<CLockingChildFrame>, CEventViewFramePart>;
using CEventViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CEventViewFramePart>;
