#pragma once
// Moving a view into a frame of the other type (MDI child to floating and back), as the view
// kinds' frames do when asked to float or dock: the view's state is written out, a new frame of
// the kind's class for the frame kind is made for the same document, the new view reads the
// state back and takes over the lock, and the frame is put at the rectangle. The old frame is
// hidden at once and ends once the current message is done (it may be the one handling it).
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/CRect.h"

class CBaseAppView;
class CWnd;

// Sent to the old frame; the MDI and floating frames end their window on it.
constexpr UINT WM_DESTROYREPLACEDFRAME = 0x0400 + 0x52D;

// The new view, or null (the old frame left as it was) when the kind names no frame class for
// the frame kind, the view's state cannot be written or the frame cannot be made. rc is in
// screen coordinates for a floating frame and in the MDI client's for an MDI child.
CBaseAppView* ReplaceViewFrame(CBaseAppView* pView, REFGUID frameKind, const RECT& rc);

// What a floating frame of a kind hosted in the MDI area does to dock: its view moves into an
// MDI frame at the floating frame's rectangle, fitted into the main frame.
void DockViewIntoMDI(CWnd* pFloatingFrame);
