#pragma once
// What the song's event buffers, streams, tracks and track properties tell the audio side of a
// sequence about its audio events and its tracks: the playback engine's bridge from tracks to
// the audio engine implements it and installs the factory below. A sequence makes its bridge
// when it is built and owns it; without an installed factory it has none (tests, and builds
// without the engine).
// Thread: user-interface thread, under the edit guard that pauses playback.
#include "platform/base/Types.h"

class CAudDocument;
class CEvent;
class CSeq;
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

    // Ends the bridge; the sequence calls it once, when it lets the bridge go.
    virtual void Delete() = 0;
    // Whether any engine track holds audio.
    virtual bool HasAudio() = 0;
    // A track was created or duplicated: its engine track is bound (made when missing).
    virtual void AddTrack(CTrack* pTrack) = 0;
    // A track goes: its engine track and effect insert go with it.
    virtual void RemoveTrack(CTrack* pTrack) = 0;
    virtual void RenumberTrack(int nOld, int nNew) = 0;
    // Track nTrack moves, keeping its number, to the sequence of pOther.
    virtual void MoveTrack(int nTrack, ISeqAudBridge* pOther) = 0;
    // pTarget (of this bridge's sequence or another) takes pSource's engine-track settings.
    virtual void CopyTrackProps(CTrack* pSource, CTrack* pTarget) = 0;
    // The two tracks' engine-track settings change places.
    virtual void SwapTrackProps(CTrack* pA, CTrack* pB) = 0;
    // The audio tracks are placed again from the streams (after time-base or tempo changes).
    virtual void RebindTracks() = 0;
    // The document's loop range follows the loop record.
    virtual void SetLoopRange(const LoopInfo& loop) = 0;
    // Effect objects, each with a reference added (chains without); false, the outputs null,
    // when absent. An insert is made when missing and bCreate is set.
    virtual bool GetFxInsert(int nTrack, BOOL bCreate, IFxInsert** ppInsert,
                             IFxChain** ppChain) = 0;
    virtual bool GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain) = 0;
    virtual bool GetFxMaster(int nIndex, IFxMaster** ppMaster, IFxChain** ppChain) = 0;

protected:
    ~ISeqAudBridge() = default;
};

// Makes the bridge of pSeq, whose audio document is already made; null when it cannot.
using SeqAudBridgeFactory = ISeqAudBridge* (*)(CSeq* pSeq);
// pfn null removes the factory.
void SetSeqAudBridgeFactory(SeqAudBridgeFactory pfn);
SeqAudBridgeFactory GetSeqAudBridgeFactory();
