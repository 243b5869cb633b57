#pragma once
// A numbered track of a sequence: a container of event streams kept in clip-start order, with
// its property block, its automation set, its percussion map and tablature settings, and cached
// parameter objects for mute, volume, pan and the two offsets. Tracks are created, numbered,
// copied, moved and deleted only through the operations here, which keep the sequence's track
// dictionary, its solo, arm and mute counts, the audio bridge, the MIDI-effect inserts and the
// automation objects in step.
// Thread: user-interface thread, under the edit guard that pauses playback; the engine reads
// the playing song's tracks from its own threads.
// Ownership: owned by its sequence's track dictionary; owns its streams, property block,
// automation set, percussion map, tablature settings and one reference per cached parameter.
#include <cstdint>

#include "foundation/WArray.h"
#include "model/BaseSeqCont.h"
#include "model/TrackProps.h"
#include "model/TrackPropsOwner.h"
#include "platform/base/Types.h"

class CAudTrack;
class CFile;
class CPercussionMap;
class CSeq;
class CStream;
class CTablatureSettings;
struct IAutomationParam;
struct IUnknown;

class CTrack : public CXContainer<CStream>, private ITrackPropsOwner
{
public:
    // The pseudo-track that stands for the buses; the only number a bus track may have.
    static constexpr int kBusTrackNumber = 2047;
    // Tracks from this number on get no automation-set numbering.
    static constexpr int kFirstUnautomatedNumber = 2048;

    // A new track numbered nNumber in pSeq, entered in its dictionary and its audio bridge,
    // with its automation set. Null for a negative or taken number or when anything cannot be
    // made; then nothing of it is left in the sequence.
    static CTrack* Create(CSeq* pSeq, int nNumber, int nPort = 0);
    // Takes the track out of its sequence (counts, bridge, automation, MIDI-effect insert,
    // dictionary) and frees it with its streams.
    static void Delete(CTrack* pTrack);
    // A copy in pDest. Clip mode 0 copies no streams, 1 shares each clip's events, anything
    // else copies them; each clip shared by several streams is copied once. bProperties 1
    // copies the properties; number mode 1 keeps this track's number, else nNumber is used;
    // bEffects copies the MIDI effects (CopyMidiFxTo). Null on any failure, with the partial
    // copy deleted.
    CTrack* Duplicate(CSeq* pDest, int nClipMode, int bProperties, int nNumberMode, int nNumber,
                      int bEffects);
    // Moves the track, keeping its number, into pDest. The caller makes sure the number is
    // free there; nothing happens when it is not.
    void MoveToSeq(CSeq* pDest);

    // Container operations answered by the track.
    // Renumbering: S_FALSE for the own number, S_OK when moved (dictionary, bridge, effect
    // insert, automation, remote control); E_FAIL for a negative or taken number, another
    // number for the bus track, a track not registered under its number, or an automation set
    // that refuses (the new number then stays).
    HRESULT SetNumber(int nNumber) override;
    HRESULT SetDetached(BOOL) override { return E_NOTIMPL; }
    HRESULT SetStart(const CXTime&) override { return E_NOTIMPL; }
    void SetOffset(const CXTime&) override {}
    void SetLength(const CXTime&) override {}
    HRESULT SortChildren() override;
    CXTime GetMinTime() const override { return CXTime(); }
    CXTime GetMaxTime() const override { return CXTime(); }
    CTypedCollection<CStream*>* GetChildren() override { return &m_streams; }

    CSeq* GetSeq() override;
    CTrackProps& GetProps() { return m_props; }
    CWArray<CStream*>& GetStreamArray() { return m_streams; }
    // The engine's track of this track; null without audio bridge or engine track.
    CAudTrack* GetAudTrack() override;

    // Properties.
    // Returns the automation copy's result; 0 when other is this track.
    HRESULT CopyPropertiesTo(CTrack* pOther);
    void SwapWith(CTrack* pOther);
    // Ignored for the bus track, and for a switch between MIDI (0 and up) and audio (below 0)
    // while the track has streams.
    void SetPort(int nPort);
    void SetMute(BOOL bMute);
    // 0..127; 64 is the centre.
    void SetPanMidi(int nValue);
    bool IsBusTrack() override { return m_bBusTrack != 0; }
    // A MIDI track, or the bus pseudo-track whatever its port; otherwise an audio track.
    bool IsMidiSide() const { return m_props.GetPort() >= 0 || m_bBusTrack; }
    // FALSE, nothing changed, when setting it on a track not numbered kBusTrackNumber.
    BOOL SetBusTrack(BOOL bBusTrack);
    LONG GetTabValue(int nIndex) const { return m_tabValues[nIndex]; }   // 0 or 1
    void SetTabValue(int nIndex, LONG nValue) { m_tabValues[nIndex] = nValue; }
    CPercussionMap* GetPercussionMap() const { return m_pPercussionMap; }
    // Takes ownership; the old map is deleted.
    void SetPercussionMap(CPercussionMap* pMap);
    CTablatureSettings* GetTablatureSettings() const { return m_pTabSettings; }
    // Takes ownership; the old record is deleted unless it is the same.
    void SetTablatureSettings(CTablatureSettings* pSettings);
    // Two free texts; the work file keeps the second.
    const CString& GetText(int nIndex) const { return m_texts[nIndex]; }   // 0 or 1
    void SetText(int nIndex, const char* pszText) { m_texts[nIndex] = pszText; }
    // Null until the automation subsystem made the set.
    ITrackAutomationSet* GetAutomationSet() override { return m_pAutomation; }

    // The channel (0..15) the track's messages sound on: its forced channel, else the channel
    // of its first channel event; -1 when it has neither.
    int GetPlayChannel();

    // Streams.
    // Total events over the streams, cached until a stream marks it stale.
    int GetEventCount();
    void MarkEventCountStale() { m_nEventCount = -1; }
    // Clip-start order; among equal starts the longer clip first.
    void SortStreams();
    // Empties streams, then appends in stream order each stream of kind nKind (-1 any) whose
    // range of mode nRangeMode (CStream::GetTimeRange) covers time. 1 when any was found.
    BOOL FindStreamsAt(const CXTime& time, CWArray<CStream*>& streams, int nRangeMode, int nKind);
    // A stream of kind nKind (-1 any) at time, else the nearest one ending or starting within a
    // measure of it; null when there is none. It never creates one.
    CStream* GetOrCreateStreamAt(const CXTime& time, int nKind);
    // Appends every stream whose clip id equals guid, in stream order; returns the count.
    int FindStreamsByClipGuid(const GUID& guid, CWArray<CStream*>& streams);
    // The streams of pStream's clip, pStream included; pStream alone when nothing else holds
    // its clip. Returns the count.
    int GetLinkedStreams(CStream* pStream, CWArray<CStream*>& streams);
    // Whether anything besides pStream and its audio events holds pStream's clip: only then
    // can other streams of the track share it.
    bool IsClipShared(CStream* pStream);
    // The last stream whose envelope connection is the object pConnection; null when none.
    CStream* FindStreamByConnection(IUnknown* pConnection);
    // The latest absolute event tick over the streams (only events inside the clip windows with
    // bVisibleOnly); 0 without events.
    int GetLastEventTick(BOOL bVisibleOnly);
    // The latest clip end (bClipEnd) or events' end over the streams; never before 0 ticks.
    CXTime GetEndTime(BOOL bClipEnd);
    int GetEndTicks();

    // Parameters. Each getter returns the cached object with a reference added, looking it up
    // first; null when the audio document has no such parameter.
    IAutomationParam* GetMuteParam();
    IAutomationParam* GetAudioVolumeParam();
    IAutomationParam* GetAudioPanParam();
    IAutomationParam* GetKeyOffsetParam();
    IAutomationParam* GetVelocityOffsetParam();
    IAutomationParam* GetMidiVolumeParam();
    IAutomationParam* GetMidiPanParam();
    // The number that this track's audio volume, pan and mute parameters carry: the virtual bus
    // its output feeds, so that its controls, its envelopes and the mix meet on one parameter;
    // -1 for a track on no bus.
    int GetMixerParamNumber();
    // Fills an empty *ppSlot from the audio document's parameter collection: S_OK (0) at once
    // when it is filled, E_FAIL without a collection, else the result of the last match read.
    HRESULT FindTrackParam(IAutomationParam** ppSlot, REFGUID paramId, int nIndex);
    // Drops all seven cached objects; returns 0.
    int ReleaseParams();
    // Switches on the envelope of the automation set's connection to MIDI controller nNumber.
    void EnableControllerEnvelope(int nNumber);
    // Forwarded unchanged to the automation set; E_FAIL without one.
    HRESULT RenderAutomation(LONG nFromTick, LONG nToTick, intptr_t nArg1, intptr_t nArg2,
                             intptr_t nArg3);
    HRESULT RenderShapes(LONG nFromTick, LONG nToTick, intptr_t nArg1, intptr_t nArg2,
                         intptr_t nArg3);

    // Transfers into other tracks and imports (TrackTransfers.cpp).
    // Gives pOther's MIDI-effect chain (made when missing) a copy of each plug-in of this
    // track's chain, at the same index and loaded with the state saved from its source; an
    // audio track's insert setting goes with it. 0 when pOther's insert cannot be had, when
    // memory fails or when a plug-in cannot save or load its state; plug-ins copied before
    // stay. A plug-in the other chain cannot make is passed over.
    BOOL CopyMidiFxTo(CTrack* pOther);
    // Gives each parameter of pOther's that matches one of this track's audio parameters (by
    // the parameter id and index of its first target) this track's state and value. E_FAIL
    // without a parameter collection; else the result of the last step.
    HRESULT CopyParamStatesTo(CTrack* pOther);
    // Gives pOther a copy of each envelope stream of this track that drives one of this
    // track's own parameters, bound to pOther's parameter of the same id and number, unless
    // pOther already has an envelope on that parameter (so that envelopes a paste wrote are
    // not put on twice). E_FAIL without the song's automation document, E_OUTOFMEMORY when a
    // copy cannot be made (copies made before stay), S_FALSE when nothing was copied.
    HRESULT CopyAutomationTo(CTrack* pOther);
    // Moves the events of kind nKind (for controllers, RPN and NRPN of number nNumber) on
    // nChannel (any channel when outside 0..15) whose times lie from `from` through `to` out
    // of the track's streams, loop-stretched ones aside, into a new stream of the track, sorted,
    // whose window ends one utick after its events. Linked clips keep their events. Null only
    // when the new stream cannot be made.
    CStream* MoveEventsToNewStream(int nKind, int nNumber, int nChannel, const CXTime& from,
                                   const CXTime& to);
    // Reads the envelope record that older files kept with audio event nEventIndex of pStream
    // from input (little-endian: u32 envelope count; per envelope u32 kind (7 volume, else
    // pan), six unused u32, u32 node count and nodes of {i32 sample offset, float value, i32
    // shape}) and turns each envelope with nodes into an envelope stream: volume envelopes
    // bound to the event's clip and entered in the song's old-envelope index, pan envelopes
    // moved into pStream's track. The streams go into the track of the index's first stream,
    // or into pFallback while the index is empty. 0 when the event is not audio, when the
    // record is short or its counts exceed the bytes left (checked before anything is made),
    // or when memory fails; streams made before stay.
    BOOL ImportAudioEnvelopes(CStream* pStream, int nEventIndex, CFile& input, CTrack* pFallback);

    // Loading older files.
    // Sets the bus flag whatever the track's number, as older files flag their bus tracks
    // before the loader renumbers them; the loader then moves the first flagged track to
    // kBusTrackNumber and clears the flag on the others. Everyone else uses SetBusTrack.
    void SetOlderBusTrackFlag(BOOL bBusTrack) { m_bBusTrack = bBusTrack ? TRUE : FALSE; }

private:
    explicit CTrack(ITimeConvert* pConverter, int nPort);
    ~CTrack() override;

    // ITrackPropsOwner
    int GetTrackNumber() override { return GetNumber(); }
    IAutomationParam* GetParam(ETrackParam param) override;
    void ChangeSoloCount(int nDelta) override;
    void ChangeMutedCount(int nDelta) override;
    void ChangeArmedCount(int nDelta) override;
    bool IsSoloActive() override;
    LONGLONG GetNowRefTime() override;
    ISeqAudBridge* GetAudBridge() override;
    HRESULT SetTrackParamsState(const GUID& paramId, LONG nState) override;
    BOOL IsAnyTrackParamStateOff(const GUID& paramId) override;

    IAutomationParam*& Slot(ETrackParam param) { return m_params[static_cast<int>(param)]; }
    IAutomationParam* CachedParam(ETrackParam param);
    // Fills or refills the slot of param with the audio mixer parameter paramId: the one with
    // this track's number, else, while there is none, any (the slot then stays loose).
    void FindMixerParam(ETrackParam param, REFGUID paramId);
    void DropParam(ETrackParam param);
    void RebindStreamEnvelopes();

    CTrackProps m_props;
    LONG m_tabValues[2] = {-127, 0};
    CPercussionMap* m_pPercussionMap = nullptr;   // owned
    CTablatureSettings* m_pTabSettings = nullptr; // owned
    CString m_texts[2];
    BOOL m_bBusTrack = FALSE;
    int m_nEventCount = -1;            // -1: stale
    ITrackAutomationSet* m_pAutomation = nullptr;   // owned
    CWArray<CStream*> m_streams{128};  // owned
    IAutomationParam* m_params[7] = {}; // one reference each, by ETrackParam
    // Bits by ETrackParam of the slots holding a parameter of another number than the track's
    // own, which is looked for again at each use: the mix plays the track's own once it exists.
    unsigned m_nLooseParams = 0;
};
