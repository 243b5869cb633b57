#pragma once
// A view's frame as a pop-up window owned by the main window, which can dock back into the MDI
// area: system command 0x1C0 docks it into the MDI host (the view kinds' floating frames carry
// the view over into their MDI frame by overriding DockInto), 0x1E0 toggles the lock of its
// contents, Ctrl+F4 closes it. Its frame record holds its placement (see AppFrame.h).
// Thread: user-interface thread. Owned by its window.
#include "platform/ui/CFrameWnd.h"
#include "uikit/ui/AppFrame.h"

class CFloatingFrame : public CFrameWnd, public CBaseAppDockingFrame
{
public:
    CFloatingFrame();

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

protected:
    BOOL CreateFrameWindow(LPCTSTR lpszTitle, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext) override;
    bool HasMenuBar() const override { return false; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
