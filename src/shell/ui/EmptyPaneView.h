#pragma once
// The placeholder view of a pane that has nothing else to show: its window text (the project's
// title) centred at the top on the button face, in a raised border.
// Thread: user-interface thread. Owned by its window.
#include "platform/ui/CView.h"

class CEmptyPaneView : public CView
{
public:
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void OnDraw(CDC* pDC) override;
    // Drawing covers the whole window, so there is nothing to erase first.
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void ShowDocumentTitle();
};
