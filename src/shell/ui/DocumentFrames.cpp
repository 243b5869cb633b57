/*
 * Brings a document's window to the front of the main frame, leaving things alone when it is
 * already active or has no frame there.
 */
#include "shell/ui/DocumentFrames.h"

#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"

void ActivateDocumentFrame(CDocument* pDoc)
{
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pDoc || !pMain || !pMain->m_hWndMDIClient)
        return;
    CMDIChildWnd* pActive = pMain->MDIGetActive();
    // The active window may be a second one of the same document; it then stays, instead of giving
    // way to the first view's frame.
    if (pActive && pActive->GetActiveDocument() == pDoc)
        return;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame())) {
            pMain->MDIActivate(pChild);
            return;
        }
    }
}
