/*
 * Runs the audio options sheet as a loop around a modal dialog. After OK, device numbers are
 * corrected for the enabled drivers, the pages apply in order, and a refusal shows the sheet again
 * on the page that failed. Once all pages have applied, the restart notice, the commit and a
 * requested profiler run follow, and only the profiler leads to another showing. The pages outlive
 * each showing, so their values and flags carry over from one round to the next.
 */
#include "settings/ui/AudioOptionsSheet.h"

#include <cstdint>

#include "foundation/ResString.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "settings/AudioLatency.h"
#include "settings/RememberedPage.h"
#include "settings/ui/AudCfgAdvancedPropPage.h"
#include "settings/ui/AudCfgDeviceProfilesPropPage.h"
#include "settings/ui/AudCfgDriverPages.h"
#include "settings/ui/AudCfgGeneralPropPage.h"
#include "settings/ui/resources.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/GenDialog.h"

namespace {

CRememberedPage g_audioPage;
// The device failure last told at an opening of the sheet: each is told there once.
CString g_strToldDeviceError;

// The engine's last failure, when there is one, before the sheet shows again.
void TellLastEngineError()
{
    CString strText;
    if (AudGetLastError(nullptr, nullptr, &strText) != AUD_ERR_NONE && !strText.IsEmpty())
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// A start that fell back to the null device is told at the next opening of the sheet.
void TellDeviceFallbackOnce()
{
    // Comparing texts means a different device failure is told again, while the same one stays
    // quiet for the rest of the run.
    CString strText;
    if (AudGetLastError(nullptr, nullptr, &strText) != AUD_ERR_DEVICE || strText == g_strToldDeviceError)
        return;
    g_strToldDeviceError = strText;
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

struct CAudioPages
{
    CAudCfgGeneralPropPage general;
    CAudCfgAdvancedPropPage advanced;
    CAudCfgInputMonitorPropPage monitor;
    CAudCfgDriversPropPage drivers;
    CAudCfgDeviceProfilesPropPage profiles;

    // In the order they apply, which is the sheet's.
    CAudCfgPropPage* InOrder(int i)
    {
        // One index serves as tab position, apply order and the failed page ApplyPages returns, so
        // a new page must be added here and in kCount together.
        CAudCfgPropPage* const pages[] = {&general, &advanced, &monitor, &drivers, &profiles};
        return pages[i];
    }
    static constexpr int kCount = 5;
};

// The current devices once the drivers page changed which drivers are enabled.
void CorrectDevices(IAudConfig* pConfig, CAudioPages& pages, int nPlayback, int nRecording)
{
    // A general page that was shown will write its own device numbers when it applies, so the
    // correction goes into the page. One never shown writes nothing, and the configuration is
    // changed directly.
    const bool bGeneralShown = pages.general.IsInitialized();
    const int nNewRecording = CorrectDeviceForDrivers(nRecording, pages.drivers.CountEnabledInputs());
    if (nNewRecording != nRecording) {
        if (bGeneralShown)
            pages.general.SetRecordingDevice(nNewRecording);
        else
            pConfig->SetRecordingDevice(nNewRecording);
    }
    const int nNewPlayback = CorrectDeviceForDrivers(nPlayback, pages.drivers.CountEnabledOutputs());
    if (nNewPlayback == nPlayback)
        return;
    if (bGeneralShown) {
        pages.general.SetPlaybackDevice(nNewPlayback);
        return;
    }
    constexpr int kMixingLatencyMsec = 100;
    pConfig->SetPlaybackDevice(nNewPlayback);
    // No latency is set when the correction leaves no playback device.
    if (nNewPlayback >= 0)
        pConfig->SetDeviceLatency(nNewPlayback, kMixingLatencyMsec);
}

// Each page's values, in order; the index of the page that failed, or -1.
int ApplyPages(CAudioPages& pages)
{
    for (int i = 0; i < CAudioPages::kCount; ++i)
        if (FAILED(pages.InOrder(i)->Apply()))
            return i;
    return -1;
}

} // namespace

HRESULT ShowAudioOptions(CMainFrame* pFrame, int nPage)
{
    IAudConfig* pConfig = TakeAudioConfig();
    if (!pConfig)
        return E_FAIL;
    if (pFrame)
        pFrame->SuspendHardware(kHardwareAudioGraph);
    HRESULT hrResult = S_OK;
    {
        // The inner block ends the sheet first, then the pages with their configuration
        // references, all before the hardware resumes below.
        CAudioPages pages;
        int nPlayback = -1;
        int nRecording = -1;
        // Read once, before the user can change anything; -1 covers both no device and a failed
        // read.
        if (FAILED(pConfig->GetPlaybackDevice(&nPlayback)))
            nPlayback = -1;
        if (FAILED(pConfig->GetRecordingDevice(&nRecording)))
            nRecording = -1;
        int nShow = g_audioPage.GetStartPage(nPage);
        CGenPropertySheet sheet(LoadResString(nullptr, IDS_AUDIO_OPTIONS), nullptr, static_cast<UINT>(nShow));
        for (int i = 0; i < CAudioPages::kCount; ++i)
            sheet.AddPage(pages.InOrder(i));
        TellDeviceFallbackOnce();
        for (;;) {
            sheet.SetActivePage(nShow);
            const INT_PTR nAnswer = sheet.DoModal();
            nShow = sheet.GetActiveIndex();
            g_audioPage.OnSheetClosed(nPage, nShow);
            if (nAnswer != IDOK) {
                hrResult = S_FALSE;
                break;
            }
            // Must run before ApplyPages, because the general page applies first and would
            // otherwise write the uncorrected devices. If the drivers page was never opened, its
            // counts mean nothing and are not used.
            if (pages.drivers.IsInitialized())
                CorrectDevices(pConfig, pages, nPlayback, nRecording);
            const int nFailed = ApplyPages(pages);
            if (nFailed >= 0) {
                TellLastEngineError();
                nShow = nFailed;
                // Skips the notice and the commit; the next round applies all pages again from the
                // first.
                continue;
            }
            bool bRestart = false;
            for (int i = 0; i < CAudioPages::kCount; ++i)
                bRestart |= pages.InOrder(i)->NeedsRestart();
            if (bRestart || !AudIsHardwareInstalled()) {
                if (pages.drivers.NeedsRestart()) {
                    // When the drivers changed and there was no device at opening, the first one
                    // is chosen.
                    if (nPlayback == -1)
                        pConfig->SetPlaybackDevice(0);
                    if (nRecording == -1)
                        pConfig->SetRecordingDevice(0);
                }
                AfxMessageBox(IDS_AUDIO_RESTART_NOTICE, MB_ICONINFORMATION);
            }
            pConfig->Commit();
            if (!pages.general.IsProfilerRequested())
                break;
            // Runs after the commit, with no sheet on screen; the request is then cleared so that
            // the next OK can end the loop.
            pConfig->RunWaveProfiler(pFrame ? pFrame->GetSafeHwnd() : nullptr);
            pages.general.ClearProfilerRequest();
        }
    }
    if (pFrame)
        pFrame->ResumeHardware(kHardwareAudioGraph);
    pConfig->Release();
    return hrResult;
}

void RunAudioOptionsCommand()
{
    // The cast yields null if the main window is of another class, which ShowAudioOptions accepts.
    // Cancel gives S_FALSE, so documents are notified only after OK.
    if (ShowAudioOptions(dynamic_cast<CMainFrame*>(AfxGetMainWnd()), -1) == S_OK)
        NotifyAllDocuments(kHintAudioConfig, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
}
