/*
 * Registers the MDI area as a docking host for the object's lifetime, decides whether a dragged
 * frame is over its drop corner, and places frame rectangles in the client area.
 */
#include "shell/ui/MDIHost.h"

#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CWinThread.h"

const GUID kMDIHostId{0x8B19E982, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

namespace {

bool Contains(const CRect& outer, const CRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

CMDIHost::CMDIHost()
{
    RegisterHost(kMDIHostId, this);
}

CMDIHost::~CMDIHost()
{
    UnregisterHost(kMDIHostId, this);
}

BOOL CMDIHost::IsDropTarget(const RECT& rcScreen, REFGUID frameKind)
{
    CWnd* pMain = AfxGetMainWnd();
    if (frameKind != kMDIFrameKind || !pMain || !pMain->m_hWnd)
        return FALSE;
    CRect rcMain;
    pMain->GetWindowRect(&rcMain);
    const CRect rcCorner(rcMain.left, rcMain.top, rcMain.left + 300, rcMain.top + 100);
    CRect common;
    // Any overlap with the corner counts; the dragged rectangle need not lie inside it.
    return common.IntersectRect(&rcCorner, &rcScreen);
}

void FitRectToMainFrame(RECT& rc)
{
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CRect rect(rc);
    if (pMain && pMain->m_hWnd && pMain->m_hWndMDIClient) {
        CRect rcMain;
        pMain->GetWindowRect(&rcMain);
        // One reachable top corner is enough. For a corner at 100, 50 the square runs from 97, 47
        // to 103, 53.
        const CRect aroundLeft(rect.left - 3, rect.top - 3, rect.left + 3, rect.top + 3);
        const CRect aroundRight(rect.right - 3, rect.top - 3, rect.right + 3, rect.top + 3);
        if (Contains(rcMain, aroundLeft) || Contains(rcMain, aroundRight)) {
            CWnd::FromHandle(pMain->m_hWndMDIClient)->ScreenToClient(&rect);
            rc = rect;
            return;
        }
    }
    // Also the answer when there is no main window or MDI client to convert against.
    rc = CRect(10, 10, 10 + rect.Width(), 10 + rect.Height());
}
