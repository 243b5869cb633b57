/*
 * Draws automation envelopes over track rows and clips. Two entry points choose the streams and
 * pass them to DrawEnvelope, which finds the visible items of the cached shape and works in three
 * passes: LayOutSteps turns items into m_steps, LeaveOutCoveredSteps clears the flags of steps
 * that later ones paint over, and DrawSteps makes the drawing calls. m_places and m_steps are
 * refilled for each envelope and are indexed from its first visible item. The pane's time origin
 * and right edge are read once, in the constructor, so a painter fits one scroll position and
 * zoom.
 */
#include "trackview/ui/EnvelopePainter.h"

#include <algorithm>
#include <vector>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "foundation/GenLog.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "trackview/ShapeCacheSet.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/EnvelopePane.h"
#include "uikit/ColorMath.h"

namespace {

constexpr COLORREF kSelectedNode = RGB(255, 255, 255);
constexpr double kNodeDarken = 0.25;
// Stands for a stream with no colour of its own yet; DrawEnvelope replaces it at the first paint.
constexpr COLORREF kDefaultColor = static_cast<COLORREF>(-1);

// The connection's target category, or none when the stream has no connection that says.
bool GetTargetCategory(CStream* pStream, GUID& category)
{
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return false;
    int nNumber = 0;
    const bool bOk = SUCCEEDED(pConnection->GetTarget(&category, &nNumber, nullptr));
    // The connection came with a reference, given back whether or not GetTarget succeeded.
    pConnection->Release();
    return bOk;
}

bool IsShownEnvelope(CStream* pStream)
{
    return pStream->GetEnvelopeShown() && pStream->GetKind() == CStream::kClassShape;
}

double Seconds(const CXTime& time)
{
    return time.GetAbsolute(nullptr);
}

}   // namespace

// The hold pen and a handle's edge colours, made once per envelope.
struct CEnvelopePainter::SPens
{
    // Width 0 gives a line one pixel wide, and a GDI pen made this way is dotted only at that
    // width. LeaveOutCoveredSteps counts on both.
    SPens(COLORREF crStream, double dLighten)
        : dotted(PS_DOT, 0, crStream),
          crLight(LightenColor(crStream, dLighten)),
          crDark(DarkenColor(crStream, kNodeDarken))
    {
    }
    CPen dotted;
    COLORREF crLight;
    COLORREF crDark;
};

// What one visible item adds to the picture: the segment from it to the next item, then its
// handle. The order of painting is across, down, dark, light, inside, and LeaveOutCoveredSteps has
// to take the exact reverse.
struct CEnvelopePainter::SItemSteps
{
    enum ESegment { kNoSegment, kHold, kLine, kCurve };
    // A hold runs across from `from` to below or above `to`, then, unless bHoldDown is false,
    // down or up to `to`; a line runs from `from` to `to`; a curve between the items' times.
    ESegment segment = kNoSegment;
    CPoint from;
    CPoint to;
    bool bHoldDown = false;
    bool bHandle = false;
    CPoint centre;
    COLORREF crInside = 0;
    // Which steps are drawn: the rest are painted over by later ones. A line's is bDrawAcross.
    bool bDrawAcross = true;
    bool bDrawDown = true;
    bool bDrawDark = true;
    bool bDrawLight = true;
    bool bDrawInside = true;
};

CEnvelopePainter::CEnvelopePainter(IEnvelopePane& pane, CDC& dc, CRgn* pRestore, const CStyle& style)
    : m_pane(pane), m_dc(dc), m_style(style), m_pRestore(pRestore)
{
    m_pane.GetPaneView().GetClientRect(&m_rcClient);
    m_nOrigin = m_pane.GetTimeOrigin();
    m_nVisibleEnd = m_pane.TimeAtX(m_rcClient.right);
}

// The answer is kept for the painter's life. Without a sequence it is 0, so an edge at a later
// time counts as past the song's end.
LONGLONG CEnvelopePainter::SongEnd() const
{
    // Asked of every clip's end: only a paint that draws an envelope's edge needs it.
    if (!m_songEnd) {
        CSeq* pSeq = m_pane.GetSeq();
        m_songEnd = pSeq ? pSeq->GetEndTime(TRUE).GetTicks() : 0;
    }
    return *m_songEnd;
}

CEnvelopePainter::~CEnvelopePainter() = default;

void CEnvelopePainter::DrawTrackEnvelopes(int nRow, CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        GUID category{};
        if (!IsShownEnvelope(pStream) || pStream->GetEventCount() == 0 || !GetTargetCategory(pStream, category) ||
            category != EnvelopeTargets::kTrack)
            continue;
        // Only the top and bottom of this rectangle are used: a track's envelope runs across the
        // whole pane.
        CRect rc(m_pane.AsClipsPane()->GetClipRect(nRow, pStream));
        rc.left = 0;
        rc.right = m_rcClient.right;
        rc.DeflateRect(0, 2);
        DrawEnvelope(nRow, pStream, rc);
    }
}

void CEnvelopePainter::DrawClipEnvelopes(CStream* pClip, int nRow, CTrack* pTrack)
{
    const GUID clipId = pClip->GetClipGuid();
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        GUID category{};
        // Here the stream belongs to the clip by its identifier. The category is not compared, but
        // a stream whose connection names no target is passed over.
        if (!IsShownEnvelope(pStream) || pStream->GetEventCount() == 0 || pStream->GetClipGuid() != clipId ||
            !GetTargetCategory(pStream, category))
            continue;
        // The rectangle is the clip's, not the envelope stream's, and is cut to the visible pane.
        CRect rc(m_pane.AsClipsPane()->GetClipRect(nRow, pClip));
        rc.left = std::max<LONG>(rc.left, 0);
        rc.right = std::min<LONG>(rc.right, m_rcClient.right);
        rc.DeflateRect(0, 2);
        DrawEnvelope(nRow, pStream, rc);
    }
}

// Returns false only when the cache gives no item to start from. A stream of another kind, or one
// without a shape, counts as done.
bool CEnvelopePainter::DrawEnvelope(int nRow, CStream* pStream, const CRect& rc)
{
    if (pStream->GetKind() != CStream::kClassShape && pStream->GetEventCount() > 0)
        return true;
    CShapeCache* pShape = m_pane.FindOrMakeShape(nRow, pStream);
    if (!pShape)
        return true;
    // The default is stored in the stream, so painting can change the stream once; later paints
    // find the colour set.
    if (pStream->GetClipColor() == kDefaultColor)
        pStream->SetClipColor(GetDefaultEnvelopeColor(pShape->GetParamId(), pShape->GetParamIndex()));
    // Built before Items() is read: the steps below hold a reference into the cache, which must
    // not be rebuilt until DrawSteps has returned.
    if (!pShape->IsBuilt())
        m_pane.BuildShape(*pShape, pStream);
    const std::vector<CShapeCacheItem>& items = pShape->Items();
    // From the item before the first one past the left edge; the items are in time order, so
    // finding it costs the logarithm of their number, not a walk over the hidden ones.
    const LONGLONG nOriginSamples = m_pane.UTicksToSamples(m_nOrigin);
    // With items at 0, 100 and 200 and the origin at 150, this finds 200, and drawing starts at
    // 100, whose segment comes in from the left. If no item lies past the origin, one exactly on
    // it is still taken.
    const auto itPast = std::upper_bound(items.begin(), items.end(), nOriginSamples,
                                         [](LONGLONG n, const CShapeCacheItem& item) { return n < item.Samples(); });
    const CShapeCacheItem* pFirst = nullptr;
    if (itPast != items.begin() && itPast != items.end())
        pFirst = &*(itPast - 1);
    else if (itPast != items.end())
        pFirst = &*itPast;
    else if (const auto itFrom = std::lower_bound(
                 items.begin(), items.end(), nOriginSamples,
                 [](const CShapeCacheItem& item, LONGLONG n) { return item.Samples() < n; });
             itFrom != items.end())
        pFirst = &*itFrom;
    // Reached with an empty cache and also when all items lie before the origin; the count in the
    // message tells the two apart.
    if (!pFirst) {
        if (CGenLog* pLog = GetDebugLog())
            pLog->Printf(CGenLog::kAlways, "Cache with nothing in it?: (nItems:%d)\n", static_cast<int>(items.size()));
        return false;
    }

    const COLORREF crStream = pStream->GetClipColor();
    // The current envelope gets a line two pixels wide, the others one pixel. Only the thin line
    // has pixels that LeaveOutCoveredSteps can work out.
    const bool bThinLine = !pShape->IsCurrent();
    CPen pen(PS_SOLID, bThinLine ? 1 : 2, crStream);
    SPens pens(crStream, m_style.dNodeLighten);
    CPen* pOldPen = m_dc.SelectObject(&pen);
    m_dc.IntersectClipRect(&rc);
    // Values are scaled to this inset rectangle while the clip stays at rc, which leaves nInset
    // pixels above and below for handles at the extremes.
    CRect rcDraw = rc;
    rcDraw.DeflateRect(0, m_style.nInset);
    // The items drawn: from the first to the one whose successor starts past the right edge.
    const auto nFirst = static_cast<size_t>(pFirst - items.data());
    size_t nLast = nFirst;
    // With items at 0, 100, 300 and 500 and the visible end at 250, this stops at 100, whose
    // segment to 300 crosses the right edge.
    while (nLast + 1 < items.size() && items[nLast + 1].time.GetTicks() < m_nVisibleEnd)
        ++nLast;
    LayOutSteps(pStream, items, nFirst, nLast, rcDraw, crStream);
    // A step paints over what was there only while lines copy the pen; its pixels are known in
    // logical units only while these are the device's.
    if (!s_bDrawEveryStep && m_dc.GetROP2() == R2_COPYPEN && m_dc.GetMapMode() == MM_TEXT)
        LeaveOutCoveredSteps(rc, bThinLine);
    DrawSteps(pStream, items, nFirst, rcDraw, pen, pens);
    // Takes back the clip to rc by putting the caller's region in its place, not by restoring a
    // saved one, so m_pRestore must be the region the caller draws in. Null removes clipping
    // altogether.
    m_dc.SelectClipRgn(m_pRestore);
    // Both pens are locals, and a pen must be out of the context before it is destroyed.
    m_dc.SelectObject(pOldPen);
    return true;
}

void CEnvelopePainter::LayOutSteps(CStream* pStream, const std::vector<CShapeCacheItem>& items, size_t nFirst,
                                   size_t nLast, const CRect& rc, COLORREF crStream)
{
    // Each item's place, worked out once for its handle and both segments it ends.
    const size_t nPlaced = std::min(nLast + 2, items.size());
    // One place past nLast is included when such an item exists, because the last visible segment
    // ends there.
    m_places.resize(nPlaced - nFirst);
    for (size_t i = nFirst; i < nPlaced; ++i)
        m_places[i - nFirst] = CPoint(XOf(items[i].time.GetTicks()), YOf(items[i], rc));
    // Assigned and not just resized, so that flags cleared for the envelope before do not carry
    // over.
    m_steps.assign(nLast - nFirst + 1, SItemSteps{});
    for (size_t i = nFirst; i <= nLast; ++i) {
        const CShapeCacheItem& a = items[i];
        const bool bHasNext = i + 1 < items.size();
        SItemSteps& steps = m_steps[i - nFirst];
        const CPoint ptA = m_places[i - nFirst];
        // The last item has no successor and stands in as its own. The flag is true when the
        // segment ends at the last item, and a hold then stays level with no step at its end.
        LayOutSegment(pStream, a, bHasNext ? items[i + 1] : a, ptA, bHasNext ? m_places[i + 1 - nFirst] : ptA, rc,
                      i + 2 >= items.size(), steps);
        // Edges get no handle, nor does an item left of the origin, although its segment is drawn.
        if (a.nType != CShapeCacheItem::kEdge && a.time.GetTicks() >= m_nOrigin) {
            steps.bHandle = true;
            steps.centre = ptA;
            steps.crInside = a.bSelected ? kSelectedNode : crStream;
        }
    }
}

void CEnvelopePainter::DrawSteps(CStream* pStream, const std::vector<CShapeCacheItem>& items, size_t nFirst,
                                 const CRect& rc, CPen& line, SPens& pens)
{
    // Follows which pen the context holds. It starts as the line pen because DrawEnvelope has
    // selected that one before calling.
    CPen* pSelected = &line;
    const SItemSteps* pLastHandle = nullptr;
    for (size_t i = nFirst; i < nFirst + m_steps.size(); ++i) {
        const SItemSteps& steps = m_steps[i - nFirst];
        const CShapeCacheItem& a = items[i];
        DrawSegment(pStream, a, i + 1 < items.size() ? items[i + 1] : a, steps, rc, line, pens, pSelected);
        if (steps.bHandle) {
            DrawHandle(steps, pens);
            pLastHandle = &steps;
        }
    }
    // The context is left as drawing every step leaves it: its background colour the last
    // handle's inside, its position the end of the last hold or line.
    if (pLastHandle)
        m_dc.SetBkColor(pLastHandle->crInside);
    // Looked for from the back, and by segment kind and not by what was drawn, so a step left out
    // still sets the position. Curves do not count: Polyline neither uses nor moves it.
    const auto itMoved = std::find_if(m_steps.rbegin(), m_steps.rend(), [](const SItemSteps& steps) {
        return steps.segment == SItemSteps::kHold || steps.segment == SItemSteps::kLine;
    });
    // A hold that does not step down ends at its own height, under or over `to`.
    if (itMoved != m_steps.rend())
        m_dc.MoveTo(itMoved->segment == SItemSteps::kHold && !itMoved->bHoldDown ? CPoint(itMoved->to.x, itMoved->from.y)
                                                                                  : itMoved->to);
}

// Goes through the items from last to first and, within an item, from the inside of the handle
// back to the hold's run across. A flag stays true if the step still had a free pixel when its
// turn came; taken in another order, visible steps would be dropped.
void CEnvelopePainter::LeaveOutCoveredSteps(const CRect& rcClip, bool bThinLine)
{
    m_covered.Reset(rcClip);
    constexpr int h = kNodeHalfSize;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        SItemSteps& item = *it;
        if (item.bHandle) {
            const int x = item.centre.x;
            const int y = item.centre.y;
            // These three rectangles must match the fills in DrawHandle pixel for pixel. For a
            // half size of 3 they would be 5, 6 and 7 pixels wide; a change to one place needs the
            // same change in the other.
            item.bDrawInside = m_covered.CoverRect(CRect(x - h + 1, y - h + 1, x + h, y + h));
            item.bDrawLight = m_covered.CoverRect(CRect(x - h, y - h, x + h, y + h));
            item.bDrawDark = m_covered.CoverRect(CRect(x - h, y - h, x + h + 1, y + h + 1));
        }
        switch (item.segment) {
        case SItemSteps::kHold:
            // bHoldDown is tested first so that a hold with no step down marks no pixels for a
            // line that is not drawn.
            item.bDrawDown = item.bHoldDown && m_covered.CoverColumn(item.to.x, item.from.y, item.to.y, true);
            item.bDrawAcross = m_covered.CoverRow(item.from.y, item.from.x, item.to.x, true);
            break;
        case SItemSteps::kLine:
            // A wide pen's pixels are its own: the line is drawn and covers nothing known.
            if (bThinLine && item.from.x == item.to.x)
                item.bDrawAcross = m_covered.CoverColumn(item.from.x, item.from.y, item.to.y, false);
            else if (bThinLine && item.from.y == item.to.y)
                item.bDrawAcross = m_covered.CoverRow(item.from.y, item.from.x, item.to.x, false);
            // A slanting thin line passes both tests by as well: it stays drawn and marks nothing,
            // since its exact pixels are not worked out here.
            break;
        case SItemSteps::kNoSegment:
        // A curve is drawn every time and marks nothing, so steps under it are judged only by the
        // other steps.
        case SItemSteps::kCurve: break;
        }
    }
}

// While such an object lives, DrawEnvelope passes LeaveOutCoveredSteps by, so both ways of drawing
// can be compared. The flag is shared by all painters, and the destructor sets it to false
// whatever it was before, so two lifetimes must not overlap.
CEnvelopePainter::CDrawEveryStepForTest::CDrawEveryStepForTest()
{
    s_bDrawEveryStep = true;
}

CEnvelopePainter::CDrawEveryStepForTest::~CDrawEveryStepForTest()
{
    s_bDrawEveryStep = false;
}

int CEnvelopePainter::XOf(LONGLONG nUTicks) const
{
    return m_pane.PixelOf(nUTicks);
}

int CEnvelopePainter::YOf(const CShapeCacheItem& item, const CRect& rc) const
{
    return rc.bottom - static_cast<int>(rc.Height() * item.ShownValue());
}

// Measures from the top and rounds to the nearest pixel, where YOf cuts off the fraction measured
// from the bottom. At height 10 and value 0.27 this gives top + 7 and YOf gives top + 8.
int CEnvelopePainter::CurveYOf(double dValue, bool bInverted, const CRect& rc) const
{
    const double dShown = bInverted ? 1.0 - dValue : dValue;
    return rc.top + static_cast<int>((1.0 - dShown) * rc.Height() + 0.5);
}

// The value of the segment from a to b at a time, by the shape of a's node and worked out in
// seconds. Without a node, or when the evaluation fails, a's value stands for the whole segment.
// Inversion is left to the callers.
double CEnvelopePainter::ValueAt(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b,
                                 LONGLONG nUTicks) const
{
    const CEvent* pEvent = pStream->GetChild(a.nNodeIndex);
    const CShapeEvent* pNode = pEvent ? pEvent->GetShapeEvent() : nullptr;
    if (!pNode)
        return a.dValue;
    CXTime t(a.time);
    t.SetUTicks(nUTicks);
    const double dStart = Seconds(a.time);
    double dValue = 0.0;
    if (FAILED(EvaluateShapeSegment(&dValue, Seconds(t), pNode->GetEffectiveShape(), dStart, Seconds(b.time) - dStart,
                                    a.dValue, b.dValue)))
        return a.dValue;
    return dValue;
}

// Decides what joins a to b and where it starts and ends on the screen. Returning early leaves the
// segment as kNoSegment, which draws nothing.
void CEnvelopePainter::LayOutSegment(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, CPoint ptA,
                                      CPoint ptB, const CRect& rc, bool bLast, SItemSteps& steps) const
{
    int xA = ptA.x;
    int yA = ptA.y;
    int xB = ptB.x;
    int yB = ptB.y;
    // An edge is placed by where the envelope ends, not by its own time: past the song's end the
    // line runs on to the pane's width, otherwise it stops at the stream's shown end or at the
    // right border, whichever comes first.
    if (b.nType == CShapeCacheItem::kEdge) {
        if (b.time.GetTicks() > SongEnd()) {
            xB = m_pane.PaneWidth();
        } else {
            const LONGLONG nShownEnd = m_pane.GetShownEndUTicks(pStream);
            xB = nShownEnd > m_nVisibleEnd ? static_cast<int>(m_rcClient.right) : XOf(nShownEnd);
        }
    }

    // Two items with the same node index are the ends of that node's segment and take its shape;
    // otherwise the value is held. Indexes 2 and 2 give a shape, 2 and 3 a hold, and -1 and -1
    // also a hold, as -1 names no node. A joined item on either side rules the hold out.
    const bool bHold = (a.nNodeIndex != b.nNodeIndex || a.nNodeIndex == -1) && a.nType != CShapeCacheItem::kJoined &&
                       b.nType != CShapeCacheItem::kJoined;
    if (bHold) {
        // A lead-in of no width before the first node would only put a stray step under that
        // node's handle.
        if (a.nNodeIndex == -1 && b.nNodeIndex == 0 && xA == xB)
            return;
        steps.segment = SItemSteps::kHold;
        steps.from = CPoint(xA, yA);
        steps.to = CPoint(xB, yB);
        steps.bHoldDown = !bLast;
        return;
    }

    const CEvent* pEvent = pStream->GetChild(a.nNodeIndex);
    const CShapeEvent* pNode = pEvent ? pEvent->GetShapeEvent() : nullptr;
    if (!pNode)
        return;
    const LONGLONG nA = a.time.GetTicks();
    const LONGLONG nB = b.time.GetTicks();
    // A segment that starts left of the view is cut at the origin and takes its value there, so it
    // keeps its slope. A line rising from 0 to 1 over 100 seconds, with the origin 25 seconds in,
    // starts at 0.25.
    if (nA < m_nOrigin) {
        xA = 0;
        yA = rc.bottom - static_cast<int>(rc.Height() * (a.bInverted ? 1.0 - ValueAt(pStream, a, b, m_nOrigin)
                                                                     : ValueAt(pStream, a, b, m_nOrigin)));
    }
    // The same cut on the right side. Inversion is taken from a at both ends, since the segment is
    // a's.
    if (nB > m_nVisibleEnd) {
        xB = m_pane.PaneWidth();
        yB = rc.bottom - static_cast<int>(rc.Height() * (a.bInverted ? 1.0 - ValueAt(pStream, a, b, m_nVisibleEnd)
                                                                     : ValueAt(pStream, a, b, m_nVisibleEnd)));
    }
    const int nShape = pNode->GetEffectiveShape();
    const bool bCurve = nShape == kShapeSlowCurve || nShape == kShapeFastCurve;
    // A curve that spans at most one pixel step, such as from x 40 to 41, has no room to bend and
    // becomes a line, which can also be left out when covered.
    if (nShape == kShapeLinear || (bCurve && xB <= xA + 1)) {
        steps.segment = SItemSteps::kLine;
        steps.from = CPoint(xA, yA);
        steps.to = CPoint(xB, yB);
    } else if (bCurve) {
        // The ends stay unset because DrawCurve works from the items' times. A shape that is
        // neither linear nor one of the two curves gets no segment at all.
        steps.segment = SItemSteps::kCurve;
    }
}

void CEnvelopePainter::DrawSegment(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b,
                                   const SItemSteps& steps, const CRect& rc, CPen& line, SPens& pens,
                                   CPen*& pSelected)
{
    // Pens are selected only when the next line needs another: holds and lines alternate at
    // every node.
    const auto select = [&](CPen& pen) {
        if (pSelected != &pen)
            m_dc.SelectObject(&pen);
        pSelected = &pen;
    };
    switch (steps.segment) {
    case SItemSteps::kHold:
        // An opaque background would fill the gaps between the dots with the colour last set by a
        // handle's fill, and the gaps would no longer be the free pixels that LeaveOutCoveredSteps
        // takes them for.
        m_dc.SetBkMode(TRANSPARENT);
        if (steps.bDrawAcross || (steps.bHoldDown && steps.bDrawDown))
            select(pens.dotted);
        if (steps.bDrawAcross) {
            m_dc.MoveTo(steps.from.x, steps.from.y);
            m_dc.LineTo(steps.to.x, steps.from.y);
        }
        // LineTo leaves out its end pixel, so the corner belongs to this line and not to the run
        // across. CoverRow and CoverColumn split the pixels the same way.
        if (steps.bHoldDown && steps.bDrawDown) {
            m_dc.MoveTo(steps.to.x, steps.from.y);
            m_dc.LineTo(steps.to.x, steps.to.y);
        }
        break;
    case SItemSteps::kLine:
        if (steps.bDrawAcross) {
            select(line);
            m_dc.MoveTo(steps.from.x, steps.from.y);
            m_dc.LineTo(steps.to.x, steps.to.y);
        }
        break;
    case SItemSteps::kCurve:
        select(line);
        DrawCurve(pStream, a, b, rc);
        break;
    case SItemSteps::kNoSegment: break;
    }
}

// Samples the curve once for each pixel column in view, both ends included: from x 10 to 14 it
// makes 5 points. The cost therefore follows the visible width and not the length of the segment.
void CEnvelopePainter::DrawCurve(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, const CRect& rc)
{
    const int xFrom = XOf(std::max(a.time.GetTicks(), m_nOrigin));
    const int xTo = XOf(std::min(b.time.GetTicks(), m_nVisibleEnd));
    std::vector<POINT> points;
    // If the cut to the view leaves the end before the start, the count is clamped to 0, the loop
    // adds nothing and no line is drawn.
    points.reserve(static_cast<size_t>(std::max(xTo - xFrom + 1, 0)));
    for (int x = xFrom; x <= xTo; ++x)
        points.push_back({x, CurveYOf(ValueAt(pStream, a, b, m_pane.TimeAtX(x)), a.bInverted, rc)});
    if (!points.empty())
        m_dc.Polyline(points.data(), static_cast<int>(points.size()));
}

// Each fill has its own flag, since a neighbour's handle may hide the inside and still leave an
// edge showing. The order must stay dark, light, inside, because each fill is the visible rim of
// the next.
void CEnvelopePainter::DrawHandle(const SItemSteps& steps, const SPens& pens)
{
    const int x = steps.centre.x;
    const int y = steps.centre.y;
    constexpr int h = kNodeHalfSize;
    // Shaded bottom and right edges (the shade takes the bottom-left and top-right corners), lit
    // top and left ones, then the inside: three fills each over the one before, since a handle
    // has thousands of neighbours at the farthest zoom and a fill costs less than lines.
    if (steps.bDrawDark)
        m_dc.FillSolidRect(x - h, y - h, 2 * h + 1, 2 * h + 1, pens.crDark);
    if (steps.bDrawLight)
        m_dc.FillSolidRect(x - h, y - h, 2 * h, 2 * h, pens.crLight);
    if (steps.bDrawInside)
        m_dc.FillSolidRect(x - h + 1, y - h + 1, 2 * h - 1, 2 * h - 1, steps.crInside);
}
