#pragma once
// The play list's window: an MDI child with the list's flat tool bar, placed where the user
// last had it ("Play List view", "Layout").
// Thread: user-interface thread.
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CToolBar.h"

class CPlayListViewFrame : public CMDIChildWnd
{
protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;

private:
    CToolBar m_toolBar;
};
