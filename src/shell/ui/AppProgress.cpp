/*
 * Turns the progress calls of a long operation into one dialog, kept with the focus and cancel
 * data in a single static state. The first call with a positive total notes the focus, disables
 * the main frame and makes the dialog; later ones pass it their numbers and remember a cancel. A
 * call with a total of 0 or less undoes all this, so an operation that has reported progress must
 * end with one.
 */
#include "shell/ui/AppProgress.h"

#include <memory>

#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "uikit/ui/PercentDoneDlg.h"

namespace {

struct CProgressState
{
    std::unique_ptr<CPercentDoneDlg> pDialog;
    HWND hForeground = nullptr;    // the top-level window that had the focus before
    HWND hFocus = nullptr;
    HWND hDisabledFrame = nullptr; // the main frame, while the dialog keeps input from it
    BOOL bCancelled = FALSE;
};

CProgressState& State()
{
    static CProgressState s_state;
    return s_state;
}

// Climbs only while the window is a child: a popup ends the walk even though GetParent would
// answer its owner.
HWND TopLevelOf(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    while (pWnd && (pWnd->GetStyle() & WS_CHILD) && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return pWnd ? pWnd->m_hWnd : nullptr;
}

BOOL StartDialog(CWnd* pParent, const char* pszCaption, BOOL bCancellable)
{
    CProgressState& state = State();
    // Read first, because disabling the frame and making the dialog can both move the focus.
    state.hFocus = GetFocus();
    state.hForeground = state.hFocus ? TopLevelOf(state.hFocus) : nullptr;
    CMainFrame* pFrame = GetAppMainFrame();
    // The frame is noted only if it was enabled here, so one that was already disabled stays so at
    // the end.
    if (pFrame && pFrame->m_hWnd && pFrame->IsWindowEnabled()) {
        pFrame->EnableWindow(FALSE);
        state.hDisabledFrame = pFrame->m_hWnd;
    }
    CWnd* pStatusBar = pFrame && pFrame->m_hWnd ? pFrame->GetMessageBar() : nullptr;
    CWnd* pOwner = pParent ? pParent : pStatusBar;
    state.pDialog = std::make_unique<CPercentDoneDlg>(pszCaption, bCancellable, pOwner,
                                                      pOwner != nullptr && pOwner == pStatusBar);
    return state.pDialog->m_hWnd != nullptr;
}

void EndFrameModalState()
{
    CProgressState& state = State();
    if (state.hDisabledFrame && IsWindow(state.hDisabledFrame))
        CWnd::FromHandle(state.hDisabledFrame)->EnableWindow(TRUE);
    state.hDisabledFrame = nullptr;
}

} // namespace

BOOL ReportPercentDone(CWnd* pParent, long long nDone, long long nTotal, const char* pszCaption, BOOL bCancellable)
{
    CProgressState& state = State();
    if (nTotal > 0) {
        if (!state.pDialog && !StartDialog(pParent, pszCaption, bCancellable)) {
            // A dialog that could not be made must not leave the frame without input.
            state.pDialog.reset();
            EndFrameModalState();
            // The cancel flag stays clear, so the next report with a total tries to make the
            // dialog again.
            return FALSE;
        }
        // A dialog closed by the user (its window gone) stops the operation as Cancel does.
        if (!state.bCancelled && (state.pDialog->SetProgress(nDone, nTotal) || !state.pDialog->m_hWnd))
            state.bCancelled = TRUE;
        // Once set, the flag keeps the dialog from being updated and makes every further report
        // answer FALSE until the finishing call clears it.
        return !state.bCancelled;
    }
    if (!state.pDialog)
        return TRUE;
    // The frame must be enabled before the dialog goes: Windows cannot activate a disabled window
    // and would bring another one forward.
    EndFrameModalState();
    const BOOL bCancelled = state.bCancelled;
    state.pDialog.reset();
    state.bCancelled = FALSE;
    if (state.hForeground && state.hFocus && IsWindow(state.hForeground) && IsWindow(state.hFocus)) {
        // After a cancel the top-level window gets the focus, otherwise the very control that had
        // it.
        SetFocus(bCancelled ? state.hForeground : state.hFocus);
    } else {
        CMainFrame* pFrame = GetAppMainFrame();
        CWnd* pStatusBar = pFrame && pFrame->m_hWnd ? pFrame->GetMessageBar() : nullptr;
        CWnd* pTarget = pParent && pParent != pStatusBar ? pParent : AfxGetMainWnd();
        if (pTarget && pTarget->m_hWnd)
            pTarget->SetFocus();
    }
    state.hForeground = nullptr;
    state.hFocus = nullptr;
    return TRUE;
}

CWnd* GetPercentDoneDialog()
{
    return State().pDialog.get();
}
