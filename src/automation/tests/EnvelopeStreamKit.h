#pragma once
// Test support: an envelope stream on a track, made of nodes in ticks and bound to one of the
// track's parameters, as the envelope tools make it.
#include <vector>

#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "automation/ParamConnectionTemplate.h"
#include "platform/audioengine/DocParamCollection.h"

// A node of an envelope: start tick, length in ticks, shape, start and end value.
struct CEnvelopeNode
{
    int nTick;
    int nLength;
    int nShape;
    double dFrom;
    double dTo;
};

// An envelope stream on pTrack holding the nodes, bound to nothing yet; null when it cannot be
// made.
inline CStream* AddUnboundEnvelopeStream(CTrack* pTrack, const std::vector<CEnvelopeNode>& nodes)
{
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    if (!pStream)
        return nullptr;
    ITimeConvert* pBase = pStream->GetTimeBase();
    // The clip window: far longer than the envelopes.
    CXTime length(pBase, 0);
    length.SetSamples(100, 1);
    pStream->SetLength(length);
    for (const CEnvelopeNode& n : nodes) {
        CShapeEvent node(pBase);
        node.m_start = CXTime(pBase, n.nTick);
        node.SetDuration(CXTime(pBase, n.nLength));
        node.m_nShape = n.nShape;
        node.m_dStartValue = n.dFrom;
        node.m_dEndValue = n.dTo;
        CEvent event;
        event.InitShape(&node);
        if (!pStream->InsertEvent(pStream->GetEventCount(), event))
            return nullptr;
    }
    return pStream;
}

// An envelope stream on pTrack bound to its parameter (paramId, nNumber), holding the nodes;
// null when it cannot be made or bound.
inline CStream* AddEnvelopeStream(CTrack* pTrack, REFGUID paramId, int nNumber, const std::vector<CEnvelopeNode>& nodes)
{
    CStream* pStream = AddUnboundEnvelopeStream(pTrack, nodes);
    if (!pStream || FAILED(pStream->AssignEnvelopeTarget(kTrackOwnerClass, pTrack->GetNumber(), GUID_NULL, paramId,
                                                         nNumber, ParamConnectionIds::kAnyCategory, GUID_NULL)))
        return nullptr;
    return pStream;
}
