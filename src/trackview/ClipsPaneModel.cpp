/*
 * Answers the clips pane's geometry and hit-testing questions from four borrowed or owned sources:
 * the document's song, the rows, the ruler and the pending clip edit. A point is resolved by
 * turning y into a row and track, and x into an absolute song time, then searching the track's
 * streams by their shown spans. Lasso and click times go through the grid first and then, if the
 * grid asks for it, to a zero crossing of the audio under them. Most queries fall back to a
 * neutral answer while the document, rows or ruler is not set.
 */
#include "trackview/ClipsPaneModel.h"

#include <algorithm>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "uikit/SeqDocument.h"
#include "uikit/SnapGrid.h"

CSeq* CClipsPaneModel::GetSeq() const
{
    return m_pDoc ? m_pDoc->GetSeq() : nullptr;
}

int CClipsPaneModel::GetRowCount() const
{
    return m_pRows ? m_pRows->GetRowCount() : 0;
}

int CClipsPaneModel::GetVisibleStripCount() const
{
    return GetRowCount();
}

int CClipsPaneModel::StripPosOfRow(int nRow) const
{
    return m_pRows ? m_pRows->StripPosOfRow(nRow) : 0;
}

int CClipsPaneModel::RowOfStripPos(int nPos) const
{
    return m_pRows ? m_pRows->RowOfStripPos(nPos) : 0;
}

int CClipsPaneModel::GetTopRow() const
{
    return m_pRows ? m_pRows->RowOfStripPos(m_pRows->GetScrollPos()) : 0;
}

RECT CClipsPaneModel::GetRowRect(int nRow) const
{
    RECT rc;
    if (nRow < 0 || nRow >= GetRowCount())
        return rc;
    // Heights summed from the top row, so that rows above it lie above the pane.
    const int nTop = GetTopRow();
    int y = 0;
    // With the top row 3 and rows 20 pixels high, row 5 starts at y 40 and row 1 at y -40; only
    // one of the two loops runs for a given row.
    for (int i = nTop; i < nRow; ++i)
        y += m_pRows->GetRowHeight(i);
    for (int i = nRow; i < nTop; ++i)
        y -= m_pRows->GetRowHeight(i);
    rc.left = GetPaneRect().left;
    rc.right = GetPaneRect().right;
    rc.top = y;
    rc.bottom = y + m_pRows->GetRowHeight(nRow);
    return rc;
}

int CClipsPaneModel::RowToFrameY(int nRow) const
{
    return m_pRows ? m_pRows->RowToFrameY(nRow) : 0;
}

// Pane y counts from the top row's upper edge, so the top row's frame y is added before asking the
// rows; RowTop subtracts the same amount to go the other way.
int CClipsPaneModel::RowAtPaneY(int y) const
{
    return m_pRows ? m_pRows->RowAtFrameY(y + RowToFrameY(GetTopRow())) : -1;
}

int CClipsPaneModel::RowTop(int nRow) const
{
    return RowToFrameY(nRow) - RowToFrameY(GetTopRow());
}

int CClipsPaneModel::TrackNumberToRow(int nNumber) const
{
    return m_pRows ? m_pRows->TrackNumberToRow(nNumber) : -1;
}

int CClipsPaneModel::RowToTrackNumber(int nRow) const
{
    return m_pRows && nRow >= 0 && nRow < GetRowCount() ? m_pRows->RowToTrackNumber(nRow) : -1;
}

CTrack* CClipsPaneModel::GetTrackAt(int nRow) const
{
    CSeq* pSeq = GetSeq();
    const int nNumber = RowToTrackNumber(nRow);
    return pSeq && nNumber >= 0 ? pSeq->GetTrack(nNumber) : nullptr;
}

CTrack* CClipsPaneModel::GetTrackAtY(int y) const
{
    return GetTrackAt(RowAtPaneY(y));
}

// The value grows upward. For a row from y 0 to 48 the usable span is 4 to 44, so y 14 gives 30 /
// 40 = 0.75; a y outside the span is clamped to 0 or 1.
double CClipsPaneModel::YToValue(int nRow, int y) const
{
    const RECT rc = GetRowRect(nRow);
    const LONG nTop = rc.top + kValueInset;
    const LONG nBottom = rc.bottom - kValueInset;
    // A row no higher than both insets has no span. Leaving here keeps the clamp's bounds in order
    // and the divisor above zero.
    if (nBottom <= nTop)
        return 0.0;
    const LONG yIn = std::clamp<LONG>(y, nTop, nBottom);
    return static_cast<double>(nBottom - yIn) / static_cast<double>(nBottom - nTop);
}

int CClipsPaneModel::ValueToY(int nRow, double dValue) const
{
    const RECT rc = GetRowRect(nRow);
    const LONG nTop = rc.top + kValueInset;
    const LONG nBottom = rc.bottom - kValueInset;
    // Adding 0.5 before the cast rounds to the nearest pixel. In the row of 0 to 48, value 0.75
    // gives 44 - 30 = 14, the y that YToValue started from.
    return static_cast<int>(nBottom - static_cast<LONG>((nBottom - nTop) * dValue + 0.5));
}

LONGLONG CClipsPaneModel::UTicksToSamples(LONGLONG nUTicks) const
{
    return SongUTicksToSamples(GetSeq(), nUTicks);
}

LONGLONG CClipsPaneModel::SamplesToUTicks(LONGLONG nSamples) const
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return 0;
    CXTime time(pSeq->GetTimeServer(), 0);
    time.SetSamples(nSamples, 0);
    return time.GetTicks();
}

LONGLONG CClipsPaneModel::PixelToSamples(int x) const
{
    return GetRuler() ? UTicksToSamples(TimeAtX(x)) : 0;
}

int CClipsPaneModel::SamplesToPixel(LONGLONG nSamples) const
{
    return GetSeq() && GetRuler() ? PixelOf(SamplesToUTicks(nSamples)) : 0;
}

int CClipsPaneModel::TicksToPixels(int nTicks) const
{
    return GetRuler() ? GetRuler()->TicksToPixels(nTicks) : 0;
}

int CClipsPaneModel::PixelsToTicks(int nPixels) const
{
    return GetRuler() ? GetRuler()->WidthToTicks(nPixels) : 0;
}

LONGLONG CClipsPaneModel::OriginCentredOn(LONGLONG nNow) const
{
    return std::max<LONGLONG>(nNow - PixelToTime(PaneWidth()) / 2, 0);
}

bool CClipsPaneModel::IsTimeVisible(LONGLONG nUTicks) const
{
    return GetRuler() && nUTicks >= GetTimeOrigin() && nUTicks <= TimeAtX(PaneWidth());
}

CClipsPaneModel::CNowLineMove CClipsPaneModel::MoveNowLine(LONGLONG nOld, LONGLONG nNew) const
{
    CNowLineMove move;
    const bool bOldShown = IsTimeVisible(nOld);
    if (!IsTimeVisible(nNew)) {
        move.bEraseOld = bOldShown;
        return move;
    }
    // Both times fall on one pixel, so the line already stands where it should and neither flag is
    // set.
    if (bOldShown && PixelOf(nOld) == PixelOf(nNew))
        return move;
    move.bEraseOld = bOldShown;
    move.bDrawNew = true;
    return move;
}

RECT CClipsPaneModel::GetClipRect(int nRow, CStream* pStream) const
{
    return GetClipRect(nRow, m_pending.GetShownTimes(pStream));
}

RECT CClipsPaneModel::GetClipRect(int nRow, const CShownTimes& times) const
{
    const RECT rcRow = GetRowRect(nRow);
    RECT rc;
    rc.left = std::max(PixelOf(times.nShownStart), kFarLeft);
    // The end is compared as a time before it becomes a pixel, so a clip reaching far past the
    // pane gets the fixed overhang and not a converted far-off position. The 1 added below keeps
    // the end's own pixel inside, as the right side is exclusive.
    if (times.nShownEnd <= TimeAtX(PaneWidth() + kRightOverhang))
        rc.right = PixelOf(times.nShownEnd) + 1;
    else
        rc.right = PaneWidth() + kRightOverhang;
    rc.top = rcRow.top + 1;
    rc.bottom = rcRow.bottom - 1;
    return rc;
}

LONGLONG CClipsPaneModel::GetShownEndSamples(CStream* pStream) const
{
    return m_pending.GetShownEnd(pStream).GetSamples(nullptr, 0);
}

bool CClipsPaneModel::Qualifies(CStream* pStream, int nKind, int nKindMode) const
{
    if (nKindMode == 0)
        return pStream->IsKind(nKind);
    if (nKindMode == 1)
        return !pStream->IsKind(nKind);
    return true;
}

// Searches in two stages: the top clip, if it lies on this track, is tried before the track's
// streams. pClip is written only on success. nMinSpan lengthens a short clip to the right only;
// its start stays where it is shown.
BOOL CClipsPaneModel::FindClip(LONGLONG nUTicks, CTrack* pTrack, CStream*& pClip, int nKind, int nKindMode,
                               BOOL bIncludeHidden, LONGLONG nMinSpan) const
{
    if (!pTrack)
        return FALSE;
    const auto contains = [&](CStream* pStream) {
        const LONGLONG nStart = m_pending.GetShownStartUTicks(pStream);
        const LONGLONG nEnd = std::max(m_pending.GetShownEndUTicks(pStream), nStart + nMinSpan);
        return nStart <= nUTicks && nUTicks <= nEnd;
    };
    // A top clip on another track is ignored. One that holds the time is returned before the loop
    // below, so neither a later start nor the hidden test plays a part.
    if (m_pTopClip && m_pTopClip->GetTrack() == pTrack) {
        CStream* pTaken = m_pTopClip;
        // The top clip stands for its linked clips: one of them may be of the kind asked for.
        if (!Qualifies(pTaken, nKind, nKindMode) && nKind != -1) {
            CWArray<CStream*> linked;
            pTrack->GetLinkedStreams(pTaken, linked);
            for (int i = 0; i < linked.GetCount(); ++i)
                if (Qualifies(linked.GetAt(i), nKind, nKindMode)) {
                    pTaken = linked.GetAt(i);
                    break;
                }
        }
        if (contains(pTaken)) {
            pClip = pTaken;
            return TRUE;
        }
    }
    CStream* pFound = nullptr;
    LONGLONG nLatest = 0;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (!Qualifies(pStream, nKind, nKindMode) || !contains(pStream))
            continue;
        const bool bHidden = pStream->GetKind() == CStream::kClassShape && !pStream->GetEnvelopeShown();
        if (bHidden && !bIncludeHidden)
            continue;
        const LONGLONG nStart = m_pending.GetShownStartUTicks(pStream);
        // With >=, the later of two equal starts in the array wins: starts 0, 960, 960 give the
        // third stream. The null test lets the first match in whatever its start is, as nLatest is
        // just a placeholder until then.
        if (!pFound || nStart >= nLatest) {
            pFound = pStream;
            nLatest = nStart;
        }
    }
    if (!pFound)
        return FALSE;
    pClip = pFound;
    return TRUE;
}

BOOL CClipsPaneModel::FindClipAtTime(LONGLONG nUTicks, CTrack* pTrack, CStream*& pClip, int nKind,
                                     int nKindMode, BOOL bIncludeHidden) const
{
    return FindClip(nUTicks, pTrack, pClip, nKind, nKindMode, bIncludeHidden, 0);
}

BOOL CClipsPaneModel::FindClipAtX(int x, CTrack* pTrack, CStream*& pClip, int nKind, int nKindMode,
                                  BOOL bIncludeHidden, int nMinPixels) const
{
    // The minimum width is turned into a time span at the current zoom: nMinPixels 4 makes each
    // clip count as at least 12 pixels long.
    return FindClip(TimeAtX(x), pTrack, pClip, nKind, nKindMode, bIncludeHidden, PixelToTime(3 * nMinPixels));
}

BOOL CClipsPaneModel::HitTestClip(int x, int y, int& nRow, CStream*& pClip, BOOL bInset, int nKind,
                                  int nKindMode) const
{
    const int nAt = RowAtPaneY(y);
    // This also covers missing rows, for which the row count is 0, so m_pRows can be used freely
    // further down.
    if (nAt < 0 || nAt >= GetRowCount())
        return FALSE;
    CStream* pFound = nullptr;
    if (!FindClipAtTime(TimeAtX(x), GetTrackAt(nAt), pFound, nKind, nKindMode, TRUE))
        return FALSE;
    // The row and clip are handed out before the rectangle is tested, so a caller can get FALSE
    // and still learn which clip lies at x, for instance when the point is in the inset border.
    nRow = nAt;
    pClip = pFound;
    RECT rc = GetClipRect(nAt, pFound);
    // At the smallest zoom a row is too low to spare the inset.
    if (bInset && m_pRows->GetVerticalZoom() > 3) {
        rc.left += 4;
        rc.top += 4;
        rc.right -= 4;
        rc.bottom -= 4;
    }
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

// The order matters: the zero-crossing search looks clips up by absolute song time, so the scroll
// origin may be subtracted only after it.
void CClipsPaneModel::SnapDragRect(CTimeTrackRect& rect)
{
    OrderAndSnapOutward(rect, !m_bZoomLasso);
    if (m_bZoomLasso)
        return;
    SnapDragRectToZeroCrossings(rect);
    rect.nStart -= GetTimeOrigin();
    rect.nEnd -= GetTimeOrigin();
}

// Finds the audio event under the time, measures the time as a sample position within that event,
// lets the snap grid move it, and converts back. With the event at sample 10000 and the time at
// 10450, position 450 is snapped; if it moves to 447 the result is the time of sample 10447.
// Without a song, an audio clip or an audio event there, the time comes back unchanged. Callers
// must have checked that there is a ruler, as it is used here without a test.
LONGLONG CClipsPaneModel::ZeroCrossingNear(LONGLONG nUTicks, int y)
{
    CSeq* pSeq = GetSeq();
    CStream* pClip = nullptr;
    if (!pSeq || !FindClipAtTime(nUTicks, GetTrackAtY(y), pClip, CStream::kClassAudio, 0, TRUE))
        return nUTicks;
    CXTime time(pSeq->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    const int nIndex = pClip->IndexFromTime(time, TRUE);
    if (nIndex < 0 || nIndex >= pClip->GetEventCount())
        return nUTicks;
    const CEvent* pEvent = pClip->GetChild(nIndex);
    const CAudEvent* pAudio = pEvent->GetAudEvent();
    if (!pAudio)
        return nUTicks;
    CXTime eventTime(pSeq->GetTimeServer(), 0);
    // Event times count from the clip's start. That start is taken from the pending edit, so a
    // clip being dragged is snapped where it is shown.
    eventTime.SetUTicks(m_pending.GetStart(pClip).GetTicks() + pEvent->GetTimeUTicks());
    const LONGLONG nEventSample = eventTime.GetSamples(nullptr, 0);
    const LONGLONG nSample = time.GetSamples(nullptr, 0);
    const LONGLONG nSnapped = GetRuler()->GetSnapGrid().SnapToZeroCrossing(pAudio, nSample - nEventSample);
    time.SetSamples(nEventSample + nSnapped, 0);
    return time.GetTicks();
}

void CClipsPaneModel::SnapDragRectToZeroCrossings(CTimeTrackRect& rect)
{
    if (!GetRuler() || !GetRuler()->GetSnapGrid().GetZeroCrossing())
        return;
    // Each edge is looked up in its own row, the start at the lasso's top and the end at its
    // bottom, so the two may snap to the audio of different clips.
    rect.nStart = ZeroCrossingNear(rect.nStart, rect.nTop);
    rect.nEnd = ZeroCrossingNear(rect.nEnd, rect.nBottom);
}

LONGLONG CClipsPaneModel::SnapClickTime(LONGLONG nUTicks, int y)
{
    if (!GetRuler())
        return nUTicks;
    const LONGLONG nSnapped = GetRuler()->GetSnapGrid().SnapUTicks(nUTicks);
    return GetRuler()->GetSnapGrid().GetZeroCrossing() ? ZeroCrossingNear(nSnapped, y) : nSnapped;
}

void CClipsPaneModel::LassoRowSpan(CTimeTrackRect& rect, int y) const
{
    if (!m_bAltMode && !m_bZoomLasso) {
        rect.nBottom = y;
        return;
    }
    int nRow = RowAtPaneY(y);
    // A y on no row, such as below the last one, counts as the last row.
    if (nRow < 0 || nRow >= GetRowCount())
        nRow = GetRowCount() - 1;
    // min and max let the drag go either way from the button row. With button row 2 and y in row
    // 4, the span runs from the top of row 2 to the top of row 5, which is the lower edge of row
    // 4; both are then cut to the pane.
    rect.nTop = std::max(RowTop(std::min(nRow, m_nButtonRow)), 0);
    rect.nBottom = std::min(RowTop(std::max(nRow, m_nButtonRow) + 1), PaneHeight());
}
