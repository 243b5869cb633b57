/*
 * Opens document views through factories found by command id in one registry. OpenDocumentView
 * leads the path: it looks up the factory, takes an existing view or has OpenView create one
 * through the document's template, then loads the kind's settings and shows the view. Kinds with
 * one view per document find it in the factory's dictionary, while the others search the
 * document's own view list. The registry has to be set before the calls that initialise factories,
 * since without one they succeed and do nothing.
 */
#include "uikit/ui/AppViewFactory.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/BaseDocTemplate.h"

namespace {

CViewFactoryRegistry* g_pRegistry = nullptr;

template <typename Call>
BOOL ForEachFactory(Call call)
{
    if (!g_pRegistry)
        return TRUE;
    for (int i = 0; i < g_pRegistry->GetCount(); ++i) {
        // The first factory that answers FALSE ends the loop, and those after it are not called.
        // This holds for leaving as well as for initialising.
        if (!call(g_pRegistry->GetAt(i)))
            return FALSE;
    }
    return TRUE;
}

} // namespace

CBaseAppViewFactory::~CBaseAppViewFactory() = default;

BOOL CBaseAppViewFactory::MatchesGUID(REFGUID guid, DWORD)
{
    GUID own;
    GetGUID(own);
    return own == guid;
}

BOOL CBaseAppViewFactory::AcceptsRestore(int nMode)
{
    return nMode == kRestoreFromProject || nMode == kRestoreFromLayout;
}

CBaseAppView* CBaseAppViewFactory::OpenView(CBaseDocument* pDoc, const GUID* pFrameKind)
{
    if (IsOnePerDocument()) {
        if (CBaseAppView* pView = FindDocumentView(pDoc)) {
            ActivateAppView(dynamic_cast<CWnd*>(pView));
            return pView;
        }
    }
    // The checks below come before the template is changed, so an early return has nothing to put
    // back. A frame class is required, but a view class may be missing and is then passed on as an
    // empty factory.
    auto* pDocument = dynamic_cast<CDocument*>(pDoc);
    auto* pTemplate = pDocument ? dynamic_cast<CBaseDocTemplate*>(pDocument->GetDocTemplate()) : nullptr;
    const FrameClassFn pfnFrame = GetFrameClass(pFrameKind);
    const ViewClassFn pfnView = GetViewClass();
    if (!pTemplate || !pfnFrame)
        return nullptr;
    CBaseDocTemplate::FrameFactory oldFrame;
    CBaseDocTemplate::ViewFactory oldView;
    // The template creates whatever classes it currently holds, so this kind's classes are lent to
    // it for one frame. The old pair is kept and has to go back afterwards, or the next frame made
    // from the template would be of this kind.
    pTemplate->ExchangeCreateInfo(pfnFrame, pfnView ? CBaseDocTemplate::ViewFactory(pfnView) : nullptr, &oldFrame,
                                  &oldView);
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, nullptr);
    // The FALSE leaves the frame hidden; OpenDocumentView makes it visible later through Show.
    if (pFrame)
        pTemplate->InitialUpdateFrame(pFrame, pDocument, FALSE);
    pTemplate->ExchangeCreateInfo(std::move(oldFrame), std::move(oldView), nullptr, nullptr);
    CBaseAppView* pView = pFrame ? FindAppView(pFrame) : nullptr;
    // A frame that the view received during creation is kept. The cast gives null for a window
    // that is not a CBaseAppFrame, so users of m_pFrame test it first.
    if (pView && !pView->m_pFrame)
        pView->SetFrame(dynamic_cast<CBaseAppFrame*>(pFrame));
    return pView;
}

CBaseAppView* CBaseAppViewFactory::FindOtherView(CBaseAppView* pView)
{
    CMDIFrameWnd* pMain = GetMainMDIFrame();
    if (!pMain)
        return nullptr;
    CWnd* pClient = CWnd::FromHandle(pMain->m_hWndMDIClient);
    // Only direct children of the MDI client are visited, from the top of the window order down,
    // so a view in a floating frame is not found.
    for (CWnd* pChild = pClient->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CBaseAppView* pOther = FindAppView(pChild);
        if (pOther && pOther != pView && pOther->GetFactory() == this)
            return pOther;
    }
    return nullptr;
}

BOOL CBaseAppViewFactory::AddDocumentView(CBaseDocument* pDoc, CBaseAppView* pView)
{
    // An existing entry is not replaced: a second view for the same document gets FALSE and the
    // first stays listed.
    return m_views.emplace(pDoc, pView).second;
}

BOOL CBaseAppViewFactory::RemoveDocumentView(CBaseDocument* pDoc, CBaseAppView* pView)
{
    const auto it = m_views.find(pDoc);
    // Comparing the view as well keeps one whose entry was refused from removing the entry of the
    // view that is listed.
    if (it == m_views.end() || it->second != pView)
        return FALSE;
    m_views.erase(it);
    return TRUE;
}

CBaseAppView* CBaseAppViewFactory::FindDocumentView(CBaseDocument* pDoc) const
{
    const auto it = m_views.find(pDoc);
    return it == m_views.end() ? nullptr : it->second;
}

BOOL CViewFactoryRegistry::Add(UINT nCommandId, CBaseAppViewFactory* pFactory)
{
    // Id 0 stands for a factory without a command. Several may share it, so they go into a
    // separate list where the pointer is what must be unique, and Lookup does not search that
    // list.
    if (nCommandId == 0) {
        if (std::find(m_uncommanded.begin(), m_uncommanded.end(), pFactory) != m_uncommanded.end())
            return FALSE;
        m_uncommanded.push_back(pFactory);
        return TRUE;
    }
    return m_factories.emplace(nCommandId, pFactory).second;
}

CBaseAppViewFactory* CViewFactoryRegistry::Lookup(UINT nCommandId) const
{
    const auto it = m_factories.find(nCommandId);
    return it == m_factories.end() ? nullptr : it->second;
}

CBaseAppViewFactory* CViewFactoryRegistry::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    const auto nCommanded = static_cast<int>(m_factories.size());
    // Indexes run through the factories with commands first, then those without. With 3 and 2 of
    // them, index 2 is the last with a command and index 4 is m_uncommanded[1].
    if (nIndex >= nCommanded)
        return m_uncommanded[nIndex - nCommanded];
    return std::next(m_factories.begin(), nIndex)->second;
}

BOOL SetViewFactoryRegistry(CViewFactoryRegistry* pRegistry)
{
    // Set before the loop, so a factory can already reach the registry from its Initialize.
    g_pRegistry = pRegistry;
    return ForEachFactory([](CBaseAppViewFactory* pFactory) { return pFactory->Initialize(); });
}

CViewFactoryRegistry* GetViewFactoryRegistry()
{
    return g_pRegistry;
}

BOOL InitViewFactories()
{
    return ForEachFactory([](CBaseAppViewFactory* pFactory) { return pFactory->InitInstance(); });
}

BOOL ExitViewFactories()
{
    return ForEachFactory([](CBaseAppViewFactory* pFactory) { return pFactory->ExitInstance(); });
}

BOOL HasSingleView(CBaseDocument* pDoc, UINT nCommandId)
{
    CBaseAppViewFactory* pFactory = g_pRegistry ? g_pRegistry->Lookup(nCommandId) : nullptr;
    // Kinds that allow several views answer FALSE here even when one is open.
    return pFactory && pFactory->IsOnePerDocument() && pFactory->FindDocumentView(pDoc);
}

CBaseAppView* FindReusableView(CBaseDocument* pDoc, UINT nCommandId)
{
    auto* pDocument = dynamic_cast<CDocument*>(pDoc);
    if (!pDocument)
        return nullptr;
    POSITION pos = pDocument->GetFirstViewPosition();
    while (pos) {
        CBaseAppView* pView = FindAppView(pDocument->GetNextView(pos));
        // A locked frame keeps its view from being reused. A view without a frame counts as
        // unlocked.
        if (pView && pView->GetOpenCommandId() == nCommandId && !(pView->m_pFrame && pView->m_pFrame->IsLocked()))
            return pView;
    }
    return nullptr;
}

CAppView* OpenDocumentView(CBaseDocument* pDoc, UINT nCommandId, BOOL bReuse)
{
    CBaseAppViewFactory* pFactory = g_pRegistry ? g_pRegistry->Lookup(nCommandId) : nullptr;
    if (!pFactory)
        return nullptr;
    BOOL bMaximized = FALSE;
    // Asked before a view is opened, because a new child can change which one is active. Show then
    // carries the maximised state over to the view.
    if (CMDIFrameWnd* pMain = GetMainMDIFrame())
        pMain->MDIGetActive(&bMaximized);

    CBaseAppView* pView = nullptr;
    bool bCreated = false;
    if (pFactory->IsOnePerDocument()) {
        pView = pFactory->FindDocumentView(pDoc);
        if (!pView)
            pView = pFactory->OpenView(pDoc, nullptr);
    } else {
        if (bReuse)
            pView = FindReusableView(pDoc, nCommandId);
        if (!pView) {
            pView = pFactory->OpenView(pDoc, nullptr);
            bCreated = pView != nullptr;
            // A view opened with reuse turned off is locked at once, so FindReusableView passes
            // over it in later calls.
            if (pView && !bReuse && pView->m_pFrame)
                pView->m_pFrame->SetLocked(TRUE);
        }
    }
    if (!pView)
        return nullptr;
    // A new view starts from the latest settings of the kind: another open view of it writes
    // them first.
    if (bCreated) {
        if (CBaseAppView* pOther = pFactory->FindOtherView(pView))
            pOther->SaveViewDataToRegistry();
    }
    // Runs for views that were already open too, so they also take on the stored settings.
    pView->LoadViewDataFromRegistry();
    pView->Show(bMaximized ? 3 : 1);
    // Null here can also mean that the view was opened and shown but is not a CAppView.
    return dynamic_cast<CAppView*>(pView);
}
