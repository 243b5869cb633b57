/*
 * Connects window objects with the application views they carry, using run-time casts up the
 * parent chain and down through the children. Constructors and destructors keep two process-wide
 * collections current, one of managed windows and one of views. FindAppView leads from an
 * arbitrary window to its view, and the search for target tracks and for the track view's owner
 * builds on it. Showing, activating and cascading reach the MDI client through GetMainMDIFrame,
 * which has to be tested for null each time.
 */
#include "uikit/ui/AppView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/TrackViewQuery.h"

namespace {

// The cascade counter is shared by the whole process, so successive floating frames of different
// kinds step along one common diagonal.
struct CManagedList
{
    int nCascade = 0;
    std::vector<CManagedWindow*> windows;
};

CManagedList& ManagedList()
{
    static CManagedList s_list;
    return s_list;
}

std::set<CBaseAppView*>& AppViewSet()
{
    static std::set<CBaseAppView*> s_views;
    return s_views;
}

// The first framework view depth-first below pWnd (children before their later siblings).
CView* FindViewBelow(CWnd* pWnd)
{
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        // The child itself is tested before its descendants, so an outer view wins over one nested
        // inside it.
        if (auto* pView = dynamic_cast<CView*>(pChild))
            return pView;
        if (CView* pView = FindViewBelow(pChild))
            return pView;
    }
    return nullptr;
}

// The first application view among the window's children in window order, looking into
// splitters, whose panes stand in for the frame's view.
CBaseAppView* FindAppViewAmongChildren(CWnd* pWnd)
{
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        if (auto* pView = dynamic_cast<CBaseAppView*>(pChild))
            return pView;
        // Splitters are the only children searched further. A view inside another kind of
        // container is not found from here.
        if (dynamic_cast<CSplitterWnd*>(pChild))
            if (CBaseAppView* pView = FindAppViewAmongChildren(pChild))
                return pView;
    }
    return nullptr;
}

// A sideways cast between two bases of one document object. It gives null for a null pointer and
// for a document that is not also a CDocument.
CDocument* GetFrameworkDocument(CBaseDocument* pDoc)
{
    return dynamic_cast<CDocument*>(pDoc);
}

} // namespace

CMDIFrameWnd* GetMainMDIFrame()
{
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // Testing the client handle here lets callers pass m_hWndMDIClient to FromHandle without a
    // check of their own.
    return pMain && pMain->m_hWnd && pMain->m_hWndMDIClient ? pMain : nullptr;
}

CManagedWindow::CManagedWindow()
{
    // Only the address is stored, as the derived parts do not exist yet. Code that walks the list
    // during construction must not rely on the derived class's overrides.
    ManagedList().windows.push_back(this);
}

CManagedWindow::~CManagedWindow()
{
    std::erase(ManagedList().windows, this);
}

const std::vector<CManagedWindow*>& GetManagedWindows()
{
    return ManagedList().windows;
}

CBaseAppView::CBaseAppView(UINT nOpenCommandId) : m_nOpenCommandId(nOpenCommandId)
{
    // The base constructor has already entered the object in the managed list. Destruction runs
    // the other way round: it leaves this set first, then the list.
    AppViewSet().insert(this);
}

CBaseAppView::~CBaseAppView()
{
    AppViewSet().erase(this);
}

const std::set<CBaseAppView*>& GetAppViews()
{
    return AppViewSet();
}

void CBaseAppView::OnFocusRequest(CManagedWindow*, LPARAM)
{
}

CWnd* CBaseAppView::GetWnd()
{
    return dynamic_cast<CWnd*>(this);
}

CMDIChildWnd* CBaseAppView::GetMDIChildFrame()
{
    for (CWnd* pWnd = GetWnd(); pWnd; pWnd = pWnd->GetParent()) {
        if (dynamic_cast<CMDIFrameWnd*>(pWnd))
            return nullptr;
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pWnd))
            return pChild;
    }
    return nullptr;
}

CFrameWnd* CBaseAppView::GetFrame()
{
    for (CWnd* pWnd = GetWnd(); pWnd; pWnd = pWnd->GetParent()) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(pWnd))
            return pFrame;
    }
    return nullptr;
}

CView* CBaseAppView::GetView()
{
    CWnd* pWnd = GetWnd();
    if (!pWnd)
        return nullptr;
    if (auto* pView = dynamic_cast<CView*>(pWnd))
        return pView;
    if (dynamic_cast<CFrameWnd*>(pWnd))
        return FindViewBelow(pWnd);
    CMDIChildWnd* pChild = GetMDIChildFrame();
    return pChild ? FindViewBelow(pChild) : nullptr;
}

BOOL CBaseAppView::GetTrackSet(int, CTrackSet&)
{
    return FALSE;
}

BOOL CBaseAppView::SaveViewData(CFile*)
{
    return TRUE;
}

BOOL CBaseAppView::LoadViewData(CFile*, REFGUID, DWORD, BOOL)
{
    return TRUE;
}

BOOL CBaseAppView::RegisterInstance(CBaseDocument* pDoc)
{
    CBaseAppViewFactory* pFactory = GetFactory();
    return pFactory->IsOnePerDocument() ? pFactory->AddDocumentView(pDoc, this) : FALSE;
}

BOOL CBaseAppView::UnregisterInstance(CBaseDocument* pDoc)
{
    // Saving comes before the removal and does not depend on it, so kinds that allow several views
    // per document save here too.
    SaveViewDataToRegistry();
    CBaseAppViewFactory* pFactory = GetFactory();
    return pFactory->IsOnePerDocument() ? pFactory->RemoveDocumentView(pDoc, this) : FALSE;
}

void CBaseAppView::Show(int nMode)
{
    CMDIFrameWnd* pMain = GetMainMDIFrame();
    if (!pMain)
        return;
    if (CMDIChildWnd* pChild = GetMDIChildFrame()) {
        CWnd* pClient = CWnd::FromHandle(pMain->m_hWndMDIClient);
        const auto hChild = reinterpret_cast<WPARAM>(pChild->m_hWnd);
        switch (nMode) {
        case 1:
            pClient->SendMessage(WM_MDIRESTORE, hChild);
            break;
        case 2:
            pChild->ShowWindow(SW_SHOWMINIMIZED);
            break;
        case 3:
            pClient->SendMessage(WM_MDIRESTORE, hChild);
            pClient->SendMessage(WM_MDIMAXIMIZE, hChild);
            break;
        default:
            break;
        }
        // Reached for each mode, so a child minimised by mode 2 also becomes the active one, and
        // an unknown mode does nothing but activate.
        pClient->SendMessage(WM_MDIACTIVATE, hChild);
        return;
    }
    if (CView* pView = GetView()) {
        const int nCmd = nMode == 1 ? SW_SHOWNORMAL : nMode == 2 ? SW_SHOWMINIMIZED : nMode == 3 ? SW_SHOWMAXIMIZED : SW_SHOW;
        pView->ShowWindow(nCmd);
    }
}

BOOL CBaseAppView::GetFramePlacement(WINDOWPLACEMENT* pPlacement)
{
    CFrameWnd* pFrame = GetFrame();
    if (!pFrame || !pFrame->GetWindowPlacement(pPlacement))
        return FALSE;
    // A frame outside the MDI client has its rectangle shifted to the client's origin. With the
    // client's corner at screen 100, 150, a frame at 300, 250 is reported at 200, 100. Without a
    // main frame the rectangle stays unshifted and the answer is still TRUE.
    if (!GetMDIChildFrame()) {
        if (CMDIFrameWnd* pMain = GetMainMDIFrame()) {
            CRect rc(pPlacement->rcNormalPosition);
            CWnd::FromHandle(pMain->m_hWndMDIClient)->ScreenToClient(&rc);
            pPlacement->rcNormalPosition = rc;
        }
    }
    return TRUE;
}

BOOL CAppView::GetTargetTracks(CWnd* pWnd, CTrackSet& tracks)
{
    CTrackSet found;
    if (!GetTrackSet(1, found) || found.empty()) {
        // GetTrackSet may have put tracks in the set and still answered FALSE; clearing keeps them
        // out of the result.
        found.clear();
        CBaseAppView* pAppView = FindAppView(pWnd);
        CView* pView = pAppView ? pAppView->GetView() : nullptr;
        auto* pDoc = pView ? dynamic_cast<CBaseDocument*>(pView->GetDocument()) : nullptr;
        if (pDoc)
            ForwardToTrackView(pDoc, 1, found);
    }
    // Adds to what the caller passed in: {2} with {1, 3} found becomes {1, 2, 3}. When no tracks
    // were found, the caller's set is unchanged, so TRUE does not mean that there are tracks.
    tracks.insert(found.begin(), found.end());
    return TRUE;
}

CBaseAppView* FindAppView(CWnd* pWnd)
{
    if (!pWnd)
        return nullptr;
    if (auto* pView = dynamic_cast<CBaseAppView*>(pWnd))
        return pView;
    if (auto* pView = dynamic_cast<CBaseAppView*>(pWnd->GetParent()))
        return pView;
    // The window is tested as a frame first because GetParentFrame starts at the parent and would
    // skip it.
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pWnd);
    if (!pFrame)
        pFrame = pWnd->GetParentFrame();
    if (!pFrame)
        return nullptr;
    // A frame class can itself be the application view, and then it takes precedence over views
    // among its children.
    if (auto* pView = dynamic_cast<CBaseAppView*>(pFrame))
        return pView;
    return FindAppViewAmongChildren(pFrame);
}

CBaseAppView* GetFocusedAppView()
{
    for (CWnd* pWnd = CWnd::GetFocus(); pWnd; pWnd = pWnd->GetParent()) {
        if (auto* pView = dynamic_cast<CBaseAppView*>(pWnd))
            return pView;
    }
    return nullptr;
}

CBaseAppView* ActivateAppView(CWnd* pWnd)
{
    auto* pView = dynamic_cast<CBaseAppView*>(pWnd);
    if (!pView)
        return nullptr;
    CMDIFrameWnd* pMain = GetMainMDIFrame();
    CMDIChildWnd* pChild = pView->GetMDIChildFrame();
    if (pMain && pChild) {
        WINDOWPLACEMENT placement;
        pChild->GetWindowPlacement(&placement);
        // WM_MDIACTIVATE alone would leave a minimised child as an icon, so that case is restored
        // instead.
        const UINT nMessage = placement.showCmd == SW_SHOWMINIMIZED ? WM_MDIRESTORE : WM_MDIACTIVATE;
        CWnd::FromHandle(pMain->m_hWndMDIClient)->SendMessage(nMessage, reinterpret_cast<WPARAM>(pChild->m_hWnd));
    }
    // A view without an MDI child frame is returned as well, though nothing was activated for it.
    return pView;
}

BOOL NextCascadeRect(CRect& rect)
{
    int& nCascade = ManagedList().nCascade;
    // The counter is left at 9 after the ninth position, and this brings it back to 0 on the next
    // call.
    nCascade %= 9;
    rect.SetRect(0, 0, 400, 200);
    CMDIFrameWnd* pMain = GetMainMDIFrame();
    if (!pMain)
        return FALSE;
    CWnd* pClient = CWnd::FromHandle(pMain->m_hWndMDIClient);
    CRect rcClient;
    pClient->GetClientRect(&rcClient);
    CPoint corner(0, 0);
    pClient->ClientToScreen(&corner);
    // The step is cut to a whole number before it is multiplied. With a caption height of 23 it is
    // 34, so counter 2 gives an offset of 68 and counter 8 gives 272. A client area of 1200 by 800
    // makes the frame 900 by 600.
    const int nOffset = nCascade * static_cast<int>(1.5 * GetSystemMetrics(SM_CYCAPTION));
    rect.left = corner.x + nOffset;
    rect.top = corner.y + nOffset;
    rect.right = rect.left + rcClient.Width() * 3 / 4;
    rect.bottom = rect.top + rcClient.Height() * 3 / 4;
    // Advanced only when a position was worked out; the fallback rectangle above uses up none.
    ++nCascade;
    return TRUE;
}

CAppView* FindTrackViewOwner(CBaseDocument* pDoc)
{
    CDocument* pDocument = GetFrameworkDocument(pDoc);
    if (!pDocument)
        return nullptr;
    POSITION pos = pDocument->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDocument->GetNextView(pos);
        CBaseAppView* pAppView = FindAppView(pView);
        // GetNextView has already moved pos on, so skipping a view here cannot repeat it.
        if (!pAppView || pAppView->GetOpenCommandId() != kTrackViewCommandId)
            continue;
        for (CWnd* pWnd = pView; pWnd; pWnd = pWnd->GetParent()) {
            // Tested before the stop at the MDI child, so a child frame that is itself a CAppView
            // is accepted as the owner.
            if (auto* pOwner = dynamic_cast<CAppView*>(pWnd))
                return pOwner;
            if (dynamic_cast<CMDIChildWnd*>(pWnd))
                break;
        }
        // The first track view decides. If it has no owner, later views of the document are not
        // tried.
        return nullptr;
    }
    return nullptr;
}

BOOL ForwardToTrackView(CBaseDocument* pDoc, int nKind, CTrackSet& tracks)
{
    CAppView* pOwner = FindTrackViewOwner(pDoc);
    return pOwner && pOwner->GetTrackSet(nKind, tracks);
}

ITrackViewQuery* GetParentTrackViewFrame(CWnd* pPane)
{
    // Looks exactly two parents up, from pane to splitter to frame. At other depths the cast gives
    // null unless that window happens to answer the query interface.
    CWnd* pSplitter = pPane ? pPane->GetParent() : nullptr;
    return dynamic_cast<ITrackViewQuery*>(pSplitter ? pSplitter->GetParent() : nullptr);
}
