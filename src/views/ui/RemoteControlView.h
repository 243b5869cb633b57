#pragma once
// The remote-control list view: 256 rows without content under the system-exclusive view's
// tool bar, whose commands it does not carry out (so its buttons show disabled); its own three
// commands are always enabled and do nothing. It lives in an MDI frame only.
// Thread: user-interface thread. The view belongs to its window; the document outlives it.
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "views/ui/ListedView.h"

class CRemoteControlView : public CListedView
{
public:
    static constexpr int kRowCount = 256;

    CRemoteControlView();
    ~CRemoteControlView() override;

    CListBox& GetList() { return m_list; }

protected:
    void OnDraw(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    CToolBar m_toolBar;
    CListBox m_list;
};

// The remote-control list view's kind; no menu offers its command, so it is registered
// without one and reopens with projects.
CViewKind& GetRemoteControlViewFactory();
