#pragma once
// The drag-and-drop options page (170): what a drop does with the material already there,
// measure alignment, asking every time and linked copies. Shown at drop time (mode 0 for a
// move, 1 for a copy, its sheet beside the mouse) or in the options sheet (mode 2). A move or a
// transposing drop cannot make linked copies, so the page offers none then.
// Thread: user-interface thread. The options outlive the page.
#include "commands/DragDrop.h"
#include "uikit/ui/GenDialog.h"

class CDragDropPropPage : public CGenPropertyPage
{
public:
    CDragDropPropPage(CDragDropProps& options, int nMode, BOOL bTransposing);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool IsChecked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }
    // Measure align is offered for Replace and Slide only.
    void UpdateControls();

    int m_nMode;
    BOOL m_bTransposing;
};

// The options sheet with the page (mode 0 move, 1 copy, 2 options); TRUE for OK.
BOOL RunDragDropOptionsSheet(int nMode, BOOL bTransposing);
