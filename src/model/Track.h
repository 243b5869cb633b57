#pragma once
// A track of a sequence: the owner of its streams. This holds what streams need of their
// track: the stream list in track order, the cached event count that stream changes mark
// stale, and the lookups of a clip's streams; and its property block, whose owner it is.
// Thread: user-interface thread, under the edit guard that pauses playback.
// Ownership: owns its streams (deleted with the track); owned by its sequence.
#include "foundation/WArray.h"
#include "model/BaseSeqCont.h"
#include "model/TrackProps.h"
#include "model/TrackPropsOwner.h"
#include "platform/base/Types.h"

class CSeq;
class CStream;

class CTrack : public CXContainer<CStream>, public ITrackPropsOwner
{
public:
    // A new empty track numbered nNumber in pSeq's track dictionary, or null when memory fails
    // or the number is taken.
    static CTrack* Create(CSeq* pSeq, int nNumber);
    // Deletes the streams, leaves the sequence's dictionary and frees the track.
    static void Delete(CTrack* pTrack);

    CSeq* GetSeq() override;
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

    // The property block, built with the track as its owner on port 0.
    CTrackProps& GetProps() { return m_props; }
    // The audio engine's track of this track; null without audio bridge or engine track.
    CAudTrack* GetAudTrack() override;

    // What the property block asks of its track. This track has no automation parameters or
    // set and is never the bus pseudo-track.
    int GetTrackNumber() override { return GetNumber(); }
    bool IsBusTrack() override { return false; }
    IAutomationParam* GetParam(ETrackParam) override { return nullptr; }
    ITrackAutomationSet* GetAutomationSet() override { return nullptr; }
    void ChangeSoloCount(int nDelta) override;
    void ChangeMutedCount(int nDelta) override;
    void ChangeArmedCount(int nDelta) override;
    bool IsSoloActive() override;
    LONGLONG GetNowRefTime() override;
    ISeqAudBridge* GetAudBridge() override;
    HRESULT SetTrackParamsState(const GUID&, LONG) override { return E_FAIL; }
    BOOL IsAnyTrackParamStateOff(const GUID&) override { return FALSE; }

private:
    explicit CTrack(ITimeConvert* pConverter);
    ~CTrack() override;

    int m_nEventCount = -1;            // -1: stale
    CWArray<CStream*> m_streams{128};  // owned
    CTrackProps m_props{this, 0};
};
