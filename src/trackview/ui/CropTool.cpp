/*
 * Turns mouse messages on the clips pane into a crop or slip of one clip. A press finds the zone
 * under the pointer, picks the mode and starts m_drag; a move turns the pointer into a snapped
 * time or distance, has m_drag work out the clip's values and shows them; the release passes the
 * values last shown to CropClip. m_nMode ties the handlers together: kIdle means no drag, and then
 * a move only picks the hover cursor and a release does nothing.
 */
#include "trackview/ui/CropTool.h"

#include <cstdlib>

#include "commands/ClipCropFade.h"
#include "model/Stream.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ClipToolZones.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/SnapGrid.h"

namespace {

// The ruler's move mode that snaps positions; the other snaps distances.
constexpr int kMoveToGrid = 1;

} // namespace

CCropTool::CCropTool(CClipsView& pane)
    : CClipDragTool(pane, IDC_SLIPSTART), m_hEnd(LoadToolCursor(IDC_SLIPEND)),
      m_hStartHold(LoadToolCursor(IDC_SLIPSTARTHOLD)), m_hEndHold(LoadToolCursor(IDC_SLIPENDHOLD)),
      m_hStartNoHold(LoadToolCursor(IDC_SLIPSTARTNOHOLD)), m_hEndNoHold(LoadToolCursor(IDC_SLIPENDNOHOLD)),
      m_hMiddle(LoadToolCursor(IDC_SLIPMIDDLE))
{
}

HCURSOR CCropTool::EdgeCursor(const CCropHit& hit, bool bEnd) const
{
    // Without a fade on that edge the hold band has no say, and the press likewise leaves bHold
    // false.
    if (!(bEnd ? hit.bEndFade : hit.bStartFade))
        return bEnd ? m_hEnd : GetToolCursor();
    if (hit.bInHoldBand)
        return bEnd ? m_hEndHold : m_hStartHold;
    return bEnd ? m_hEndNoHold : m_hStartNoHold;
}

BOOL CCropTool::OnLButtonDown(CWnd*, UINT nFlags, int x, int y)
{
    // A press that arrives during a drag cancels that drag and starts no new one.
    if (m_nMode != CCropDrag::kIdle) {
        Cancel();
        return FALSE;
    }
    // Alt alone makes the pane's drag a time range, even from an edge.
    const bool bAlt = IsAltDown();
    const bool bShift = (nFlags & MK_SHIFT) != 0;
    if (bAlt && !bShift)
        return FALSE;
    const bool bShiftAlt = bShift && bAlt;
    const CCropHit hit = HitCropZones(m_pane, x, y);
    CCropDrag::EMode nMode = CCropDrag::kIdle;
    HCURSOR hCursor = nullptr;
    bool bHold = false;
    // The end is tested before the start, so the end wins where both zones hold the point.
    // OnMouseMove asks in the same order, which keeps the hover cursor in line with the edge a
    // plain press grabs.
    if (hit.bInEnd && !bShiftAlt) {
        nMode = CCropDrag::kCropEnd;
        hCursor = EdgeCursor(hit, true);
        bHold = hit.bEndFade && hit.bInHoldBand;
    } else if (hit.bInStart && !bShiftAlt) {
        nMode = CCropDrag::kCropStart;
        hCursor = EdgeCursor(hit, false);
        bHold = hit.bStartFade && hit.bInHoldBand;
    } else if (bShiftAlt && (hit.bInMiddle || hit.bInEnd || hit.bInStart)) {
        // Moving the contents of a looping clip would add or drop repetitions.
        if (hit.pClip->IsLoopEnabled())
            return FALSE;
        // Here the middle wins over both edges, and the end again over the start.
        nMode = hit.bInMiddle ? CCropDrag::kSlip : hit.bInEnd ? CCropDrag::kMoveEnd : CCropDrag::kMoveStart;
        hCursor = hit.bInMiddle ? m_hMiddle : hit.bInEnd ? m_hEnd : GetToolCursor();
    } else {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    SetCursor(hCursor);
    m_drag.Begin(hit.pClip, nMode, bHold);
    // Starts from the clip's values at the press, so nothing of an earlier drag is left in
    // m_values before the first Show.
    m_values = m_drag.GetPressValues();
    m_nMode = nMode;
    m_pane.SetTopClip(hit.pClip);
    m_pane.InvalidateClip(hit.pClip);
    // SlipDistance adds what the pane has scrolled since this moment.
    m_nPressOrigin = m_pane.GetTimeOrigin();
    BeginPress(x);
    return TRUE;
}

LONGLONG CCropTool::SnapEdgeTime(LONGLONG nUTicks) const
{
    CXTimeRulerView* pRuler = m_pane.GetTimeRuler();
    CSnapGrid& grid = pRuler->GetSnapGrid();
    const LONGLONG nPixel = m_pane.PixelToTime(1);
    // Snapping positions: the pointer's time itself goes to the grid, and a time before the song's
    // start becomes 0 without asking the grid.
    if (*pRuler->GetMoveMode() == kMoveToGrid)
        return nUTicks < 0 ? 0 : grid.SnapUTicksWithin(nUTicks, kSnapPixels, nPixel);
    const LONGLONG nEdge = m_drag.GetGrabbedEdge();
    const LONGLONG nDistance = nUTicks - nEdge;
    // Snapping distances: the grid is given the distance without its sign, and the sign is put
    // back by adding or subtracting. With the edge at 1000 and the pointer at 700 the distance is
    // -300; if the grid turns 300 into 250, the result is 750.
    const LONGLONG nSnapped = nDistance >= 0 ? nEdge + grid.SnapUTicksWithin(nDistance, kSnapPixels, nPixel)
                                             : nEdge - grid.SnapUTicksWithin(-nDistance, kSnapPixels, nPixel);
    return nSnapped < 0 ? 0 : nSnapped;
}

LONGLONG CCropTool::SlipDistance(int x) const
{
    // If the pointer went 30 pixels right while the origin moved on by 5000, the distance is the
    // time of 30 pixels plus 5000. The contents thus keep up with the pointer when the pane
    // scrolls under it.
    const LONGLONG nDistance = m_pane.PixelToTime(x - GetPressX()) + m_pane.GetTimeOrigin() - m_nPressOrigin;
    CSnapGrid& grid = m_pane.GetTimeRuler()->GetSnapGrid();
    if (!grid.IsEnabled())
        return nDistance;
    // This grid call counts in ticks, so the size of the distance is rounded to ticks, snapped and
    // turned back, with the sign restored last. With the grid on, the result is a whole number of
    // ticks even where no grid point is near.
    const int nTicks = RoundUTicksToTicks(std::llabs(nDistance));
    const int nPixelTicks = RoundUTicksToTicks(m_pane.PixelToTime(1));
    const LONGLONG nSnapped = CXTime::TicksToUTicks(grid.SnapTicksWithin(nTicks, kSnapPixels, nPixelTicks));
    return nDistance < 0 ? -nSnapped : nSnapped;
}

void CCropTool::Show(const CCropDrag::CValues& values)
{
    CStream* pClip = m_drag.GetClip();
    // Where the clip was drawn and where it is drawn now.
    m_pane.InvalidateClip(pClip);
    // Kept equal to the pending edit, because the release applies m_values and so files what the
    // user last saw.
    m_values = values;
    m_pane.GetPendingEdit().Set(pClip, values.start, values.offset, values.length, values.nFadeIn, values.nFadeOut,
                                values.nClipValue);
    m_pane.InvalidateClip(pClip);
}

BOOL CCropTool::OnMouseMove(CWnd*, UINT nFlags, int x, int y)
{
    if (m_nMode == CCropDrag::kIdle) {
        const bool bAlt = IsAltDown();
        const bool bShift = (nFlags & MK_SHIFT) != 0;
        // A held capture means a drag is already under way somewhere, so the hover cursor stays
        // out of it. Alt alone belongs to the pane's time range, as in the press.
        if (CWnd::GetCapture() || (bAlt && !bShift))
            return FALSE;
        const CCropHit hit = HitCropZones(m_pane, x, y);
        HCURSOR hCursor = nullptr;
        if (hit.bInEnd)
            hCursor = EdgeCursor(hit, true);
        else if (hit.bInStart)
            hCursor = EdgeCursor(hit, false);
        else if (hit.bInMiddle && bShift && bAlt && !hit.pClip->IsLoopEnabled())
            hCursor = m_hMiddle;
        else
            return FALSE;
        SetCursor(hCursor);
        ShowTimeInStatusBar(m_pane.TimeAtX(x));
        return TRUE;
    }
    // Until the pointer has moved far enough to count as a drag, the values of the press stand.
    if (IsStillClick(x))
        return TRUE;
    LONGLONG t = m_pane.TimeAtX(x);
    if (m_nMode == CCropDrag::kSlip) {
        Show(m_drag.SlipBy(SlipDistance(x)));
    } else {
        // The snapped time replaces t so that the status bar shows where the edge goes; in a slip
        // it shows the pointer's own time.
        t = SnapEdgeTime(t);
        Show(m_drag.DragEdgeTo(t));
    }
    ShowTimeInStatusBar(t);
    return TRUE;
}

BOOL CCropTool::OnLButtonUp(CWnd*, UINT, int, int)
{
    if (m_nMode == CCropDrag::kIdle)
        return FALSE;
    if (EndsAsClick()) {
        m_nMode = CCropDrag::kIdle;
        return FALSE;
    }
    CStream* pClip = m_drag.GetClip();
    const CCropDrag::CValues values = m_values;
    // Idle before the capture goes, so that losing it cancels nothing.
    EndDrag();
    // A drag back to where it began files no step and leaves the project unmodified.
    if (m_drag.Changes(values)) {
        CClipCrop crop;
        crop.start = values.start;
        crop.offset = values.offset;
        crop.length = values.length;
        crop.fades = {values.nFadeIn, values.nFadeOut};
        crop.nAnchor = values.nClipValue;
        if (!CropClip(pClip, crop, nullptr))
            WarnOutOfMemory();
    }
    // EndDrag has already cleared the pending edit, so this repaint takes the clip's own values,
    // whether the crop was applied, failed or was not needed.
    m_pane.InvalidateClip(pClip);
    return TRUE;
}

// From the first statement on GetDraggedClip answers null, so whatever the release of the capture
// sets off finds no clip in a drag.
void CCropTool::EndDrag()
{
    m_nMode = CCropDrag::kIdle;
    ReleasePaneCapture();
    m_pane.GetPendingEdit().Clear();
}
