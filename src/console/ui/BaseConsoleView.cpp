/*
 * Runs the scrolling window that shows a row of console strips: it keeps their list, lays them
 * out, scrolls them, serves keys and menus and fits the frame around them. m_strips owns an entry
 * for each strip, m_visible points at those the user shows, and the laid-out list further leaves
 * out kinds that are switched off. Meter ticks come from a schedule thread and run under m_lock,
 * which also guards the copies and changes of the lists; readings are then shown by a message
 * posted to the window. A list of open views lets transport events reach the consoles of one
 * document.
 */
#include "console/ui/BaseConsoleView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "uikit/InterfaceCharSet.h"

namespace {

// Identifies a window timer handled in OnTimer. It has nothing to do with m_nMeterTimer, which is
// a timer of the schedule thread.
constexpr UINT_PTR kMeterReadyTimer = 1;

// The list is built on first use, so it does not depend on the order in which statics are set up.
// It owns nothing: each view adds itself in its constructor and removes itself in its destructor.
std::vector<CBaseConsoleView*>& ConsoleViews()
{
    static std::vector<CBaseConsoleView*> s_views;
    return s_views;
}

// Registered by the first view that is constructed and 0 until then.
UINT g_nStripFormat = 0;

// SetScrollParams: nothing when the position lies outside 0..maximum; otherwise sets what
// differs. The horizontal bar stays (disabled) when nothing scrolls.
BOOL SetScrollParams(CWnd& wnd, int nBar, int nPos, int nPage, int nMax)
{
    if (nPos < 0 || nPos > nMax)
        return FALSE;
    SCROLLINFO current{};
    current.cbSize = sizeof current;
    current.fMask = SIF_ALL;
    // If no present state can be read, position, page and range are all sent.
    const BOOL bHad = wnd.GetScrollInfo(nBar, &current);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    if (!bHad || current.nPos != nPos) {
        info.fMask |= SIF_POS;
        info.nPos = nPos;
    }
    if (!bHad || static_cast<int>(current.nPage) != nPage) {
        info.fMask |= SIF_PAGE;
        info.nPage = static_cast<UINT>(nPage);
    }
    if (!bHad || current.nMin != 0 || current.nMax != nMax) {
        info.fMask |= SIF_RANGE;
        info.nMin = 0;
        info.nMax = nMax;
    }
    if (nBar == SB_HORZ && (info.fMask & SIF_RANGE || nMax == 0))
        info.fMask |= SIF_DISABLENOSCROLL;
    // The disable flag is left out of this test. A range that is already 0 to 0 sets that flag
    // each time, and this alone must not cause a call.
    if ((info.fMask & (SIF_POS | SIF_PAGE | SIF_RANGE)) == 0)
        return FALSE;
    wnd.SetScrollInfo(nBar, &info, TRUE);
    return TRUE;
}

// A position at or beyond the maximum goes to it; the distance it moved back.
int PullBackToMaximum(int& nPos, int nMax)
{
    if (nPos < nMax)
        return 0;
    // Position 12 with a maximum of 9 becomes 9, and 3 is returned for the caller to scroll the
    // contents by.
    const int nBack = nPos - nMax;
    nPos = nMax;
    return nBack;
}

} // namespace

// Stops the meter timer for as long as the object lives. With mode 1 the end goes through
// UpdateMeterTimer whether or not the timer ran before; with other modes it is restarted only if
// it was running. A null view makes the object do nothing.
CMeterTimerPause::CMeterTimerPause(CBaseConsoleView* pView, int nMode) : m_pView(pView), m_nMode(nMode)
{
    if (m_pView && m_pView->IsMeterTimerRunning()) {
        m_bWasRunning = TRUE;
        m_pView->StopMeterTimer();
    }
}

CMeterTimerPause::~CMeterTimerPause()
{
    if (!m_pView)
        return;
    if (m_nMode == 1)
        m_pView->UpdateMeterTimer(TRUE);
    else if (m_bWasRunning)
        m_pView->StartMeterTimer();
}

CBaseConsoleView::CBaseConsoleView(UINT nOpenCommandId)
    : CAppView(nOpenCommandId), m_crMidiBack(GetSysColor(COLOR_BTNFACE)), m_crAudioBack(m_crMidiBack),
      m_crAuxBack(m_crMidiBack), m_crMainBack(m_crMidiBack)
{
    if (!g_nStripFormat)
        g_nStripFormat = RegisterClipboardFormat("ZKSTRIP");
    ConsoleViews().push_back(this);

    const struct
    {
        UINT nId;
        int* pnFlag;
    } toggles[] = {{ID_CONSOLE_RECORD_METERS, &m_record.nOn},
                   {ID_CONSOLE_PEAKS_ONLY, &m_bPeaksOnly},
                   {ID_CONSOLE_PLAYBACK_METERS, &m_play.nOn},
                   {ID_CONSOLE_MAIN_BUS_METERS, &m_main.nOn}};
    for (const auto& toggle : toggles) {
        // The pointer is copied because the table ends with the constructor, while the handlers
        // live on. What it points at is a member of this view.
        int* pnFlag = toggle.pnFlag;
        AddCommand(toggle.nId, [this, pnFlag] { ToggleMeters(*pnFlag); });
        AddUpdateCommandUI(toggle.nId, [pnFlag](CCmdUI* pCmdUI) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(*pnFlag ? 1 : 0);
        });
    }
}

CBaseConsoleView::~CBaseConsoleView()
{
    auto& views = ConsoleViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

const std::vector<CBaseConsoleView*>& CBaseConsoleView::GetConsoleViews()
{
    return ConsoleViews();
}

UINT CBaseConsoleView::GetStripClipboardFormat()
{
    return g_nStripFormat;
}

void CBaseConsoleView::NotifyViewsOf(CBaseDocument* pDoc, void (CBaseConsoleView::*pfnNotify)())
{
    // A copy: a notification may open or close a console.
    for (CBaseConsoleView* pView : std::vector<CBaseConsoleView*>(ConsoleViews())) {
        // Several views can show one document, and each of them is told.
        if (pView->GetBaseDocument() == pDoc)
            (pView->*pfnNotify)();
    }
}

void CBaseConsoleView::NotifyRecordStarted(CBaseDocument* pDoc)
{
    NotifyViewsOf(pDoc, &CBaseConsoleView::OnRecordStarted);
}

void CBaseConsoleView::NotifyRecordStopped(CBaseDocument* pDoc)
{
    NotifyViewsOf(pDoc, &CBaseConsoleView::OnRecordStopped);
}

void CBaseConsoleView::NotifyPlayStarted(CBaseDocument* pDoc)
{
    NotifyViewsOf(pDoc, &CBaseConsoleView::OnPlayStarted);
}

void CBaseConsoleView::NotifyTransportStopped(CBaseDocument* pDoc)
{
    NotifyViewsOf(pDoc, &CBaseConsoleView::OnTransportStopped);
}

void CBaseConsoleView::OnTransportEvent(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    switch (nEvent) {
    case kTransportPlayStarted:
        NotifyPlayStarted(pDoc);
        break;
    case kTransportRecordStarted:
        NotifyRecordStarted(pDoc);
        break;
    case kTransportRecordStopped:
        NotifyRecordStopped(pDoc);
        break;
    case kTransportStopped:
        NotifyTransportStopped(pDoc);
        break;
    }
}

BOOL CBaseConsoleView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                              CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Clipping the children keeps the background that OnDraw paints over the whole client area
    // from covering the strips.
    return CView::Create(lpszClassName, lpszWindowName, dwStyle | WS_CLIPCHILDREN | WS_HSCROLL, rect, pParentWnd,
                         nID, lpParam);
}

CBaseDocument* CBaseConsoleView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

// Adds up the widths before the strip. With widths of 60 and 80 the second strip gives 60, and a
// strip that is not laid out gives the full 140.
int CBaseConsoleView::GetStripOffset(CBaseConsoleStrip* pStrip)
{
    int nOffset = 0;
    for (CBaseConsoleStrip* pEach : GetLaidOutStrips()) {
        if (pEach == pStrip)
            return nOffset;
        nOffset += pEach->GetStripRect().Width();
    }
    return nOffset;
}

// The out pointer is cleared before anything else can fail. A console without an audio document
// answers E_FAIL.
HRESULT CBaseConsoleView::GetAutomationDocument(IUnknown** ppDoc)
{
    if (!ppDoc)
        return E_POINTER;
    *ppDoc = nullptr;
    CAudDocument* pAudio = GetAudDocument();
    if (!pAudio)
        return E_FAIL;
    IAutomationDoc* pAutomation = nullptr;
    const HRESULT hr = pAudio->GetAutomationDocument(&pAutomation);
    *ppDoc = pAutomation;
    return hr;
}

CAudDocument* CBaseConsoleView::GetAudDocument() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq ? pSeq->GetAudDocument() : nullptr;
}

void CBaseConsoleView::MarkDocumentModified()
{
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->SetModifiedFlag(TRUE);
}

// Works on whichever flag the command was tied to in the constructor. The choice counts as a
// change to the document.
void CBaseConsoleView::ToggleMeters(int& nFlag)
{
    nFlag = nFlag ? 0 : 1;
    ApplyMeterVisibility();
    MarkDocumentModified();
}

// The timer is stopped first, so that no tick reads the meters while they are being switched. Main
// strips follow their own flag for playback, the others share m_play. The peaks-only setting does
// not by itself ask for the timer.
void CBaseConsoleView::ApplyMeterVisibility()
{
    StopMeterTimer();
    for (const auto& pInfo : m_strips) {
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        pStrip->SetPlaybackMetering(pStrip->GetKind() == kMainBusStrip ? m_main.nOn : m_play.nOn);
        pStrip->SetRecordMetering(m_record.nOn);
        pStrip->SetPeaksOnlyMetering(m_bPeaksOnly);
    }
    UpdateMeterTimer(m_play.nOn || m_record.nOn || m_main.nOn);
}

// The strips are reset before the timer is asked for, so the first tick finds them ready.
void CBaseConsoleView::OnPlayStarted()
{
    for (CBaseConsoleStrip* pStrip : GetVisibleStrips())
        pStrip->ResetNowTime();
    UpdateMeterTimer(TRUE);
}

void CBaseConsoleView::OnTransportStopped()
{
    // Mode 1: the timer is quiet while the strips handle the stop, and afterwards UpdateMeterTimer
    // decides on it even if it was not running.
    CMeterTimerPause pause(this, 1);
    for (CBaseConsoleStrip* pStrip : GetVisibleStrips())
        pStrip->OnTransportStopped();
}

// The meter setters: playback and record values go to the audio strips, main values to the
// main strips.
#define CONSOLE_METER_SETTER(Name, Group, Field, Kind, StripCall)                                                     \
    void CBaseConsoleView::Name(int n)                                                                                \
    {                                                                                                                 \
        Group.Field = n;                                                                                              \
        for (const auto& pInfo : m_strips) {                                                                          \
            if (pInfo->pStrip->GetKind() == (Kind))                                                                   \
                pInfo->pStrip->StripCall(n);                                                                          \
        }                                                                                                             \
    }
CONSOLE_METER_SETTER(SetPlayMeterFlags, m_play, nFlags, kAudioTrackStrip, SetMeterFlags)
CONSOLE_METER_SETTER(SetPlayMeterStyle, m_play, nStyle, kAudioTrackStrip, SetMeterStyle)
CONSOLE_METER_SETTER(SetPlayMeterRange, m_play, nRange, kAudioTrackStrip, SetMeterRange)
CONSOLE_METER_SETTER(SetPlayMeterTap, m_play, nTap, kAudioTrackStrip, SetMeterTap)
CONSOLE_METER_SETTER(SetRecordMeterFlags, m_record, nFlags, kAudioTrackStrip, SetRecordMeterFlags)
CONSOLE_METER_SETTER(SetRecordMeterStyle, m_record, nStyle, kAudioTrackStrip, SetRecordMeterStyle)
CONSOLE_METER_SETTER(SetRecordMeterRange, m_record, nRange, kAudioTrackStrip, SetRecordMeterRange)
CONSOLE_METER_SETTER(SetMainMeterFlags, m_main, nFlags, kMainBusStrip, SetMeterFlags)
CONSOLE_METER_SETTER(SetMainMeterStyle, m_main, nStyle, kMainBusStrip, SetMeterStyle)
CONSOLE_METER_SETTER(SetMainMeterRange, m_main, nRange, kMainBusStrip, SetMeterRange)
CONSOLE_METER_SETTER(SetMainMeterTap, m_main, nTap, kMainBusStrip, SetMeterTap)
#undef CONSOLE_METER_SETTER

void CBaseConsoleView::OnScheduleTimer(int)
{
    {
        // The lock that the list functions take is held for the whole tick, so strips cannot be
        // appended, nor the visible list rebuilt, in the middle of one.
        CSingleLock lock(&m_lock, TRUE);
        RunMeterTick();
    }
}

void CBaseConsoleView::RequestMeterReadingsShown()
{
    // The flag lets only one message wait at a time. Ticks that come faster than the window can
    // paint are thus merged into a single repaint.
    if (!m_bRepaintPosted.exchange(true) && GetSafeHwnd())
        PostMessage(WM_THREADREDRAW);
}

void CBaseConsoleView::SetScheduleThread(CScheduleThread* pThread)
{
    // The timer is removed from the thread it was added to, never from the new one.
    const BOOL bWasRunning = IsMeterTimerRunning();
    StopMeterTimer();
    m_pScheduleThread = pThread;
    if (bWasRunning)
        StartMeterTimer();
}

// A zero m_nMeterTimer means that no timer runs. The number is stored only when AddTimer succeeds,
// so a failed start can be tried again. A thread set through SetScheduleThread goes before the
// shared one.
void CBaseConsoleView::StartMeterTimer()
{
    if (m_nMeterTimer)
        return;
    CScheduleThread& thread = m_pScheduleThread ? *m_pScheduleThread : GetScheduleThread();
    int nTimer = 0;
    if (thread.AddTimer(this, kMeterPeriodMs, nTimer))
        m_nMeterTimer = nTimer;
}

// Must not be called while holding m_lock. RemoveTimer waits for a running tick, and the tick
// waits for that lock, so neither would ever go on.
void CBaseConsoleView::StopMeterTimer()
{
    if (!m_nMeterTimer)
        return;
    // RemoveTimer returns only after a running call of OnScheduleTimer has ended.
    CScheduleThread& thread = m_pScheduleThread ? *m_pScheduleThread : GetScheduleThread();
    thread.RemoveTimer(m_nMeterTimer);
    m_nMeterTimer = 0;
    // The meters are stopped only after the timer has gone, when no further tick can start them
    // moving again.
    for (CBaseConsoleStrip* pStrip : GetVisibleStrips())
        pStrip->StopMeters();
}

std::vector<SStripInfo*> CBaseConsoleView::GetStripInfos() const
{
    CSingleLock lock(&m_lock, TRUE);
    std::vector<SStripInfo*> infos;
    for (const auto& pInfo : m_strips)
        infos.push_back(pInfo.get());
    return infos;
}

// Copies the pointers under the lock so that the caller can work on the strips after letting it
// go. The copy does not keep the strips alive.
std::vector<CBaseConsoleStrip*> CBaseConsoleView::GetVisibleStrips() const
{
    CSingleLock lock(&m_lock, TRUE);
    std::vector<CBaseConsoleStrip*> strips;
    for (const SStripInfo* pInfo : m_visible)
        strips.push_back(pInfo->pStrip);
    return strips;
}

int CBaseConsoleView::GetVisibleStripCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return static_cast<int>(m_visible.size());
}

// Each entry is allocated by itself, so its address stays good when m_strips grows; m_visible and
// callers hold such addresses. The strip joins the visible list only when RebuildVisibleList next
// runs.
SStripInfo* CBaseConsoleView::AppendStrip(CBaseConsoleStrip* pStrip)
{
    CSingleLock lock(&m_lock, TRUE);
    auto pInfo = std::make_unique<SStripInfo>();
    pInfo->pStrip = pStrip;
    m_strips.push_back(std::move(pInfo));
    return m_strips.back().get();
}

// Both rectangles are brought into client coordinates, and a strip that shows by even one pixel
// counts.
BOOL CBaseConsoleView::IsStripOnScreen(CBaseConsoleStrip* pStrip)
{
    if (!pStrip || !pStrip->GetSafeHwnd() || !GetSafeHwnd())
        return FALSE;
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcStrip;
    pStrip->GetWindowRect(&rcStrip);
    ScreenToClient(&rcStrip);
    CRect rcShown;
    return rcShown.IntersectRect(&rcClient, &rcStrip);
}

// Needed after each change of nVisible. Strips whose kind is switched off stay in this list and
// are filtered out by GetLaidOutStrips.
void CBaseConsoleView::RebuildVisibleList()
{
    CSingleLock lock(&m_lock, TRUE);
    m_visible.clear();
    for (const auto& pInfo : m_strips) {
        if (pInfo->nVisible)
            m_visible.push_back(pInfo.get());
    }
}

std::vector<CBaseConsoleStrip*> CBaseConsoleView::GetLaidOutStrips() const
{
    CSingleLock lock(&m_lock, TRUE);
    std::vector<CBaseConsoleStrip*> strips;
    for (const SStripInfo* pInfo : m_visible) {
        if (!pInfo->nKindHidden)
            strips.push_back(pInfo->pStrip);
    }
    return strips;
}

// Works in three passes: find the row's height, give it to each strip and add up the widths, then
// place them. The second cannot be joined to the first, since a strip's width may depend on the
// final height.
void CBaseConsoleView::RecalcLayout(BOOL bResetOrigin)
{
    m_nTotalWidth = 0;
    m_nRowHeight = 0;
    int nFixedHeight = 0;
    BOOL bAnyOrdinary = FALSE;
    // Strips whose kind is switched off keep their place in the visible list but take no room.
    const std::vector<CBaseConsoleStrip*> strips = GetLaidOutStrips();
    for (CBaseConsoleStrip* pStrip : strips) {
        if (pStrip->HasFixedSize()) {
            nFixedHeight = pStrip->GetFixedSize().second;
            continue;
        }
        bAnyOrdinary = TRUE;
        m_nRowHeight = std::max(m_nRowHeight, pStrip->GetStripRect().Height());
    }
    // A strip of fixed size sets the height only when it has no ordinary neighbours. With ordinary
    // strips of 300 and 320 and a fixed one of 400, the row is 320 high.
    if (!bAnyOrdinary)
        m_nRowHeight = nFixedHeight;
    // A strip of fixed size may widen with the row's height (the aux group wraps into columns).
    for (CBaseConsoleStrip* pStrip : strips) {
        pStrip->SetHeight(m_nRowHeight);
        m_nTotalWidth += pStrip->GetStripRect().Width();
    }
    if (bResetOrigin)
        m_nHorzPos = 0;
    // Comes before the placing because it may pull both scroll positions back to their new
    // maximum, and the positions below are worked out from them.
    UpdateScrollBars(TRUE, FALSE, FALSE);
    int x = 0;
    for (CBaseConsoleStrip* pStrip : strips) {
        const int nWidth = pStrip->GetStripRect().Width();
        // The window goes to its scrolled place while Move gets the unscrolled one. At a scroll
        // position of 50, the strip at x = 200 has its window at 150.
        pStrip->MoveWindow(x - m_nHorzPos, -m_nVertPos, nWidth, m_nRowHeight, FALSE);
        pStrip->Move(x, 0, FALSE);
        pStrip->Invalidate(FALSE);
        x += nWidth;
    }
    if (!IsTransportPlaying())
        RefreshOnScreenStrips(-1);
    Invalidate(FALSE);
}

void CBaseConsoleView::UpdateScrollBars(BOOL bScrollToOrigin, BOOL bWidthGrew, BOOL bHeightGrew)
{
    // Size messages can arrive before the strips have been created, when there is nothing yet to
    // measure.
    if (m_bSuspendScrollBars || !m_bStripsCreated || !GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    m_nPageColumns = rcClient.Width() / kConsoleColumn;
    m_nHorzMax = CConsoleScroll::HorzMaximum(m_nTotalWidth, rcClient.Width());
    const int dx = PullBackToMaximum(m_nHorzPos, m_nHorzMax);
    const BOOL bHorzChanged = SetScrollParams(*this, SB_HORZ, m_nHorzPos, m_nPageColumns, m_nHorzMax);
    m_nPageRows = rcClient.Height() / kConsoleRow;
    m_nVertMax = CConsoleScroll::VertMaximum(m_nRowHeight, rcClient.Height());
    const int dy = PullBackToMaximum(m_nVertPos, m_nVertMax);
    const BOOL bVertChanged = SetScrollParams(*this, SB_VERT, m_nVertPos, m_nPageRows, m_nVertMax);
    if (bScrollToOrigin && (bHorzChanged || bVertChanged)) {
        // Painting still due is done first, because ScrollWindow shifts the pixels as they are.
        UpdateWindow();
        ScrollWindow(bHorzChanged ? -m_nHorzPos : 0, bVertChanged ? -m_nVertPos : 0);
    } else if (bWidthGrew || bHeightGrew) {
        // When the window grows, the old position may lie beyond the smaller maximum. Position 120
        // with a maximum of 90 is pulled back, and the strips move 30 pixels to the right with it.
        UpdateWindow();
        ScrollWindow(dx, dy);
    }
}

void CBaseConsoleView::ScrollContents(int dx, int dy)
{
    // The strips are child windows: scrolling the whole client area moves them along.
    UpdateWindow();
    ScrollWindow(dx, dy);
}

void CBaseConsoleView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int nTarget = CConsoleScroll::HorzTarget(nSBCode, m_nHorzPos, static_cast<int>(nPos), m_nHorzMax,
                                                   m_nPageColumns);
    // Taken before m_nHorzPos changes. Contents move against the scroll: going from 100 to 140
    // shifts the strips by -40.
    const int nStep = nTarget - m_nHorzPos;
    const BOOL bPage = nSBCode == SB_PAGELEFT || nSBCode == SB_PAGERIGHT;
    // The code for the end of scrolling lies above SB_RIGHT. It moves nothing but still reaches
    // the refresh below.
    if (nSBCode <= SB_RIGHT) {
        m_nHorzPos = nTarget;
        if (bPage) {
            ScrollContents(-nStep, 0);
            UpdateScrollBars(FALSE, FALSE, FALSE);
        } else {
            UpdateScrollBars(FALSE, FALSE, FALSE);
            ScrollContents(-nStep, 0);
        }
    }
    if (!IsTransportPlaying())
        RefreshOnScreenStrips(-1);
}

void CBaseConsoleView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // This turns away the end-of-scrolling code, which lies above SB_BOTTOM and carries no
    // movement.
    if (nSBCode > SB_BOTTOM)
        return;
    const int nTarget = CConsoleScroll::VertTarget(nSBCode, m_nVertPos, static_cast<int>(nPos), m_nVertMax,
                                                   m_nPageRows);
    const int nStep = nTarget - m_nVertPos;
    m_nVertPos = nTarget;
    UpdateScrollBars(FALSE, FALSE, FALSE);
    ScrollContents(0, -nStep);
}

void CBaseConsoleView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // FitFrame sets this flag because it updates the scroll bars itself once the frame has its new
    // size. The size is still recorded below, so the next comparison starts from the right values.
    if (m_bSkipNextSize)
        m_bSkipNextSize = FALSE;
    else
        UpdateScrollBars(FALSE, cx > m_nLastWidth, cy > m_nLastHeight);
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    if (m_bStripsCreated && !IsTransportPlaying())
        RefreshOnScreenStrips(-1);
}

// Takes the view's own keys and also those that the strips post to it. Scrolling goes through the
// scroll bar handlers with a position of 0, which has a meaning only for the thumb codes that are
// not used here. Each key then goes on to CView.
void CBaseConsoleView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (nChar) {
    case VK_ESCAPE:
        if (!m_visible.empty()) {
            CBaseConsoleStrip* pFirst = m_visible.front()->pStrip;
            pFirst->SetFocus();
            pFirst->SetFocused(TRUE);
        }
        break;
    case VK_PRIOR:
        OnVScroll(SB_PAGEUP, 0, nullptr);
        break;
    case VK_NEXT:
        OnVScroll(SB_PAGEDOWN, 0, nullptr);
        break;
    case VK_HOME:
        OnVScroll(SB_TOP, 0, nullptr);
        break;
    case VK_END:
        OnVScroll(SB_BOTTOM, 0, nullptr);
        break;
    case VK_LEFT:
        OnHScroll(bCtrl ? SB_LEFT : SB_LINELEFT, 0, nullptr);
        break;
    case VK_RIGHT:
        OnHScroll(bCtrl ? SB_RIGHT : SB_LINERIGHT, 0, nullptr);
        break;
    case VK_UP:
        OnVScroll(bCtrl ? SB_TOP : SB_LINEUP, 0, nullptr);
        break;
    case VK_DOWN:
        OnVScroll(bCtrl ? SB_BOTTOM : SB_LINEDOWN, 0, nullptr);
        break;
    default:
        break;
    }
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBaseConsoleView::OnChar(UINT nChar, UINT, UINT)
{
    OnCharKey(nChar);
}

void CBaseConsoleView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kMeterReadyTimer)
        OnMeterTimerReady();
    else
        CView::OnTimer(nIDEvent);
}

void CBaseConsoleView::OnDestroy()
{
    // Runs while the window and its children still exist, as the destroy message reaches a parent
    // before its child windows go.
    OnDestroyView();
    CView::OnDestroy();
}

void CBaseConsoleView::OnRButtonDown(UINT, CPoint point)
{
    // Remembered after the menu has closed, as OnContextMenu falls back on the strip that was
    // clicked last.
    m_pContextStrip = StripFromPoint(point);
    if (!m_pContextStrip)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONSOLE_STRIP_MENU))
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Serves only the keyboard, which reports -1, -1; the right mouse button is handled in
// OnRButtonDown. The strip holding the window with the keys is preferred, then the last one
// clicked if it is still on screen, then the first one on screen. With none of these no menu
// opens.
void CBaseConsoleView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (point.x != -1 || point.y != -1)
        return;
    CBaseConsoleStrip* pKeysStrip = nullptr;
    CBaseConsoleStrip* pFirstShown = nullptr;
    for (CBaseConsoleStrip* pLaidOut : GetLaidOutStrips()) {
        // Climbs from the window through its parents, so a control nested deep in a strip still
        // finds it. A match also shows that pWnd is not null, on which the code below relies.
        for (CWnd* pInside = pWnd; pInside && !pKeysStrip; pInside = pInside->GetParent())
            pKeysStrip = pInside == pLaidOut ? pLaidOut : nullptr;
        if (!pFirstShown && IsStripOnScreen(pLaidOut))
            pFirstShown = pLaidOut;
    }
    // A control with the keys opens its own menu, as the Menu key does.
    if (CBaseConsoleControl* pControl =
            pKeysStrip ? pKeysStrip->GetControl(pKeysStrip->ControlIdFromWindow(pWnd->GetSafeHwnd())) : nullptr) {
        CRect rcControl;
        pWnd->GetWindowRect(&rcControl);
        pKeysStrip->ShowMenuForControl(rcControl, pControl, FALSE);
        return;
    }
    CBaseConsoleStrip* pStrip = pKeysStrip;
    if (!pStrip)
        pStrip = m_pContextStrip && IsStripOnScreen(m_pContextStrip) ? m_pContextStrip : pFirstShown;
    if (!pStrip)
        return;
    CRect rcStrip;
    pStrip->GetWindowRect(&rcStrip);
    ShowStripMenu(pStrip, rcStrip.left, rcStrip.top);
}

LRESULT CBaseConsoleView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_THREADREDRAW) {
        // Cleared before the readings are shown. A tick that comes during the loop can then post a
        // new message, and its reading is not lost.
        m_bRepaintPosted = false;
        for (CBaseConsoleStrip* pStrip : GetVisibleStrips()) {
            if (IsStripOnScreen(pStrip))
                pStrip->ShowMeterReadings();
        }
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// Strips of a hidden kind are never found. The window rectangles already include scrolling, so the
// point needs no correction.
CBaseConsoleStrip* CBaseConsoleView::StripFromPoint(CPoint point)
{
    for (CBaseConsoleStrip* pStrip : GetLaidOutStrips()) {
        CRect rc;
        pStrip->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (rc.PtInRect(point))
            return pStrip;
    }
    return nullptr;
}

void CBaseConsoleView::ShowStripsOfKind(int nKind, BOOL bShow)
{
    for (const auto& pInfo : m_strips) {
        int nStripKind = pInfo->pStrip->GetKind();
        // Aux strips answer to the kind of their group, so the two go on and off together. Asking
        // for kAuxBusStrip itself matches nothing.
        if (nStripKind == kAuxBusStrip)
            nStripKind = kAuxGroupStrip;
        if (nStripKind != nKind)
            continue;
        // Only the flag and the windows change here. The space is closed up or opened again by the
        // next RecalcLayout.
        pInfo->nKindHidden = bShow ? 0 : 1;
        // A strip the user hid stays hidden when its kind comes back.
        if (bShow && pInfo->nVisible)
            pInfo->pStrip->Show();
        else if (!bShow)
            pInfo->pStrip->Hide();
    }
}

void CBaseConsoleView::FitFrame(BOOL)
{
    m_bSkipNextSize = TRUE;
    const CSize toolBar = GetToolBarSize();
    // Strips narrower than the toolbar would cut it off, so the toolbar's width is used and the
    // height stays as it is.
    if (m_nTotalWidth < toolBar.cx) {
        CRect rcClient;
        GetClientRect(&rcClient);
        ResizeFrameTo(toolBar.cx, rcClient.Height());
    } else {
        FitFrameToStrips();
    }
    UpdateScrollBars(TRUE, FALSE, FALSE);
}

namespace {

// The frame that holds the view, unless it is the maximised active MDI child.
CFrameWnd* ResizableFrame(CView& view)
{
    CFrameWnd* pFrame = view.GetParentFrame();
    if (!pFrame)
        return nullptr;
    if (auto* pMain = dynamic_cast<CMDIFrameWnd*>(pFrame->GetParentFrame())) {
        BOOL bMaximized = FALSE;
        pMain->MDIGetActive(&bMaximized);
        if (bMaximized)
            return nullptr;
    }
    return pFrame;
}

// The frame's non-client size around the view: what the frame adds to the view's client area.
CSize FrameExtra(CFrameWnd& frame, CView& view)
{
    CRect rcFrame;
    frame.GetWindowRect(&rcFrame);
    CRect rcView;
    view.GetClientRect(&rcView);
    return CSize(rcFrame.Width() - rcView.Width(), rcFrame.Height() - rcView.Height());
}

// The frame's left edge and the screen's width in the coordinates the frame is moved in.
void FrameLeftAndScreen(CFrameWnd& frame, int& nLeft, int& nScreen)
{
    CRect rcFrame;
    frame.GetWindowRect(&rcFrame);
    nLeft = rcFrame.left;
    nScreen = GetSystemMetrics(SM_CXSCREEN);
}

// A child frame is moved in its parent's client coordinates, a frame without a parent in screen
// coordinates. Left and top are handed back unchanged, so only the size differs.
void SizeFrame(CFrameWnd& frame, int cx, int cy)
{
    CRect rc;
    frame.GetWindowRect(&rc);
    if (CWnd* pParent = frame.GetParent())
        pParent->ScreenToClient(&rc);
    frame.MoveWindow(rc.left, rc.top, cx, cy);
}

} // namespace

// Returns TRUE when the strips need more than the room up to the right edge of the screen. With a
// screen of 1024 and the frame's left at 200 there are 824 pixels: strips of 900 are cut to 824
// and the answer is TRUE. FALSE can also mean that there was no frame to resize.
BOOL CBaseConsoleView::FitFrameToStrips()
{
    CFrameWnd* pFrame = ResizableFrame(*this);
    if (!pFrame)
        return FALSE;
    const CSize extra = FrameExtra(*pFrame, *this);
    const CSize toolBar = GetToolBarSize();
    int nLeft = 0;
    int nScreen = 0;
    FrameLeftAndScreen(*pFrame, nLeft, nScreen);
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    int cx = m_nTotalWidth;
    BOOL bBeyond = FALSE;
    if (rcFrame.right <= nScreen) {
        cx = m_nTotalWidth + extra.cx;
        if (cx > nScreen - nLeft) {
            cx = nScreen - nLeft;
            bBeyond = TRUE;
        }
    }
    SizeFrame(*pFrame, cx, m_nRowHeight + extra.cy + toolBar.cy + 10);
    return bBeyond;
}

void CBaseConsoleView::ResizeFrameTo(int nWidth, int nHeight)
{
    CFrameWnd* pFrame = ResizableFrame(*this);
    if (!pFrame)
        return;
    const CSize extra = FrameExtra(*pFrame, *this);
    const CSize toolBar = GetToolBarSize();
    int nLeft = 0;
    int nScreen = 0;
    FrameLeftAndScreen(*pFrame, nLeft, nScreen);
    CRect rcFrame;
    pFrame->GetWindowRect(&rcFrame);
    int cx = nWidth;
    if (rcFrame.right <= nScreen) {
        const BOOL bFits = nWidth <= nScreen - nLeft;
        // The frame's own width is added only when the wanted width fits. With 824 pixels of room
        // and an extra of 8, a width of 300 gives 308, while 900 gives 824.
        cx = std::min(nWidth, nScreen - nLeft) + (bFits ? extra.cx : 0);
    }
    SizeFrame(*pFrame, cx, nHeight + extra.cy + toolBar.cy);
}

void CBaseConsoleView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
}

void CreateConsoleFont(CFont& font)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Japanese glyphs fill the cell: one point smaller keeps the strips' boxes the same.
    const int nPoints = GetInterfaceLanguageCode() == kLanguageJapanese ? 7 : 8;
    // A negative height asks for the size of the characters without the leading above them. At 96
    // dots per inch, 8 points give 8 * 96 / 72, rounded to 11, and 7 points give 9.
    const int nHeight = -MulDiv(nPoints, dc.GetDeviceCaps(LOGPIXELSY), 72);
    // Lets go of any earlier font, so the same object can be filled again.
    font.DeleteObject();
    font.CreateFont(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GetInterfaceCharSet(), OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

// Makes the font and measures it in a memory device context, so no window is needed yet.
void CBaseConsoleView::MakeFont()
{
    CreateConsoleFont(m_font);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pOld = dc.SelectObject(&m_font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The old font goes back before the context ends, as a font should not be left selected in a
    // context that is being deleted.
    dc.SelectObject(pOld);
    m_nAveCharWidth = tm.tmAveCharWidth;
    // The line height does not fall below 8 pixels, however small the metrics turn out.
    m_nLineHeight = std::max(8, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
}
