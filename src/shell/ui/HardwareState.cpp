/*
 * Hands the MIDI inputs, the play sequence, the sound-font banks and the cached patches from one
 * project to the next, and suspends and resumes devices for the main frame. Two borrowed pointers
 * hold the state: the project that has the hardware and the one that waits for it. An auto-save
 * tick picks the active project and arms the switch timer, whose tick puts off busy moments and
 * then calls SwitchHardwareState. A closing project must pass through
 * ForgetProjectForHardwareState, or a pointer would outlive it. The frame's methods keep the
 * suspended devices as bits in m_nSuspendedHardware.
 */
#include "shell/ui/HardwareState.h"

#include "automation/MidiAutomationHost.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "engine/PatchCache.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/base/MessageBox.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/ui/WaitCursor.h"
#include "plugins/SoundFontBanks.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartPlayAdvise.h"
#include "shell/ui/SysxAutoSend.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr UINT kSwitchDelayMs = 3000;
constexpr UINT kSwitchRetryMs = 1000;

CZentrickDoc* g_pHardwareProject = nullptr;   // holds the hardware state
CZentrickDoc* g_pPendingProject = nullptr;    // waits for timer 2
const CHardwareConsoleSteps* g_pHardwareConsoleSteps = nullptr;

// Pointer and timer go together: a timer left running would tick with no project to switch to. The
// pointer is cleared even when there is no frame window to own a timer.
void CancelPendingSwitch()
{
    g_pPendingProject = nullptr;
    if (CMainFrame* pFrame = GetAppMainFrame(); pFrame && pFrame->m_hWnd)
        pFrame->KillTimer(kHardwareSwitchTimer);
}

CMidiInConnectionMgr* InputConnectionsOf(CZentrickDoc* pDoc)
{
    // Each link may be absent; a null result means there is nothing to start or stop observing.
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    auto* pHost = pSeq ? dynamic_cast<CMidiAutomationHost*>(pSeq->GetMidiAutomationHost()) : nullptr;
    return pHost ? pHost->GetMidiInConnectionMgr() : nullptr;
}

// The user is in the middle of something: a modal loop, a drag, a held Ctrl, or the program
// gave the audio graph away.
bool IsSwitchUnwelcome(CMainFrame* pFrame)
{
    // The high bit of GetKeyState says that the key is down; the low bit is only its toggle state.
    return !pFrame->IsWindowEnabled() || ::GetCapture() != nullptr || (GetKeyState(VK_CONTROL) & 0x8000) != 0
        || pFrame->IsAudioGraphSuspended();
}

} // namespace

void SetHardwareConsoleSteps(const CHardwareConsoleSteps* pSteps)
{
    g_pHardwareConsoleSteps = pSteps;
}

const CHardwareConsoleSteps* GetHardwareConsoleSteps()
{
    return g_pHardwareConsoleSteps;
}

CZentrickDoc* GetHardwareStateProject()
{
    return g_pHardwareProject;
}

void SwitchHardwareState(CZentrickDoc* pDoc)
{
    if (IsAppPlaying())
        return;
    // This comes before the test for the same project, so an explicit call also drops another
    // project's wait: with A holding the state and B waiting, a switch to A cancels B.
    CancelPendingSwitch();
    if (pDoc == g_pHardwareProject)
        return;
    // The old project stops observing before the new one starts, so the two do not take the MIDI
    // input together. Without an old project there is nothing to stop.
    if (CMidiInConnectionMgr* pOld = InputConnectionsOf(g_pHardwareProject))
        pOld->StopObserving();
    if (CMidiInConnectionMgr* pNew = InputConnectionsOf(pDoc))
        pNew->StartObserving();
    // Set before the steps below, so that a view asking GetHardwareStateProject during the
    // notification already gets the new project.
    g_pHardwareProject = pDoc;

    CWaitCursor wait;
    SetStatusText("Updating hardware state for %s", static_cast<const char*>(pDoc->GetTitle()));
    CSeq* pSeq = pDoc->GetSeq();
    CTransport::SetPlaySequence(pSeq, 0);
    SoundFontLoadProject(pDoc->GetPathName(), pSeq);
    pDoc->NotifyViews(nullptr, kHintHardwareState, nullptr);
    // Both the table and its entry are optional.
    if (g_pHardwareConsoleSteps && g_pHardwareConsoleSteps->pfnRefresh)
        g_pHardwareConsoleSteps->pfnRefresh(pDoc);
    pDoc->SendTrackPatch(pDoc->GetCurrentItem());
    AutoSendSysxBanks(pDoc);
    CachePatches(pSeq);
    SetStatusText(nullptr);
    if (CMainFrame* pFrame = GetAppMainFrame(); pFrame && pFrame->GetStatusBar().m_hWnd)
        pFrame->GetStatusBar().ResetDropout();
}

// Names no successor: the state stays without a project until the timers or a caller choose one.
void ForgetProjectForHardwareState(CZentrickDoc* pDoc)
{
    // Its banks and the device instrument go with the project.
    if (pDoc)
        SoundFontReleaseProject(pDoc->GetSeq());
    if (pDoc == g_pHardwareProject)
        g_pHardwareProject = nullptr;
    // Without this the next switch tick would use a document that is gone. A null pDoc matches an
    // empty pointer and does no harm here.
    if (pDoc == g_pPendingProject)
        CancelPendingSwitch();
}

void HardwareStateTimer(CMainFrame* pFrame, UINT nIDEvent)
{
    if (nIDEvent == kAutoSaveTimer) {
        if (IsAppPlaying())
            return;
        CZentrickDoc* pActive = GetActiveProjectDoc();
        // A project that waits already keeps its running timer; setting it again on each tick
        // would start the three seconds afresh.
        if (!pActive || pActive == g_pPendingProject)
            return;
        // The user came back to the project that holds the state, so the wait of the other one
        // ends.
        if (pActive == g_pHardwareProject) {
            CancelPendingSwitch();
            return;
        }
        g_pPendingProject = pActive;
        // Setting a timer under the same number replaces it. If B has waited 2 s when a tick finds
        // C active, C takes its place and waits the full 3000 ms.
        pFrame->SetTimer(kHardwareSwitchTimer, kSwitchDelayMs);
    } else if (nIDEvent == kHardwareSwitchTimer) {
        if (IsAppPlaying()) {
            // Playing drops the wait instead of prolonging it; a later auto-save tick picks the
            // active project again.
            CancelPendingSwitch();
        } else if (IsSwitchUnwelcome(pFrame)) {
            // The pending project stays, and the same timer now ticks every 1000 ms instead of
            // 3000 until the user is free.
            pFrame->SetTimer(kHardwareSwitchTimer, kSwitchRetryMs);
        } else if (g_pPendingProject) {
            // The pointer is passed by value, so the cancel inside the switch clears the global
            // without losing the document.
            SwitchHardwareState(g_pPendingProject);
        } else {
            CancelPendingSwitch();
        }
    }
}

BOOL CMainFrame::SuspendHardware(UINT nBits)
{
    if ((m_nSuspendedHardware & nBits) != 0)
        return TRUE;
    // The bits are set even when no project is active and there is no graph to stop.
    m_nSuspendedHardware |= nBits;
    if (nBits & kHardwareMidiOutputs) {
        for (int n = 0; n < GetHardwareOutPortCount(); ++n)
            if (CMidiOutDev* pDev = GetHardwareOutPort(n))
                pDev->Close();
    }
    if (nBits & kHardwareAudioGraph) {
        CZentrickDoc* pActive = GetActiveProjectDoc();
        CSeq* pSeq = pActive ? pActive->GetSeq() : nullptr;
        CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
        IAudFilterGraph* pGraph = nullptr;
        if (pAudio && SUCCEEDED(pAudio->GetFilterGraph(&pGraph)) && pGraph) {
            // Only a running graph is stopped, between the two hints, so that the views can let go
            // of it and take it up again.
            if (pGraph->GetState() == S_OK) {
                pActive->NotifyViews(nullptr, kHintGraphRebuilding, nullptr);
                pGraph->Stop();
                pActive->NotifyViews(nullptr, kHintGraphRebuilt, nullptr);
            }
            // GetFilterGraph handed out a reference, which is given back whether or not the graph
            // was running.
            pGraph->Release();
        }
    }
    return TRUE;
}

BOOL CMainFrame::ResumeHardware(UINT nBits)
{
    // Only bits both asked for and suspended count: a request for graph and outputs while just the
    // graph is suspended leaves the outputs alone.
    const UINT nWasSuspended = m_nSuspendedHardware & nBits;
    if (nWasSuspended == 0)
        return TRUE;
    m_nSuspendedHardware &= ~nBits;
    // The audio graph starts again with the next play, not here. Outputs the frame did not
    // close stay as they are: opening an open device twice would lose its handle.
    if (nWasSuspended & kHardwareMidiOutputs) {
        for (int n = 0; n < GetHardwareOutPortCount(); ++n)
            if (CMidiOutDev* pDev = GetHardwareOutPort(n))
                pDev->Open();
    }
    return TRUE;
}

void CMainFrame::OnActivateApp(BOOL bActive)
{
    // Recorded before any early return, because OnPowerEvent reads it later to decide about the
    // graph.
    m_bAppActive = bActive != FALSE;
    // A start that waits takes its cancel keys in the status bar, whatever had the focus.
    if (m_bAppActive && IsStartWaitMode() && m_wndStatusBar.m_hWnd)
        m_wndStatusBar.SetFocus();
    if (m_bAppActive)
        PostMessage(WM_CHECK_TOOL_WATCHERS, 0, 0);
    // Without the option the graph stays with the program. Playing, recording or a waiting start
    // also keeps it, so changing to another program does not cut off the sound.
    const CZentrickApp* pApp = GetZentrickApp();
    if (!pApp || !pApp->m_bReleaseWaveForOtherApps || IsAppPlaying() || IsAppRecording() || IsStartWaitMode())
        return;
    if (m_bAppActive)
        ResumeHardware(kHardwareAudioGraph);
    else
        SuspendHardware(kHardwareAudioGraph);
}

BOOL CMainFrame::OnPowerEvent(UINT nEvent)
{
    switch (nEvent) {
    case kPowerQuerySuspend:
        // FALSE refuses the suspend while playing.
        return IsAppPlaying() ? FALSE : TRUE;
    case kPowerSuspend:
        if (IsAppPlaying())
            return FALSE;
        SuspendHardware(kHardwareAudioGraph | kHardwareMidiOutputs);
        return TRUE;
    case kPowerResumeCritical:
    case kPowerResumeSuspend:
    // More than one resume event may arrive for one wake-up; the later ones find the bits already
    // cleared and do nothing.
    case kPowerResumeAutomatic: {
        // An inactive program that gives the sound device to others keeps it given away.
        const CZentrickApp* pApp = GetZentrickApp();
        // With the option set and the program in the background, only the MIDI outputs come back;
        // the graph's bit stays set until OnActivateApp clears it.
        const bool bKeepGraphAway = !m_bAppActive && pApp && pApp->m_bReleaseWaveForOtherApps;
        ResumeHardware(bKeepGraphAway ? kHardwareMidiOutputs : kHardwareAudioGraph | kHardwareMidiOutputs);
        return TRUE;
    }
    default:
        return TRUE;
    }
}

void CMainFrame::OnQuarterFramesDetected(int nFormat)
{
    CZentrickApp* pApp = GetZentrickApp();
    CSeq* pSeq = CTransport::GetPlaySequence();
    // A modal window of the frame is up, a start waits, or the engine is busy or has no song.
    if (!pApp || !IsWindowEnabled() || IsStartWaitMode() || !pSeq || CTransport::IsPlaying() || nFormat < 0
        || nFormat > 3)
        return;
    // A song on another clock is switched after a question or without one, depending on the mode;
    // the remaining modes leave it alone. A song already on SMPTE follows unless the mode is
    // kSmpteNever.
    if (pSeq->GetClock() != CSeq::kClockSmpte) {
        if (pApp->m_nSmpteSwitchMode == kSmpteAsk) {
            if (AfxMessageBox(IDS_SWITCH_TO_SMPTE, MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL) {
                // Cancel changes the mode, so the question does not come back with the next
                // detection, while songs already on SMPTE still follow.
                pApp->m_nSmpteSwitchMode = kSmpteFollowSmpteClockOnly;
                return;
            }
        } else if (pApp->m_nSmpteSwitchMode != kSmpteSwitchWithoutAsking) {
            return;
        }
        pSeq->SetClock(CSeq::kClockSmpte);
    } else if (pApp->m_nSmpteSwitchMode == kSmpteNever) {
        return;
    }
    CTempoMap* pTempo = pSeq->GetTempoMap();
    if (pTempo && pTempo->GetSmpteFormat() != nFormat)
        pTempo->SetSmpteFormat(nFormat);
    // Posted, so playback starts from the message loop after this handler has returned, with clock
    // and format already set.
    PostMessage(WM_COMMAND, ID_TRANSPORT_PLAY_MTC, 0);
}
