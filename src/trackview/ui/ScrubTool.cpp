/*
 * Runs a scrub as one press, move and release cycle on top of the audio engine's scrub mode. The
 * press silences the tracks, captures the mouse and starts the timer, then hands over to the move
 * handler, which picks the audible row and sends the engine its position. Release and destruction
 * both end through OnCancelMode, which does nothing unless a scrub is running.
 */
#include "trackview/ui/ScrubTool.h"

#include <algorithm>

#include "editing/EditGuard.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/HardwareState.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/ui/ClipsView.h"

CScrubTool::CScrubTool(CClipsView& pane) : CMouseTool(pane.GetCursor(IDC_CLIPS_SCRUB)), m_pane(pane) {}

// The first argument of SetFlags holds the bits to set, the second the bits to clear. A null track
// is skipped, so callers can pass a row lookup unchecked.
void CScrubTool::SetScrubFlag(CTrack* pTrack, bool bSilent)
{
    if (pTrack)
        pTrack->GetProps().SetFlags(bSilent ? CTrackProps::kScrubMuted : 0, bSilent ? 0 : CTrackProps::kScrubMuted);
}

void CScrubTool::SetAllScrubFlags(bool bSilent)
{
    CSeq* pSeq = m_pane.GetSeq();
    if (!pSeq)
        return;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        SetScrubFlag(tracks.GetAt(i), bSilent);
}

BOOL CScrubTool::OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    IEditTransport* pTransport = GetEditTransport();
    // Refused before any state changes, so a press during playback or recording leaves nothing to
    // undo.
    if ((pTransport && (pTransport->IsPlaying() || pTransport->IsRecording())) || CAudTransport::IsPlaying())
        return FALSE;
    if (auto* pDoc = dynamic_cast<CZentrickDoc*>(m_pane.GetDocument()))
        SwitchHardwareState(pDoc);
    m_bFromRuler = pView != &m_pane;
    SetAllScrubFlags(true);
    if (m_bFromRuler) {
        // The ruler scrubs what the track pane shows, and keeps the pointer within its band.
        for (int nRow = 0; nRow < m_pane.GetRowCount(); ++nRow)
            SetScrubFlag(m_pane.GetTrackAt(nRow), false);
        CRect rc;
        pView->GetWindowRect(&rc);
        CRect rcScreen;
        // Lifting the current clip first makes GetClipCursor return the full screen area, whose
        // right edge bounds the band.
        ClipCursor(nullptr);
        GetClipCursor(&rcScreen);
        const CRect rcBand(0, rc.top, rcScreen.right, rc.bottom);
        ClipCursor(&rcBand);
    }
    CAudTransport::EnableScrubbing(TRUE, m_pane.PixelToSamples(std::max(x, 0)));
    m_pCaptured = pView;
    pView->SetCapture();
    m_bScrubbing = true;
    m_pane.SetTimer(CClipsView::kTimerScrub, kTimerPeriodMs);
    // No row counts as heard yet, so the move below sees a change: a press on row 2 compares 2
    // with -1 and unmutes row 2. It needs m_bScrubbing already set, or it would return early.
    m_nScrubbedRow = -1;
    OnMouseMove(pView, nFlags, x, y);
    return TRUE;
}

BOOL CScrubTool::OnMouseMove(CWnd* pView, UINT, int x, int y)
{
    if (IsActive())
        SetCursor(GetToolCursor());
    if (!m_bScrubbing)
        return FALSE;
    if (pView == &m_pane) {
        int nRow = m_pane.RowAtPaneY(y);
        // Below the last row nothing is heard, though the scrub goes on.
        if (nRow >= m_pane.GetRowCount())
            nRow = -1;
        if (nRow != m_nScrubbedRow) {
            SetScrubFlag(m_pane.GetTrackAt(m_nScrubbedRow), true);
            SetScrubFlag(m_pane.GetTrackAt(nRow), false);
            m_nScrubbedRow = nRow;
        }
    }
    CAudTransport::ScrubTo(m_pane.PixelToSamples(std::max(x, 0)));
    CAudTransport::PumpData();
    return TRUE;
}

void CScrubTool::OnTimer(CWnd*, UINT_PTR nId)
{
    if (nId != CClipsView::kTimerScrub || !m_bScrubbing)
        return;
    CAudTransport::PumpData();
    auto* pDoc = dynamic_cast<CBaseDocument*>(m_pane.GetDocument());
    if (!pDoc)
        return;
    const int nTicks = RoundUTicksToTicks(m_pane.SamplesToUTicks(CAudTransport::GetPosition()));
    pDoc->NotifyViews(nullptr, CClipsView::kHintNowTime, CBaseDocument::NumberHint(nTicks));
}

BOOL CScrubTool::OnLButtonUp(CWnd* pView, UINT, int, int)
{
    if (!m_bScrubbing)
        return FALSE;
    // Read before OnCancelMode, which switches the engine's scrubbing off.
    const LONGLONG nNow = m_pane.SamplesToUTicks(CAudTransport::GetPosition());
    OnCancelMode(pView);
    if (CXTimeRulerView* pRuler = m_pane.GetTimeRuler())
        pRuler->SetNowFromRuler(nNow);
    return TRUE;
}

void CScrubTool::OnCancelMode(CWnd*)
{
    if (!m_bScrubbing)
        return;
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and a nested cancel
    // must find nothing to do.
    m_bScrubbing = false;
    if (m_pCaptured && CWnd::GetCapture() == m_pCaptured)
        ReleaseCapture();
    m_pCaptured = nullptr;
    m_pane.KillTimer(CClipsView::kTimerScrub);
    CAudTransport::EnableScrubbing(FALSE, 0);
    if (m_bFromRuler)
        ClipCursor(nullptr);
    // Left set, the flags would keep the tracks silent after the scrub.
    SetAllScrubFlags(false);
    m_nScrubbedRow = -1;
}
