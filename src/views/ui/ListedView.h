#pragma once
// What the system-exclusive and remote-control list views share: a placed view whose list
// sits under a header line of the view font's height, half a character in from each side, on
// a button-face background; the view passes the focus to the list and translates the keys of
// its key table before anything else sees them.
// Thread: user-interface thread.
#include "platform/ui/Accelerators.h"
#include "views/ui/PlacedView.h"

class CListBox;

class CListedView : public CPlacedView
{
public:
    CListedView(CBaseAppViewFactory& factory, UINT nOpenCommandId, UINT nCaptionId, CListBox& list);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnInitialUpdate() override;
    void OnDestroy() override;

    HACCEL m_hAccel = nullptr;

private:
    // Under the header line, in a view of cx by cy.
    void FitList(int cx, int cy);

    CListBox& m_listed;
};
