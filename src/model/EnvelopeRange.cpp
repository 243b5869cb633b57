// Envelope ranges: cutting a time range out of an envelope and copying one into another
// stream with the curve kept continuous at the range ends, merging a new node into the nodes
// around it, the engine's segments of a time window, and the tick and seconds forms of node
// times.
#include "model/EnvelopeRange.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/ParamFormat.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/EventBuffer.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TimeForm.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/Interlocked.h"
#include "platform/base/MediaParams.h"
#include "platform/base/TaskMem.h"

// Number of CShapeInsertScope objects alive in the whole program. While it is above zero,
// MergeEnvelopeNode leaves every stream alone, not just the one being edited.
volatile LONG ShapeInsertCount = 0;

namespace {

// Values closer than this, and not equal to it, count as one point when MergeEnvelopeNode joins
// neighbours.
constexpr double kJoinDistance = 0.01;

// A time measured from the stream start, in the form of the node's start, so that the node
// compares the two on one scale.
CXTime InStartForm(const CXTime& time, const CShapeEvent& node, const CXTime& streamStart)
{
    CXTime result(time);
    ConvertToTimeForm(result, node.m_start.IsTickForm(), &streamStart);
    return result;
}

// The node's value at a time measured from the stream start; its start value where it has
// none there.
double ValueOrStartValue(const CShapeEvent& node, const CXTime& time, const CXTime& streamStart)
{
    double dValue = 0.0;
    if (FAILED(node.GetValueAt(&dValue, InStartForm(time, node, streamStart))))
        dValue = node.m_dStartValue;
    return dValue;
}

}  // namespace

// A count instead of a flag lets scopes nest: merging comes back only when the last one has been
// destroyed.
CShapeInsertScope::CShapeInsertScope()
{
    InterlockedIncrement(&ShapeInsertCount);
}

CShapeInsertScope::~CShapeInsertScope()
{
    InterlockedDecrement(&ShapeInsertCount);
}

bool IsShapeInsertRaw()
{
    return __atomic_load_n(&ShapeInsertCount, __ATOMIC_SEQ_CST) > 0;
}

// Node time forms ----------------------------------------------------------------------------

int CShapeEvent::ConvertToTickForm(const CXTime* pOrigin)
{
    // A node with one time in ticks and the other in seconds is converted too, so afterwards both
    // have one form. The result is 1 when something was converted, else 0.
    if (m_start.IsTickForm() && m_duration.IsTickForm())
        return 0;
    m_start.ConvertToMusical(pOrigin);
    // The start is converted first because the duration needs the node's place on the timeline:
    // with an origin at 10 s and a start of 2 s, its length is taken at the tempo at 12 s.
    const CXTime nodeOrigin = pOrigin ? CXTime::Add(*pOrigin, m_start) : m_start;
    m_duration.ConvertToMusical(&nodeOrigin);
    return 1;
}

int CShapeEvent::ConvertToSecondsForm(const CXTime* pOrigin)
{
    if (!m_start.IsTickForm() && !m_duration.IsTickForm())
        return 0;
    m_start.ConvertToAbsolute(pOrigin);
    const CXTime nodeOrigin = pOrigin ? CXTime::Add(*pOrigin, m_start) : m_start;
    m_duration.ConvertToAbsolute(&nodeOrigin);
    return 1;
}

// An event that is not a node is left as it is in both cases, but the answers differ: S_OK for a
// reference in ticks, E_FAIL for one in seconds.
HRESULT CEvent::MatchShapeTimeForm(const CXTime& formReference, const CXTime* pOrigin)
{
    CShapeEvent* pNode = GetShapeEvent();
    if (formReference.IsTickForm()) {
        if (pNode)
            pNode->ConvertToTickForm(pOrigin);
        return S_OK;
    }
    if (!pNode)
        return E_FAIL;
    pNode->ConvertToSecondsForm(pOrigin);
    return S_OK;
}

// Audio events count as having length without a look at their duration, and kinds not named here
// as having none. A node is judged by its effective duration.
bool CEvent::HasNoLength() const
{
    switch (GetKind()) {
    case Audio:
        return false;
    case Note:
    case Hairpin:
        return GetDuration() == 0;
    case Shape: {
        const CShapeEvent* pNode = GetShapeEvent();
        return !pNode || pNode->GetEffectiveDuration().IsZero();
    }
    default:
        return true;
    }
}

// Ranges -------------------------------------------------------------------------------------

int CStream::CutEnvelopeRange(const CXTime& from, const CXTime& to)
{
    // Throughout, i is the first node still to be removed and c how many there are; each end step
    // takes the node it keeps out of that count. Nodes 0 to 10 and 10 to 20 cut from 4 to 15
    // become 0 to 4 and 15 to 20. MergeEnvelopeNode takes the returned index as that of the first
    // node after the cut.
    if (!IsShapeStream() || !DetachForeignSharers())
        return FindEventAtTime(from, FALSE);
    const CXTime start = GetStart();
    int i = 0;
    int c = CountEventsInRange(from, to, TRUE, &i);

    if (c > 0) {
        // A first node that starts before the range ends at its start; when it also reaches
        // past the range end, its rest goes on as a node of its own.
        CXTime nodeStart(GetTimeBase(), 0);
        CEvent first(*GetEventAbsTime(i, nodeStart));
        CShapeEvent* pNode = first.GetShapeEvent();
        // A node starting exactly on the range start is not split; it is left to the steps below,
        // which move its start or remove it.
        if (pNode && nodeStart.GetRefTime() < from.GetRefTime()) {
            const CXTime relFrom = CXTime::Subtract(from, start);
            // Read while the node still has its full length, since the shortening below changes
            // its curve. The head ends on this value and the tail starts on it.
            const double dValue = ValueOrStartValue(*pNode, relFrom, start);
            const CXTime duration = pNode->GetEffectiveDuration();
            CXTime head = CXTime::Subtract(from, nodeStart);
            ConvertToTimeForm(head, duration.IsTickForm(), &nodeStart);
            const CXTime rest = CXTime::Subtract(duration, head);
            // One node from 0 to 10 cut from 4 to 6 has a rest of 6 against a range of 2, so a
            // tail from 4 to 10 is made. The next step then moves the tail's start to 6, leaving 0
            // to 4 and 6 to 10.
            if (rest.GetSamples(&from, 0) > to.GetSamples(nullptr, 0) - from.GetSamples(nullptr, 0)) {
                CShapeEvent tail(*pNode);
                tail.m_start.Assign(InStartForm(relFrom, *pNode, start));
                tail.m_dStartValue = dValue;
                tail.SetDuration(rest);
                CEvent event;
                event.InitShape(&tail);
                // While this scope lives MergeEnvelopeNode returns at once, so inserting the tail
                // cannot lead back into this method and cut the node that is being split.
                CShapeInsertScope unmerged;
                if (InsertEvent(i + 1, event))
                    ++c;
            }
            pNode->SetDuration(head);
            pNode->m_dEndValue = dValue;
            ReplaceEvent(i, first);
            ++i;
            --c;
        }
    }

    if (c > 0) {
        // A last node that reaches the range end starts there. A jump does not reach past its
        // start; only an empty range keeps (and so replaces) a jump lying on it.
        CXTime nodeStart(GetTimeBase(), 0);
        // Worked out anew because the first step may have moved i and added the tail, which is
        // then the last node of the range.
        const int k = i + c - 1;
        CEvent last(*GetEventAbsTime(k, nodeStart));
        CShapeEvent* pNode = last.GetShapeEvent();
        const bool bEmptyRange = from.GetRefTime() == to.GetRefTime();
        if (pNode && !(bEmptyRange && IsJump(*pNode))) {
            const CXTime duration = pNode->GetEffectiveDuration();
            const CXTime end = CXTime::Add(nodeStart, duration);
            // A node ending exactly on the range end is kept as well: it moves there with no
            // length and the value read at that time.
            if (end.GetRefTime() >= to.GetRefTime()) {
                // A node that already starts on the range end needs no change and is only taken
                // out of the count.
                if (nodeStart.GetRefTime() != to.GetRefTime()) {
                    const CXTime t = InStartForm(CXTime::Subtract(to, start), *pNode, start);
                    double dValue = 0.0;
                    if (FAILED(pNode->GetValueAt(&dValue, t)))
                        dValue = pNode->m_dStartValue;
                    CXTime rest = CXTime::Subtract(end, to);
                    ConvertToTimeForm(rest, duration.IsTickForm(), &to);
                    pNode->SetDuration(rest);
                    pNode->m_start.Assign(t);
                    pNode->m_dStartValue = dValue;
                    ReplaceEvent(k, last);
                }
                --c;
            }
        }
    }

    // What is left in the count lies inside the range, as the nodes crossing its ends have been
    // dealt with.
    if (c > 0)
        RemoveEvents(i, c);
    return FindEventAtTime(from, FALSE);
}

// Copies the nodes of the range, cut to its ends, with starts shifted by pOffset (no shift when
// null). A straight node from 0 to 10 rising from 0 to 1, copied from 4 to 6, becomes a node at 4
// of length 2 from 0.4 to 0.6. The result is the number of events counted in the range.
int CStream::CopyEnvelopeRange(const CXTime& from, const CXTime& to, CStream* pTarget,
                               const CXTime* pOffset)
{
    if (!pTarget)
        return 0;
    int i = 0;
    const int c = CountEventsInRange(from, to, TRUE, &i);
    ITimeConvert* pTargetBase = pTarget->GetTimeBase();
    CXTime offset(pTargetBase, 0);
    if (pOffset)
        offset.Assign(*pOffset);
    const CXTime start = GetStart();
    const CXTime relFrom = CXTime::Subtract(from, start);
    const CXTime relTo = CXTime::Subtract(to, start);

    // The copies are made first: the target may be this stream.
    std::vector<CShapeEvent> copies;
    copies.reserve(c);
    for (int k = i; k < i + c; ++k) {
        CXTime nodeStart(GetTimeBase(), 0);
        const CShapeEvent* pSource = GetEventAbsTime(k, nodeStart)->GetShapeEvent();
        if (!pSource)
            continue;
        const CXTime duration = pSource->GetEffectiveDuration();
        const CXTime nodeEnd = CXTime::Add(nodeStart, duration);
        const bool bStartsInside = nodeStart.GetRefTime() >= from.GetRefTime();

        CShapeEvent node(pTargetBase);
        node.m_nShape = pSource->GetEffectiveShape();
        CXTime length(duration);
        if (bStartsInside) {
            node.m_dStartValue = pSource->m_dStartValue;
            // Starts are set in uticks from the stream's start whatever form the source node has,
            // so the offset is added on the same scale.
            node.m_start.SetUTicks(pSource->m_start.GetTicks(&start) + offset.GetTicks());
        } else {
            node.m_dStartValue = ValueOrStartValue(*pSource, relFrom, start);
            node.m_start.SetUTicks(relFrom.GetTicks(&start) + offset.GetTicks());
            length = CXTime::Subtract(nodeEnd, from);
        }
        if (to.GetRefTime() >= nodeEnd.GetRefTime()) {
            node.m_dEndValue = pSource->GetEffectiveEndValue();
        } else {
            node.m_dEndValue = ValueOrStartValue(*pSource, relTo, start);
            // Replaces the length set so far, since the range ends before the node does: it now
            // runs from the later of node start and range start to the range end.
            length = CXTime::Subtract(to, bStartsInside ? nodeStart : from);
        }
        // A jump is copied with no length, whatever the cuts above worked out for it.
        if (IsJump(*pSource))
            length = CXTime(pTargetBase, 0);
        node.SetDuration(length);
        copies.push_back(node);
    }

    for (const CShapeEvent& node : copies) {
        // Inserted with merging, so each copy replaces what it covers in the target.
        CEvent scratch;
        scratch.ChangeKind(CEvent::Shape, pTargetBase);
        scratch.SetShape(&node);
        // Added at the end and sorted at once, so that the next copy meets a stream in time order.
        pTarget->InsertEventAt(pTarget->GetEventCount(), scratch);
        pTarget->SortEvents();
    }
    return c;
}

// Returns the first linked envelope stream whose connection reports the velocity offset parameter,
// or null. The pointer comes without a reference added.
CStream* CStream::FindLinkedEnvelopeStream()
{
    CWArray<CStream*> linked;
    GetLinkedStreams(linked);
    for (int k = 0; k < linked.GetCount(); ++k) {
        CStream* pStream = linked.GetAt(k);
        if (pStream->GetKind() != kClassShape || !pStream->m_pEnvelope)
            continue;
        GUID paramId{};
        int nNumber = 0;
        if (SUCCEEDED(pStream->m_pEnvelope->GetParamId(&paramId, &nNumber)) &&
            paramId == PARAMKIND_VelocityOffset)
            return pStream;
    }
    return nullptr;
}

// Segments -----------------------------------------------------------------------------------

HRESULT CStream::GetEnvelopeSegments(LONGLONG rtStart, LONGLONG rtEnd, int* pCount,
                                     MP_ENVELOPE_SEGMENT** ppSegments, int nExisting)
{
    if (!pCount || !ppSegments)
        return E_POINTER;
    // The existing segments must lie inside the array the caller has.
    if (nExisting < 0 || nExisting > *pCount)
        return E_INVALIDARG;
    CXTime from(GetTimeBase(), 0);
    CXTime to(GetTimeBase(), 0);
    // With as many samples per second as there are reference-time units, a sample number is the
    // reference time itself.
    from.SetSamples(rtStart, static_cast<int>(CXTime::kRefTimePerSecond));
    to.SetSamples(rtEnd, static_cast<int>(CXTime::kRefTimePerSecond));
    // A window that starts before the last one ended means playback went back: after an end of
    // 500, a start of 300 sets the flag and 600 does not. It is cleared only at the end of a full
    // pass, so a window without nodes leaves it set.
    if (rtStart < m_rtLastWindowEnd)
        m_bEnvelopeDiscontinuity = TRUE;
    m_rtLastWindowEnd = rtEnd;

    int i = 0;
    const int c = CountEventsInRange(from, to, TRUE, &i);
    if (c == 0) {
        *pCount = nExisting;
        return S_OK;
    }
    // An upper limit, as the loop below may skip nodes; *pCount gets the true number at the end.
    const int nNeeded = nExisting + c;
    // With 2 records held, 3 to add and room for 4, a new array of 5 is made. If that fails, the
    // caller still has its old array and count.
    if (*pCount < nNeeded) {
        auto* pNew = static_cast<MP_ENVELOPE_SEGMENT*>(
            CoTaskMemAlloc(static_cast<SIZE_T>(nNeeded) * sizeof(MP_ENVELOPE_SEGMENT)));
        if (!pNew)
            return E_OUTOFMEMORY;
        if (nExisting > 0)
            std::memcpy(pNew, *ppSegments,
                        static_cast<SIZE_T>(nExisting) * sizeof(MP_ENVELOPE_SEGMENT));
        // A count of 0 with no records held means the caller has no array yet, so its pointer is
        // not freed.
        if (*ppSegments && (nExisting > 0 || *pCount != 0))
            CoTaskMemFree(*ppSegments);
        *ppSegments = pNew;
    }

    const CXTime start = GetStart();
    const int nEvents = GetEventCount();
    int nCount = nExisting;
    for (int k = i; k < i + c; ++k) {
        const CShapeEvent* pNode = m_pImp->GetAt(k)->GetShapeEvent();
        if (!pNode)
            continue;
        const CXTime nodeStart = CXTime::Add(start, pNode->m_start);
        const CXTime nodeEnd = CXTime::Add(nodeStart, pNode->GetEffectiveDuration());
        const LONGLONG rtNodeStart = nodeStart.GetRefTime();
        LONGLONG rtNodeEnd = nodeEnd.GetRefTime();
        // Looked up among all events of the stream, so the last node of the window is also
        // compared with the one just after it.
        const CShapeEvent* pNext = k + 1 < nEvents ? m_pImp->GetAt(k + 1)->GetShapeEvent() : nullptr;
        const LONG nEndSample = nodeEnd.GetSamples(nullptr, 0);
        // A node from sample 1000 to 2000 followed by one at 2000 ends at 1999 instead. A node
        // without length at 2000 would then end before it starts, so it is left out and the next
        // one speaks for that sample.
        if (pNext && CXTime::Add(start, pNext->m_start).GetSamples(nullptr, 0) == nEndSample) {
            // The engine must never see two segments on one sample.
            CXTime earlier(GetTimeBase(), 0);
            earlier.SetSamples(static_cast<LONGLONG>(nEndSample) - 1, 0);
            rtNodeEnd = earlier.GetRefTime();
            if (rtNodeEnd < rtNodeStart)
                continue;
        }
        MP_ENVELOPE_SEGMENT& segment = (*ppSegments)[nCount++];
        segment.rtStart = rtNodeStart;
        segment.rtEnd = rtNodeEnd;
        segment.valStart = static_cast<MP_DATA>(pNode->m_dStartValue);
        segment.valEnd = static_cast<MP_DATA>(pNode->GetEffectiveEndValue());
        segment.iCurve = static_cast<MP_CURVE_TYPE>(pNode->GetEffectiveShape());
        segment.flags = 0;
    }
    *pCount = nCount;
    m_bEnvelopeDiscontinuity = FALSE;
    return S_OK;
}

// Merging a new node ---------------------------------------------------------------------------

BOOL MergeEnvelopeNode(CStream* pStream, CEvent& node, int& nIndex)
{
    const CShapeEvent* pNew = node.GetShapeEvent();
    // Returns before the stream or nIndex is touched, so a raw insertion keeps the place its
    // caller chose.
    if (IsShapeInsertRaw() || !pNew)
        return TRUE;
    // The cut and the neighbours taken by index below rely on time order.
    pStream->SortEvents();
    ITimeConvert* pBase = pStream->GetTimeBase();
    const CXTime from = node.GetTime(pBase);
    const CXTime to = CXTime::Add(from, pNew->GetEffectiveDuration());
    // Once the range is cut, the nodes at nIndex - 1 and nIndex are the neighbours on either side
    // of the new node.
    nIndex = pStream->CutEnvelopeRange(from, to);
    const LONGLONG rtFrom = from.GetRefTime();
    const LONGLONG rtTo = to.GetRefTime();

    if (nIndex > 0) {
        CXTime prevStart(pBase, 0);
        CEvent prev(*pStream->GetEventAbsTime(nIndex - 1, prevStart));
        CShapeEvent* pPrev = prev.GetShapeEvent();
        // Joined only when the previous node ends exactly where the new one starts. An end value
        // of 0.500 before a start value of 0.505 becomes 0.505; before 0.52 it stays, and so does
        // the step in the curve.
        if (pPrev && CXTime::Add(prevStart, pPrev->GetEffectiveDuration()).GetRefTime() == rtFrom &&
            std::fabs(pPrev->GetEffectiveEndValue() - pNew->m_dStartValue) < kJoinDistance) {
            pPrev->m_dEndValue = pNew->m_dStartValue;
            pStream->ReplaceEvent(nIndex - 1, prev);
        }
    }
    if (nIndex < pStream->GetEventCount()) {
        CXTime nextStart(pBase, 0);
        CEvent next(*pStream->GetEventAbsTime(nIndex, nextStart));
        CShapeEvent* pNext = next.GetShapeEvent();
        if (pNext && nextStart.GetRefTime() == rtTo) {
            // The same at the other end: the new node keeps its value and the neighbour gives way.
            if (std::fabs(pNext->m_dStartValue - pNew->GetEffectiveEndValue()) < kJoinDistance) {
                pNext->m_dStartValue = pNew->GetEffectiveEndValue();
                pStream->ReplaceEvent(nIndex, next);
            }
            // The one case that answers FALSE: the new node has no length and a node already
            // starts at its time, so that node stands for both.
            if (rtTo == rtFrom)
                return FALSE;
        }
    }
    return TRUE;
}
