#pragma once
// The panel view's frames, in the MDI area and floating: both carry the panel body over when
// they switch (through the view's stored data) and ask the view before they close, so that a
// customized panel is not discarded unnoticed.
// Thread: user-interface thread. Frames belong to their windows.
#include "shell/ui/KindFrames.h"
#include "uikit/ui/ViewKind.h"

// TFrame: the frame class the panel frame is made of.
template <class TFrame>
class CPanelViewFrame : public TFrame
{
protected:
    void OnClose() override
    {
        if (QueryPanelClose(this))
            TFrame::OnClose();
    }
};

// Whether the panel view in pFrame lets its frame close.
BOOL QueryPanelClose(CWnd* pFrame);

using CPanelViewMDIFrame = CPanelViewFrame<CFloatableChildFrame<>>;
using CPanelViewFloatingFrame = CPanelViewFrame<CDockableFloatingFrame>;

// The panel view's kind: restored from projects and layout and panel files alike.
class CPanelViewFactory final : public CViewKind
{
public:
    using CViewKind::CViewKind;
    BOOL AcceptsRestore(int) override { return TRUE; }
};
