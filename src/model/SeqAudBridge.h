#pragma once
// What the song's event buffers, streams and track properties tell the audio side of a
// sequence about its audio events and its tracks: the playback engine's bridge from tracks to
// the audio engine implements it, and a sequence holds one while it has an audio document
// (none until then, and none in tests).
// Thread: user-interface thread, under the edit guard that pauses playback.
class CAudDocument;
class CEvent;
class CStream;
class CTrack;
class CTrackProps;
struct IFxChain;
struct IFxInsert;
struct IFxLoop;
struct IFxMaster;
struct LoopInfo;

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

    // What tracks and the sequence tell it about whole tracks. A track was created or copied
    // into the sequence; it was deleted; its number changed; it moved, keeping its number, to
    // the sequence of pOther.
    virtual void AddTrack(CTrack* pTrack) = 0;
    virtual void RemoveTrack(CTrack* pTrack) = 0;
    virtual void RenumberTrack(int nOld, int nNew) = 0;
    virtual void MoveTrack(int nTrack, ISeqAudBridge* pOther) = 0;
    // The engine settings of pSource's track go to pTarget's (which may belong to another
    // sequence); SwapTrackProps exchanges them between two tracks.
    virtual void CopyTrackProps(CTrack* pSource, CTrack* pTarget) = 0;
    virtual void SwapTrackProps(CTrack* pA, CTrack* pB) = 0;
    // Whether any engine track holds audio.
    virtual bool HasAudio() = 0;
    // Times changed (time base, tempo map, loading): every engine track is placed again.
    virtual void RebindTracks() = 0;
    // The sequence's loop record changed.
    virtual void SetLoopRange(const LoopInfo& loop) = 0;
    // Effect objects: each gives the object with a reference added and its chain without one
    // (null when it has none); false, outputs untouched, when there is no such object.
    virtual bool GetFxInsert(int nTrack, bool bCreate, IFxInsert** ppInsert, IFxChain** ppChain) = 0;
    virtual bool GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain) = 0;
    virtual bool GetFxMaster(int nIndex, IFxMaster** ppMaster, IFxChain** ppChain) = 0;

protected:
    ~ISeqAudBridge() = default;
};
