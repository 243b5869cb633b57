#pragma once
// The view that opens a panel on the project, as far as playing a panel needs it: it builds
// the panel on the tracks the track view offers (all the song's tracks without one) and shows
// it in a panel window filling the view. The view's buttons, settings, title, stored data and
// the Design mode switch belong to the full panel view and are added to this class.
// Thread: user-interface thread. The view owns its panel, the panel's window and the host.
#include <memory>

#include "platform/ui/CView.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"

class CPanel;
class CPanelWnd;
class IPanelorixHostApp;

class CPanelView : public CView, public CAppView
{
public:
    // The panel window's child id.
    static constexpr UINT kPanelWindowId = 33622;

    CPanelView();
    ~CPanelView() override;

    CBaseAppViewFactory* GetFactory() override;
    UINT GetOpenCommandId() override;
    void GetCaption(CString& strCaption) override;

    CPanel* GetPanel() const { return m_pPanel.get(); }
    CPanelWnd* GetPanelWindow() const { return m_pWindow.get(); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDraw(CDC* pDC) override;

private:
    std::unique_ptr<IPanelorixHostApp> m_pHost;
    std::unique_ptr<CPanel> m_pPanel;
    std::unique_ptr<CPanelWnd> m_pWindow;
};

CViewKind& GetPanelViewKind();
