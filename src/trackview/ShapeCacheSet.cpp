/*
 * Keeps the envelope shapes of each track in lists keyed by track number, and finds, rebuilds and
 * drops them. RebuildRowShapes brings one track's list in line with its streams; the reset and
 * drop methods remove shapes or leave them stale for a later rebuild. Lists are walked in track
 * order, so a range of rows starts at lower_bound and stops before nEnd. Shapes are held by
 * unique_ptr, so a returned pointer stays good while its list grows, but not after its shape is
 * dropped.
 */
#include "trackview/ShapeCacheSet.h"

#include <algorithm>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "editing/EvtSel.h"
#include "editing/TrkEvtSelection.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

CShapeCache* CShapeCacheSet::FindOrMakeShape(int nTrack, CStream* pStream)
{
    // The connection is released before the answers are tested, so both outcomes give it back.
    // Without a connection or full answers there is nothing to match, and the result is null.
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return nullptr;
    GUID paramId{};
    int nIndex = 0;
    GUID category{};
    int nNumber = 0;
    GUID instance{};
    const bool bAnswered = SUCCEEDED(pConnection->GetParamId(&paramId, &nIndex)) &&
                           SUCCEEDED(pConnection->GetTarget(&category, &nNumber, &instance));
    pConnection->Release();
    if (!bAnswered)
        return nullptr;
    ShapeList& list = GetList(nTrack);
    const bool bClip = category == EnvelopeTargets::kClip;
    const GUID clipId = bClip ? pStream->GetClipGuid() : GUID_NULL;
    // Two clips on a track can have envelopes for the same parameter, so clip envelopes must also
    // agree on the clip. A match is returned as it stands, without being bound to pStream again.
    for (const std::unique_ptr<CShapeCache>& pShape : list) {
        if (pShape->GetParamId() == paramId && pShape->GetParamIndex() == nIndex &&
            pShape->GetTargetCategory() == category && pShape->GetTargetNumber() == nNumber &&
            (!bClip || pShape->GetTargetInstance() == clipId))
            return pShape.get();
    }
    list.push_back(std::make_unique<CShapeCache>());
    // The new shape is bound but not built: it has no items until BuildItems runs.
    list.back()->Bind(pStream);
    return list.back().get();
}

void CShapeCacheSet::RebuildRowShapes(CTrack* pTrack)
{
    if (AreRebuildsHeld())
        return;
    ShapeList& list = GetList(pTrack->GetNumber());
    // Marking everything stale first saves the node marks and clears the built flags. A shape
    // whose stream has left the track, or whose build fails, therefore stays unbuilt and is erased
    // at the end.
    for (const std::unique_ptr<CShapeCache>& pShape : list)
        pShape->MarkStale();
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (pStream->GetKind() != CStream::kClassShape)
            continue;
        // Shapes are matched by stream here, not by parameter as in FindOrMakeShape, so each
        // envelope stream gets a shape of its own.
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& pShape) { return pShape->GetStream() == pStream; });
        CShapeCache* pShape = nullptr;
        if (it != list.end()) {
            pShape = it->get();
        } else {
            list.push_back(std::make_unique<CShapeCache>());
            pShape = list.back().get();
            pShape->Bind(pStream);
        }
        pShape->BuildItems(pStream);
    }
    std::erase_if(list, [](const auto& pShape) { return !pShape->IsBuilt(); });
}

void CShapeCacheSet::ResetShapeCaches(int nFirst, bool bDeleteAll)
{
    for (auto it = m_lists.lower_bound(nFirst); it != m_lists.end(); ++it) {
        ShapeList& list = it->second;
        // The erase must come before MarkStale, which empties the items and would make every shape
        // match the last test. A shape that was already stale has no items, so it goes too, along
        // with its saved marks.
        std::erase_if(list, [bDeleteAll](const auto& pShape) {
            return bDeleteAll || pShape->IsClipParam() || pShape->Items().empty();
        });
        for (const std::unique_ptr<CShapeCache>& pShape : list)
            pShape->MarkStale();
    }
}

void CShapeCacheSet::DropShapesOfLostStreams(CSeq* pSeq)
{
    for (auto& [nTrack, list] : m_lists)
        DropShapesOutside(list, pSeq ? pSeq->GetTrack(nTrack) : nullptr);
}

void CShapeCacheSet::DropShapesOutsideTrack(CTrack* pTrack, int nFirst, int nEnd)
{
    for (auto it = m_lists.lower_bound(nFirst); it != m_lists.end() && it->first < nEnd; ++it)
        DropShapesOutside(it->second, pTrack);
}

void CShapeCacheSet::DropShapesOutside(ShapeList& list, CTrack* pTrack)
{
    std::erase_if(list, [pTrack](const auto& pShape) {
        int nIndex = 0;
        return !pTrack || !pTrack->GetStreamArray().Find(pShape->GetStream(), nIndex);
    });
    // The shapes that remain keep their marks in the saved selection and need a rebuild before
    // they can be drawn.
    for (const std::unique_ptr<CShapeCache>& pShape : list)
        pShape->MarkStale();
}

void CShapeCacheSet::DropStreamShapes(CStream* pStream, int nFirst, int nEnd)
{
    // Only compares pointers and asks nothing of the stream, whereas RemoveStreamShape reads its
    // track and kind and so needs the stream still alive and on its track.
    for (auto it = m_lists.lower_bound(nFirst); it != m_lists.end() && it->first < nEnd; ++it)
        std::erase_if(it->second, [pStream](const auto& pShape) { return pShape->GetStream() == pStream; });
}

void CShapeCacheSet::RemoveStreamShape(CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    if (pStream->GetKind() != CStream::kClassShape || !pTrack || !HasList(pTrack->GetNumber()))
        return;
    ShapeList& list = m_lists[pTrack->GetNumber()];
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& pShape) { return pShape->GetStream() == pStream; });
    if (it != list.end())
        list.erase(it);
}

CShapeCache* CShapeCacheSet::FindShapeOfStream(CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    // HasList is asked first so that indexing m_lists does not add an empty list for a track that
    // has none.
    if (!pTrack || !HasList(pTrack->GetNumber()))
        return nullptr;
    for (const std::unique_ptr<CShapeCache>& pShape : m_lists[pTrack->GetNumber()]) {
        if (pShape->GetStream() == pStream)
            return pShape.get();
    }
    return nullptr;
}

CShapeCache* CShapeCacheSet::FindShownShape(int nTrack, REFGUID paramId, int nIndex)
{
    if (!HasList(nTrack))
        return nullptr;
    for (const std::unique_ptr<CShapeCache>& pShape : m_lists[nTrack]) {
        CStream* pStream = pShape->GetStream();
        // A shape with parameter index -1 answers for any nIndex. The first match in list order
        // wins, and hidden envelopes are passed over.
        if (pStream && pStream->GetEnvelopeShown() && pShape->GetParamId() == paramId &&
            (pShape->GetParamIndex() == -1 || pShape->GetParamIndex() == nIndex))
            return pShape.get();
    }
    return nullptr;
}

void CShapeCacheSet::MarkSelectedNodes(const CTrkEvtSelection* pSelection, int nFirst, int nEnd)
{
    if (!pSelection || nFirst >= nEnd)
        return;
    for (auto it = m_lists.lower_bound(nFirst); it != m_lists.end() && it->first < nEnd; ++it) {
        for (const std::unique_ptr<CShapeCache>& pShape : it->second) {
            CStream* pStream = pShape->GetStream();
            // Hidden envelopes are skipped, so their items keep the marks they have.
            if (!pStream || !pStream->GetEnvelopeShown())
                continue;
            const CEvtSel* pEntry = pSelection->FindEvtSel(pStream);
            // No joined item can have index -9998, so nothing matches before a selected node has
            // been seen.
            int nLastSelected = -9999;
            for (CShapeCacheItem& item : pShape->Items()) {
                if (pEntry && item.nNodeIndex >= 0 && pEntry->IsIndexSelected(item.nNodeIndex)) {
                    item.bSelected = true;
                    nLastSelected = item.nNodeIndex;
                } else {
                    // A joined item carries the later node's index but is also the end of the node
                    // before. With only node 2 selected, the joined item of node 3 is marked as
                    // the end of node 2, while the end item of node 3 is not. nLastSelected stays
                    // 2, so the marking goes no further. Without an entry for the stream, every
                    // item is unmarked.
                    item.bSelected = pEntry && item.nType == CShapeCacheItem::kJoined &&
                                     item.nNodeIndex == nLastSelected + 1;
                }
            }
        }
    }
}

void CShapeCacheSet::ClearEnvelopeSelection(CTrkEvtSelection* pSelection)
{
    for (auto& [nTrack, list] : m_lists) {
        for (const std::unique_ptr<CShapeCache>& pShape : list) {
            pShape->ClearNodeMarks();
            // With a null selection only the drawn marks are cleared.
            if (pSelection && pShape->GetStream())
                pSelection->DeselectStream(pShape->GetStream());
        }
    }
}

void CShapeCacheSet::RefreshEnvelopeColours()
{
    for (auto& [nTrack, list] : m_lists) {
        for (const std::unique_ptr<CShapeCache>& pShape : list) {
            if (pShape->GetStream())
                pShape->GetStream()->SetClipColor(GetDefaultEnvelopeColor(pShape->GetParamId(), pShape->GetParamIndex()));
        }
    }
}
