#pragma once
// The pane of a splitter cell that shows only its window text (the tempo view's corner
// readout, a line per text line) centred at the top on the button face, in a raised border;
// and the placeholder of a project's window, which shows the project's title that way.
// Thread: user-interface thread. Owned by its window.
#include "platform/ui/CView.h"

class CEmptyPaneView : public CView
{
protected:
    void OnDraw(CDC* pDC) override;
    // The pane takes no keys: activating it hands the focus to the window that holds its
    // splitter, so the keyboard stays with the view's frame.
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // Drawing covers the whole window, so there is nothing to erase first.
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

class CTitlePaneView : public CEmptyPaneView
{
public:
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

private:
    void ShowDocumentTitle();
};
