#pragma once
// The console's frames: a locking MDI child that can float, and the floating frame that docks
// back into the MDI area; each carries the view over with its state (ReplaceViewFrame). Both
// carry the console tool bar, whose three meter buttons open the meter options of their group
// (menu 709) below the button.
// Thread: user-interface thread. Frames belong to their windows.
#include <functional>

#include "shell/ui/KindFrames.h"
#include "shell/ui/ToolBarConsole.h"
#include "uikit/ui/KindFrame.h"

class CBaseConsoleView;

// What both frames share: the tool bar the view lays itself out by.
class CConsoleViewFrame : public CKindFramePart
{
public:
    explicit CConsoleViewFrame(CFrameWnd& frame) : m_frame(frame) {}
    virtual ~CConsoleViewFrame() = default;
    CToolBarConsole& GetConsoleToolBar() { return m_toolBar; }

protected:
    // The base frame, then the tool bar across its top; -1 when either could not be made.
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);
    // A meter button's arrow (lParam a TBN_DROPDOWN notification): its group's options below
    // the button, the choice stored in the frame's console. FALSE for anything else.
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);

private:
    CFrameWnd& m_frame;
    CToolBarConsole m_toolBar;
};

using CConsoleViewMDIFrame = CKindFrame<CFloatableChildFrame<CLockingChildFrame>, CConsoleViewFrame>;

class CConsoleViewFloatingFrame : public CKindFrame<CFloatingFrame, CConsoleViewFrame>
{
public:
    // The console docks only as an MDI child, whichever host it was dropped on.
    void DockInto(REFGUID hostId) override;
};

// The console view a frame holds, or null.
CBaseConsoleView* FindConsoleView(CFrameWnd* pFrame);
