/*
 * Turns an envelope stream's shape events into a flat, time-ordered list of drawing items and
 * looks items up in it. BuildItems binds the stream, finds the clip range if the envelope belongs
 * to a clip, then writes an edge, the node items and a closing edge. MarkStale saves the node
 * marks and empties the list; a successful build ends in MarkBuilt, which puts the marks back.
 * BuildItems itself saves no marks, so a rebuild that should keep them needs MarkStale first.
 */
#include "trackview/ShapeCache.h"

#include <algorithm>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "foundation/ParamFormat.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "trackview/ToolView.h"

void CShapeCache::Bind(CStream* pStream)
{
    m_pStream = pStream;
    // Without a connection, the parameter and target of an earlier Bind stay as they were.
    if (IParamConnection* pConnection = pStream->GetParamConnection()) {
        pConnection->GetParamId(&m_paramId, &m_nParamIndex);
        pConnection->GetTarget(&m_targetCategory, &m_nTargetNumber, &m_targetInstance);
        pConnection->Release();
    }
    m_color = pStream->GetClipColor();
}

void CShapeCache::SetClipRange(const GUID& clipId, const CXTime& start, const CXTime& end)
{
    // Replaces the instance read by Bind with the clip's GUID, which
    // CShapeCacheSet::FindOrMakeShape compares for clip envelopes.
    m_targetInstance = clipId;
    m_clipStart = start;
    m_clipEnd = end;
}

bool CShapeCache::IsClipParam() const
{
    return m_targetCategory == EnvelopeTargets::kClip;
}

bool CShapeCache::IsInverted() const
{
    // Pan parameters are inverted regardless of the display setting; MIDI controller 10 only when
    // GetDisplayLeftOnTop says so. The mask drops the index bits above the low 24, so 0x0100000A
    // still counts as controller 10.
    if (m_paramId == PARAMKIND_AudioPan || m_paramId == PARAMKIND_Pan || m_paramId == PARAMKIND_AuxSendPan)
        return true;
    constexpr int kPanController = 10;
    return m_paramId == PARAMKIND_MidiController && (m_nParamIndex & 0xFFFFFF) == kPanController &&
           GetDisplayLeftOnTop();
}

double CShapeCache::GetDefaultValue() const
{
    // Scales the neutral value into 0..1: a range of 0 to 4 with neutral 1 gives 0.25. A zero
    // range would divide by zero, so fixed defaults by parameter take over.
    const double dRange = m_paramInfo.mpdMaxValue - m_paramInfo.mpdMinValue;
    if (dRange != 0.0)
        return (m_paramInfo.mpdNeutralValue - m_paramInfo.mpdMinValue) / dRange;
    if (m_paramId == PARAMKIND_AudioVolume || m_paramId == PARAMKIND_AuxSendLevel || m_paramId == PARAMKIND_Gain)
        return kVolumeDefault;
    return 0.5;
}

namespace {

// The first stream of the track that holds the envelope's clip and is not an envelope.
CStream* FindClipDataStream(CStream* pEnvelope)
{
    CTrack* pTrack = pEnvelope->GetTrack();
    if (!pTrack)
        return nullptr;
    const GUID clipId = pEnvelope->GetClipGuid();
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pOther = streams.GetAt(i);
        if (pOther->GetKind() != CStream::kClassShape && pOther->GetClipGuid() == clipId)
            return pOther;
    }
    return nullptr;
}

bool IsNearLastItem(const std::vector<CShapeCacheItem>& items, LONGLONG nSamples, double dValue)
{
    if (items.empty())
        return false;
    const CShapeCacheItem& last = items.back();
    return CToolView::IsNearLastNode({CShapeItemPoint{last.nType, last.Samples(), last.dValue}}, nSamples, dValue);
}

}   // namespace

bool CShapeCache::BuildItems(CStream* pStream)
{
    m_items.clear();
    // Bind must come before IsClipParam, which reads the target category that Bind fetches.
    Bind(pStream);
    if (IsClipParam()) {
        CStream* pData = FindClipDataStream(pStream);
        if (!pData)
            return false;
        CXTime end;
        pData->GetClipEndTime(end);
        SetClipRange(pStream->GetClipGuid(), pData->GetStart(), end);
    }

    double dCurrent = 0.5;
    if (IParamConnection* pConnection = pStream->GetParamConnection()) {
        double dValue = 0.0;
        if (SUCCEEDED(pConnection->GetCurrentValue(&dValue)))
            dCurrent = dValue;
        pConnection->Release();
    }

    CShapeCacheItem work;
    work.bInverted = IsInverted();
    const int nCount = pStream->GetEventCount();
    // An envelope without events still counts as built: a single edge at the stream's start
    // carries the current value. No closing edge is added.
    if (nCount == 0) {
        work.nType = CShapeCacheItem::kEdge;
        work.time = pStream->GetStart();
        work.dValue = dCurrent;
        m_items.push_back(work);
        MarkBuilt();
        return true;
    }
    if (pStream->GetChild(0)->GetKind() != CEvent::Shape)
        return false;

    // Nodes count from the stream's start; items hold song times, which the panes draw.
    ITimeConvert* pTimeBase = pStream->GetTimeBase();
    const CXTime streamStart = pStream->GetStart();
    // Two items per event and two edges are the most this build can add.
    m_items.reserve(2 * static_cast<size_t>(nCount) + 2);
    // A track envelope gets a flat line from time 0 at the first node's value; a clip envelope
    // starts at the clip's start with the parameter's current value.
    if (const CShapeEvent* pFirst = pStream->GetChild(0)->GetShapeEvent()) {
        work.nType = CShapeCacheItem::kEdge;
        if (IsClipParam()) {
            work.time = m_clipStart;
            work.dValue = dCurrent;
        } else {
            work.time = CXTime(pTimeBase, 0);
            work.dValue = pFirst->m_dStartValue;
        }
        m_items.push_back(work);
    }

    for (int i = 0; i < nCount; ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        const CShapeEvent* pNode = pEvent->GetShapeEvent();
        if (!pNode)
            continue;
        work.nNodeIndex = i;
        work.time = CXTime::Add(streamStart, pEvent->GetTime(pTimeBase));
        work.dValue = pNode->m_dStartValue;
        if (pNode->GetEffectiveShape() == kShapeJump) {
            work.nType = CShapeCacheItem::kSingle;
            m_items.push_back(work);
            continue;
        }
        // Where a segment starts close to the last item, one joined item replaces both. Segments 0
        // to 1000 (0.2 to 0.8) and 1000 to 2000 (0.8 to 0.5) give start, joined, end instead of
        // four items. The joined item carries the later event's index, which MarkSelectedNodes
        // relies on.
        if (IsNearLastItem(m_items, work.Samples(), work.dValue)) {
            m_items.pop_back();
            work.nType = CShapeCacheItem::kJoined;
        } else {
            work.nType = CShapeCacheItem::kStart;
        }
        m_items.push_back(work);
        work.nType = CShapeCacheItem::kEnd;
        work.time = CXTime::Add(work.time, pNode->GetEffectiveDuration());
        work.dValue = pNode->m_dEndValue;
        m_items.push_back(work);
    }

    // Copying the last item keeps its value, so a track envelope runs flat from its last node to
    // the closing edge. The node index must go back to -1, or the edge would pass for part of that
    // node.
    CShapeCacheItem closing = m_items.empty() ? work : m_items.back();
    closing.nType = CShapeCacheItem::kEdge;
    closing.nNodeIndex = -1;
    if (IsClipParam()) {
        closing.time = m_clipEnd;
        closing.dValue = dCurrent;
    } else {
        closing.time = CXTime(pTimeBase, 0);
        closing.time.SetSamples(kClosingEdgeSamples, 0);
    }
    m_items.push_back(closing);
    MarkBuilt();
    return true;
}

const CShapeCacheItem* CShapeCache::FindItemBefore(LONGLONG nSamples) const
{
    const auto it = FirstItemAfter(nSamples);
    // An item exactly at nSamples counts as before it. With items at 0, 100 and 500, asking for
    // 100 gives the one at 100, but 500 gives null, because no item follows.
    if (it == m_items.begin() || it == m_items.end())
        return nullptr;
    return &*(it - 1);
}

const CShapeCacheItem* CShapeCache::FindItemFrom(LONGLONG nSamples) const
{
    // The items are in time order: a paint looks its first item up without walking them all.
    const auto it = std::partition_point(m_items.begin(), m_items.end(),
                                         [nSamples](const CShapeCacheItem& item) { return item.Samples() < nSamples; });
    return it == m_items.end() ? nullptr : &*it;
}

std::vector<CShapeCacheItem>::const_iterator CShapeCache::FirstItemAfter(LONGLONG nSamples) const
{
    return std::partition_point(m_items.begin(), m_items.end(),
                                [nSamples](const CShapeCacheItem& item) { return item.Samples() <= nSamples; });
}

namespace {

bool SameItem(const CShapeCacheItem& a, const CShapeCacheItem& b)
{
    return a.Samples() == b.Samples() && a.nNodeIndex == b.nNodeIndex && a.nType == b.nType;
}

}   // namespace

bool CShapeCache::GetNextItem(const CShapeCacheItem& item, const CShapeCacheItem*& pNext) const
{
    // The item is matched by its contents, so a copy made before a rebuild can still be found.
    // When false is returned, pNext is left untouched; otherwise it points into the list and holds
    // only until the list changes.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (SameItem(m_items[i], item)) {
            if (i + 1 == m_items.size())
                return false;
            pNext = &m_items[i + 1];
            return true;
        }
    }
    return false;
}

bool CShapeCache::GetPreviousItem(const CShapeCacheItem& item, const CShapeCacheItem*& pPrevious) const
{
    // Searches from the end, so among items that compare equal the last one is taken, whereas
    // GetNextItem takes the first.
    for (size_t i = m_items.size(); i-- > 0;) {
        if (SameItem(m_items[i], item)) {
            if (i == 0)
                return false;
            pPrevious = &m_items[i - 1];
            return true;
        }
    }
    return false;
}

bool CShapeCache::IsNextItemSelected(const CShapeCacheItem& item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CShapeCacheItem& other = m_items[i];
        if (other.dValue == item.dValue && other.nType == item.nType && other.nNodeIndex == item.nNodeIndex)
            return i + 1 < m_items.size() && m_items[i + 1].bSelected;
    }
    return false;
}

void CShapeCache::SavePressPositions()
{
    for (CShapeCacheItem& item : m_items) {
        item.pressTime = item.time;
        item.dPressValue = item.dValue;
    }
}

void CShapeCache::ClearNodeMarks()
{
    for (CShapeCacheItem& item : m_items)
        item.bSelected = false;
}

void CShapeCache::SaveNodeSelection()
{
    m_savedSelection.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Entries are saved in rising position order; RestoreNodeSelection depends on that when it
        // stops at the first position past the end.
        if (m_items[i].bSelected)
            m_savedSelection.push_back({m_items[i].nNodeIndex, static_cast<int>(i), m_items[i].nType});
    }
}

void CShapeCache::RestoreNodeSelection()
{
    // Entries past the end wait, with those after them, for a build that has their items.
    for (const SShapeSelection& entry : m_savedSelection) {
        if (entry.nPosition < 0 || static_cast<size_t>(entry.nPosition) >= m_items.size())
            return;
        CShapeCacheItem& item = m_items[entry.nPosition];
        // Position alone is not enough: after an insertion or deletion another node may stand
        // there. A mark whose item no longer matches is dropped when the list is cleared below.
        if (item.nType == entry.nType && item.nNodeIndex == entry.nNodeIndex)
            item.bSelected = true;
    }
    m_savedSelection.clear();
}

void CShapeCache::MarkStale()
{
    // A shape already stale holds its marks in the saved selection, not in items.
    if (m_bBuilt)
        SaveNodeSelection();
    m_items.clear();
    m_bBuilt = false;
}

void CShapeCache::MarkBuilt()
{
    // Marks are matched by position, so this must run after the last item is in place.
    RestoreNodeSelection();
    m_bBuilt = true;
}
