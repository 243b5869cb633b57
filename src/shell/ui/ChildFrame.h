#pragma once
// The MDI child frames of the program's views. CChildFrame is an MDI child that implements the
// frame interface and stands as a (never taking) docking host; with m_bCanFloat it turns into a
// floating frame on system command 0x1D0 or message 0x052C (a screen rectangle in lParam), which
// the view kinds' frames carry out by overriding MakeFloating. CLockingChildFrame adds the
// lock of its contents (command 33588 and system command 0x1E0 toggle it); a locked frame's
// view is not reused for another purpose. Sinks registered here hear when MDI activation moves
// to a frame of another document.
// Thread: user-interface thread. Frames belong to their windows; the sink set borrows its sinks.
#include "platform/ui/CMDIFrameWnd.h"
#include "uikit/ui/AppFrame.h"

class CDocument;

// Message: lParam a screen rectangle (RECT*); the frame floats there and answers 1, 0 for null.
constexpr UINT WM_MAKEFLOATING = 0x052C;
// System commands of the frames' menus.
constexpr UINT SC_FLOATFRAME = 0x1D0;
constexpr UINT SC_DOCKFRAME = 0x1C0;
constexpr UINT SC_LOCKCONTENTS = 0x1E0;
// The lock command of the locking frame's menu.
constexpr UINT ID_LOCK_CONTENTS = 33588;

class CChildFrame : public CMDIChildWnd, public CBaseAppMDIFrame, public CBaseAppHost
{
public:
    class IAdviseSink
    {
    public:
        virtual void OnActiveDocumentChanged(CDocument* pOld, CDocument* pNew) = 0;

    protected:
        ~IAdviseSink() = default;
    };

    explicit CChildFrame(BOOL bCanFloat = FALSE);

    // CBaseAppFrame
    BOOL GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const override;
    void CloseFrame() override;
    void Activate() override;
    void ApplyPlacement() override {}
    // The view kinds' frames carry the view over into a floating frame.
    void MakeFloating(const RECT&) override {}

    // CBaseAppHost: the MDI frames take no docked frames.
    void DockFrame(CBaseAppFrame*, const char*) override {}
    void UndockFrame(CBaseAppFrame*) override {}
    BOOL IsDropTarget(const RECT&, REFGUID) override { return FALSE; }

    const BOOL m_bCanFloat;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
};

class CLockingChildFrame : public CChildFrame
{
public:
    explicit CLockingChildFrame(BOOL bCanFloat = FALSE);

    BOOL HasLockButton() override { return TRUE; }
};

void RegisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink);
void UnregisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink);
