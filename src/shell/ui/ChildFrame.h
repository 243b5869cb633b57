#pragma once
// The MDI child frames of the program's views. CChildFrame is an MDI child that implements the
// frame interface and stands as a (never taking) docking host; with m_bCanFloat it turns into a
// floating frame on system command 0x1D0 or message 0x052C (a screen rectangle in lParam), which
// the view kinds' frames carry out by overriding MakeFloating. CLockingChildFrame adds the
// lock of its contents (command 33588, system command 0x1E0 and the lock button in its caption
// toggle it); a locked frame's view is not reused for another purpose. The system menu offers
// floating (item 0x1D0, with m_bCanFloat) and the lock (item 0x1E0, checked while locked).
// The caption is the document's title passed through the view's GetCaption. Sinks registered
// here hear when MDI activation moves to a frame of another document.
// Thread: user-interface thread. Frames belong to their windows; the sink set borrows its sinks.
#include "platform/ui/CGdiObject.h"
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
// The lock button's hit-test code and its place in the caption, counted from the right.
constexpr LRESULT HTLOCKBUTTON = 20000;
constexpr int kLockButtonPosition = 3;
// The system menu's texts.
constexpr UINT IDS_FLOAT_FRAME = 18203;
constexpr UINT IDS_LOCK_CONTENTS = 18244;
constexpr UINT IDS_DOCK_FRAME = 18204;
// The lock button's bitmaps: for buttons up to 16 pixels wide, and wider.
constexpr UINT IDB_LOCKED_SMALL = 796;
constexpr UINT IDB_UNLOCKED_SMALL = 797;
constexpr UINT IDB_LOCKED_LARGE = 798;
constexpr UINT IDB_UNLOCKED_LARGE = 799;

// The lock bitmap for a caption button nCaptionButtonWidth wide (SM_CXSIZE).
UINT LockBitmapId(BOOL bLocked, int nCaptionButtonWidth);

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

    // Adds the float and lock items to the system menu once the frame is made.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    // The caption: the document's title through the view's GetCaption, set at each idle pass.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // CBaseAppFrame
    BOOL GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const override;
    void CloseFrame() override;
    void Activate() override;
    void ApplyPlacement() override {}
    // The view kinds' frames carry the view over into a floating frame.
    void MakeFloating(const RECT&) override {}
    // The lock item's check mark (and the lock button) follow the flag.
    void SetLocked(BOOL bLocked) override;
    BOOL LoadFrameState(CFile* pFile) override;

    // CBaseAppHost: the MDI frames take no docked frames.
    void DockFrame(CBaseAppFrame*, const char*) override {}
    void UndockFrame(CBaseAppFrame*) override {}
    BOOL IsDropTarget(const RECT&, REFGUID) override { return FALSE; }

    const BOOL m_bCanFloat;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
    // Shows the lock flag wherever the frame shows it.
    virtual void OnLockChanged();
    // FALSE, leaving the caption as it is, when the frame shows no view of a document.
    BOOL UpdateCaption();
};

class CLockingChildFrame : public CChildFrame
{
public:
    explicit CLockingChildFrame(BOOL bCanFloat = FALSE);

    BOOL HasLockButton() override { return TRUE; }
    // Puts the lock button into the caption.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;

protected:
    void OnLockChanged() override;

private:
    CBitmap m_bmpLocked;
    CBitmap m_bmpUnlocked;
};

void RegisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink);
void UnregisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink);
