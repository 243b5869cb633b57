/*
 * Reads a frame's show state, builds a view's caption, and sizes a frame and gives it a tool bar;
 * the sizing asks FrameShowCmd first, so a maximised frame keeps its size.
 */
#include "views/ui/ViewPlacement.h"

#include "foundation/ResString.h"
#include "platform/base/CFile.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "uikit/ui/AppView.h"

UINT FrameShowCmd(CWnd* pFrame)
{
    WINDOWPLACEMENT placement;
    // A missing frame or a failed query counts as normal.
    if (!pFrame || !pFrame->GetWindowPlacement(&placement))
        return SW_SHOWNORMAL;
    return placement.showCmd;
}

CString DocumentViewCaption(const CView& view, UINT nCaptionId)
{
    const CString strTitle = view.GetDocument() ? view.GetDocument()->GetTitle() : CString();
    CString strCaption;
    strCaption.Format("%s - %s", strTitle.c_str(), LoadResString(nullptr, nCaptionId));
    return strCaption;
}

void SizeFrameUnlessMaximised(CWnd* pFrame, int cx, int cy)
{
    if (!pFrame || FrameShowCmd(pFrame) == SW_SHOWMAXIMIZED)
        return;
    CRect rc;
    pFrame->GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
    // area; unconverted, the frame would jump.
    if (CWnd* pParent = pFrame->GetParent())
        pParent->ScreenToClient(&rc);
    pFrame->MoveWindow(rc.left, rc.top, cx, cy);
}

BOOL CreateViewToolBar(CFrameWnd* pFrame, CToolBar& toolBar, UINT nToolBarId)
{
    if (!toolBar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY)
        || !toolBar.LoadToolBar(nToolBarId))
        return FALSE;
    // The new bar gets its space only when the frame lays itself out again.
    pFrame->RecalcLayout();
    return TRUE;
}
