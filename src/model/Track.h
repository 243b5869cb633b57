#pragma once
// A track of a sequence: the owner of its streams. This holds what streams need of their
// track: the stream list in track order, the cached event count that stream changes mark
// stale, and the lookups of a clip's streams.
// Thread: user-interface thread, under the edit guard that pauses playback.
// Ownership: owns its streams (deleted with the track); owned by its sequence.
#include "foundation/WArray.h"
#include "model/BaseSeqCont.h"
#include "platform/base/Types.h"

class CSeq;
class CStream;

class CTrack : public CXContainer<CStream>
{
public:
    // A new empty track numbered nNumber in pSeq's track dictionary, or null when memory fails
    // or the number is taken.
    static CTrack* Create(CSeq* pSeq, int nNumber);
    // Deletes the streams, leaves the sequence's dictionary and frees the track.
    static void Delete(CTrack* pTrack);

    CSeq* GetSeq();
    CWArray<CStream*>& GetStreamArray() { return m_streams; }
    CTypedCollection<CStream*>* GetChildren() override { return &m_streams; }

    // Total events over the streams, cached until a stream marks it stale.
    int GetEventCount();
    void MarkEventCountStale() { m_nEventCount = -1; }

    // Appends every stream whose clip id equals guid, in stream order; returns the count.
    int FindStreamsByClipGuid(const GUID& guid, CWArray<CStream*>& streams);
    // The streams of pStream's clip, pStream included; pStream alone when nothing else holds
    // its clip. Returns the count.
    int GetLinkedStreams(CStream* pStream, CWArray<CStream*>& streams);

private:
    explicit CTrack(ITimeConvert* pConverter);
    ~CTrack() override;

    int m_nEventCount = -1;            // -1: stale
    CWArray<CStream*> m_streams{128};  // owned
};
