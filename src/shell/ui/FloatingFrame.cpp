/*
 * Implements a view's frame that either floats as a popup window of its own or sits docked in a
 * host. m_bFloating and m_hostId record which: MakeFloating and DockInto move the frame between
 * the two states, and OnDestroy takes it out of the host. LoadFrame adds docking and locking to
 * the system menu, and WindowProc carries those commands out. WindowProc also makes the project of
 * an activated frame the active one, told by an event filter on the frame's widget.
 */
#include "shell/ui/FloatingFrame.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "foundation/ResString.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/DocumentFrames.h"
#include "shell/ui/MenuPruning.h"
#include "uikit/ui/AppView.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewFrameSwitch.h"

namespace {

// The frame hears its window's activation as on Win32 (wParam WA_ACTIVE or WA_INACTIVE).
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// Tells the frame's window when it becomes the active window.
class CActivationFilter : public QObject
{
public:
    // The widget is the filter's parent, so Qt deletes the filter together with it.
    CActivationFilter(QWidget* pWidget, HWND hWnd) : QObject(pWidget), m_hWnd(hWnd) {}

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::WindowActivate && pWatched == parent())
            ::SendMessage(m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        // The event is only observed; returning false lets the widget handle it as usual.
        return false;
    }

private:
    HWND m_hWnd;
};

// The effects property view stays floating: its menu offers no docking.
constexpr UINT kEffectsPropertyViewCommand = 32890;
// The views whose contents can be locked: event list, piano roll, staff, lyrics, loop construction.
constexpr UINT kLockableViewCommands[] = {32801, 32803, 32875, 32876, 33434};

} // namespace

CFloatingFrame::CFloatingFrame() = default;

BOOL CFloatingFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The base class comes first because it creates the window and its view, and the view's
    // command id decides which menu entries follow.
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    CBaseAppView* pAppView = FindAppView(this);
    // A frame without a system menu or an application view is still loaded; it just gets no extra
    // entries.
    if (!pSysMenu || !pAppView)
        return TRUE;
    const UINT nCommand = pAppView->GetOpenCommandId();
    if (nCommand != kEffectsPropertyViewCommand) {
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, SC_DOCKFRAME, LoadResString(nullptr, IDS_DOCK_FRAME));
    }
    for (UINT nLockable : kLockableViewCommands) {
        if (nCommand == nLockable)
            pSysMenu->AppendMenu(MF_STRING | (IsLocked() ? MF_CHECKED : MF_UNCHECKED), SC_LOCKCONTENTS,
                                 LoadResString(nullptr, IDS_LOCK_CONTENTS));
    }
    // Pruning comes last, so that it sees the entries added above.
    PruneMenu(pSysMenu->GetSafeHmenu());
    return TRUE;
}

void CFloatingFrame::SetLocked(BOOL bLocked)
{
    CBaseAppDockingFrame::SetLocked(bLocked);
    OnLockChanged();
}

BOOL CFloatingFrame::LoadFrameState(CFile* pFile)
{
    const BOOL bRead = CBaseAppDockingFrame::LoadFrameState(pFile);
    // The tick is brought up to date even after a failed read, as the lock state may have changed
    // by then.
    OnLockChanged();
    return bRead;
}

void CFloatingFrame::OnLockChanged()
{
    // Before the window exists there is no menu to tick, and for a view without the lock entry
    // CheckMenuItem changes nothing.
    if (CMenu* pSysMenu = m_hWnd ? GetSystemMenu(FALSE) : nullptr)
        pSysMenu->CheckMenuItem(SC_LOCKCONTENTS, MF_BYCOMMAND | (IsLocked() ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CFloatingFrame::CreateFrameWindow(LPCTSTR lpszTitle, DWORD, CWnd*, CCreateContext* pContext)
{
    CRect rc;
    NextCascadeRect(rc);
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // The requested style and parent are ignored: the frame starts as a popup owned by the main
    // window. The flag is set before Create, so code that runs during creation already finds the
    // frame floating.
    m_bFloating = TRUE;
    if (!Create(nullptr, lpszTitle, kStyle | WS_VISIBLE, rc, AfxGetMainWnd(), 0, pContext))
        return FALSE;
    QWidget* pWidget = GetSafeWidget();
    pWidget->installEventFilter(new CActivationFilter(pWidget, m_hWnd));
    return TRUE;
}

BOOL CFloatingFrame::GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const
{
    return CWnd::GetWindowPlacement(pPlacement);
}

void CFloatingFrame::SetPlacement(const WINDOWPLACEMENT& placement)
{
    CWnd::SetWindowPlacement(&placement);
}

void CFloatingFrame::CloseFrame()
{
    DestroyWindow();
}

void CFloatingFrame::Activate()
{
    ShowWindow(SW_SHOW);
}

void CFloatingFrame::MakeFloating(const RECT& rcScreen)
{
    m_bFloating = TRUE;
    WINDOWPLACEMENT placement;
    // The current placement is read first so that its other fields are kept; only the show state
    // and the rectangle are replaced.
    CWnd::GetWindowPlacement(&placement);
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = rcScreen;
    CWnd::SetWindowPlacement(&placement);
    UndockFromHost(m_hostId, this);
}

void CFloatingFrame::DockInto(REFGUID hostId)
{
    ShowWindow(SW_HIDE);
    // The old host is left only if the frame is docked there and the new host is another. The test
    // needs the previous values, so m_hostId and m_bFloating change after it.
    if (hostId != m_hostId && !m_bFloating)
        UndockFromHost(m_hostId, this);
    m_hostId = hostId;
    m_bFloating = FALSE;
    DockToHost(hostId, this, m_strTitle);
}

void CFloatingFrame::ApplyPlacement()
{
    WINDOWPLACEMENT placement = m_placement;
    CRect rc(placement.rcNormalPosition);
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CRect common;
    // A rectangle wholly off the screen moves to the top left corner with its size kept: on a 1920
    // x 1080 screen, (2500, 100)-(3100, 500) becomes (0, 0)-(600, 400). One that overlaps the
    // screen at all stays where it is. m_placement itself is not changed.
    if (!common.IntersectRect(&rc, &screen))
        rc.OffsetRect(-rc.left, -rc.top);
    placement.rcNormalPosition = rc;
    CWnd::SetWindowPlacement(&placement);
}

BOOL CFloatingFrame::PreTranslateMessage(MSG* pMsg)
{
    // VK_F1 + 3 is F4, so Ctrl+F4 closes the frame. The close is posted, so the window is not
    // destroyed while its key message is still being translated.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 + 3 && (GetKeyState(VK_CONTROL) & 0x8000)) {
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CFloatingFrame::OnDestroy()
{
    // Done while the window still exists, so the host does not keep a frame that is gone.
    UndockFromHost(m_hostId, this);
    CFrameWnd::OnDestroy();
}

LRESULT CFloatingFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system uses the low four bits of a WM_SYSCOMMAND value itself, so they are masked off
    // before comparing.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_DOCKFRAME) {
        DockInto(kMDIHostId);
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_LOCKCONTENTS) {
        SetLocked(!IsLocked());
        return 0;
    }
    if (message == WM_ACTIVATE && wParam != WA_INACTIVE) {
        // The active project follows the floating window the user turns to.
        CBaseAppView* pAppView = FindAppView(this);
        // Without an application view, the frame's own active view supplies the document. The
        // message then goes on to the base class.
        CView* pView = pAppView ? pAppView->GetView() : GetActiveView();
        if (pView)
            ActivateDocumentFrame(pView->GetDocument());
    }
    if (message == WM_DESTROYREPLACEDFRAME) {
        // The window is gone after this call, so the message does not go on to the base class.
        DestroyWindow();
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
