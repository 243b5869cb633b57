/*
 * Answers the device link's questions about the program and acts on its windows for it. Actions on
 * the wizard and on the main frame are posted as messages, so they run after the call has
 * returned; the wizard is found by walking up from the window that holds the keyboard focus. The
 * mixer calls pass through to the mixer dialog's functions, and one static command table serves
 * both registration and removal.
 */
#include "console/ui/Z9WindowHost.h"

#include <string>

#include "automation/Z9Device.h"
#include "console/ui/RuvWizardResources.h"
#include "console/ui/Z9MixerDlg.h"
#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/UiClock.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ActiveObjects.h"

namespace {

constexpr UINT ID_Z9_PATCH_SELECT = 40003;

// The top-level window that holds the keyboard focus; null when none does.
CWnd* Z9ActiveWindow()
{
    CWnd* pWnd = CWnd::GetFocus();
    while (pWnd && (pWnd->GetStyle() & WS_CHILD))
        pWnd = pWnd->GetParent();
    return pWnd;
}

// Clicks button nID of the active window by a posted WM_COMMAND; nothing without the button.
bool PressActiveWindowButton(int nID, bool bOnlyVisible)
{
    CWnd* pActive = Z9ActiveWindow();
    CWnd* pButton = pActive ? pActive->GetDlgItem(nID) : nullptr;
    // With bOnlyVisible a hidden button counts as missing, which lets the caller try another one.
    if (!pButton || (bOnlyVisible && !pButton->IsWindowVisible()))
        return false;
    pActive->PostMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pButton->GetSafeHwnd()));
    return true;
}

// The device's windows are drawn by its component: without one there is nothing to show.
void UpdateZ9WindowCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetZ9Controller() != nullptr);
}

const CMainFrameCommand kZ9MainFrameCommands[] = {
    {ID_Z9_MIXER_WINDOW, [] { ShowZ9Mixer(); }, &UpdateZ9WindowCommand},
    {ID_Z9_EFFECT_WINDOW, [] { OpenZ9EffectWindow(); }, &UpdateZ9WindowCommand},
    {ID_Z9_COPY_PROTECT, [] { OpenZ9CopyProtectDialog(); }, &UpdateZ9WindowCommand},
};

} // namespace

void UpdateZ9DeviceCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsZ9DeviceReady());
}

HWND CZ9WindowHost::GetMainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

CString CZ9WindowHost::GetApplicationName()
{
    // The resource string holds fields separated by line breaks, the window title first:
    // "Title\nDoc" gives "Title". Without a break, find returns npos and the whole string is kept.
    const std::string strTitle = LoadResString(nullptr, IDR_MAINFRAME);
    return strTitle.substr(0, strTitle.find('\n')).c_str();
}

void CZ9WindowHost::PostMainFrameCommand(UINT nID)
{
    // A zero high word and a zero lParam make this look like a menu choice, so nID must fit in 16
    // bits. Without a main window the command is dropped.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, nID, 0);
}

bool CZ9WindowHost::IsPlaying()
{
    const CZentrickApp* pApp = GetZentrickApp();
    return pApp && pApp->m_bPlaying;
}

bool CZ9WindowHost::IsRecording()
{
    const CZentrickApp* pApp = GetZentrickApp();
    return pApp && pApp->m_bRecording;
}

CSeq* CZ9WindowHost::GetActiveSeq()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::GetActiveSeq();
}

void CZ9WindowHost::NotifyNowTime(CSeq* pSeq, int nTicks)
{
    CBaseDocument* pDoc = GetActiveBaseDocument();
    // Views are told only when the active document shows this very sequence. The tick count itself
    // travels in the pointer argument, so receivers must cast it back, not dereference it.
    if (pDoc && pDoc->GetSeq() == pSeq)
        pDoc->NotifyViews(nullptr, kHintNowTime, reinterpret_cast<void*>(static_cast<intptr_t>(nTicks)));
}

void CZ9WindowHost::PressWizardBack()
{
    PressActiveWindowButton(ID_WIZBACK, false);
}

void CZ9WindowHost::PressWizardNextOrFinish()
{
    // A wizard sheet can hold both buttons with one of them hidden, so a visible Finish is tried
    // first and Next is pressed only when there is none.
    if (!PressActiveWindowButton(ID_WIZFINISH, true))
        PressActiveWindowButton(ID_WIZNEXT, false);
}

bool CZ9WindowHost::PostToPatchSelector()
{
    CWnd* pActive = Z9ActiveWindow();
    if (!pActive)
        return false;
    // An answer of 0 yields a null page, and the method then returns false.
    CWnd* pPage = CWnd::FromHandle(reinterpret_cast<HWND>(pActive->SendMessage(PSM_GETCURRENTPAGEHWND, 0, 0)));
    CWnd* pSelector = pPage ? pPage->GetDlgItem(IDC_RUV_PATCH_SELECTOR) : nullptr;
    if (!pSelector)
        return false;
    // While the check box has the focus nothing is posted, and false tells the caller so.
    CWnd* pCheckBox = pPage->GetDlgItem(IDC_RUV_APPLY_EFFECTS);
    if (pCheckBox && CWnd::GetFocus() == pCheckBox)
        return false;
    CWnd* pChild = pSelector->GetWindow(GW_CHILD);
    if (!pChild)
        return false;
    pChild->PostMessage(WM_COMMAND, ID_Z9_PATCH_SELECT, 0);
    return true;
}

bool CZ9WindowHost::HasActiveModelessWindow()
{
    // Any focused top-level window counts, the main window included, as long as no modal loop is
    // running.
    return Z9ActiveWindow() && GetModalLoopDepth() == 0;
}

void CZ9WindowHost::PressSpaceKey()
{
    // Read once, so that key-down and key-up go to the same window even if the focus moves between
    // them.
    const HWND hFocus = ::GetFocus();
    if (!hFocus)
        return;
    ::PostMessage(hFocus, WM_KEYDOWN, VK_SPACE, 1);
    ::PostMessage(hFocus, WM_KEYUP, VK_SPACE, 1 | KF_REPEAT_BIT | KF_UP_BIT);
}

bool CZ9WindowHost::IsMixerVisible()
{
    return IsZ9MixerVisible();
}

void CZ9WindowHost::DestroyMixerWindow()
{
    DestroyZ9Mixer();
}

void CZ9WindowHost::Pause(DWORD dwMs)
{
    SleepOnUiClock(dwMs);
}

CZ9WindowHost& GetZ9WindowHost()
{
    static CZ9WindowHost s_host;
    return s_host;
}

void RegisterZ9MainFrameCommands()
{
    RegisterMainFrameCommands(kZ9MainFrameCommands);
}

void UnregisterZ9MainFrameCommands()
{
    UnregisterMainFrameCommands(kZ9MainFrameCommands);
}
