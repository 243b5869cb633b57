// The envelope tool's hit test, selection, drag, lasso and cancel; its double click and menus
// are in EnvelopeToolMenus.cpp.
#include "trackview/ui/EnvelopeTool.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "commands/CutOrDelete.h"
#include "editing/BaseDocument.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CView.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/ParamFormat.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "trackview/EnvelopeEditor.h"
#include "trackview/ShapeCache.h"
#include "trackview/ShapeCacheSet.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/EnvelopePainter.h"
#include "trackview/ui/EnvelopeReadout.h"
#include "trackview/ui/XTimeRulerView.h"

namespace {

constexpr int kNotEnvelopeMode = 1;   // FindClipAtTime: any kind but the one given
// Hits reach as far from a node's centre as its drawn square does.
constexpr int kHandle = CEnvelopePainter::kNodeHalfSize;

// A joined item ends one segment and starts the next, so it passes both this test and EndsSegment.
bool StartsSegment(int nType)
{
    return nType == CShapeCacheItem::kStart || nType == CShapeCacheItem::kJoined;
}

bool EndsSegment(int nType)
{
    return nType == CShapeCacheItem::kEnd || nType == CShapeCacheItem::kJoined;
}

bool IsDrawnEnvelope(CStream* pStream)
{
    return pStream->GetEnvelopeShown() && pStream->GetKind() == CStream::kClassShape;
}

// Mirrors a stored value into the one drawn: 0.2 on an inverted envelope shows at 0.8. Applying it
// twice gives the stored value back.
double ShownValue(const CShapeCache& shape, double dValue)
{
    return shape.IsInverted() ? 1.0 - dValue : dValue;
}

}   // namespace

CEnvelopeTool::CEnvelopeTool(IEnvelopePane& pane)
    : CMouseTool(LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(IDC_ENVELOPE_ARROW))),
      m_pane(pane),
      m_pReadout(std::make_unique<CEnvelopeReadout>()),
      m_hArrow(GetToolCursor()),
      m_hUpDown(LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(IDC_ENVELOPE_UPDOWN))),
      m_hFourWay(LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(IDC_ENVELOPE_FOURWAY)))
{
}

CEnvelopeTool::~CEnvelopeTool() = default;

// Negative rows are answered here with null and never reach the pane.
CTrack* CEnvelopeTool::TrackOfRow(int nRow) const
{
    return nRow >= 0 ? m_pane.GetTrackAt(nRow) : nullptr;
}

bool CEnvelopeTool::IsRecording() const
{
    return IsTransportRecording();
}

// --- Lanes and hit test ----------------------------------------------------------------------

std::vector<CEnvelopeTool::CLane> CEnvelopeTool::GetLanes(int nRow, int x)
{
    // Order matters: the row's own envelopes come first, then the top clip's, then those of the
    // clip under x. HitTest searches from the back, so later lanes win. The list is empty for a
    // row without a track.
    std::vector<CLane> lanes;
    CTrack* pTrack = TrackOfRow(nRow);
    if (!pTrack)
        return lanes;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    const auto add = [&](CStream* pStream, CStream* pClip, bool bClipLane) {
        if (!IsDrawnEnvelope(pStream) || pStream->GetEventCount() == 0)
            return;
        // A stream keeps its first place. Without this the top clip's envelopes would be listed
        // twice whenever that clip also lies under x.
        for (const CLane& lane : lanes)
            if (lane.pStream == pStream)
                return;
        CShapeCache* pShape = m_pane.FindOrMakeShape(nRow, pStream);
        if (!pShape)
            return;
        // Must come before Items is read, or a stale shape would be searched with old positions.
        if (!pShape->IsBuilt())
            m_pane.BuildShape(*pShape, pStream);
        // The pass over all the track's streams also meets the clips' envelopes. They are dropped
        // there and come in through addClipEnvelopes, which records the clip they belong to.
        if (pShape->Items().empty() || (!bClipLane && !m_pane.IsRowEnvelope(nRow, *pShape)))
            return;
        lanes.push_back({pStream, pShape, pClip});
    };
    // A clip's envelopes are the other streams of the same track that carry its clip GUID.
    const auto addClipEnvelopes = [&](CStream* pClip) {
        const GUID clipId = pClip->GetClipGuid();
        for (int i = 0; i < streams.GetCount(); ++i)
            if (streams.GetAt(i) != pClip && streams.GetAt(i)->GetClipGuid() == clipId)
                add(streams.GetAt(i), pClip, true);
    };
    for (int i = 0; i < streams.GetCount(); ++i)
        add(streams.GetAt(i), nullptr, false);
    CClipsView* pClips = m_pane.AsClipsPane();
    if (!pClips)
        return lanes;
    CStream* pTop = pClips->GetTopClip();
    // In envelope mode the top clip's envelopes are offered even when x is outside the clip.
    if (IsActive() && pTop && pTop->GetTrack() == pTrack)
        addClipEnvelopes(pTop);
    CStream* pClip = nullptr;
    if (pClips->FindClipAtTime(m_pane.TimeAtX(x), pTrack, pClip, CStream::kClassShape, kNotEnvelopeMode, FALSE) &&
        pClip)
        addClipEnvelopes(pClip);
    return lanes;
}

// Evaluates the segment from a to b in absolute time instead of ticks: the start, the length and
// the asked time are all converted first. When the evaluation fails, a's value stands for the
// whole segment.
double CEnvelopeTool::SegmentValue(const CShapeCacheItem& a, const CShapeCacheItem& b, LONGLONG nUTicks, int nShape)
{
    CXTime t(a.time);
    t.SetUTicks(nUTicks);
    const double dStart = a.time.GetAbsolute(nullptr);
    double dValue = 0.0;
    if (FAILED(EvaluateShapeSegment(&dValue, t.GetAbsolute(nullptr), nShape, dStart,
                                    b.time.GetAbsolute(nullptr) - dStart, a.dValue, b.dValue)))
        return a.dValue;
    return dValue;
}

// Gives the stored value, not the mirrored one. The curve's shape belongs to the node the segment
// starts at and is read from the stream's event, linear when that node cannot be found. An item
// that starts no segment, or has none after it, holds its own value.
double CEnvelopeTool::LaneSegmentValue(const CLane& lane, size_t nItem, LONGLONG nUTicks) const
{
    const std::vector<CShapeCacheItem>& items = lane.pShape->Items();
    const CShapeCacheItem& a = items[nItem];
    if (nItem + 1 >= items.size() || !StartsSegment(a.nType))
        return a.dValue;
    const CEvent* pEvent = lane.pStream->GetChild(a.nNodeIndex);
    const CShapeEvent* pNode = pEvent ? pEvent->GetShapeEvent() : nullptr;
    return SegmentValue(a, items[nItem + 1], nUTicks, pNode ? pNode->GetEffectiveShape() : kShapeLinear);
}

// Finds what lies under a pane point: a node's handle, a curve or a hold. Lanes are tried from the
// last to the first and the first match ends the search. For a line hit, nItem is the item at the
// line's left end.
CEnvelopeTool::CHit CEnvelopeTool::HitTest(int x, int y)
{
    CHit hit;
    const int nRow = m_pane.RowAtPaneY(y);
    if (!TrackOfRow(nRow))
        return hit;
    const LONGLONG t = m_pane.TimeAtX(x);
    const std::vector<CLane> lanes = GetLanes(nRow, x);
    for (auto it = lanes.rbegin(); it != lanes.rend(); ++it) {
        const CLane& lane = *it;
        // A clip parameter can be hit only inside its clip's rectangle. The clips pane exists
        // here, because pClip is set only for lanes that came from it.
        if (lane.pShape->IsClipParam() && lane.pClip) {
            const RECT rc = m_pane.AsClipsPane()->GetClipRect(nRow, lane.pClip);
            if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom)
                continue;
        }
        const std::vector<CShapeCacheItem>& items = lane.pShape->Items();
        // From the last item at or before the pointer, and back over those within a handle.
        size_t i = static_cast<size_t>(std::upper_bound(items.begin(), items.end(), t,
                                                        [](LONGLONG v, const CShapeCacheItem& item) {
                                                            return v < item.time.GetTicks();
                                                        }) -
                                       items.begin());
        // upper_bound gives the first item after t, so the one before it is the last at or before
        // t; 0 when t precedes them all. This needs the items in time order.
        i = i > 0 ? i - 1 : 0;
        // Handles reach to the right of their node: with x at 100 and a handle of 3, items from
        // pixel 97 on are still candidates.
        while (i > 0 && m_pane.PixelOf(items[i - 1].time.GetTicks()) >= x - kHandle)
            --i;
        for (; i < items.size(); ++i) {
            const CShapeCacheItem& item = items[i];
            const int xi = m_pane.PixelOf(item.time.GetTicks());
            // An edge item has no handle, except that the first item can be grabbed at its place.
            // It is then reported as a curve hit with bNode set, so the readout takes the item's
            // own value.
            const bool bNode = item.nType != CShapeCacheItem::kEdge || i == 0;
            if (bNode && std::abs(xi - x) <= kHandle &&
                std::abs(m_pane.ValueToY(nRow, item.ShownValue()) - y) <= kHandle) {
                hit = {item.nType != CShapeCacheItem::kEdge ? kHitNode : kHitCurve, nRow, lane, i, true};
                return hit;
            }
            if (i > 0) {
                const CShapeCacheItem& a = items[i - 1];
                if (x >= m_pane.PixelOf(a.time.GetTicks()) && x <= xi) {
                    // Two items joined by a segment are compared with the curve's value at the
                    // pointer; otherwise the line between them is a hold at the left item's value.
                    if (StartsSegment(a.nType) && EndsSegment(item.nType)) {
                        const double dShown = ShownValue(*lane.pShape, LaneSegmentValue(lane, i - 1, t));
                        if (std::abs(m_pane.ValueToY(nRow, dShown) - y) <= kSegmentTolerance)
                            return {kHitCurve, nRow, lane, i - 1, false};
                    } else if (std::abs(m_pane.ValueToY(nRow, a.ShownValue()) - y) <= kSegmentTolerance) {
                        return {kHitFlat, nRow, lane, i - 1, false};
                    }
                }
            }
            // Later items lie further right, and the line across x has been tested by now, so
            // nothing more in this lane can match.
            if (xi > x + kHandle)
                break;
        }
    }
    return hit;
}

// --- Selection --------------------------------------------------------------------------------

void CEnvelopeTool::SetCurrentEnvelope(int nRow, const CLane& lane, int x)
{
    // Clears the mark on all lanes reachable at x before setting one, so that just one of them is
    // current.
    for (const CLane& other : GetLanes(nRow, x))
        other.pShape->SetCurrent(false);
    lane.pShape->SetCurrent(true);
    m_pane.InvalidateRow(nRow);
    // In envelope mode a clip's envelope brings its clip to the top.
    CClipsView* pClips = m_pane.AsClipsPane();
    if (IsActive() && pClips && lane.pClip && lane.pShape->GetTargetCategory() != EnvelopeTargets::kTrack &&
        pClips->GetTopClip() != lane.pClip) {
        if (CStream* pOld = pClips->GetTopClip())
            pClips->InvalidateClip(pOld);
        pClips->SetTopClip(lane.pClip);
        pClips->InvalidateClip(lane.pClip);
    }
}

// Keeps two records in step: the mark on the cached item, which dragging reads, and the pane's
// event selection, which the delete command gets. An item without a node index changes only its
// mark.
void CEnvelopeTool::SetNodeSelected(CStream* pStream, CShapeCacheItem& item, bool bSelect)
{
    item.bSelected = bSelect;
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pane.GetSelection());
    if (!pSelection || item.nNodeIndex < 0)
        return;
    if (bSelect)
        pSelection->SelectEvent(pStream, item.nNodeIndex);
    else
        pSelection->DeselectEvent(pStream, item.nNodeIndex);
}

void CEnvelopeTool::SelectNodeAt(int nRow, int x, int y, bool bSelect)
{
    // Takes every node whose handle covers the point, in all lanes, so nodes lying on top of each
    // other are selected or deselected together.
    for (const CLane& lane : GetLanes(nRow, x))
        for (CShapeCacheItem& item : lane.pShape->Items())
            if (item.nType != CShapeCacheItem::kEdge && std::abs(m_pane.PixelOf(item.time.GetTicks()) - x) <= kHandle &&
                std::abs(m_pane.ValueToY(nRow, item.ShownValue()) - y) <= kHandle)
                SetNodeSelected(lane.pStream, item, bSelect);
    m_pane.InvalidateRow(nRow);
}

void CEnvelopeTool::SelectNodesInBox(int nRow, LONGLONG nFrom, LONGLONG nThru, double dLow, double dHigh,
                                     bool bSelect)
{
    // Uses the lanes gathered when the lasso began. The box includes its borders, and values are
    // compared as drawn, so inverted envelopes are caught where the user sees them.
    for (const CLane& lane : m_lassoLanes)
        for (CShapeCacheItem& item : lane.pShape->Items()) {
            const LONGLONG t = item.time.GetTicks();
            const double v = item.ShownValue();
            if (item.nType != CShapeCacheItem::kEdge && t >= nFrom && t <= nThru && v >= dLow && v <= dHigh)
                SetNodeSelected(lane.pStream, item, bSelect);
        }
    m_pane.InvalidateRow(nRow);
}

void CEnvelopeTool::DeselectAllNodes(int nRow)
{
    m_pane.GetShapes().ClearEnvelopeSelection(dynamic_cast<CTrkEvtSelection*>(m_pane.GetSelection()));
    m_pane.InvalidateRow(nRow);
}

// Selects the nodes that have to move when the line right of hit.nItem is dragged. A hit on the
// last item has no such line and selects nothing.
void CEnvelopeTool::SelectSegment(const CHit& hit, UINT nFlags)
{
    std::vector<CShapeCacheItem>& items = hit.lane.pShape->Items();
    if (hit.nItem + 1 >= items.size())
        return;
    CShapeCacheItem& a = items[hit.nItem];
    CShapeCacheItem& b = items[hit.nItem + 1];
    // A plain press starts a new selection, unless both ends are already selected: then the other
    // selected nodes stay and the whole group can be dragged.
    if (!(nFlags & (MK_CONTROL | MK_SHIFT)) && !(a.bSelected && b.bSelected))
        DeselectAllNodes(hit.nRow);
    if (a.nType != CShapeCacheItem::kEdge && a.nNodeIndex >= 0)
        SetNodeSelected(hit.lane.pStream, a, true);
    // The right end is taken too when both items stand for the same node, when it is the first
    // node after the lead-in hold, or when a real segment joins the two. A hold between two
    // different nodes takes only its left node, whose value it shows.
    const bool bEndToo = (b.nType != CShapeCacheItem::kEdge && b.nNodeIndex == a.nNodeIndex) ||
                         ((b.nType == CShapeCacheItem::kSingle || b.nType == CShapeCacheItem::kStart) &&
                          b.nNodeIndex == 0) ||
                         (StartsSegment(a.nType) && EndsSegment(b.nType));
    if (bEndToo)
        SetNodeSelected(hit.lane.pStream, b, true);
}

void CEnvelopeTool::AnnounceSelection()
{
    m_pane.GetPaneView().Invalidate(FALSE);
    if (auto* pDoc = dynamic_cast<CBaseDocument*>(m_pane.GetPaneView().GetDocument()))
        pDoc->NotifySelectionChanged();
}

// --- Cursor and readout -------------------------------------------------------------------------

void CEnvelopeTool::SetHitCursor(const CHit& hit, UINT nFlags)
{
    // The four-way cursor promises movement in time and value. Shift locks the time, and lines
    // move in value only, so both get the up-down cursor.
    SetCursor(hit.nKind == kHitNode && hit.bNode && !(nFlags & MK_SHIFT) ? m_hFourWay : m_hUpDown);
}

// dValue is the stored value, not the mirrored one of an inverted envelope. When the stream cannot
// tell its target, the readout is left as it was.
void CEnvelopeTool::ShowReadout(const CLane& lane, double dValue, int x, int y)
{
    CEnvelopeInfo target;
    if (FAILED(target.ReadFromStream(lane.pStream)))
        return;
    CString strValue;
    FormatParamValue(strValue, static_cast<float>(dValue), lane.pShape->ParamInfo(), target.paramId,
                     target.nParamNumber);
    CString strName = FormatEnvelopeName(target, lane.pStream->GetTrack());
    CString text;
    text.Format("%s: %s", strName.c_str(), strValue.c_str());
    m_pReadout->Show(&m_pane.GetPaneView(), x, y, text);
}

// --- Press ---------------------------------------------------------------------------------------

BOOL CEnvelopeTool::OnLButtonDown(CWnd* /*pView*/, UINT nFlags, int x, int y)
{
    // Alt is tested before anything changes, so the pane's own drag starts with the selection and
    // current envelope untouched.
    if (IsActive() && GetKeyState(VK_MENU) < 0) {
        m_pane.EnterAltMode();
        return FALSE;
    }
    m_pReadout->Hide();
    const CHit hit = HitTest(x, y);
    const bool bCtrlOrShift = (nFlags & (MK_CONTROL | MK_SHIFT)) != 0;
    if (hit.nKind != kHitNothing) {
        m_nPressTime = m_pane.TimeAtX(x);
        SetCurrentEnvelope(hit.nRow, hit.lane, x);
        SetHitCursor(hit, nFlags);
        m_nRow = hit.nRow;
        m_lane = hit.lane;
        std::vector<CShapeCacheItem>& items = m_lane.pShape->Items();
        if (hit.nKind == kHitNode) {
            // Remembered for the release: a Ctrl click on a selected node deselects it only when
            // the button comes up, so a Ctrl press can still begin a drag of that node.
            m_bWasSelected = items[hit.nItem].bSelected;
            // Pressing an already selected node keeps the selection, so that a group can be
            // dragged by one of its members.
            if (!bCtrlOrShift && !m_bWasSelected)
                DeselectAllNodes(hit.nRow);
            if (!m_bWasSelected)
                SelectNodeAt(hit.nRow, x, y, true);
        } else {
            SelectSegment(hit, nFlags);
        }
        // Not a drag yet: that takes either the hold timer or a move of kDragPixels on one axis.
        m_nState = kPressed;
        m_pane.GetPaneView().SetTimer(IEnvelopePane::kToolTimer, kHoldMs);
        m_pane.GetPaneView().SetCapture();
        m_pane.GetPaneView().SetFocus();
        m_nPressX = m_nLastX = x;
        m_nPressY = m_nLastY = y;
        // The selection has to be settled before this point, since the limits below depend on the
        // selected nodes. DragTo works from the saved positions and not from the last ones, so
        // snapping and limiting do not add up over many moves.
        m_lane.pShape->SavePressPositions();
        m_limits = ComputeEnvelopeDragLimits({&items}, m_nPressTime);
        // -1 says that no node is held, and DragTo then has no node to bring onto the grid.
        m_nGrabbed = hit.nKind == kHitNode ? static_cast<int>(hit.nItem) : -1;
        m_hit = hit;
        if (hit.nKind != kHitNode) {
            // A segment moves in value only.
            m_limits.nLeftBound = m_nPressTime;
            m_limits.nRightBound = m_nPressTime + 1;
            m_limits.nSmallestDelta = 0;
            m_limits.nLargestDelta = 0;
            // A dragged hold gets a line of its own after its node. The hold before the first
            // node has none: the first node's value already reaches back to the start.
            if (hit.nKind == kHitFlat && hit.nItem + 1 < items.size() && items[hit.nItem].nNodeIndex >= 0) {
                // The new node goes in front of the next one. With 4 nodes, a hold after node 1
                // gives index 2; a hold after the last node, where the next item has no node,
                // gives 4.
                const int nNext = items[hit.nItem + 1].nNodeIndex;
                m_nNewNodeIndex = nNext >= 0 ? nNext : m_lane.pStream->GetEventCount();
            }
        }
        m_pane.GetPaneView().UpdateWindow();
        return TRUE;
    }
    // Outside envelope mode a press that hits no envelope is declined; within it the press goes on
    // to clear the top clip and start a lasso.
    if (!IsActive())
        return FALSE;
    if (CClipsView* pClips = m_pane.AsClipsPane(); pClips && pClips->GetTopClip()) {
        CStream* pOld = pClips->GetTopClip();
        pClips->SetTopClip(nullptr);
        pClips->InvalidateClip(pOld);
    }
    const int nRow = m_pane.RowAtPaneY(y);
    if (!TrackOfRow(nRow))
        return TRUE;
    m_nRow = nRow;
    // Fixed for the whole lasso, so the release selects among the envelopes that were reachable at
    // the press point.
    m_lassoLanes = GetLanes(nRow, x);
    m_nState = kLasso;
    m_pane.GetPaneView().SetCapture();
    m_pane.GetPaneView().SetFocus();
    if (!bCtrlOrShift)
        DeselectAllNodes(nRow);
    const LONGLONG t = m_pane.TimeAtX(x);
    m_lasso = {t, t, y, y};
    // Pending painting is finished before the lasso is inverted onto the pane. Painted later, it
    // would wipe parts of the lasso, and the erasing inversion would then leave marks.
    m_pane.GetPaneView().UpdateWindow();
    m_pane.DrawLassoFeedback(m_lasso);
    return TRUE;
}

void CEnvelopeTool::OnTimer(CWnd* /*pView*/, UINT_PTR nId)
{
    // Holding still long enough makes the press a drag, so its release commits instead of counting
    // as a click. The timer runs on until ReleaseDrag; further ticks find another state and do
    // nothing.
    if (nId == IEnvelopePane::kToolTimer && m_nState == kPressed)
        m_nState = kDragging;
}

// --- Move ----------------------------------------------------------------------------------------

BOOL CEnvelopeTool::OnMouseMove(CWnd* /*pView*/, UINT nFlags, int x, int y)
{
    switch (m_nState) {
    case kIdle: {
        m_pReadout->Hide();
        const CHit hit = HitTest(x, y);
        if (hit.nKind == kHitNothing) {
            if (IsActive())
                SetCursor(m_hArrow);
            return IsActive();
        }
        const double dValue = hit.bNode ? hit.lane.pShape->Items()[hit.nItem].dValue
                                        : LaneSegmentValue(hit.lane, hit.nItem, m_pane.TimeAtX(x));
        ShowReadout(hit.lane, dValue, x, y);
        SetHitCursor(hit, nFlags);
        return TRUE;
    }
    case kPressed:
        if (std::abs(x - m_nPressX) < kDragPixels && std::abs(y - m_nPressY) < kDragPixels)
            return TRUE;
        m_nState = kDragging;
        break;
    case kLasso:
        // Drawing the old rectangle a second time erases it, so this must happen before its end
        // and bottom change.
        m_pane.DrawLassoFeedback(m_lasso);
        m_lasso.nEnd = m_pane.TimeAtX(x);
        m_lasso.nBottom = y;
        m_pane.DrawLassoFeedback(m_lasso);
        return TRUE;
    default:
        break;
    }
    // A mouse move can arrive without a change of position; it then costs no new layout or
    // painting.
    if (x != m_nLastX || y != m_nLastY)
        DragTo(x, y, (nFlags & MK_SHIFT) != 0);
    return TRUE;
}

// Moves the selected nodes of the pressed envelope in the cached shape only. The events stay as
// they are until CommitDrag, which is why a drag can be dropped by rebuilding the shape.
void CEnvelopeTool::DragTo(int x, int y, bool bShift)
{
    if (!m_lane.pShape)
        return;
    std::vector<CShapeCacheItem>& items = m_lane.pShape->Items();
    const LONGLONG t = m_pane.TimeAtX(x);
    LONGLONG d = t - m_nPressTime;
    if (CXTimeRulerView* pRuler = m_pane.GetTimeRuler(); pRuler && pRuler->GetSnapGrid().IsEnabled()) {
        CSnapGrid& grid = pRuler->GetSnapGrid();
        // At least one tick, also when a pixel covers less than that.
        const LONGLONG nPixel = std::max<LONGLONG>(m_pane.PixelToTime(1), 1);
        constexpr int kMoveBy = 0;
        // Moving by the grid snaps the distance, by its size, so left and right behave alike.
        // Otherwise the grabbed node itself lands on the grid: pressed at 950 with the pointer
        // snapped to 960, it moves by 10. A line has no such node and stays in time.
        if (*pRuler->GetMoveMode() == kMoveBy)
            d = d >= 0 ? grid.SnapUTicksWithin(d, kSnapPixels, nPixel) : -grid.SnapUTicksWithin(-d, kSnapPixels, nPixel);
        else if (m_nGrabbed >= 0)
            d = grid.SnapUTicksWithin(t, kSnapPixels, nPixel) - items[m_nGrabbed].pressTime.GetTicks();
        else
            d = 0;
    }
    // Limited after snapping, or a grid line beyond the bounds could carry nodes past them.
    d = m_limits.LimitTime(d);
    const double dPointer = m_pane.YToValue(m_nRow, y);
    const double v = m_limits.LimitValue(dPointer - m_pane.YToValue(m_nRow, m_nPressY));
    const RECT rc = m_pane.GetRowRect(m_nRow);
    const int nTop = static_cast<int>(rc.top) + m_pane.GetValueInset();
    const int nBottom = static_cast<int>(rc.bottom) - m_pane.GetValueInset();
    const bool bVolume = IsVolumeEnvelopeKind(m_lane.pShape->GetParamId());
    const bool bInverted = m_lane.pShape->IsInverted();
    const bool bClip = m_lane.pShape->IsClipParam();
    // No node of a clip's envelope goes before the stream's start, and no other node before the
    // song's start.
    const LONGLONG nEarliest = bClip ? m_lane.pStream->GetStart().GetTicks() : 0;
    double dLargest = 0.0;
    for (CShapeCacheItem& item : items) {
        if (!item.bSelected || item.nType == CShapeCacheItem::kEdge)
            continue;
        // A single node goes to the pointer, even if it was grabbed off its centre; several nodes
        // shift by the same amount. The sum is made in drawn values: stored 0.3 on an inverted
        // envelope shows as 0.7, plus 0.1 gives 0.8, stored again as 0.2.
        double dShown = m_limits.nSelectedCount == 1 ? dPointer : ShownValue(*m_lane.pShape, item.dPressValue) + v;
        dShown = SnapEnvelopeValue(dShown, nTop, nBottom, bVolume);
        item.dValue = bInverted ? 1.0 - dShown : dShown;
        // Reset on each move, so pressing Shift during a drag puts the nodes back at their old
        // times.
        item.time = item.pressTime;
        if (!bShift)
            item.time.SetUTicks(std::max(item.pressTime.GetTicks() + d, nEarliest));
        // The implicit node before the first segment holds that segment's start value.
        if (item.nNodeIndex == 0 && item.nType == CShapeCacheItem::kStart && !bClip)
            items.front().dValue = item.dValue;
        // With several nodes selected the readout shows the largest stored value among them.
        dLargest = std::max(dLargest, item.dValue);
    }
    m_nLastX = x;
    m_nLastY = y;
    ShowReadout(m_lane, dLargest, x, y);
    m_pane.InvalidateRow(m_nRow);
    m_pane.GetPaneView().UpdateWindow();
}

// --- Release, cancel, keys -----------------------------------------------------------------------

void CEnvelopeTool::ReleaseDrag()
{
    // Idle comes first, so whatever the release of the capture sets off finds no gesture in
    // progress.
    m_nState = kIdle;
    m_pane.GetPaneView().KillTimer(IEnvelopePane::kToolTimer);
    if (CWnd::GetCapture() == &m_pane.GetPaneView())
        ReleaseCapture();
}

void CEnvelopeTool::DiscardMoves()
{
    // The events still hold the old positions, so marking the shape stale is enough to undo the
    // drag: the next build reads them again.
    if (m_lane.pShape)
        m_lane.pShape->MarkStale();
    m_nNewNodeIndex = -1;
    if (m_nRow >= 0)
        m_pane.InvalidateRow(m_nRow);
}

BOOL CEnvelopeTool::OnLButtonUp(CWnd* /*pView*/, UINT nFlags, int x, int y)
{
    // Under capture the pointer can be left of or above the pane, where coordinates are negative.
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int nState = m_nState;
    const bool bCtrlOrShift = (nFlags & (MK_CONTROL | MK_SHIFT)) != 0;
    switch (nState) {
    case kLasso: {
        m_pane.DrawLassoFeedback(m_lasso);
        ReleaseDrag();
        // The flags are compared as a whole: a side button alone drops the lasso without
        // selecting.
        if (nFlags == kBackButton || nFlags == kForwardButton)
            break;
        m_lasso.nEnd = m_pane.TimeAtX(x);
        m_lasso.nBottom = y;
        NormalizeTimeTrackRect(m_lasso);
        // y grows downwards, so the lasso's bottom gives the low value and its top the high one.
        // With Ctrl or Shift the nodes in the box are deselected instead.
        SelectNodesInBox(m_nRow, m_lasso.nStart, m_lasso.nEnd, m_pane.YToValue(m_nRow, m_lasso.nBottom),
                         m_pane.YToValue(m_nRow, m_lasso.nTop), !bCtrlOrShift);
        AnnounceSelection();
        m_lassoLanes.clear();
        break;
    }
    case kPressed:
        ReleaseDrag();
        m_nNewNodeIndex = -1;
        // A click that never became a drag has nothing to commit. Only the Ctrl click on a node
        // selected beforehand still has work to do here.
        if (m_hit.nKind == kHitNode && (nFlags & MK_CONTROL) && m_bWasSelected) {
            SelectNodeAt(m_nRow, m_nPressX, m_nPressY, false);
            AnnounceSelection();
        }
        break;
    case kDragging:
        ReleaseDrag();
        if (nFlags == kBackButton) {
            DiscardMoves();
        } else if (nFlags == kForwardButton) {
            // The moves are dropped first, so the delete command meets a shape that no longer
            // shows half a drag. While recording, nothing is deleted.
            DiscardMoves();
            if (!IsRecording())
                RunDeleteCommand(m_pane.GetSelection(), TRUE);
        } else {
            CommitDrag();
            AnnounceSelection();
        }
        break;
    default:
        return IsActive();
    }
    return TRUE;
}

void CEnvelopeTool::CommitDrag()
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(m_pane.GetPaneView().GetDocument());
    if (!pDoc || !m_lane.pShape) {
        DiscardMoves();
        return;
    }
    // Taken and reset in one step, so the index serves this commit only, whether it succeeds or
    // not.
    const int nNewNodeIndex = std::exchange(m_nNewNodeIndex, -1);
    if (!CEnvelopeEditor(pDoc, *m_lane.pShape).CommitDrag(nNewNodeIndex))
        DiscardMoves();
}

void CEnvelopeTool::OnCancelMode(CWnd* /*pView*/)
{
    // Makes the call harmless without a gesture, so the notifications below can cancel at any
    // time.
    if (m_nState == kIdle)
        return;
    if (m_nState == kLasso)
        m_pane.DrawLassoFeedback(m_lasso);
    // Read before ReleaseDrag, which sets the state to idle.
    const bool bMoved = m_nState == kPressed || m_nState == kDragging;
    ReleaseDrag();
    m_lassoLanes.clear();
    if (bMoved)
        DiscardMoves();
}

void CEnvelopeTool::OnMouseLeave(CWnd* /*pView*/)
{
    m_pReadout->Hide();
}

BOOL CEnvelopeTool::OnKeyDown(CWnd* pView, UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // Escape counts as handled even when there is no gesture to cancel.
    if (nChar == VK_ESCAPE && pView) {
        OnCancelMode(pView);
        return TRUE;
    }
    return IsActive();
}

void CEnvelopeTool::ForgetGesture()
{
    // Emptied before the cancel, because the shapes may be gone: DiscardMoves then finds no shape
    // to mark and only repaints the row.
    m_lane = {};
    m_hit = {};
    m_lassoLanes.clear();
    OnCancelMode(&m_pane.GetPaneView());
}

void CEnvelopeTool::OnStreamRemoved(CStream* pStream)
{
    if (m_lane.pStream == pStream) {
        // The shape goes with the stream: nothing of it may be touched any more.
        m_lane = {};
        m_hit = {};
    }
    // The gesture ends even when another stream was removed, since the lasso's lanes could refer
    // to it. The dragged envelope, if it remains, is marked for rebuilding.
    OnCancelMode(&m_pane.GetPaneView());
}

void CEnvelopeTool::OnTrackRemoved(int /*nTrack*/)
{
    ForgetGesture();
}

void CEnvelopeTool::OnSongReplaced()
{
    ForgetGesture();
}

void CEnvelopeTool::OnRowShapesReset(int nRow)
{
    // A negative row stands for all rows; a reset of a row other than the gesture's is ignored.
    if (m_nState == kIdle || (nRow >= 0 && nRow != m_nRow))
        return;
    // The reverse of ForgetGesture's order: cancelling still marks the dragged shape stale, so the
    // shape must exist during this call. Only then are the references dropped.
    OnCancelMode(&m_pane.GetPaneView());
    m_lane = {};
    m_hit = {};
}
