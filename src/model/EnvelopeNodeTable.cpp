/*
 * Finds an envelope's value at a time by searching a sorted list of precomputed node times. Build
 * fills the list and the clip window, and only after it succeeds may ValueAt be called, which
 * counts on at least one node. ValueAt tries the hinted node and those after it, then
 * FirstInRange, and when no node covers the time it asks LastBefore for the node whose end value
 * is held. The binary searches rest on two orders: node starts never decrease, and neither does
 * the running maximum of node ends.
 */
#include "model/EnvelopeNodeTable.h"

#include <algorithm>
#include <climits>
#include <new>

#include "foundation/XTime.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TimeForm.h"

// Each time below is worked out with the very calls the walk makes, so that both give the same
// numbers to the bit.
bool CEnvelopeNodeTable::Build(CStream& stream, const CKey& key)
{
    // Set before anything can fail, so IsBuiltFor also recognises a stream that could not be
    // tabled and its owner need not try again for the same key.
    m_key = key;
    m_bUsable = false;
    m_nodes.clear();
    ITimeConvert* pConverter = stream.GetTimeBase();
    const CXTime start = stream.GetStart();
    m_nStart = start.GetTicks();
    m_nClipStart = stream.GetClipStart().GetTicks();
    m_nClipEnd = stream.GetClipEnd().GetTicks();
    m_nOffset = stream.GetOffset().GetTicks(&start);
    m_nWindowEnd = stream.GetOffsetEnd().GetTicks(&start);
    const int nCount = stream.GetEventCount();
    try {
        // Room for all nodes is taken here, so the push_back calls below, at most nCount of them,
        // do not allocate outside this try block.
        m_nodes.reserve(static_cast<std::size_t>(nCount));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Nodes may overlap, so an end alone is not in order but the maximum so far is: nodes 0 to 100
    // and 10 to 15 both get 100.
    LONGLONG nReachMost = LLONG_MIN;
    for (int i = 0; i < nCount; ++i) {
        CXTime nodeStart(pConverter, 0);
        const CEvent* pEvent = stream.GetEventAbsTime(i, nodeStart);
        const CShapeEvent* pNode = pEvent->GetShapeEvent();
        const LONGLONG nRelative = pEvent->GetTimeUTicksFrom(m_nStart);
        // The searches below take the nodes in time order, as the stream keeps them.
        if (!pNode || (i > 0 && nRelative < m_nodes.back().nRelative)) {
            m_nodes.clear();
            return false;
        }
        const CXTime position = UTicksTime(pConverter, m_nStart + nRelative);
        // The event's own duration decides which node covers a time; the effective duration below
        // shapes the value.
        const LONGLONG nDuration = pEvent->GetDurationTime(pConverter, FALSE).GetTicks(&position);
        nReachMost = std::max(nReachMost, m_nStart + nRelative + nDuration);
        const CXTime duration = pNode->GetEffectiveDuration();
        const CXTime end = CXTime::Add(nodeStart, duration);
        m_nodes.push_back({nRelative, nDuration, nReachMost, nodeStart.GetAbsolute(),
                           duration.GetAbsolute(&nodeStart), nodeStart.GetRefTime(), end.GetRefTime(),
                           pNode->m_dStartValue, pNode->m_dEndValue, pNode->GetEffectiveEndValue(),
                           pNode->GetEffectiveShape()});
    }
    // Without nodes the walk answers at once.
    m_bUsable = nCount > 0;
    return m_bUsable;
}

// The end is exclusive: a node from 100 to 200 reaches 199 but not 200, while a node without
// length at 200 still reaches 200. Nodes starting later count too.
inline bool CEnvelopeNodeTable::Reaches(int i, LONGLONG nTime) const
{
    const LONGLONG nStart = Start(i);
    return nStart >= nTime || nStart + m_nodes[i].nDuration > nTime;
}

inline bool CEnvelopeNodeTable::IsFirstCovering(int i, LONGLONG nTime) const
{
    return Start(i) <= nTime && Reaches(i, nTime) && (i == 0 || !Reaches(i - 1, nTime)) &&
           nTime > m_nClipStart && nTime < m_nClipEnd;
}

int CEnvelopeNodeTable::LowerBound(LONGLONG nRelative) const
{
    const auto it = std::partition_point(m_nodes.begin(), m_nodes.end(),
                                         [&](const CNode& node) { return node.nRelative < nRelative; });
    return static_cast<int>(it - m_nodes.begin());
}

// With nodes 0 to 100 and 100 to 200, time 100 gives the second node, as the first ends there; 150
// gives the second as well, and 250 gives -1. Times on or outside the window's edges also give -1.
int CEnvelopeNodeTable::FirstInRange(LONGLONG nTime) const
{
    const LONGLONG nFrom = std::max(nTime, m_nClipStart);
    const LONGLONG nTo = nTime > m_nClipEnd ? m_nClipEnd : nTime;
    if (nFrom >= m_nClipEnd || nTo <= m_nClipStart)
        return -1;
    const int nCount = static_cast<int>(m_nodes.size());
    int nLast = LowerBound(nTo - m_nStart);
    while (nLast < nCount && Start(nLast) == nTo)
        ++nLast;
    // The first node that reaches nFrom: the first one starting there or later, unless one
    // before it reaches past it already.
    const int nStartsThere = LowerBound(nFrom - m_nStart);
    const auto reaching = std::partition_point(m_nodes.begin(), m_nodes.end(),
                                               [&](const CNode& node) { return node.nReachMost <= nFrom; });
    const int nFirst = std::min(nStartsThere, static_cast<int>(reaching - m_nodes.begin()));
    return nLast > nFirst ? nFirst : -1;
}

int CEnvelopeNodeTable::LastBefore(LONGLONG nTime) const
{
    const int nCount = static_cast<int>(m_nodes.size());
    if (nTime <= m_nClipStart)
        return nCount;
    // Past the window the search starts one utick after its end, so a node starting exactly on the
    // end is still looked at.
    const LONGLONG nAt = nTime > m_nClipEnd ? SignExtendUTicks(m_nClipEnd + 1) : nTime;
    for (int i = LowerBound(nAt - m_nStart) - 1; i >= 0; --i) {
        const LONGLONG nEventStart = m_nodes[i].nRelative;
        const LONGLONG nEventEnd = nEventStart + m_nodes[i].nDuration;
        if (nEventEnd <= m_nOffset && nEventStart < m_nOffset)
            continue;
        if (nEventStart < m_nWindowEnd || nEventEnd == m_nWindowEnd)
            return i;
    }
    return nCount;
}

HRESULT CEnvelopeNodeTable::ValueAt(double dSeconds, LONGLONG nTime, LONGLONG* pTime, double* pValue,
                                    int& nHint) const
{
    const int nCount = static_cast<int>(m_nodes.size());
    // The hint may come from a table with more nodes, so it is brought into range first. In
    // forward playback the loop then moves few nodes, and a jump backwards falls through to the
    // search.
    int nCovering = std::clamp(nHint, 0, nCount - 1);
    while (nCovering + 1 < nCount && !Reaches(nCovering, nTime))
        ++nCovering;
    if (!IsFirstCovering(nCovering, nTime))
        nCovering = FirstInRange(nTime);
    if (nCovering >= 0) {
        nHint = nCovering;
        const CNode& node = m_nodes[nCovering];
        if (node.nShape == kShapeJump || node.dDuration <= 0.0) {
            *pValue = node.dStartValue;
            *pTime = node.rtStart;
            return S_OK;
        }
        // The node was chosen in uticks but the fraction is taken in seconds, so rounding could
        // put it just outside 0 to 1. A node starting at 2 s and lasting 4 s gives 0.25 at 3 s.
        const double f = std::clamp((dSeconds - node.dStart) / node.dDuration, 0.0, 1.0);
        EvaluateShapeSegment(pValue, f, node.nShape, 0.0, 1.0, node.dStartValue, node.dEndValue);
        return S_OK;
    }
    const int nBefore = LastBefore(nTime);
    // The count means no node, and the last index means the time lies past the last node; both
    // answer 1 with the first node's start value. With three nodes, only 0 and 1 hold their end
    // value.
    if (nBefore < nCount - 1) {
        *pValue = m_nodes[nBefore].dEffectiveEndValue;
        *pTime = m_nodes[nBefore].rtEnd;
        return S_OK;
    }
    *pValue = m_nodes[0].dStartValue;
    *pTime = m_nodes[0].rtStart;
    return 1;
}
