#include "shell/ui/ChildFrame.h"

#include <set>

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "uikit/ui/AppView.h"

namespace {

std::set<CChildFrame::IAdviseSink*>& Sinks()
{
    static std::set<CChildFrame::IAdviseSink*> s_sinks;
    return s_sinks;
}

CDocument* DocumentOf(CWnd* pFrameWnd)
{
    CBaseAppView* pAppView = FindAppView(pFrameWnd);
    CView* pView = pAppView ? pAppView->GetView() : nullptr;
    if (!pView)
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pFrameWnd))
            pView = pFrame->GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

} // namespace

CChildFrame::CChildFrame(BOOL bCanFloat) : m_bCanFloat(bCanFloat)
{
}

BOOL CChildFrame::GetWindowPlacement(WINDOWPLACEMENT* pPlacement) const
{
    return CWnd::GetWindowPlacement(pPlacement);
}

void CChildFrame::CloseFrame()
{
    MDIDestroy();
}

void CChildFrame::Activate()
{
    MDIActivate();
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MAKEFLOATING: {
        const auto* pRect = reinterpret_cast<const RECT*>(lParam);
        if (!pRect)
            return 0;
        MakeFloating(*pRect);
        return 1;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_FLOATFRAME && m_bCanFloat) {
            CRect rc;
            GetWindowRect(&rc);
            MakeFloating(rc);
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_LOCKCONTENTS) {
            SetLocked(!IsLocked());
            return 0;
        }
        break;
    case WM_DESTROYREPLACEDFRAME:
        DestroyWindow();
        return 0;
    default:
        break;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    if (!bActivate || pActivateWnd != this || !pDeactivateWnd)
        return;
    CDocument* pOld = DocumentOf(pDeactivateWnd);
    CDocument* pNew = DocumentOf(this);
    if (pOld == pNew)
        return;
    for (IAdviseSink* pSink : std::set<IAdviseSink*>(Sinks()))
        pSink->OnActiveDocumentChanged(pOld, pNew);
}

CLockingChildFrame::CLockingChildFrame(BOOL bCanFloat) : CChildFrame(bCanFloat)
{
    AddCommand(ID_LOCK_CONTENTS, [this] { SetLocked(!IsLocked()); });
    AddUpdateCommandUI(ID_LOCK_CONTENTS, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsLocked()); });
}

void RegisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink)
{
    Sinks().insert(pSink);
}

void UnregisterActiveDocumentSink(CChildFrame::IAdviseSink* pSink)
{
    Sinks().erase(pSink);
}
