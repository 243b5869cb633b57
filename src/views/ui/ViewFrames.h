#pragma once
// The frames of the auxiliary views: an MDI child that, when its kind floats, carries its view
// over into the kind's floating frame, and the floating frame that carries it back when it
// docks into the MDI area. Caption and placement records come from the frame bases.
// Thread: user-interface thread. Frames belong to their windows.
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FloatingFrame.h"
#include "uikit/ui/AppViewFactory.h"

class CAuxChildFrame : public CChildFrame
{
public:
    explicit CAuxChildFrame(BOOL bCanFloat) : CChildFrame(bCanFloat) {}
    void MakeFloating(const RECT& rcScreen) override;
};

class CAuxFloatingFrame : public CFloatingFrame
{
public:
    void DockInto(REFGUID hostId) override;
};

// The frame class of a kind whose views float: the floating frame for the floating frame kind,
// else the MDI child that can float.
FrameClassFn FloatingKindFrameClass(const GUID* pFrameKind);
