#pragma once
// A view's frame as a pop-up window owned by the main window, which can dock back into the MDI
// area: system command 0x1C0 docks it into the MDI host (the view kinds' floating frames carry
// the view over into their MDI frame by overriding DockInto), 0x1E0 toggles the lock of its
// contents, Ctrl+F4 closes it. Its frame record holds its placement (see AppFrame.h). The system
// menu offers docking (item 0x1C0, but not for the effects property view) and, for the views
// whose contents can be locked, the lock (item 0x1E0, checked while locked).
// Thread: user-interface thread. Owned by its window.
#include "platform/ui/CFrameWnd.h"
#include "uikit/ui/AppFrame.h"

class CFloatingFrame : public CFrameWnd, public CBaseAppDockingFrame
{
public:
    CFloatingFrame();

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    BOOL GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const override;
    void SetPlacement(const WINDOWPLACEMENT& placement) override;
    void CloseFrame() override;
    void Activate() override;
    // Floats at the rectangle (screen coordinates) and leaves its host.
    void MakeFloating(const RECT& rcScreen) override;
    // Hides, leaves the host it had when it was another, and asks the host to take it.
    void DockInto(REFGUID hostId) override;
    // The stored placement, its normal rectangle moved to the screen's origin when it lies off
    // the screen.
    void ApplyPlacement() override;
    void SetLocked(BOOL bLocked) override;
    BOOL LoadFrameState(CFile* pFile) override;

protected:
    BOOL CreateFrameWindow(LPCTSTR lpszTitle, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    bool HasMenuBar() const override { return false; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnLockChanged();
};
