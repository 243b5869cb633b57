#pragma once
// The clips pane's cached envelope shapes, one list per track number. A track's list is made
// the first time a shape of that track is looked for and then stays; the shapes in it are
// owned by it. The pane keeps the shapes in step with the document through the operations
// below, which its update hints call, and its paint finds or makes the shape of each envelope
// it draws.
// Thread: user-interface thread. Borrows the streams of its shapes.
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "trackview/ShapeCache.h"

class CSeq;
class CStream;
class CTrack;
class CTrkEvtSelection;

class CShapeCacheSet
{
public:
    using ShapeList = std::vector<std::unique_ptr<CShapeCache>>;

    // Held while a tool handles a mouse move: the tool works on the items it found, so no
    // document hint may rebuild them under it. Holds nest.
    class CRebuildHold
    {
    public:
        explicit CRebuildHold(CShapeCacheSet& shapes) : m_shapes(shapes) { ++m_shapes.m_nBusy; }
        ~CRebuildHold() { --m_shapes.m_nBusy; }
        CRebuildHold(const CRebuildHold&) = delete;
        CRebuildHold& operator=(const CRebuildHold&) = delete;

    private:
        CShapeCacheSet& m_shapes;
    };

    // The list of a track number, made empty when there is none.
    ShapeList& GetList(int nTrack) { return m_lists[nTrack]; }
    // The shape of an envelope stream drawn on track nTrack: the first of the list bound to the
    // stream's parameter and target (for a clip parameter, the stream's clip), else a new one
    // bound to the stream. Null when the stream's connection cannot answer them.
    CShapeCache* FindOrMakeShape(int nTrack, CStream* pStream);
    // Builds every envelope of the track again, keeping the node marks, and drops the shapes
    // whose streams left the track or failed to build. Nothing while a rebuild hold lasts.
    void RebuildRowShapes(CTrack* pTrack);
    bool AreRebuildsHeld() const { return m_nBusy != 0; }
    // From track number nFirst on: clip-parameter shapes and shapes without items are deleted
    // (every shape with bDeleteAll), the others marked stale, to be built when next drawn.
    void ResetShapeCaches(int nFirst, bool bDeleteAll);
    // After the whole song changed (read again, replaced): the shapes whose streams are no
    // longer streams of their list's track are deleted without reading them (the streams may be
    // gone), the others marked stale.
    void DropShapesOfLostStreams(CSeq* pSeq);
    // The same for the lists from key nFirst up to nEnd (not included), whose streams all
    // belong to pTrack.
    void DropShapesOutsideTrack(CTrack* pTrack, int nFirst, int nEnd);
    // Forgets every shape of a stream in the lists from key nFirst up to nEnd (not included),
    // found by the pointer alone.
    void DropStreamShapes(CStream* pStream, int nFirst, int nEnd);
    // Forgets the shape of a deleted envelope stream.
    void RemoveStreamShape(CStream* pStream);
    CShapeCache* FindShapeOfStream(CStream* pStream);
    // The cached shape of a shown envelope of track nTrack bound to paramId whose number is
    // nIndex or -1 (any); null when none is cached.
    CShapeCache* FindShownShape(int nTrack, REFGUID paramId, int nIndex);
    // Marks, on the shown envelopes of track numbers nFirst up to nEnd (not included), the
    // nodes whose events the selection holds, and the joined node that starts where a
    // selected event ends; unmarks the rest. Nothing without a selection.
    void MarkSelectedNodes(const CTrkEvtSelection* pSelection, int nFirst, int nEnd);
    // Unmarks every node of every cached envelope and takes each of their streams out of the
    // selection (when there is one).
    void ClearEnvelopeSelection(CTrkEvtSelection* pSelection);
    // Every cached envelope takes its parameter's default colour again.
    void RefreshEnvelopeColours();
    bool HasList(int nTrack) const { return m_lists.count(nTrack) != 0; }

private:
    // Deletes the list's shapes whose streams are not pTrack's (all without a track), marks
    // the others stale.
    static void DropShapesOutside(ShapeList& list, CTrack* pTrack);

    std::map<int, ShapeList> m_lists;
    std::atomic<int> m_nBusy{0};
};
