/*
 * Draws and refreshes the status bar from state it polls on the frame's command-update passes, not
 * from a timer of its own. Each pass compares fresh figures with the cached members and
 * invalidates or rewrites a pane only on a difference; the owner-drawn panes are then painted from
 * those members alone, apart from the running state of the audio transport. Dropouts are tracked
 * by two counts, one seen and one acknowledged, and are pending while the two differ. Clicks on
 * the audio, mute, solo and arm panes acknowledge a dropout or release the tracks of the active
 * project.
 */
#include "shell/ui/MainStatusBar.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/Transport.h"
#include "foundation/HelpCommand.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiResources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/DropoutDlg.h"
#include "shell/ui/TrackStates.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// The shortest time between two readings, in milliseconds of GetUiTime; the disk is asked more
// often while recording.
constexpr DWORD kMeterSampleMs = 500;
constexpr DWORD kDiskCheckRecordingMs = 1000;
constexpr DWORD kDiskCheckMs = 5000;

const CStatusBarSources kEngineSources = {AudGetProcessorMeter, AudGetDiskMeter, CAudFileSys::GetDiskFree};
// Shared by every status bar and never null, since SetStatusBarSources puts the engine's table in
// for a null.
const CStatusBarSources* g_pSources = &kEngineSources;

// One meter: green up to 70 %, yellow to 90 %, red above, each bright as far as the load
// reaches and dark beyond.
void DrawMeter(CDC* pDC, const CRect& rc, float fLoad)
{
    // With a width of 100 and a load of 0.75 the marks fall at 75, 70 and 90: green is fully
    // bright, yellow is bright from 70 to 75 and dark to 90, and red is all dark.
    const int w = rc.Width();
    const int nLoad = static_cast<int>(fLoad * static_cast<float>(w));
    const int nYellow = static_cast<int>(0.7 * w);
    const int nRed = static_cast<int>(0.9 * w);
    struct CBand
    {
        int nFrom;
        int nTo;
        COLORREF crLit;
        COLORREF crDark;
    };
    // A COLORREF holds blue, green, red from the high byte down, so 0x0000FF is red and 0x00FFFF
    // yellow.
    const CBand bands[] = {{0, nYellow, 0x00FF00, 0x007F00}, {nYellow, nRed, 0x00FFFF, 0x007F7F}, {nRed, w, 0x0000FF, 0x00007F}};
    for (const CBand& band : bands) {
        // Clamping gives nFrom for a band the load does not reach and nTo for one it has passed,
        // so one of the two fills drops out. It also keeps a load above 1.0 inside the meter.
        const int nLit = std::clamp(nLoad, band.nFrom, band.nTo);
        if (nLit > band.nFrom)
            pDC->FillSolidRect(rc.left + band.nFrom, rc.top, nLit - band.nFrom, rc.Height(), band.crLit);
        if (band.nTo > nLit)
            pDC->FillSolidRect(rc.left + nLit, rc.top, band.nTo - nLit, rc.Height(), band.crDark);
    }
}

// The pane's text and colours, or false when it shows nothing.
struct CPaneLook
{
    // Left empty, only the background is painted.
    CString strText;
    COLORREF crText = 0;
    COLORREF crBack = 0;
};

} // namespace

// The percentage is cut, not rounded: 0.999 reads 99, and from 1.0 on the overload text replaces
// the number.
CString FormatMeterText(float fLoad, bool bDisk)
{
    if (fLoad >= 1.0f)
        return LoadResString(nullptr, bDisk ? IDS_METER_DISK_OVERLOAD : IDS_METER_CPU_OVERLOAD);
    CString strText;
    strText.Format(LoadResString(nullptr, bDisk ? IDS_METER_DISK : IDS_METER_CPU), static_cast<int>(fLoad * 100.0f));
    return strText;
}

void SetStatusBarSources(const CStatusBarSources* pSources)
{
    // Only the pointer is kept, so the caller's table must stay alive until another call replaces
    // it.
    g_pSources = pSources ? pSources : &kEngineSources;
}

CMainStatusBar::CMainStatusBar()
{
    // Without a stored choice this is -1, which still brings the dialog up: only 0 suppresses it.
    m_nShowDropoutDialog = CRegKey(kDropoutKey, FALSE, kHiveCurrentUser).GetInt(kShowDropoutValue, -1);
    AddUpdateCommandUI(ID_INDICATOR_METERS, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        // The meters are sampled from here, during the update pass, so without such passes they
        // stand still.
        if (SampleMeters())
            InvalidatePaneRect(kPaneMeters);
    });
}

CMainStatusBar::~CMainStatusBar() = default;

// Creates the window first, because the text measurement and the pane settings need it. The
// message pane keeps the settings that SetIndicators gave it. FALSE when the window or its
// indicators could not be made.
BOOL CMainStatusBar::CreateForFrame(CFrameWnd* pFrame)
{
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                                       ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_METERS};
    if (!Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR)
        || !SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return FALSE;
    // Pane widths are multiples of the scroll bar's width, so they follow the system's metrics: at
    // 17 pixels the extra pane gets 11 * 17 / 2 = 93. The meter pane is sized by a sample text
    // instead.
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    CClientDC dc(this);
    const int cxMeters = dc.GetTextExtent(CString("CPU:00% [Mix:00% Fill:00%]")).cx;
    SetPaneInfo(kPaneExtra, ID_SEPARATOR, SBPS_NORMAL, 11 * w / 2);
    SetPaneInfo(kPaneAudio, ID_SEPARATOR, SBPS_OWNERDRAW, 5 * w);
    SetPaneInfo(kPaneMute, ID_SEPARATOR, SBPS_OWNERDRAW, 2 * w);
    SetPaneInfo(kPaneSolo, ID_SEPARATOR, SBPS_OWNERDRAW, 2 * w);
    SetPaneInfo(kPaneArm, ID_SEPARATOR, SBPS_OWNERDRAW, 2 * w);
    SetPaneInfo(kPaneDisk, ID_SEPARATOR, SBPS_NORMAL, 10 * w);
    SetPaneInfo(kPaneMeters, ID_INDICATOR_METERS, SBPS_OWNERDRAW, cxMeters);
    return TRUE;
}

// Asks for no background erase, as the owner-drawn panes fill their whole rectangle themselves.
void CMainStatusBar::InvalidatePaneRect(int nPane)
{
    CRect rc;
    GetItemRect(nPane, &rc);
    InvalidateRect(&rc, FALSE);
}

BOOL CMainStatusBar::SampleMeters()
{
    const DWORD dwNow = GetUiTime();
    // The unsigned difference stays right when the clock wraps past zero. After a reading at 1000,
    // a call at 1499 is turned away and one at 1500 reads again. The flag lets the first call
    // through whatever the clock says.
    if (m_bSampled && dwNow - m_dwLastSample < kMeterSampleMs)
        return FALSE;
    m_bSampled = true;
    m_dwLastSample = dwNow;
    const float fProcessor = g_pSources->pfnProcessorLoad();
    const float fDisk = g_pSources->pfnDiskLoad();
    CRect rc;
    GetItemRect(kPaneMeters, &rc);
    // The rectangle is compared as well, so that a pane that moved or changed size is repainted
    // even under a steady load.
    const BOOL bChanged = fProcessor != m_fProcessorLoad || fDisk != m_fDiskLoad || rc != m_rcLastMeters;
    m_fProcessorLoad = fProcessor;
    m_fDiskLoad = fDisk;
    m_rcLastMeters = rc;
    return bChanged;
}

void CMainStatusBar::CheckDropout()
{
    CSeq* pSeq = CTransport::GetPlaySequence();
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAudDoc || pAudDoc->GetDropoutCount() == m_nCurrentDropouts)
        return;
    // The count seen before becomes the acknowledged one, which makes the dropout pending: going
    // from 3 to 4 leaves 3 acknowledged and 4 current.
    m_nAcknowledgedDropouts = m_nCurrentDropouts;
    m_nCurrentDropouts = pAudDoc->GetDropoutCount();
    // Kept for DrawItem, which shows a dropout during playback differently from one while stopped.
    m_bPlayingAtDropout = IsAppPlaying();
    if (!m_bPlayingAtDropout)
        CAudTransport::Stop(TRUE);
    // Has to come before the modal dialog, so that the pane can show the dropout while the dialog
    // is open.
    Invalidate();
    // With the dialog switched off the dropout stays pending, and the pane keeps showing it until
    // ResetDropout runs.
    if (m_nShowDropoutDialog == 0)
        return;
    CDropoutDlg dlg(GetParentFrame());
    dlg.m_bShowAlways = TRUE;
    const INT_PTR nResult = dlg.DoModal();
    m_nShowDropoutDialog = dlg.m_bShowAlways ? 1 : 0;
    CRegKey(kDropoutKey, TRUE, kHiveCurrentUser).SetInt(kShowDropoutValue, m_nShowDropoutDialog);
    // Reads the count afresh, so dropouts that came in while the dialog was open count as seen
    // too.
    ResetDropout();
    if (nResult == IDOK) {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kDropoutHelpContext, HELP_CONTEXT);
    }
}

void CMainStatusBar::ResetDropout()
{
    CSeq* pSeq = CTransport::GetPlaySequence();
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    // Equal counts mean that nothing is pending. Without an audio document both fall to 0.
    m_nCurrentDropouts = m_nAcknowledgedDropouts = pAudDoc ? pAudDoc->GetDropoutCount() : 0;
    if (pAudDoc)
        pAudDoc->AcknowledgeDropouts();
    m_bPlayingAtDropout = false;
    // The counts can be reset before the window exists; only the repaint needs it.
    if (m_hWnd)
        Invalidate();
}

// The base call in the middle runs the pane updaters, the meters' among them. Device notices are
// handled after it, and the last one is remembered so that it can be recognised when the device
// returns.
void CMainStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDiskSpace();
    UpdateIndicators();
    CStatusBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    CAudStreamer::Get().FollowLostDevice();
    // After the panes' own updates, so that the notice is what the message pane shows.
    if (const CString strNotice = AudTakeDeviceNotice(); !strNotice.IsEmpty()) {
        SetPaneText(kPaneMessage, strNotice);
        m_strDeviceNotice = strNotice;
    }
    // The device plays again: its notice goes, unless another message has taken its place.
    if (AudTakeDeviceBack() && !m_strDeviceNotice.IsEmpty()) {
        // Compares the text itself: if the pane now shows something else, that message stays and
        // the notice is merely forgotten.
        if (GetPaneText(kPaneMessage) == m_strDeviceNotice)
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        m_strDeviceNotice.Empty();
    }
}

void CMainStatusBar::UpdateDiskSpace()
{
    const DWORD dwNow = GetUiTime();
    const CZentrickApp* pApp = GetZentrickApp();
    const DWORD dwPeriod = pApp && pApp->m_bRecording ? kDiskCheckRecordingMs : kDiskCheckMs;
    if (m_bDiskChecked && dwNow - m_dwLastDiskCheck <= dwPeriod)
        return;
    // Stamped before the query, so a failed one also waits the full period before the next try.
    m_bDiskChecked = true;
    m_dwLastDiskCheck = dwNow;
    ULONGLONG nFree = 0;
    ULONGLONG nTotal = 0;
    // A total of zero is turned away here because the percentage below divides by it.
    if (!g_pSources->pfnDiskFree(&nFree, &nTotal) || nTotal == 0)
        return;
    // Shifting by 20 turns bytes into binary megabytes: 5 GB free of 20 GB gives 5120 and 25 per
    // cent.
    const int nFreeMB = static_cast<int>(nFree >> 20);
    const int nPercent = static_cast<int>(nFree * 100 / nTotal);
    if (nFreeMB == m_nLastFreeMB && nPercent == m_nLastFreePercent)
        return;
    m_nLastFreeMB = nFreeMB;
    m_nLastFreePercent = nPercent;
    CString strText;
    strText.Format(LoadResString(nullptr, IDS_PANE_DISK_FREE), nFreeMB, nPercent);
    SetPaneText(kPaneDisk, strText);
}

void CMainStatusBar::UpdateIndicators()
{
    CZentrickDoc* pProject = GetActiveProjectDoc();
    CSeq* pSeq = pProject ? pProject->GetSeq() : nullptr;
    if (!pSeq) {
        // Clears the three indicators once when the project goes away; later passes find the flag
        // down and repaint nothing.
        if (m_bIndicatorsShown) {
            m_bMuted = m_bSoloed = false;
            m_nArmed = 0;
            m_bIndicatorsShown = false;
            for (int nPane : {kPaneMute, kPaneSolo, kPaneArm})
                InvalidatePaneRect(nPane);
        }
        return;
    }
    const bool bMuted = pSeq->GetMutedCount() > 0;
    const bool bSoloed = pSeq->GetSoloCount() > 0;
    // Armed tracks take precedence; automation shows only when no track is armed.
    const int nArmed = pSeq->GetArmedCount() > 0 ? kArmedTracks : pProject->HasArmedAutomation() ? kArmedAutomation : 0;
    m_bIndicatorsShown = true;
    // Each comparison needs the old member, so the new values are stored only after all three.
    if (bMuted != m_bMuted)
        InvalidatePaneRect(kPaneMute);
    if (bSoloed != m_bSoloed)
        InvalidatePaneRect(kPaneSolo);
    if (nArmed != m_nArmed)
        InvalidatePaneRect(kPaneArm);
    m_bMuted = bMuted;
    m_bSoloed = bSoloed;
    m_nArmed = nArmed;
}

void CMainStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    // Starts as plain button face without text, which is what a pane with nothing to report gets.
    CPaneLook look{CString(), 0, crFace};
    switch (lpDrawItemStruct->itemID) {
    case kPaneAudio:
        // Three states: nothing pending shows the running text or an empty pane, a dropout during
        // playback shows white on red, and one while stopped shows the stopped text.
        if (!IsDropoutPending()) {
            if (CAudTransport::IsPlaying())
                look = {LoadResString(nullptr, IDS_PANE_AUDIO_RUNNING), 0x008000, crFace};
        } else if (m_bPlayingAtDropout) {
            look = {LoadResString(nullptr, IDS_PANE_DROPOUT), 0xFFFFFF, 0x0000FF};
        } else {
            look = {LoadResString(nullptr, IDS_PANE_AUDIO_STOPPED), 0x000080, crFace};
        }
        break;
    case kPaneMute:
        if (m_bMuted)
            look = {LoadResString(nullptr, IDS_PANE_MUTED), 0, 0x00FFFF};
        break;
    case kPaneSolo:
        if (m_bSoloed)
            look = {LoadResString(nullptr, IDS_PANE_SOLOED), 0, 0x00FF00};
        break;
    case kPaneArm:
        if (m_nArmed)
            look = {LoadResString(nullptr, m_nArmed == kArmedTracks ? IDS_PANE_ARMED : IDS_PANE_AUTOMATION_ARMED), 0,
                    0x0000FF};
        break;
    case kPaneMeters:
        DrawMeters(pDC, rc);
        return;
    default:
        return;
    }
    // Painted even when there is no text, since this is what wipes out the previous state.
    pDC->FillSolidRect(&rc, look.crBack);
    if (look.strText.IsEmpty())
        return;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(look.crText);
    pDC->DrawText(look.strText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CMainStatusBar::DrawMeters(CDC* pDC, const CRect& rc) const
{
    // rc is the pane shrunk by its border's pixel.
    if (rc.IsRectEmpty())
        return;
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    // Each half stops a pixel short of the middle: from 0 to 100 the meters cover 0 to 49 and 51
    // to 100, leaving a gap of two.
    const int nMiddle = rc.left + rc.Width() / 2;
    struct CMeter
    {
        CRect rc;
        float fLoad;
        bool bDisk;
    };
    // Uses the loads SampleMeters stored last, so painting never reads the engine.
    const CMeter meters[] = {{CRect(rc.left, rc.top, nMiddle - 1, rc.bottom), m_fProcessorLoad, false},
                             {CRect(nMiddle + 1, rc.top, rc.right, rc.bottom), m_fDiskLoad, true}};
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    for (const CMeter& meter : meters) {
        DrawMeter(pDC, meter.rc, meter.fLoad);
        CRect rcText = meter.rc;
        rcText.left += 2;
        pDC->DrawText(FormatMeterText(meter.fLoad, meter.bDisk), &rcText, DT_VCENTER | DT_SINGLELINE);
    }
}

void CMainStatusBar::OnPaint()
{
    CStatusBar::OnPaint();
    // The owner-drawn and meter panes come up to date right after (a repaint they ask for
    // while this one runs would be lost).
    PostMessage(WM_IDLEUPDATECMDUI, TRUE);
}

void CMainStatusBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CStatusBar::OnLButtonUp(nFlags, point);
    int nPane = -1;
    // Relies on the audio, mute, solo and arm panes being consecutive in the Pane enum.
    for (int i = kPaneAudio; i <= kPaneArm && nPane < 0; ++i) {
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.PtInRect(point))
            nPane = i;
    }
    if (nPane < 0)
        return;
    if (nPane == kPaneAudio) {
        if (!(nFlags & MK_SHIFT)) {
            ResetDropout();
        } else if (IsDropoutPending()) {
            // The check sees the dropout again, and the dialog comes back for good.
            m_nShowDropoutDialog = 1;
            // Makes the seen count differ from the document's, or CheckDropout would return at
            // once. With 4 in both, it drops to 3, and the check then sets 3 acknowledged and 4
            // current.
            --m_nCurrentDropouts;
            CheckDropout();
        }
    } else {
        ReleaseTracks(nPane);
    }
    Invalidate();
}

void CMainStatusBar::ReleaseTracks(int nPane)
{
    CZentrickDoc* pProject = GetActiveProjectDoc();
    if (!pProject)
        return;
    switch (nPane) {
    case kPaneMute:
        ForEveryTrack(pProject, [](CTrack* pTrack) { pTrack->SetMute(FALSE); });
        break;
    case kPaneSolo:
        ForEveryTrack(pProject, [](CTrack* pTrack) { pTrack->GetProps().SetSolo(FALSE); });
        break;
    case kPaneArm:
        // Arming is left alone during playback; returning here also skips the notice to the views.
        if (IsAppPlaying())
            return;
        ForEveryTrack(pProject, [](CTrack* pTrack) { pTrack->GetProps().SetRecordArm(FALSE); });
        if (pProject->HasArmedAutomation())
            pProject->SetAllAutomationArm(FALSE);
        // Cleared at once so that the repaint after the click already shows the pane empty; the
        // mute and solo flags wait for the next UpdateIndicators.
        m_nArmed = 0;
        break;
    default:
        return;
    }
    pProject->NotifyViews(nullptr, kHintTrackProps, reinterpret_cast<void*>(intptr_t(-1)));
}
