#pragma once
// The script editor's MDI frame: a CChildFrame with the editor's tool bar (Run, Record, Stop)
// and the caption its view gives. Its frames' view kind is {8BB28003-0C82-11D4-9CCD-0050DAC9CAC1}.
// Thread: user-interface thread. The frame belongs to its window and owns its tool bar.
#include "platform/ui/CToolBar.h"
#include "shell/ui/ChildFrame.h"

// The view kind the editor's frames carry.
extern const GUID kZelViewFrameKind;

class CZelViewFrame : public CChildFrame
{
public:
    CZelViewFrame();

    // The view's caption: the script's title, "*" while modified, and the view's name.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    CToolBar& GetToolBar() { return m_toolBar; }

protected:
    // Makes the tool bar after the child itself; a bar that cannot be made fails the frame.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The edit view's colours come from the program's colour table.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    CToolBar m_toolBar;
};
