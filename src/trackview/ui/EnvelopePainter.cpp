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
constexpr COLORREF kDefaultColor = static_cast<COLORREF>(-1);

// The connection's target category, or none when the stream has no connection that says.
bool GetTargetCategory(CStream* pStream, GUID& category)
{
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return false;
    int nNumber = 0;
    const bool bOk = SUCCEEDED(pConnection->GetTarget(&category, &nNumber, nullptr));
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

CEnvelopePainter::CEnvelopePainter(IEnvelopePane& pane, CDC& dc, CRgn* pRestore, const CStyle& style)
    : m_pane(pane), m_dc(dc), m_style(style), m_pRestore(pRestore)
{
    m_pane.GetPaneView().GetClientRect(&m_rcClient);
    m_nOrigin = m_pane.GetTimeOrigin();
    m_nVisibleEnd = m_pane.TimeAtX(m_rcClient.right);
    if (CSeq* pSeq = m_pane.GetSeq())
        m_nSongEnd = pSeq->GetEndTime(TRUE).GetTicks();
}

void CEnvelopePainter::DrawTrackEnvelopes(int nRow, CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        GUID category{};
        if (!IsShownEnvelope(pStream) || pStream->GetEventCount() == 0 || !GetTargetCategory(pStream, category) ||
            category != EnvelopeTargets::kTrack)
            continue;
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
        if (!IsShownEnvelope(pStream) || pStream->GetEventCount() == 0 || pStream->GetClipGuid() != clipId ||
            !GetTargetCategory(pStream, category))
            continue;
        CRect rc(m_pane.AsClipsPane()->GetClipRect(nRow, pClip));
        rc.left = std::max<LONG>(rc.left, 0);
        rc.right = std::min<LONG>(rc.right, m_rcClient.right);
        rc.DeflateRect(0, 2);
        DrawEnvelope(nRow, pStream, rc);
    }
}

bool CEnvelopePainter::DrawEnvelope(int nRow, CStream* pStream, const CRect& rc)
{
    if (pStream->GetKind() != CStream::kClassShape && pStream->GetEventCount() > 0)
        return true;
    CShapeCache* pShape = m_pane.FindOrMakeShape(nRow, pStream);
    if (!pShape)
        return true;
    if (pStream->GetClipColor() == kDefaultColor)
        pStream->SetClipColor(GetDefaultEnvelopeColor(pShape->GetParamId(), pShape->GetParamIndex()));
    if (!pShape->IsBuilt())
        m_pane.BuildShape(*pShape, pStream);
    const std::vector<CShapeCacheItem>& items = pShape->Items();
    // From the item before the first one past the left edge; the items are in time order, so
    // finding it costs the logarithm of their number, not a walk over the hidden ones.
    const LONGLONG nOriginSamples = m_pane.UTicksToSamples(m_nOrigin);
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
    if (!pFirst) {
        if (CGenLog* pLog = GetDebugLog())
            pLog->Printf(CGenLog::kAlways, "Cache with nothing in it?: (nItems:%d)\n", static_cast<int>(items.size()));
        return false;
    }

    const COLORREF crStream = pStream->GetClipColor();
    CPen pen(PS_SOLID, pShape->IsCurrent() ? 2 : 1, crStream);
    SPens pens(crStream, m_style.dNodeLighten);
    CPen* pOldPen = m_dc.SelectObject(&pen);
    m_dc.IntersectClipRect(&rc);
    CRect rcDraw = rc;
    rcDraw.DeflateRect(0, m_style.nInset);
    // The items drawn: from the first to the one whose successor starts past the right edge.
    const auto nFirst = static_cast<size_t>(pFirst - items.data());
    size_t nLast = nFirst;
    while (nLast + 1 < items.size() && items[nLast + 1].time.GetTicks() < m_nVisibleEnd)
        ++nLast;
    const std::vector<bool> hidden = FindHiddenHandles(items, nFirst, nLast, rcDraw);
    for (size_t i = nFirst; i <= nLast; ++i) {
        const CShapeCacheItem& a = items[i];
        const bool bHasNext = i + 1 < items.size();
        const CShapeCacheItem& b = bHasNext ? items[i + 1] : a;
        DrawSegment(pStream, a, b, rcDraw, i + 2 >= items.size(), pens);
        if (a.nType != CShapeCacheItem::kEdge && !hidden[i - nFirst])
            DrawNode(crStream, a, rcDraw, pens);
    }
    m_dc.SelectClipRgn(m_pRestore);
    m_dc.SelectObject(pOldPen);
    return true;
}

std::vector<bool> CEnvelopePainter::FindHiddenHandles(const std::vector<CShapeCacheItem>& items, size_t nFirst,
                                                      size_t nLast, const CRect& rc) const
{
    std::vector<CPoint> centres;
    std::vector<size_t> owners;
    for (size_t i = nFirst; i <= nLast; ++i) {
        const CShapeCacheItem& item = items[i];
        if (item.nType == CShapeCacheItem::kEdge || item.time.GetTicks() < m_nOrigin)
            continue;
        centres.emplace_back(XOf(item.time.GetTicks()), YOf(item, rc));
        owners.push_back(i - nFirst);
    }
    std::vector<bool> hidden(nLast - nFirst + 1, false);
    if (s_bDrawEveryHandle)
        return hidden;
    const std::vector<bool> covered = FindCoveredHandles(centres);
    for (size_t n = 0; n < centres.size(); ++n)
        hidden[owners[n]] = covered[n];
    return hidden;
}

std::vector<bool> CEnvelopePainter::FindCoveredHandles(const std::vector<CPoint>& centres)
{
    std::vector<bool> covered(centres.size(), false);
    if (centres.empty())
        return covered;
    constexpr int h = kNodeHalfSize;
    const auto [itLow, itHigh] = std::minmax_element(centres.begin(), centres.end(),
                                                     [](const CPoint& a, const CPoint& b) { return a.y < b.y; });
    const int yLow = itLow->y - h;
    // Rows painted by the handles after the one looked at in its column, and which they are.
    std::vector<char> painted(static_cast<size_t>(itHigh->y + h - yLow + 1), 0);
    std::vector<int> rows;
    for (size_t n = centres.size(); n-- > 0;) {
        const CPoint& centre = centres[n];
        if (n + 1 < centres.size() && centres[n + 1].x != centre.x) {
            for (int y : rows)
                painted[static_cast<size_t>(y - yLow)] = 0;
            rows.clear();
        }
        bool bCovered = true;
        for (int y = centre.y - h; y <= centre.y + h; ++y) {
            char& row = painted[static_cast<size_t>(y - yLow)];
            bCovered = bCovered && row;
            if (!row) {
                row = 1;
                rows.push_back(y);
            }
        }
        covered[n] = bCovered;
    }
    return covered;
}

CEnvelopePainter::CDrawEveryHandleForTest::CDrawEveryHandleForTest()
{
    s_bDrawEveryHandle = true;
}

CEnvelopePainter::CDrawEveryHandleForTest::~CDrawEveryHandleForTest()
{
    s_bDrawEveryHandle = false;
}

int CEnvelopePainter::XOf(LONGLONG nUTicks) const
{
    return m_pane.PixelOf(nUTicks);
}

int CEnvelopePainter::YOf(const CShapeCacheItem& item, const CRect& rc) const
{
    return rc.bottom - static_cast<int>(rc.Height() * item.ShownValue());
}

int CEnvelopePainter::CurveYOf(double dValue, bool bInverted, const CRect& rc) const
{
    const double dShown = bInverted ? 1.0 - dValue : dValue;
    return rc.top + static_cast<int>((1.0 - dShown) * rc.Height() + 0.5);
}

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

void CEnvelopePainter::DrawSegment(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b,
                                   const CRect& rc, bool bLast, SPens& pens)
{
    int xA = XOf(a.time.GetTicks());
    int yA = YOf(a, rc);
    int xB = XOf(b.time.GetTicks());
    int yB = YOf(b, rc);
    if (b.nType == CShapeCacheItem::kEdge) {
        if (b.time.GetTicks() > m_nSongEnd) {
            xB = m_pane.PaneWidth();
        } else {
            const LONGLONG nShownEnd = m_pane.GetShownEndUTicks(pStream);
            xB = nShownEnd > m_nVisibleEnd ? static_cast<int>(m_rcClient.right) : XOf(nShownEnd);
        }
    }

    const bool bHold = (a.nNodeIndex != b.nNodeIndex || a.nNodeIndex == -1) && a.nType != CShapeCacheItem::kJoined &&
                       b.nType != CShapeCacheItem::kJoined;
    if (bHold) {
        if (a.nNodeIndex == -1 && b.nNodeIndex == 0 && xA == xB)
            return;
        CPen* pOld = m_dc.SelectObject(&pens.dotted);
        m_dc.SetBkMode(TRANSPARENT);
        m_dc.MoveTo(xA, yA);
        m_dc.LineTo(xB, yA);
        if (!bLast)
            m_dc.LineTo(xB, yB);
        m_dc.SelectObject(pOld);
        return;
    }

    const CEvent* pEvent = pStream->GetChild(a.nNodeIndex);
    const CShapeEvent* pNode = pEvent ? pEvent->GetShapeEvent() : nullptr;
    if (!pNode)
        return;
    const LONGLONG nA = a.time.GetTicks();
    const LONGLONG nB = b.time.GetTicks();
    if (nA < m_nOrigin) {
        xA = 0;
        yA = rc.bottom - static_cast<int>(rc.Height() * (a.bInverted ? 1.0 - ValueAt(pStream, a, b, m_nOrigin)
                                                                     : ValueAt(pStream, a, b, m_nOrigin)));
    }
    if (nB > m_nVisibleEnd) {
        xB = m_pane.PaneWidth();
        yB = rc.bottom - static_cast<int>(rc.Height() * (a.bInverted ? 1.0 - ValueAt(pStream, a, b, m_nVisibleEnd)
                                                                     : ValueAt(pStream, a, b, m_nVisibleEnd)));
    }
    const int nShape = pNode->GetEffectiveShape();
    if (nShape == kShapeLinear || ((nShape == kShapeSlowCurve || nShape == kShapeFastCurve) && xB <= xA + 1)) {
        m_dc.MoveTo(xA, yA);
        m_dc.LineTo(xB, yB);
    } else if (nShape == kShapeSlowCurve || nShape == kShapeFastCurve) {
        DrawCurve(pStream, a, b, rc);
    }
}

void CEnvelopePainter::DrawCurve(CStream* pStream, const CShapeCacheItem& a, const CShapeCacheItem& b, const CRect& rc)
{
    const int xFrom = XOf(std::max(a.time.GetTicks(), m_nOrigin));
    const int xTo = XOf(std::min(b.time.GetTicks(), m_nVisibleEnd));
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(std::max(xTo - xFrom + 1, 0)));
    for (int x = xFrom; x <= xTo; ++x)
        points.push_back({x, CurveYOf(ValueAt(pStream, a, b, m_pane.TimeAtX(x)), a.bInverted, rc)});
    if (!points.empty())
        m_dc.Polyline(points.data(), static_cast<int>(points.size()));
}

void CEnvelopePainter::DrawNode(COLORREF crStream, const CShapeCacheItem& item, const CRect& rc, const SPens& pens)
{
    if (item.time.GetTicks() < m_nOrigin)
        return;
    const int x = XOf(item.time.GetTicks());
    const int y = YOf(item, rc);
    constexpr int h = kNodeHalfSize;
    // Lit top and left edges, shaded bottom and right ones (the shade takes the bottom-left
    // corner), then the inside: one-pixel edges drawn as fills, since a handle has thousands of
    // neighbours at the farthest zoom and a fill costs less than selecting pens and drawing lines.
    const CRect rcHandle(x - h, y - h, x + h + 1, y + h + 1);
    m_dc.Draw3dRect(&rcHandle, pens.crLight, pens.crDark);
    m_dc.FillSolidRect(x - h + 1, y - h + 1, 2 * h - 1, 2 * h - 1, item.bSelected ? kSelectedNode : crStream);
}
