#pragma once
// What the song's event buffers and streams tell the audio side of a sequence about its audio
// events: the playback engine's bridge from tracks to the audio engine implements it, and a
// sequence holds one while it has an audio document (none until then, and none in tests).
// Thread: user-interface thread, under the edit guard that pauses playback.
class CAudDocument;
class CEvent;
class CStream;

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

protected:
    ~ISeqAudBridge() = default;
};
