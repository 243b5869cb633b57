/*
 * Docking splits on the host id: the MDI host receives only the view.
 */
#include "shell/ui/KindFrames.h"

#include "shell/ui/MDIHost.h"

void CDockableFloatingFrame::DockInto(REFGUID hostId)
{
    if (hostId != kMDIHostId) {
        CFloatingFrame::DockInto(hostId);
        return;
    }
    DockViewIntoMDI(this);
}
