/*
 * Decides who gets a key message before it is dispatched, and moves between view frames on
 * Ctrl+Tab and Ctrl+F6. RouteKeyThroughView asks one candidate after another and stops at the
 * first that takes the key; the helpers find the view concerned, compare the accelerator tables
 * and walk the documents' views. Two function pointers, empty until set, let other code name the
 * effect property windows and a video view that gets keys without having the focus.
 */
#include "shell/ui/AppKeyRouting.h"

#include <algorithm>

#include "platform/ui/Accelerators.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FloatingFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/AppView.h"

namespace {

constexpr UINT VK_F6 = 0x75;

EffectPropsFrameTest g_pfnEffectPropsFrameTest = nullptr;
ForcedVideoViewSource g_pfnForcedVideoView = nullptr;

bool IsKeyDown(int nVirtKey)
{
    // The high bit says the key is down; the low bit is a toggle state and must not count.
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

// Whether pWnd is pAncestor or lies below it.
bool IsSameOrDescendant(CWnd* pWnd, CWnd* pAncestor)
{
    for (; pWnd; pWnd = pWnd->GetParent()) {
        if (pWnd == pAncestor)
            return true;
    }
    return false;
}

CBaseAppView* GetForcedVideoView()
{
    return g_pfnForcedVideoView ? g_pfnForcedVideoView() : nullptr;
}

// The framework view's own translation, then its frame's: a kind whose view part is its frame
// keeps the view's key table there.
BOOL TranslateInViewOrFrame(CView* pView, MSG* pMsg)
{
    if (pView->PreTranslateMessage(pMsg))
        return TRUE;
    CFrameWnd* pFrame = pView->GetParentFrame();
    return pFrame && pFrame->PreTranslateMessage(pMsg);
}

} // namespace

// Lists each frame once, in the order of documents and their views, even when several views share
// it. This order is the one Ctrl+Tab follows.
void ListViewFrames(std::vector<CFrameWnd*>& frames)
{
    frames.clear();
    CDocTemplate* pTemplate = GetZentrickDocTemplate();
    for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc;) {
        CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
        for (POSITION posView = pDoc->GetFirstViewPosition(); posView;) {
            CFrameWnd* pFrame = pDoc->GetNextView(posView)->GetParentFrame();
            if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
                frames.push_back(pFrame);
        }
    }
}

CView* CycleViewFrame(CView* pView, BOOL bBackwards)
{
    std::vector<CFrameWnd*> frames;
    ListViewFrames(frames);
    const auto it = std::find(frames.begin(), frames.end(), pView->GetParentFrame());
    // The view's frame is not among the listed ones, so there is no position to step from.
    if (it == frames.end())
        return nullptr;
    const auto nCount = static_cast<std::ptrdiff_t>(frames.size());
    // Adding nCount - 1 steps back without going negative: of three frames, backwards from 0 gives
    // 2, and forwards from 2 gives 0. With a single frame the result is that same frame.
    const std::ptrdiff_t nIndex = ((it - frames.begin()) + (bBackwards ? nCount - 1 : 1)) % nCount;
    CFrameWnd* pNext = frames[static_cast<size_t>(nIndex)];
    CDocTemplate* pTemplate = GetZentrickDocTemplate();
    // Turns the frame back into a view: the first one in document order that lies in it, which
    // need not be the frame's active view.
    for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc;) {
        CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
        for (POSITION posView = pDoc->GetFirstViewPosition(); posView;) {
            CView* pCandidate = pDoc->GetNextView(posView);
            if (pCandidate->GetParentFrame() == pNext)
                return pCandidate;
        }
    }
    return nullptr;
}

void MDIActivateFrame(CMDIChildWnd* pFrame)
{
    CMDIFrameWnd* pMDIFrame = pFrame->GetMDIFrame();
    if (pMDIFrame && pMDIFrame->m_hWndMDIClient)
        ::SendMessage(pMDIFrame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pFrame->m_hWnd), 0);
}

BOOL IsInEffectPropsFrame(CWnd* pWnd)
{
    if (!g_pfnEffectPropsFrameTest)
        return FALSE;
    // The walk starts at pWnd itself, so the property frame counts as inside too.
    for (; pWnd; pWnd = pWnd->GetParent()) {
        if (g_pfnEffectPropsFrameTest(pWnd))
            return TRUE;
    }
    return FALSE;
}

void SetEffectPropsFrameTest(EffectPropsFrameTest pfnTest)
{
    g_pfnEffectPropsFrameTest = pfnTest;
}

void SetForcedVideoViewSource(ForcedVideoViewSource pfnSource)
{
    g_pfnForcedVideoView = pfnSource;
}

// TRUE means the key is used up. The order matters: text editing comes first, then the view's own
// differing keys, the main table, frame cycling, and last the framework's translation.
BOOL CZentrickApp::RouteKeyThroughView(MSG* pMsg)
{
    CWnd* pFocus = CWnd::GetFocus();
    // A text field keeps the keys that edit its text; no view or table takes them.
    if (IsTextEditingKey(pMsg))
        return FALSE;
    CBaseAppView* pView = GetFocusedAppView();
    bool bForced = false;
    if (!pView) {
        // Asked for just when no view has the focus. bForced then stands in for the focus test
        // below, which could not succeed for such a view.
        pView = GetForcedVideoView();
        bForced = pView != nullptr;
    }
    if (!pView) {
        // A plug-in's property window gets its keys as they are.
        if (pFocus && IsInEffectPropsFrame(pFocus))
            return FALSE;
        return CWinApp::PreTranslateMessage(pMsg);
    }

    // A key the view's own table gives another command than the main table is the view's,
    // whichever of its windows the key went to (a button of its own may have it).
    CView* pFrameworkView = pView->GetView();
    // Must come before the main table, which would otherwise run its own command for the same key.
    if (pFrameworkView && IsKeyOfTheView(pView, pMsg) && TranslateInViewOrFrame(pFrameworkView, pMsg))
        return TRUE;
    // If the view is not a window this is null, and IsSameOrDescendant then answers false, so the
    // main table is skipped unless the view is forced.
    auto* pViewWnd = dynamic_cast<CWnd*>(pView);
    if (!pView->WantsAllKeys() && m_hAccelTable && m_pMainWnd
        && (bForced || (pFocus && IsSameOrDescendant(pFocus, pViewWnd)))
        && TranslateAccelerator(m_pMainWnd->m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    if (CycleViewFrames(pMsg, pView))
        return TRUE;
    // A floating frame's keys end here and do not go on to the application's translation.
    if (pFrameworkView && dynamic_cast<CFloatingFrame*>(pFrameworkView->GetParentFrame()))
        return TranslateInViewOrFrame(pFrameworkView, pMsg);
    return CWinApp::PreTranslateMessage(pMsg);
}

bool CZentrickApp::IsKeyOfTheView(CBaseAppView* pView, const MSG* pMsg) const
{
    const ACCEL* pOwn = FindAccelerator(pView->GetOwnAccelerators(), pMsg);
    const ACCEL* pMain = FindAccelerator(m_hAccelTable, pMsg);
    // A key bound to the same command in both tables is left to the main table, as is one the view
    // does not bind. Different commands, or a key missing from the main table, make it the view's.
    return pOwn && (!pMain || pMain->cmd != pOwn->cmd);
}

BOOL CZentrickApp::CycleViewFrames(MSG* pMsg, CBaseAppView* pView)
{
    // Ctrl must be held and Alt must not; Shift is allowed and reverses the direction.
    if (pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_TAB && pMsg->wParam != VK_F6) || !IsKeyDown(VK_CONTROL)
        || IsKeyDown(VK_MENU))
        return FALSE;
    CView* pFrameworkView = pView->GetView();
    CFrameWnd* pFrame = pFrameworkView ? pFrameworkView->GetParentFrame() : nullptr;
    // A missing frame fails both casts as well, so this also covers a view without one.
    if (!dynamic_cast<CChildFrame*>(pFrame) && !dynamic_cast<CFloatingFrame*>(pFrame))
        return FALSE;

    CView* pNextView = CycleViewFrame(pFrameworkView, IsKeyDown(VK_SHIFT));
    if (!pNextView)
        return FALSE;
    CFrameWnd* pNextFrame = pNextView->GetParentFrame();
    if (auto* pChild = dynamic_cast<CChildFrame*>(pNextFrame)) {
        // The frame is activated before the focus is set, so the focus lands in the window that is
        // now in front.
        MDIActivateFrame(pChild);
        // The framework's frame hands the focus on to its active view.
        if (CView* pActive = pChild->GetActiveView())
            pActive->SetFocus();
        else
            pChild->SetFocus();
    } else if (auto* pFloating = dynamic_cast<CFloatingFrame*>(pNextFrame)) {
        pFloating->Activate();
    } else {
        // Frames of other kinds are listed too, so the cycle can arrive at one, though it cannot
        // start from it.
        pNextFrame->ShowWindow(SW_SHOW);
        pNextView->SetFocus();
    }
    // The key is used up even when the cycle came back to the same frame.
    return TRUE;
}
