/*
 * Opens the tracks popup under the tool bar's pick-tracks button and sends its commands to the
 * frame's event view.
 */
#include "midiviews/ui/EventViewFrames.h"

#include "midiviews/ui/EventView.h"
#include "midiviews/ui/resources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "uikit/ui/AppView.h"

namespace {

// The first popup of menu 615 below the pick-tracks button, for the frame's event view.
bool ShowTracksMenu(CFrameWnd* pFrame, LPARAM lParam)
{
    // The fields after the header are read only once the code is TBN_DROPDOWN, as other
    // notifications carry other structures.
    const auto* pNotify = reinterpret_cast<const NMTOOLBAR*>(lParam);
    if (pNotify->hdr.code != TBN_DROPDOWN || pNotify->iItem != static_cast<int>(ID_EVENT_PICK_TRACKS))
        return false;
    auto* pView = dynamic_cast<CEventView*>(FindAppView(pFrame));
    CMenu menu;
    // Still handled, though nothing can be shown.
    if (!pView || !menu.LoadMenu(IDR_EVENT_TRACKS_MENU))
        return true;
    CRect rc(pNotify->rcButton);
    // The button's rectangle is in tool bar coordinates.
    CWnd::FromHandle(pNotify->hdr.hwndFrom)->ClientToScreen(&rc);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, pView);
    return true;
}

} // namespace

BOOL CEventViewFramePart::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    if (!ShowTracksMenu(&m_frame, lParam))
        return FALSE;
    *pResult = TBDDRET_DEFAULT;
    return TRUE;
}
