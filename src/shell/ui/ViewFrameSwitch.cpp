/*
 * Swaps the frame around a view by building a second view of the same kind on the same document
 * and carrying the state across through a memory buffer. The document's template is borrowed for
 * this: its frame and view factories are exchanged for those of the wanted kind, used once and put
 * back. The old frame is hidden and told to end only after the new view has been found, so a null
 * result leaves the old window in use. Docking is the same swap with the MDI frame kind and a
 * fitted rectangle.
 */
#include "shell/ui/ViewFrameSwitch.h"

#include <vector>

#include "editing/BaseDocument.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/BaseDocTemplate.h"

CBaseAppView* ReplaceViewFrame(CBaseAppView* pView, REFGUID frameKind, const RECT& rc)
{
    CView* pFrameworkView = pView->GetView();
    CFrameWnd* pOldFrame = pView->GetFrame();
    CDocument* pDocument = pFrameworkView ? pFrameworkView->GetDocument() : nullptr;
    auto* pTemplate = pDocument ? dynamic_cast<CBaseDocTemplate*>(pDocument->GetDocTemplate()) : nullptr;
    CBaseAppViewFactory* pFactory = pView->GetFactory();
    const FrameClassFn pfnFrame = pFactory->GetFrameClass(&frameKind);
    if (!pOldFrame || !pTemplate || !pfnFrame)
        return nullptr;

    std::vector<BYTE> state;
    try {
        CMemFile file(1024);
        // State is written before anything is changed, so a refusal or an exception here needs no
        // undoing.
        if (!pView->SaveViewData(&file))
            return nullptr;
        state.resize(static_cast<size_t>(file.GetLength()));
        // Writing left the position at the end; without the rewind the read would get nothing.
        file.SeekToBegin();
        if (!state.empty())
            file.Read(state.data(), static_cast<UINT>(state.size()));
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    // Taken from the old frame now and set on the new one only after the state has been loaded.
    const BOOL bLocked = pView->m_pFrame && pView->m_pFrame->IsLocked();
    auto* pBaseDoc = dynamic_cast<CBaseDocument*>(pDocument);
    // The new view registers for the document in place of this one.
    if (pBaseDoc)
        pView->UnregisterInstance(pBaseDoc);

    CBaseDocTemplate::FrameFactory oldFrame;
    CBaseDocTemplate::ViewFactory oldView;
    const ViewClassFn pfnView = pFactory->GetViewClass();
    pTemplate->ExchangeCreateInfo(pfnFrame, pfnView ? CBaseDocTemplate::ViewFactory(pfnView) : nullptr, &oldFrame,
                                  &oldView);
    CFrameWnd* pNewFrame = pTemplate->CreateNewFrame(pDocument, nullptr);
    if (pNewFrame)
        pTemplate->InitialUpdateFrame(pNewFrame, pDocument, TRUE);
    // Puts the template's own factories back before the result is looked at, so the failure return
    // below also leaves the template able to make its usual windows.
    pTemplate->ExchangeCreateInfo(std::move(oldFrame), std::move(oldView), nullptr, nullptr);
    CBaseAppView* pNewView = pNewFrame ? FindAppView(pNewFrame) : nullptr;
    if (!pNewView) {
        if (pNewFrame)
            pNewFrame->DestroyWindow();
        // Undoes the unregistering above, since the old view stays in use.
        if (pBaseDoc)
            pView->RegisterInstance(pBaseDoc);
        return nullptr;
    }
    if (!pNewView->m_pFrame)
        pNewView->SetFrame(dynamic_cast<CBaseAppFrame*>(pNewFrame));

    GUID guid;
    pFactory->GetGUID(guid);
    CMemFile file(state.data(), static_cast<UINT>(state.size()));
    // A failed read does not stop the swap: the exception is dropped and the new view opens with
    // what it has.
    try {
        pNewView->LoadViewData(&file, guid, static_cast<DWORD>(state.size()), FALSE);
    } catch (CException* e) {
        e->Delete();
    }
    if (pNewView->m_pFrame)
        pNewView->m_pFrame->SetLocked(bLocked);
    // Placements count a top-level window's decorations as its rectangle does.
    WINDOWPLACEMENT placement;
    pNewFrame->GetWindowPlacement(&placement);
    // Forces the restored state, so that the frame shows at rc even if it was created maximized or
    // minimized.
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = rc;
    pNewFrame->SetWindowPlacement(&placement);
    pOldFrame->ShowWindow(SW_HIDE);
    pOldFrame->PostMessage(WM_DESTROYREPLACEDFRAME);
    return pNewView;
}

void DockViewIntoMDI(CWnd* pFloatingFrame)
{
    CRect rc;
    pFloatingFrame->GetWindowRect(&rc);
    FitRectToMainFrame(rc);
    ReplaceViewFrame(FindAppView(pFloatingFrame), kMDIFrameKind, rc);
}
