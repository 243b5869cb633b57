/*
 * Runs the status bar's wait mode while a start is held up, and turns the engine's reports into
 * text there. Most reports enter the mode, show their text and return the result of
 * PollStartWaitCancel, where 1 asks for a cancel. One global flag holds the mode: entering twice
 * or leaving twice does nothing, and text is shown only while it is set. The advise object's
 * destructor leaves the mode, however the start ended.
 */
#include "shell/ui/StartPlayAdvise.h"

#include <cstdio>

#include "foundation/ResString.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

bool g_bStartWait = false;
// The chase text is cut here, whatever the string table's format gives.
constexpr size_t kChaseTextLimit = 147;

CWnd* StartWaitStatusBar()
{
    CMainFrame* pFrame = GetAppMainFrame();
    return pFrame ? pFrame->GetMessageBar() : nullptr;
}

void RedrawStartWaitStatusBar()
{
    if (CWnd* pBar = StartWaitStatusBar(); pBar && pBar->m_hWnd) {
        pBar->Invalidate();
        pBar->UpdateWindow();
    }
}

} // namespace

bool IsStartWaitMode()
{
    return g_bStartWait;
}

void EnterStartWait()
{
    if (g_bStartWait)
        return;
    // Set before messages are dispatched below, so that an EnterStartWait reached from one of them
    // returns at once; ShowStartWaitText also needs it set.
    g_bStartWait = true;
    if (CWnd* pBar = StartWaitStatusBar(); pBar && pBar->m_hWnd)
        pBar->SetFocus();
    // The focus change's own notices (the idle prompt among them) come before the wait text.
    DispatchWaitingMessages();
    ShowStartWaitText("");
    RedrawStartWaitStatusBar();
}

void LeaveStartWait()
{
    if (!g_bStartWait)
        return;
    g_bStartWait = false;
    if (CMainFrame* pFrame = GetAppMainFrame(); pFrame && pFrame->m_hWnd)
        pFrame->SetFocus();
    RedrawStartWaitStatusBar();
    SetStatusText(nullptr);
}

void ShowStartWaitText(const char* pszText)
{
    if (g_bStartWait)
        SetStatusText(LoadResString(nullptr, IDS_START_WAIT), pszText);
}

int PollStartWaitCancel()
{
    if (!g_bStartWait)
        return 0;
    // Dispatched first, so that the focus and key states tested below reflect the latest input.
    // The status bar is looked up afterwards because a handled message may have changed the
    // windows.
    DispatchWaitingMessages();
    CWnd* pBar = StartWaitStatusBar();
    // Without the focus on the status bar a key belongs to another window and must not cancel the
    // start.
    if (!pBar || !pBar->m_hWnd || CWnd::GetFocus() != pBar)
        return 0;
    for (int nKey : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
        // The high bit of the key state means that the key is down.
        if (GetKeyState(nKey) & 0x8000)
            return 1;
    }
    return 0;
}

IOurStartPlayAdvise::IOurStartPlayAdvise()
{
    // The format is built in two steps: each doubled percent sign becomes a single one here,
    // leaving four %02u fields for OnSmpteTime, which prints 1, 2, 3, 4 as 01:02:03:04.
    std::snprintf(m_szChaseFormat, sizeof(m_szChaseFormat), "%s %%02u:%%02u:%%02u:%%02u.",
                  LoadResString(nullptr, IDS_CHASING_TO));
}

IOurStartPlayAdvise::~IOurStartPlayAdvise()
{
    LeaveStartWait();
}

int IOurStartPlayAdvise::OnCountIn(int nBeat)
{
    EnterStartWait();
    // Reports repeat within a beat, so the text changes only with the beat number, while the
    // cancel poll runs on each call. Beats count from 0 and show from 1.
    if (nBeat != m_nLastBeat) {
        m_nLastBeat = nBeat;
        char szText[64];
        std::snprintf(szText, sizeof(szText), "%s %d", LoadResString(nullptr, IDS_COUNT_IN), nBeat + 1);
        ShowStartWaitText(szText);
    }
    return PollStartWaitCancel();
}

int IOurStartPlayAdvise::OnWaitMidiSync()
{
    EnterStartWait();
    ShowStartWaitText(LoadResString(nullptr, IDS_WAIT_MIDI_SYNC));
    return PollStartWaitCancel();
}

int IOurStartPlayAdvise::OnWaitSmpte(int nFrameFormat)
{
    EnterStartWait();
    // Formats other than 0, 1 and 2 get the 30 non-drop text.
    const UINT nText = nFrameFormat == 0   ? IDS_WAIT_SMPTE_24
                       : nFrameFormat == 1 ? IDS_WAIT_SMPTE_25
                       : nFrameFormat == 2 ? IDS_WAIT_SMPTE_30_DROP
                                           : IDS_WAIT_SMPTE_30;
    ShowStartWaitText(LoadResString(nullptr, nText));
    return PollStartWaitCancel();
}

int IOurStartPlayAdvise::OnSmpteTime(int nHours, int nMinutes, int nSeconds, int nFrames)
{
    if (nFrames != m_nLastFrame) {
        // A chase starts on a frame from outside: the user may be working in another program.
        const CZentrickApp* pApp = GetZentrickApp();
        // -1 stands until the first time arrives, so the window is brought forward at the start of
        // the chase and not again on later frames.
        if (m_nLastFrame == -1 && pApp && pApp->ReadIniInt("ForegroundForSMPTE", 0) != 0)
            BringMainWindowToFront();
        m_nLastFrame = nFrames;
        // One byte more than the limit for the terminator; snprintf cuts longer text to 147
        // characters.
        char szText[kChaseTextLimit + 1];
        std::snprintf(szText, sizeof(szText), m_szChaseFormat, static_cast<unsigned>(nHours),
                      static_cast<unsigned>(nMinutes), static_cast<unsigned>(nSeconds), static_cast<unsigned>(nFrames));
        ShowStartWaitText(szText);
    }
    return PollStartWaitCancel();
}

int IOurStartPlayAdvise::OnWaiting()
{
    EnterStartWait();
    return PollStartWaitCancel();
}
