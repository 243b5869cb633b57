/*
 * Turns mouse input on the loop view's pane and ruler into edits of the clip. A clip without a
 * remix can have its window trimmed in the pane by dragging the start or end line; a clip with one
 * has slice markers that are dragged, erased, added and enabled from the ruler. A press stores the
 * gesture in member fields and captures the mouse, moves update the fields and repaint, and the
 * release clears them before the edit is made. Edits run under a CPreviewPause.
 */
#include "views/ui/LoopConstrView.h"

#include <algorithm>
#include <vector>

#include "commands/LoopRemix.h"
#include "editing/BaseDocument.h"
#include "foundation/XTime.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "views/LoopConstrRules.h"
#include "views/ui/resources.h"

namespace {

// Registered cursors are looked up with any module handle but null.
const HINSTANCE kLoopCursorModule = reinterpret_cast<HINSTANCE>(1);

} // namespace

// --- mouse editing -----------------------------------------------------------------------------

BOOL CLoopConstrView::OnPaneSetCursor()
{
    // Trim lines exist only without a remix, so the tool alone decides here. GetRemix is asked
    // again because this branch also serves a view without a clip.
    if (!m_pClip || GetRemix()) {
        ::SetCursor(m_nTool == kLoopToolErase && GetRemix() ? LoadCursor(kLoopCursorModule, MAKEINTRESOURCE(IDC_LOOP_ERASER))
                                                           : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    CPoint point;
    GetCursorPos(&point);
    GetPane()->ScreenToClient(&point);
    CRect rc;
    GetPane()->GetClientRect(&rc);
    ETrimLine line = ETrimLine::None;
    if (point.y >= rc.top && point.y < rc.bottom)
        line = HitTrimLine(point.x, TimeToPixel(GetClipWindowStart()), TimeToPixel(GetClipWindowEnd()));
    // A drag in progress keeps its own cursor even when the mouse has left the line or the pane.
    if (IsTrimming())
        line = m_bDragStart ? ETrimLine::Start : ETrimLine::End;
    const UINT nCursor = line == ETrimLine::Start ? IDC_LOOP_SLIP_START : IDC_LOOP_SLIP_END;
    ::SetCursor(line == ETrimLine::None ? LoadCursor(nullptr, IDC_ARROW)
                                        : LoadCursor(kLoopCursorModule, MAKEINTRESOURCE(nCursor)));
    return TRUE;
}

// With a remix the pane takes part only while a marker gesture is running; a press in the pane
// starts none.
void CLoopConstrView::OnPaneMouse(UINT message, UINT, CPoint point)
{
    if (m_pClip && !GetRemix())
        OnTrimMouse(message, point);
    else if (GetRemix() && (m_nDragMarker >= 0 || m_nEraseMarker >= 0))
        OnMarkerMouse(message, point);
}

void CLoopConstrView::OnRulerMouse(UINT message, UINT, CPoint point)
{
    // The button-up that follows a double click reaches OnMarkerMouse with no marker held, so it
    // edits nothing.
    if (message == WM_LBUTTONDBLCLK) {
        OnRulerDoubleClick(point);
        return;
    }
    if (GetRemix())
        OnMarkerMouse(message, point);
}

void CLoopConstrView::OnTrimMouse(UINT message, CPoint point)
{
    const double dUTicksPerSample = GetUTicksPerSample();
    const LONGLONG nOffset = GetClipWindowStart();
    const LONGLONG nEnd = GetClipWindowEnd();
    switch (message) {
    case WM_LBUTTONDOWN: {
        const ETrimLine line = HitTrimLine(point.x, TimeToPixel(nOffset), TimeToPixel(nEnd));
        if (line == ETrimLine::None)
            return;
        GetPane()->SetCapture();
        m_bDragStart = line == ETrimLine::Start;
        m_bDragEnd = line == ETrimLine::End;
        m_nDragStart = nOffset;
        m_nDragEnd = nEnd;
        return;
    }
    case WM_MOUSEMOVE: {
        if (!IsTrimming())
            return;
        const LONGLONG nTime = m_zoom.PixelToSample(point.x, dUTicksPerSample);
        if (m_bDragStart)
            m_nDragStart = ClampTrimStart(nTime, m_nDragEnd);
        else
            m_nDragEnd = ClampTrimEnd(nTime, m_nDragStart);
        RepaintAll();
        return;
    }
    case WM_LBUTTONUP: {
        if (!IsTrimming())
            return;
        OnTrimMouse(WM_MOUSEMOVE, point);
        const bool bStart = m_bDragStart;
        const LONGLONG nNewStart = m_nDragStart;
        const LONGLONG nNewEnd = m_nDragEnd;
        // The ends are copied out and the drag state cleared before the capture goes, so the edit
        // below runs with no gesture pending.
        m_bDragStart = m_bDragEnd = false;
        m_nDragStart = m_nDragEnd = -1;
        ReleaseCapture();
        {
            CPreviewPause pause(*this);
            // Moving the start crops, moving the end just sets the length. From a window of 1000
            // to 5000, a start dragged to 2000 crops to start 2000 and length 3000; an end dragged
            // to 4000 gives length 3000.
            if (bStart)
                CropTessikClip(m_pClip, nNewStart, nNewEnd - nNewStart, GetBaseDocument());
            else
                SetTessikClipLength(m_pClip, nNewEnd - nNewStart, GetBaseDocument());
            ToolbarChanged();
            if (CBaseDocument* pDoc = GetBaseDocument())
                pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(-1));
        }
        RepaintAll();
        return;
    }
    default: return;
    }
}

void CLoopConstrView::MoveDragLine(int x)
{
    m_nDragLineX = x;
    RepaintAll();
}

// Looks within kSliceMarkerSlop pixels on either side of the point; callers take a negative result
// as no hit. Disabled markers are included, which lets a double click find and enable them. The
// times keep the marker order, so an index into them is a marker index.
int CLoopConstrView::HitSliceMarker(CPoint point) const
{
    const double dUTicksPerSample = GetUTicksPerSample();
    std::vector<LONGLONG> times;
    const auto& markers = GetRemix()->GetMarkers();
    for (int i = 0; i < markers.GetMarkerCount(); ++i)
        times.push_back(markers.GetMarker(i).nTime);
    return ::HitSliceMarker(point.y, GetMarkerStripHeight() / 2,
                            m_zoom.PixelToSample(point.x - kSliceMarkerSlop, dUTicksPerSample),
                            m_zoom.PixelToSample(point.x + kSliceMarkerSlop, dUTicksPerSample), times);
}

void CLoopConstrView::OnMarkerMouse(UINT message, CPoint point)
{
    const double dUTicksPerSample = GetUTicksPerSample();
    switch (message) {
    case WM_LBUTTONDOWN: {
        GetRuler()->SetCapture();
        const int nHit = HitSliceMarker(point);
        if (m_nTool == kLoopToolErase) {
            m_nEraseMarker = nHit;
        } else if (nHit >= 0) {
            m_nDragMarker = nHit;
            m_nDragX = point.x;
            MoveDragLine(point.x);
        }
        return;
    }
    case WM_MOUSEMOVE:
        if (m_nDragMarker >= 0) {
            CRect rc;
            GetPane()->GetClientRect(&rc);
            // The mouse is captured and may be outside the pane; the line stays within its pixels,
            // 0 to 799 in a pane 800 wide.
            MoveDragLine(std::clamp<int>(point.x, rc.left, rc.right - 1));
        }
        return;
    case WM_LBUTTONUP: {
        // EndMarkerGesture resets these fields, so they are read first. The drop uses the line's
        // clamped position, not the point of the release.
        const int nDrag = m_nDragMarker;
        const int nErase = m_nEraseMarker;
        const int x = m_nDragLineX;
        EndMarkerGesture();
        CBaseDocument* pDoc = GetBaseDocument();
        if (nDrag >= 0) {
            const LONGLONG nTime = m_zoom.PixelToSample(x, dUTicksPerSample);
            // A marker may not be dropped at or past the loop's end: the move is refused and the
            // marker keeps its old place.
            if (nTime >= GetLoopEnd()) {
                MessageBeep(0);
            } else {
                CPreviewPause pause(*this);
                MoveTessikSliceMarker(m_pClip, nDrag, nTime, pDoc);
            }
        } else if (nErase >= 0) {
            CPreviewPause pause(*this);
            // A user marker is removed outright; another kind is disabled, which a double click on
            // it can undo.
            if (GetRemix()->GetMarkers().GetMarker(nErase).nKind == CStreamLoopRemix::kUserMarker)
                EraseTessikSliceMarker(m_pClip, nErase, pDoc);
            else
                DisableTessikSliceMarker(m_pClip, nErase, pDoc);
        }
        RepaintAll();
        return;
    }
    default: return;
    }
}

void CLoopConstrView::EndMarkerGesture()
{
    m_nDragMarker = -1;
    m_nEraseMarker = -1;
    m_nDragX = -1;
    m_nDragLineX = -1;
    if (CWnd::GetCapture() == GetRuler() || CWnd::GetCapture() == GetPane())
        ReleaseCapture();
}

void CLoopConstrView::OnRulerDoubleClick(CPoint point)
{
    if (point.y >= GetMarkerStripHeight()) {
        if (m_nRulerFormat == kLoopRulerBeats || m_nRulerFormat == kLoopRulerSamples)
            SetRulerFormat(m_nRulerFormat == kLoopRulerBeats ? kLoopRulerSamples : kLoopRulerBeats);
        GetRuler()->Invalidate(FALSE);
        return;
    }
    if (!m_pClip)
        return;
    if (!GetRemix()) {
        MessageBeep(0);
        m_nTool = kLoopToolSelect;
        return;
    }
    const double dUTicksPerSample = GetUTicksPerSample();
    const auto& markers = GetRemix()->GetMarkers();
    const int nHit = HitSliceMarker(point);
    CBaseDocument* pDoc = GetBaseDocument();
    // A hit on an enabled marker changes nothing; in particular no second marker is added on top
    // of it.
    if (nHit >= 0) {
        if (markers.GetMarker(nHit).bDisabled) {
            CPreviewPause pause(*this);
            EnableTessikSliceMarker(m_pClip, nHit, pDoc);
        }
    } else {
        const LONGLONG nTime = m_zoom.PixelToSample(point.x, dUTicksPerSample);
        if (nTime >= GetLoopEnd()) {
            MessageBeep(0);
        } else {
            CPreviewPause pause(*this);
            AddTessikSliceMarker(m_pClip, nTime, pDoc);
        }
    }
    m_nTool = kLoopToolSelect;
    RepaintAll();
}

