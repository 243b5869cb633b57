#pragma once
// The remote-control list view: 256 rows without content under the system-exclusive view's
// tool bar, whose commands it does not carry out (so its buttons show disabled); its own three
// commands are always enabled and do nothing. It lives in an MDI frame only.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include "platform/ui/Accelerators.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "views/ui/PlacedView.h"

class CRemoteControlView : public CPlacedView
{
public:
    static constexpr int kRowCount = 256;

    CRemoteControlView();
    ~CRemoteControlView() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    CListBox& GetList() { return m_list; }
    // Refills all rows (nRow -1) or renews row nRow, keeping the selection.
    void RefreshRows(int nRow);

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;

private:
    CToolBar m_toolBar;
    CListBox m_list;
    HACCEL m_hAccel = nullptr;
};

// The remote-control list view's kind; no menu offers its command, so it is registered
// without one and reopens with projects.
CViewKind& GetRemoteControlViewFactory();
