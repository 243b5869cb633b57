#include "midiviews/ui/EventViewFrames.h"

#include "midiviews/ui/EventView.h"
#include "midiviews/ui/resources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"

namespace {

// The first popup of menu 615 below the pick-tracks button, for the frame's event view.
bool ShowTracksMenu(CFrameWnd* pFrame, LPARAM lParam)
{
    const auto* pNotify = reinterpret_cast<const NMTOOLBAR*>(lParam);
    if (pNotify->hdr.code != TBN_DROPDOWN || pNotify->iItem != static_cast<int>(ID_EVENT_PICK_TRACKS))
        return false;
    auto* pView = dynamic_cast<CEventView*>(FindAppView(pFrame));
    CMenu menu;
    if (!pView || !menu.LoadMenu(IDR_EVENT_TRACKS_MENU))
        return true;
    CRect rc(pNotify->rcButton);
    CWnd::FromHandle(pNotify->hdr.hwndFrom)->ClientToScreen(&rc);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, pView);
    return true;
}

} // namespace

BOOL CEventViewMDIFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ShowTracksMenu(this, lParam)) {
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CLockingChildFrame::OnNotify(wParam, lParam, pResult);
}

BOOL CEventViewFloatingFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ShowTracksMenu(this, lParam)) {
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CFloatingFrame::OnNotify(wParam, lParam, pResult);
}

void CEventViewMDIFrame::MakeFloating(const RECT& rcScreen)
{
    ReplaceViewFrame(FindAppView(this), kFloatingFrameKind, rcScreen);
}

void CEventViewFloatingFrame::DockInto(REFGUID hostId)
{
    if (hostId != kMDIHostId) {
        CFloatingFrame::DockInto(hostId);
        return;
    }
    DockViewIntoMDI(this);
}

FrameClassFn EventViewFrameClass(const GUID* pFrameKind)
{
    if (pFrameKind && *pFrameKind == kFloatingFrameKind)
        return []() -> CFrameWnd* { return new CEventViewFloatingFrame; };
    return []() -> CFrameWnd* { return new CEventViewMDIFrame; };
}
