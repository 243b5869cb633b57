#pragma once
// One clip of a track: a container of events with a start in the song, a trim offset and a
// length (the clip window), and the objects that hang off a clip: its event buffer (shared by
// linked clips), its clip object, its loop settings and its observers.
//
// Events are stored relative to the stream start and presented in song time; every change of
// events goes first to the buffer, then to the caches of each stream sharing it, then to each
// stream's observers. Streams of another sequence (clipboard and undo copies) may share the
// buffer until one side is edited: the edit first gives them their own copy (copy-on-write).
//
// Thread: edited on the user-interface thread only, under the edit guard that pauses playback;
// the engine's threads read the playing song's events without locks. RawEventInsertCount
// (model/RawEventInsert.h) is the one piece of shared state changed from other threads.
// Ownership: the track owns its streams (CStream::Delete); a stream owns its loop settings and
// one reference to its clip; its event buffer lives as long as one stream shares it.
#include <atomic>

#include "foundation/Set.h"
#include "foundation/XTime.h"
#include "model/BaseSeqCont.h"
#include "model/EnvelopeDescendent.h"
#include "model/EnvelopeNodeTable.h"
#include "model/Event.h"
#include "platform/base/Types.h"

class CSeq;
class CStreamLoopRemix;
struct CEnvelopeRecording;
struct CEnvelopeTake;
class CTrack;
struct IClip;
struct IParamConnection;
struct ISeqAudBridge;
struct IStreamAdviseSink;
struct IStreamEventsAdviseSink;
template <ContainerItem K, ContainerItem V>
class CDict;
template <ContainerItem T>
class CWArray;
template <class TStream>
class CStreamImpT;

class CStream : public CXContainer<CEvent>, public CPCEDescendent
{
public:
    // The event buffer (model/EventBuffer.h).
    using Imp = CStreamImpT<CStream>;

    // Copy modes of Duplicate.
    static constexpr int kDupEmpty = 0;    // a new empty buffer
    static constexpr int kDupLinked = 1;   // share the source's buffer
    static constexpr int kDupCopy = 2;     // a private copy of the source's events

    // Event classes (GetEventClass, GetKind).
    static constexpr int kClassNone = -1;
    static constexpr int kClassMidi = 0;
    static constexpr int kClassAudio = 1;
    static constexpr int kClassShape = 2;

    // Creation and deletion. Create returns null on any allocation failure; a listed stream
    // is appended to the track's stream list.
    static CStream* Create(CTrack* pTrack, int nExpectedCount, BOOL bListed);
    // Tells the stream sinks, leaves the track's list and the event buffer (removing the
    // events with notification when it was the last sharer), then frees the stream.
    static void Delete(CStream* pStream);
    // A new stream in pTrack's list with this stream's times and identity; see the modes.
    // pClip, when given, is the new stream's clip (the streams of one clip share it). Null on
    // failure, with nothing left in the track.
    CStream* Duplicate(CTrack* pTrack, int nMode, IClip* pClip);

    // Container operations answered by the stream.
    CString GetName() const override;
    void SetName(const char* pszName) override;
    int GetNumber() const override { return -1; }
    HRESULT SetNumber(int) override { return E_NOTIMPL; }
    int GetChildCount() override { return GetEventCount(); }
    // Moves this stream and every stream linked to it to the start.
    HRESULT SetStart(const CXTime& start) override;
    // Moves this stream alone, for a caller that places each of several linked copies itself
    // (finding the linked streams walks the whole track).
    HRESULT SetOwnStart(const CXTime& start);
    void SetOffset(const CXTime& offset) override;
    void SetLength(const CXTime& length) override;
    // SetStart, then SetLength, with the linked streams found once: a reader that places a
    // whole song's streams pays for that walk once per stream. Returns what SetStart returns.
    HRESULT SetStartAndLength(const CXTime& start, const CXTime& length);
    HRESULT SetTimeBase(ITimeConvert* pConverter) override;
    HRESULT SortChildren() override { return SortEvents(); }
    CTypedCollection<CEvent*>* GetChildren() override { return nullptr; }
    CEvent* GetChild(int nIndex) override;

    // Links.
    Imp* GetEventBuffer() const { return m_pImp; }
    int GetEventCount() const;
    int GetAudioEventCount() const;
    void SetAudioEventCount(int nCount);
    CTrack* GetTrack();
    CSeq* GetSeq();
    // Null when the sequence has no audio engine.
    ISeqAudBridge* GetSeqAudBridge();
    void MarkTrackEventCountStale();
    // -1 is the default colour; seen by every stream sharing the buffer.
    COLORREF GetClipColor() const;
    void SetClipColor(COLORREF color);
    BOOL IsListed() const { return m_bListed; }
    // 1 appends an unlisted stream to its track's list once; 0 does nothing.
    void SetListed(BOOL bListed);
    int GetRecordPass() const { return m_nRecordPass; }
    void SetRecordPass(int nPass) { m_nRecordPass = nPass; }

    // Sharing. ShareEventsOf and MakeEventsUnique return 0, the stream left on its previous
    // buffer, when memory fails.
    BOOL ShareEventsOf(CStream* pOther);
    BOOL MakeEventsUnique();
    // Copy-on-write before a change: sharers from other sequences get one copy of the old
    // events between them. FALSE when that copy cannot be made; the change must then not go
    // ahead, because the foreign copies would change with it.
    BOOL DetachForeignSharers();
    int CountLinkedStreamsInSeq();
    BOOL HasLinkedStreamInSeq() { return CountLinkedStreamsInSeq() > 0; }
    // Keeps links among the set's streams and breaks those to streams outside it. 0 when
    // memory fails.
    BOOL SeparateLinksOutsideSet(const CSet<CStream*>& streams);
    // Moves the stream to pTrack, keeping its absolute start, with the audio engine told. With
    // bMoveListEntry a listed stream goes to place nListIndex of pTrack's list (-1, or a place
    // past the end: last).
    void SetParentTrack(CTrack* pTrack, BOOL bMoveListEntry, int nListIndex = -1);
    // Exchanges contents (events, times, clip, loop settings) with pOther; each keeps its
    // track, its observers and its place in lists.
    void Swap(CStream* pOther);
    // Copies every stream of this stream's clip into pTrack (CClip::CopyStreams) and answers
    // the copy of this one; null without a dictionary or when the copy failed.
    CStream* QueryClipDict(CTrack* pTrack, int nMode, CDict<CStream*, CStream*>* pDict);

    // Makes an audio clip's window permanent: the first event's audio is cut to the window,
    // which then starts at the stream start. 1 when the window lay strictly inside the audio
    // and was applied; 0 when there was nothing to cut or a cut failed.
    BOOL ApplyClipTrim();
    // Whether the first event's audio is pieced together from more than one region; never for
    // a loop, whose slices are regions of their own.
    bool HasMultipleRegions();
    // Renders the first event's audio into one region through a temporary wave file of the
    // song's audio document, and puts it in place of the first event. 0, nothing changed, for
    // a loop, a stream whose first event is not audio, a song without audio document, or when
    // the file cannot be written or read back.
    BOOL FlattenAudioRegions();

    // Observers: 1 when added or removed; 0 while that set is being notified, or when the sink
    // is already there (advise) or absent (unadvise).
    BOOL AdviseStreamSink(IStreamAdviseSink* pSink);
    BOOL UnadviseStreamSink(IStreamAdviseSink* pSink);
    BOOL AdviseEventsSink(IStreamEventsAdviseSink* pSink);
    BOOL UnadviseEventsSink(IStreamEventsAdviseSink* pSink);
    // Called by the event buffer on every sharer after the buffer changed.
    void NotifyInserted(int nIndex, int nCount);
    void NotifyRemoved(int nIndex, int nCount);
    void NotifyMoved(int nFrom, int nTo);
    void MarkChanged();
    void OnEventReplaced(int nIndex);

    // Event access in song time. The copies own their payloads.
    void GetEventAbs(CEvent& event, int nIndex);
    CEvent& GetEventCopyAt(CEvent& event, int nIndex);
    CEvent* GetEventAbsUTicks(int nIndex, LONGLONG* pUTicks);
    CEvent* GetEventAbsTime(int nIndex, CXTime& time);
    // Sample positions of the event's start and end; either output may be null.
    CEvent* GetEventTickSpan(int nIndex, LONG* pStart, LONG* pEnd);

    // Editing; the caller holds the edit guard that pauses playback, because the engine's
    // threads read events without locks. Times of "At" operations and AppendEvent are song times; ReplaceEvent and
    // InsertEvent store the event's time as it is. Operations that change events first run
    // DetachForeignSharers and fail (0, nothing changed) when it fails.
    BOOL ReplaceEvent(int nIndex, const CEvent& event);
    BOOL InsertEvent(int nIndex, const CEvent& event);
    BOOL SetEventAt(int nIndex, const CEvent& event);
    BOOL InsertEventAt(int nIndex, const CEvent& event);
    // For recording into a stream of its own: no copy-on-write.
    BOOL AppendEvent(const CEvent& event);
    BOOL RemoveEvents(int nIndex, int nCount);
    HRESULT RemoveAllEvents() override;
    int SortEvents();
    // Copies nCount of pSource's events in at their song times (plus pShift). Without bAll,
    // events other than audio are taken only inside the source's clip window. Stops at the
    // first failed insertion and returns 0; events pasted before it stay.
    BOOL PasteEvents(CStream* pSource, int nCount, BOOL bAll, const CXTime* pShift);
    // Moves every event at or after the absolute utick nPoint by nAmount uticks; a point at or
    // before the start moves the start instead.
    BOOL InsertTime(LONGLONG nPoint, LONGLONG nAmount);
    // For callers working on streams of their own: no copy-on-write.
    void OffsetEventTimes(LONGLONG nAmount);
    void TrimLeadingTime(LONGLONG nAmount);
    void SetHold(BOOL bHold);
    // Fits segments to the recorded run of nCount envelope nodes from index nFirst
    // (model/ShapeFit.h), after giving foreign sharers their own copy. E_INVALIDARG, nothing
    // changed, for a negative count, a run outside the stream or an event in it that is not a
    // node; E_FAIL when the foreign sharers cannot be given their copy; E_OUTOFMEMORY when
    // writing the fitted nodes back fails part way. 0 nodes: S_OK, nothing changed.
    HRESULT FitShapeSegments(int nFirst, int nCount) override;

    // Searches by song time. bClamp limits the answer to the clip window; "count" means none.
    int FindEventIndex(const CXTime& time, BOOL bClamp, BOOL bByTicks);
    int FindEventAtTime(const CXTime& time, BOOL bClamp);
    int FindEventAtTick(int nTicks, BOOL bClamp);
    int FindEventAfterTick(int nTicks);
    int SkipEventsAtTime(const CXTime& time, BOOL bClamp);
    // The last event that starts before the time.
    int IndexFromTime(const CXTime& time, BOOL bClamp);
    int CountEventsInRange(const CXTime& from, const CXTime& to, BOOL bClamp, int* pFirst);
    // Event nIndex is the first that CountEventsInRange(t, t, TRUE) finds for the time nTime
    // (t.GetTicks()), on nodes that do not overlap (as an envelope's): it starts at or before
    // the time and reaches past it, inside the clip window, and the event before it ends by
    // then. A check in constant time.
    bool IsFirstCovering(int nIndex, LONGLONG nTime);

    // Extents and classes.
    void GetEventsEndTime(CXTime& end, BOOL bLimitToClip);
    int GetLastEventIndex(BOOL bVisibleOnly);
    void GetLastEventTick(int& nTicks, BOOL bVisibleOnly);
    // Kind 0 the events' extent, 1 the clip window, 2 their overlap; other kinds leave both.
    void GetTimeRange(CXTime& from, CXTime& thru, int nKind);
    BOOL IsTimeInClip(const CXTime& time);
    void GetClipEndTime(CXTime& end);
    int GetEventClass(int nIndex) const;
    int GetKind() const { return GetEventClass(0); }
    BOOL IsKind(int nClass) const { return nClass == kClassNone || nClass == GetKind(); }
    BOOL HasMixedKinds();

    // The clip window.
    void NormalizeTimeForms();
    void SetStartFollowingLinked(const CXTime& time);
    bool IsTrimmedAtStart();
    bool HasEventsPastClipEnd();
    void GetAnchorTime(CXTime& time);
    void SetAnchorTime(const CXTime& time);
    int CountLoopUnits(const CXTime& duration);
    HRESULT SetClip(IClip* pClip);
    // The clip with a reference added, or null.
    IClip* GetClip();
    GUID GetClipGuid();

    // Loop settings: created on first use, kept for the stream's life.
    CStreamLoopRemix* EnsureLoopRemix();
    CStreamLoopRemix* GetLoopRemix() const { return m_pLoopRemix; }
    BOOL IsLoopEnabled() const;
    BOOL IsLoopStretched() const;

    // The envelope connection of a stream of envelope nodes, with a reference added; made on
    // first use through the installed factory. Null when none can be made (no automation).
    IParamConnection* GetParamConnection();
    bool HasParamConnection() const { return m_pEnvelope != nullptr; }
    // Gives this stream's connection the binding of pSource's (kind, target, class, parameter
    // and name) in one edit phase, stopping at the first failure; a track target is bound to
    // this stream's track and a clip target to this stream's clip. S_OK when neither stream
    // has a connection, E_OUTOFMEMORY when this stream's cannot be made.
    HRESULT CopyEnvelopeBinding(CStream* pSource);
    // An envelope stream whose connection drives a track, bus or effect parameter (not its
    // clip's own volume or pan).
    bool IsEnvelopeAssigned();
    bool IsVelocityOffsetEnvelope();
    // Makes the envelope connection of pStream registered with its song's automation; the
    // automation installs it. *ppConnection holds one reference on success.
    using EnvelopeConnectionFactory = HRESULT (*)(CStream* pStream, IParamConnection** ppConnection);
    static void SetEnvelopeConnectionFactory(EnvelopeConnectionFactory pfn);
    // Takes the stream's envelope connection out of the automation host it is registered
    // with; the stream keeps its reference. The automation installs how (the host is known
    // only to the connection's own class). S_FALSE without a connection or without that hook,
    // else the host's result. The stream's destructor calls it before releasing the
    // connection, so that the host does not keep a connection whose stream is gone.
    HRESULT DetachParamConnection();
    using EnvelopeConnectionDetach = HRESULT (*)(IParamConnection* pConnection);
    static void SetEnvelopeConnectionDetach(EnvelopeConnectionDetach pfn);
    // Makes pConnection serve pStream from now on, so that the envelope calls of a connection
    // that Swap handed to another stream reach that stream. The automation installs how.
    using EnvelopeConnectionHandOver = void (*)(IParamConnection* pConnection, CStream* pStream);
    static void SetEnvelopeConnectionHandOver(EnvelopeConnectionHandOver pfn);

    // How a new envelope node joins the nodes around it: MergeEnvelopeNode
    // (model/EnvelopeRange.h) unless replaced. The hook may change the node and the index, and
    // returns FALSE when nothing is left to insert (the node merged into its neighbours).
    // Without a hook nodes are inserted as they come.
    using EnvelopeInsertHook = BOOL (*)(CStream* pStream, CEvent& node, int& nIndex);
    static void SetEnvelopeInsertHook(EnvelopeInsertHook pfn);

    // The fade-in end and fade-out start, measured from the stream start in the trim offset's
    // form.
    void GetFadeTimes(CXTime& fadeInEnd, CXTime& fadeOutStart) const
    {
        fadeInEnd.Assign(m_fadeInEnd);
        fadeOutStart.Assign(m_fadeOutStart);
    }

    // Loop measuring and repetition (model/StreamLoop.cpp).
    // Estimates a loop's beats and original tempo from its length: mode 0 the power of two
    // nearest its half seconds and the tempo that gives, mode 1 the tempo of its length in
    // quarter notes (beats 0). Other modes, and a span of no samples, leave both outputs.
    void ComputeLoopSpan(DWORD& nBeats, double& dTempo, int nMode);
    // Called by SetLength with the window's new and old ends, measured from the start: a
    // stretched loop repeats the events of its first pass to fill the window, or drops the
    // repetitions it no longer needs.
    void UpdateLoopRepetitions(const CXTime& newEnd, const CXTime& oldEnd);
    void RepeatLoopEvents(const CXTime& newEnd, const CXTime& oldEnd);
    // After a song is read: raises the stored loop units to what the window needs, adding no
    // events (the file holds them).
    void RaiseLoopRepetitionCount();

    // Tempo changes: the clip keeps its window in samples; the song calls this after its tempo
    // map changed, so that the range follows the window's musical position.
    void RefreshClipRange() { UpdateClipRange(); }
    // Tempo changes: the envelope's nodes keep their musical times, which now fall at other
    // moments; counted as an edit, so that outputs holding its old moments take it again.
    void OnEnvelopeTimesMoved() { m_nEnvelopeEdits.fetch_add(1, std::memory_order_release); }

protected:
    explicit CStream(ITimeConvert* pConverter);
    ~CStream() override;

private:
    bool IsShapeStream() const { return GetKind() == kClassShape; }
    bool IsOffsetTickForm();
    void MarkCachesStale();
    void RunFirstEventHook();
    // Binds an envelope connection that was bound before again, to the track or, while other
    // streams of the track share this stream's clip, to the clip.
    void RebindEnvelope();
    template <class Call>
    void NotifyEventsSinks(Call call);
    // The time form rule: seconds for audio and for clips with their own automation, ticks for
    // loops and the rest. pLinked, when given, lets an audio stream among them decide too.
    bool WantsSecondsForm(const CWArray<CStream*>* pLinked);
    // Makes event's song time relative to the start, moving the start of every sharer first
    // when the event lies before it.
    void AdoptEventTime(CEvent& event);
    // The linked clips of this stream (this one included), in track order.
    void GetLinkedStreams(CWArray<CStream*>& streams);
    // The same, for the stream's own placing (model/StreamClip.cpp).
    class CLinkedStreams;
    // SetStart and SetLength on the linked streams the caller found; pLinked null: found
    // here when the length changes.
    HRESULT SetStartOfLinked(const CLinkedStreams& linked, const CXTime& start);
    void SetLengthOfLinked(const CLinkedStreams* pLinked, const CXTime& length);
    // PasteEvents' one insertion of all the pasted events (appended, then one stable sort),
    // where that gives the order that inserting them one at a time would.
    bool CanPasteInBulk(const CEvent* pEvents, int nCount);
    BOOL PasteInBulk(CEvent* pEvents, int nCount);
    // The sample range of the clip window, for the clip object and the audio engine; clipStart
    // is the window's start (GetClipStart) when the caller has it already.
    void UpdateClipRange();
    void UpdateClipRange(const CXTime& clipStart);
    void SortEngineTrack();

    BOOL m_bListed = FALSE;
    int m_nRecordPass = 0;
    BOOL m_bEventsEndStale = TRUE;
    BOOL m_bLastIndexStale = TRUE;
    int m_nLastIndex = 0;
    // The node that covered the time GetEnvelopeValueAt was last asked for: playback reads
    // forward, so it is tried first instead of a walk from the first node.
    std::atomic<int> m_nEnvelopeHint{0};
    std::atomic<unsigned> m_nEnvelopeEdits{0};   // see GetEnvelopeEditCount
    // The table GetEnvelopeValueAt answers from, made on the first read after a change. A
    // reader sets the flag while it reads or rebuilds the table; one that finds it set walks
    // the nodes instead, so no thread (the audio engine's least of all) ever waits on it.
    std::atomic_flag m_bEnvelopeTableBusy;
    CEnvelopeNodeTable m_envelopeTable;   // only while holding m_bEnvelopeTableBusy
    CXTime m_eventsEnd;   // relative to the start
    CXTime m_fadeInEnd;
    CXTime m_fadeOutStart;
    Imp* m_pImp = nullptr;   // never null while the stream lives
    CSet<IStreamAdviseSink*> m_streamSinks;
    BOOL m_bNotifyingStreamSinks = FALSE;
    CSet<IStreamEventsAdviseSink*> m_eventsSinks;
    BOOL m_bNotifyingEventsSinks = FALSE;
    IClip* m_pClip = nullptr;   // one reference
    BOOL m_bEnvelopeShown = TRUE;
    int m_nKindMix = 2;         // 0 one class, 1 mixed, 2 stale
    CStreamLoopRemix* m_pLoopRemix = nullptr;   // owned
    IParamConnection* m_pEnvelope = nullptr;    // one reference, made on first use

    // Envelope ranges and segments (model/EnvelopeRange.cpp); clip fades and crossfades
    // (model/ClipFades.cpp). Range times are song times; the caller holds the edit guard.
public:
    // Empties [from, to) of nodes: nodes inside go, a node crossing from ends there and one
    // crossing to starts there, each with the curve's value at the cut (its start value where
    // the node cannot be evaluated), so the curve outside the range is kept. A jump at to
    // stays, unless from equals to: then it goes, to make room for a node put in its place.
    // Returns the index of the first node at or after from, read after the cut.
    int CutEnvelopeRange(const CXTime& from, const CXTime& to);
    // Copies the nodes lying in [from, to) within the clip window to pTarget, trimmed at from
    // and to with the curve's values there; each copy is placed at its time measured from this
    // stream's start plus pOffset (zero ticks when null) and inserted through pTarget's
    // insert operation, so it replaces what it overlaps. Returns the number of nodes found.
    int CopyEnvelopeRange(const CXTime& from, const CXTime& to, CStream* pTarget,
                          const CXTime* pOffset);
    // The envelope stream of this stream's clip that drives the clip's velocity offset
    // (shown as -127..127), or null. Streams without a connection are not asked.
    CStream* FindLinkedEnvelopeStream();
    // The engine's segments for the window [rtStart, rtEnd) (100-nanosecond units), appended
    // after the nExisting segments of *ppSegments, whose capacity is *pCount: a larger array is
    // allocated with the task allocator when needed (the old one freed). *pCount becomes
    // nExisting plus the segments written; a window without nodes leaves the array as it was.
    // A segment that ends on the sample where the next node starts ends one sample earlier, so
    // neighbours never overlap; a jump on the sample of the next node is left out.
    // S_OK; E_POINTER for a null pCount or ppSegments; E_INVALIDARG when nExisting is negative
    // or exceeds *pCount; E_OUTOFMEMORY. Failures leave the array and the count as they were.
    // Also the descendent's segment query, called on the engine's threads.
    HRESULT GetEnvelopeSegments(LONGLONG rtStart, LONGLONG rtEnd, int* pCount,
                                MP_ENVELOPE_SEGMENT** ppSegments, int nExisting) override;

    // Stores the fade-in end and the fade-out start (measured from the stream start), each in
    // its own form.
    void SetFadeTimes(const CXTime& fadeInEnd, const CXTime& fadeOutStart);
    // The clip's fade lengths: seconds, or ticks when the trim offset is in ticks (the fade-in
    // measured from the window start, the fade-out back from the window end). S_OK; E_POINTER
    // for a null output; E_FAIL without a clip. Outputs are untouched on failure.
    HRESULT GetFadeDurations(CXTime* pFadeIn, CXTime* pFadeOut);
    // Sets the fade lengths on the clip (in samples; the clip shortens fades longer together
    // than the window) and the fade times of every stream of the clip. E_FAIL without a clip,
    // after the streams' fade times were set.
    HRESULT SetFadeDurations(const CXTime& fadeIn, const CXTime& fadeOut);
    // Takes the fade times from the clip, onto every stream of the clip with bApplyToLinked;
    // without a clip the whole window is free of fades.
    void SyncFadesFromClip(bool bApplyToLinked);
    // Whether another audio stream of the track overlaps one end of this clip window (windows
    // that touch or lie inside one another do not count).
    bool HasCrossfadeOverlap();
    // Crossfades this audio stream with the audio streams of pTrack (null: its own track) that
    // overlap one of its ends, stopping once it was the earlier and the later clip of one
    // overlap each: the earlier fades out and the later fades in over the overlap, their other
    // fades kept.
    // nSide 1 gives up when this stream would be the earlier one, 2 when the later, 0 takes
    // both. Streams listed as keys of pSkip are passed over. For each overlap handled, the
    // outputs (each may be null) receive the earlier and later streams and the fade lengths
    // (samples) the other stream's clip had before.
    void AutoCrossfade(CStream** ppLater, CStream** ppEarlier, CTrack* pTrack, int nSide,
                       LONG* pPrevFadeIn, LONG* pPrevFadeOut,
                       const CDict<CStream*, CStream*>* pSkip);

    // Envelope automation: the connection bound to a parameter, the engine's playback queries
    // and automation recording (model/StreamAutomation.cpp). The descendent operations run on
    // the engine's threads, serialised by the connection; recorded runs are written into the
    // envelope only on the user-interface thread (WriteRecordedEnvelopes).
public:
    // One recorded point: a time in 100-nanosecond units and a parameter value, or one of the
    // punch markers below.
    struct NotifyData
    {
        LONGLONG rtTime;
        double dValue;
    };
    static constexpr double kPunchInMark = -9998.0;
    static constexpr double kPunchOutMark = -9999.0;

    // Binds the envelope connection to parameter (param, nParamValue) of a target of kind
    // `kind`; index and id are taken from the arguments or from the stream as the kind needs.
    // The connection's apply result; E_FAIL for an unknown kind or when the connection refuses
    // the change; E_OUTOFMEMORY when no connection can be made.
    HRESULT AssignEnvelopeTarget(REFGUID kind, int nIndex, REFGUID id, REFGUID param,
                                 int nParamValue, REFGUID object, REFGUID objectValue);
    // After the track's number or output port changed: binds the connection again to what it
    // targets, so that values derived from the track follow. 0 without a connection, 1 when
    // the connection is not bound by a stream, else AssignEnvelopeTarget's result.
    HRESULT RebindEnvelopeTarget();
    // Writes nCount recorded points (markers skipped) as envelope nodes over [from, to),
    // replacing what was there; the caller holds the edit guard. E_UNEXPECTED when a point lies
    // outside [from, to]: the write stops there and the nodes inserted stay.
    // pValueAfter, given for a touch gesture, is the value the envelope comes back to at `to`.
    // A run of one instant (from equals to: a snapshot) writes its last value there: a node
    // that starts there takes it, a segment that passes through it is split so that its two
    // parts meet at it (and left whole when its curve has that value already), and elsewhere a
    // jump node holds it until the next node.
    HRESULT WriteRecordedRun(const NotifyData* pPoints, int nCount, const CXTime& from,
                             const CXTime& to, const double* pValueAfter = nullptr);
    // Writes every recording that has ended into its envelope. User-interface thread, under
    // the edit guard. Returns the number of envelopes written.
    static int WriteRecordedEnvelopes();
    // Called, on the thread that ends a recording, when a recording waits to be written; the
    // installer gets the user-interface thread to call WriteRecordedEnvelopes. Null removes it.
    using EnvelopeRecordedHook = void (*)();
    static void SetEnvelopeRecordedHook(EnvelopeRecordedHook pfn);

    HRESULT OnEnvelopeRestart(DWORD dwArg) override;
    HRESULT OnEnvelopeSlot2(intptr_t) override { return S_OK; }
    HRESULT RecordEnvelopeValue(double dValue) override;
    HRESULT OnEnvelopeFlush() override;
    HRESULT OnEnvelopeSlot5(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override
    {
        return S_OK;
    }
    HRESULT OnEnvelopeSlot6(intptr_t, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    // From the table of the nodes' times while it is current (rebuilt first when it is not),
    // else as WalkEnvelopeValueAt; both answer the same.
    HRESULT GetEnvelopeValueAt(LONGLONG* pTime, double* pValue) override;
    // The value at *pTime found by walking the nodes, converting their times as it goes: 2 (0
    // at 24 hours) without nodes; S_OK inside a node (a jump's start time in *pTime) or past
    // one that a later node follows (the value it ends on, its end in *pTime); 1 before the
    // first node and past the last one (the first node's start value and start).
    HRESULT WalkEnvelopeValueAt(LONGLONG* pTime, double* pValue);
    HRESULT OnEnvelopeSlot8() override { return E_NOTIMPL; }
    // The ninth slot, GetEnvelopeSegments, is declared with the envelope ranges above.
    HRESULT OnEnvelopeSlot10(intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot11(intptr_t) override { return S_OK; }
    // 0 when armed; 1 when the envelope is not bound by a stream to a recordable target.
    HRESULT BeginEnvelopeRecording() override;
    // Flag bit 0: a punch from the transport; bit 1: the user touched the control.
    HRESULT PunchInEnvelope(LONGLONG rtTime, DWORD dwFlags) override;
    HRESULT PunchOutEnvelope(LONGLONG rtTime, DWORD dwFlags) override;
    // 1 when nothing was recorded; 0 when the points wait to be written; E_UNEXPECTED, the
    // points dropped, for an unknown record mode.
    HRESULT EndEnvelopeRecording() override;
    HRESULT OnEnvelopeSlot16(intptr_t, intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot17(intptr_t, intptr_t) override { return S_OK; }
    unsigned GetEnvelopeEditCount() const override
    {
        return m_nEnvelopeEdits.load(std::memory_order_acquire);
    }

private:
    // Event nIndex starts at nTime or reaches past it (CountEventsInRange's test).
    bool ReachesTime(int nIndex, LONGLONG nTime);
    void AppendRecordedPoint(LONGLONG rtTime, double dValue);
    // Touch mode (record mode 0) writes only inside each control gesture: its punches open
    // and close a window of their own at the now time, and a gesture of one instant (a
    // snapshot, a drag whose values all come at one song time) still writes its value.
    void OpenTouchGesture();
    void CloseTouchGesture();
    // The value the envelope has at rtTime as it stands; false when it has no nodes.
    bool EnvelopeValueBefore(LONGLONG rtTime, double* pValue);
    // What the node table answers depends on: nothing (no converter) when the stream's time
    // base is not its song's time server, whose tempo map the key follows.
    CEnvelopeNodeTable::CKey EnvelopeTableKey();
    double ReadParameterValue();
    void WriteTake(const CEnvelopeTake& take);
    // WriteRecordedRun of one instant.
    HRESULT WriteRecordedInstant(const CXTime& at, double dValue);
    // Moves the events by the stream's start and the start to zero, the clip window following.
    void MoveEnvelopeStartToZero();
    // Drops the recording of this stream, also one that still waits to be written. The
    // destructor calls it.
    void ReleaseEnvelopeRecording();

    BOOL m_bEnvelopeDiscontinuity = FALSE;   // the engine's windows went back in time
    LONGLONG m_rtLastWindowEnd = 0;          // end of the last segment window asked for
    int m_nRecordState = 0;                  // 0 idle, 1 armed, 2 writing
    LONGLONG m_rtPunchIn = 0;
    LONGLONG m_rtPunchOut = 0;
    double m_dLastValueTime = -1.0;          // seconds
    int m_nPendingPunch = 0;
    BOOL m_bTouched = FALSE;
    int m_nRecordMode = 0;
    BOOL m_bTouchGestures = FALSE;           // the pass recorded touch-mode gestures
    CEnvelopeRecording* m_pRecorded = nullptr;   // owned; made when recording begins

    // Whether the envelope is shown over the clip; kept for the work file.
public:
    BOOL GetEnvelopeShown() const { return m_bEnvelopeShown; }
    void SetEnvelopeShown(BOOL bShown) { m_bEnvelopeShown = bShown; }
    // Bulk appending for file readers filling a stream of their own (model/StreamBulk.cpp).
public:
    // Makes room for nMore events past the count (at least doubling the storage when it must
    // grow), so that the next appends do not move the events; the storage is held until
    // EndBulkAppend. 0, nothing changed, when memory fails or nMore is negative.
    BOOL ReserveEvents(int nMore);
    // Moves nCount events to the end, their times stored as they are (as by InsertEvent),
    // growing the storage geometrically; the sharers hear of one insertion of nCount events.
    // The caller's records are left empty (kind none, owning nothing). Order is not checked
    // here: events appended out of time order stay where they are until EndBulkAppend, so
    // indexes taken after an append stay valid. pEvents must not point into this stream. 0,
    // nothing appended, when memory fails or foreign sharers cannot be given their own copy
    // (a held buffer is never copied).
    BOOL AppendEvents(CEvent* pEvents, int nCount);
    // Restores time order with one stable sort when the appends broke it (events at equal
    // times keep their order; each exchange is reported as a move, as by SortEvents) and
    // releases the held storage. 1 when any event moved.
    BOOL EndBulkAppend();
};
