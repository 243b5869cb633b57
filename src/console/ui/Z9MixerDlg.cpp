/*
 * Keeps at most one modeless dialog, reached through a file-level pointer, and lends its window to
 * the device's control component to draw in. ShowZ9Mixer creates or reuses the dialog;
 * OnInitDialog asks the component for its view and OnDestroy has it destroyed. OnOK, OnCancel and
 * DestroyZ9Mixer all end in DestroyWindow, after which PostNcDestroy clears the pointer and
 * deletes the object.
 */
#include "console/ui/Z9MixerDlg.h"

#include <atomic>

#include "automation/Z9Device.h"
#include "automation/Z9Interfaces.h"
#include "platform/ui/CWinThread.h"

namespace {

// The component's windows are made at this size inside the window they are given.
constexpr int kZ9ViewWidth = 640;
constexpr int kZ9ViewHeight = 480;
constexpr int kZ9CopyProtectOffset = 16;

CZ9MixerDlg* g_pZ9Mixer = nullptr;
// Kept apart from the window so that other threads can ask without touching it.
std::atomic<bool> g_bZ9MixerShown{false};

HWND Z9MainWindow()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

} // namespace

CZ9MixerDlg::CZ9MixerDlg() : CDialog(IDD_Z9_MIXER)
{
}

BOOL CZ9MixerDlg::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();
    // Without a component the dialog still opens, but no mixer view is made in it.
    if (IZ9Controller* pController = GetZ9Controller()) {
        Z9WINDOWRECORD view;
        view.hWnd = GetSafeHwnd();
        view.dwStyle = WS_CHILD;
        view.nWidth = kZ9ViewWidth;
        view.nHeight = kZ9ViewHeight;
        pController->CreateMixerView(&view);
    }
    return bResult;
}

void CZ9MixerDlg::OnDestroy()
{
    // Cleared first, so other threads stop seeing a shown mixer before its view is torn down.
    g_bZ9MixerShown = false;
    if (IZ9Controller* pController = GetZ9Controller())
        pController->DestroyMixerView();
    CDialog::OnDestroy();
}

void CZ9MixerDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    if (g_pZ9Mixer == this)
        g_pZ9Mixer = nullptr;
    delete this;
}

// The base handler is not called: it ends a dialog with EndDialog, which only hides a modeless one
// and would leave the object alive.
void CZ9MixerDlg::OnCancel()
{
    DestroyWindow();
}

void CZ9MixerDlg::OnOK()
{
    DestroyWindow();
}

BOOL ShowZ9Mixer()
{
    if (!g_pZ9Mixer) {
        auto* pMixer = new CZ9MixerDlg;
        if (!pMixer->Create(IDD_Z9_MIXER, nullptr)) {
            delete pMixer;
            return FALSE;
        }
        g_pZ9Mixer = pMixer;
    }
    g_pZ9Mixer->ShowWindow(SW_SHOW);
    g_bZ9MixerShown = true;
    return TRUE;
}

bool IsZ9MixerVisible()
{
    return g_bZ9MixerShown;
}

void DestroyZ9Mixer()
{
    if (g_pZ9Mixer && g_pZ9Mixer->GetSafeHwnd())
        g_pZ9Mixer->DestroyWindow();
}

HRESULT OpenZ9EffectWindow()
{
    IZ9Controller* pController = GetZ9Controller();
    if (!pController)
        return E_FAIL;
    if (IsZ9EffectWindowOpen())
        return S_FALSE;
    Z9WINDOWRECORD window;
    window.hWnd = Z9MainWindow();
    window.nWidth = kZ9ViewWidth;
    window.nHeight = kZ9ViewHeight;
    return pController->OpenEffectWindow(&window);
}

HRESULT OpenZ9CopyProtectDialog()
{
    IZ9Controller* pController = GetZ9Controller();
    if (!pController)
        return E_FAIL;
    return pController->OpenCopyProtectDialog(Z9MainWindow(), kZ9CopyProtectOffset, kZ9CopyProtectOffset);
}
