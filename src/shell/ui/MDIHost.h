#pragma once
// The MDI area: the main frame's MDI client, subclassed to paint the wallpaper, and a docking
// host listed under {8B19E982-0C82-11D4-9CCD-0050DAC9CAC1} while it exists, which takes MDI-kind
// frames dropped over the 300 x 100 pixels at the top-left corner of the main window. The main
// frame owns one.
// Thread: user-interface thread.
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/MDIClient.h"

extern const GUID kMDIHostId;

class CMDIHost : public CMDIClient, public CBaseAppHost
{
public:
    CMDIHost();
    ~CMDIHost() override;
    CMDIHost(const CMDIHost&) = delete;
    CMDIHost& operator=(const CMDIHost&) = delete;

    void DockFrame(CBaseAppFrame*, const char*) override {}
    void UndockFrame(CBaseAppFrame*) override {}
    BOOL IsDropTarget(const RECT& rcScreen, REFGUID frameKind) override;
};

// A screen rectangle in the MDI client's coordinates when a 6 x 6 square around its top-left
// corner, or else its top-right corner, lies inside the main window; otherwise the same size
// at 10, 10.
void FitRectToMainFrame(RECT& rc);
