/*
 * Each lookup builds on the one above it, from main frame to view, document and song, so a null
 * from an early step passes straight through to the last caller.
 */
#include "uikit/ui/ActiveObjects.h"

#include "editing/BaseDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"

CView* GetActiveAppView()
{
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pFrame || !pFrame->m_hWnd)
        return nullptr;
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    return pChild ? pChild->GetActiveView() : nullptr;
}

CDocument* GetActiveDocument()
{
    CView* pView = GetActiveAppView();
    return pView ? pView->GetDocument() : nullptr;
}

CBaseDocument* GetActiveBaseDocument()
{
    // A cast of null yields null, so a missing document needs no test of its own.
    return dynamic_cast<CBaseDocument*>(GetActiveDocument());
}

CSeq* GetActiveSeq()
{
    CBaseDocument* pDoc = GetActiveBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}
