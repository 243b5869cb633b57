#pragma once
// What the song's event buffers, streams and track properties tell the audio side of a
// sequence about its audio events and its tracks: the playback engine's bridge from tracks to
// the audio engine implements it, and a sequence holds one while it has an audio document
// (none until then, and none in tests).
// Thread: user-interface thread, under the edit guard that pauses playback.
class CAudDocument;
class CEvent;
class CStream;
class CTrackProps;

struct ISeqAudBridge
{
    // An audio event entered pStream's event buffer (or the buffer gained pStream as a sharer).
    virtual bool AddAudioEvent(CStream* pStream, CEvent* pEvent) = 0;
    // An audio event left it.
    virtual void RemoveAudioEvent(CStream* pStream, CEvent* pEvent) = 0;
    // Every audio event of pStream at once.
    virtual void RemoveStreamAudioEvents(CStream* pStream) = 0;
    // The buffer's times moved: the audio tracks are built again from the events.
    virtual void RebuildAudioTracks() = 0;
    // Every audio event of pStream again, at the stream's new start.
    virtual void AddStreamAudioEvents(CStream* pStream) = 0;
    // pStream's start, offset or length changed: its engine track sorts its events again.
    virtual void SortTrackOfStream(CStream* pStream) = 0;
    // The audio document the bridge serves.
    virtual CAudDocument* GetAudDocument() = 0;

    // A track's property changed; the bridge brings the engine's track of the same number in
    // line with props (creating it where an audio track needs one).
    virtual void OnPortChanged(CTrackProps& props) = 0;
    virtual void OnTimeOffsetChanged(CTrackProps& props) = 0;
    virtual void OnArchiveChanged(CTrackProps& props) = 0;
    virtual void OnSoloChanged(CTrackProps& props) = 0;
    virtual void OnFlagsChanged(CTrackProps& props) = 0;
    virtual void OnArmChanged(CTrackProps& props) = 0;
    virtual void OnAudioInputChanged(CTrackProps& props) = 0;
    virtual void OnVolumeTrimChanged(CTrackProps& props) = 0;
    // Aux send nSend of the track's engine track; false when it has none.
    virtual void SetAuxSendEnabled(CTrackProps& props, int nSend, bool bEnabled) = 0;
    virtual bool IsAuxSendEnabled(CTrackProps& props, int nSend) = 0;

protected:
    ~ISeqAudBridge() = default;
};
