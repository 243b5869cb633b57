#pragma once
// The selection every view and command of a project works with: tracks selected as whole
// tracks, the selected events of each stream looked at (one CEvtSel per stream, created on
// first need), and the from/thru range that goes with them. Each range edge is kept as a base
// (as a rule the start of the clip whose event set it) plus an offset from it, so an edge
// follows its clip's form: musical when the offset is in ticks, absolute otherwise. Thru is
// the end of the selected material: point events belong to [from, thru).
//
// The document holds one through its selection holder (editing/DocSelection.h); a command's
// undo data clones it and keeps the clone's per-stream entries in step while it swaps tracks
// and streams with their duplicates (ExchangeStream, SwapRange).
// Thread: user-interface thread only; stream notifications arrive synchronously from the edit.
// Ownership: owns its CEvtSel entries; registered as stream sink with every stream that has
// an entry; never owns streams, tracks, the sequence or the document.
#include "editing/Selection.h"
#include "foundation/Dict.h"
#include "foundation/XTime.h"
#include "model/StreamSinks.h"

class CEvtSel;
class CRangeSet;
class CTrack;

class CTrkEvtSelection : public CSelection, public IStreamAdviseSink
{
public:
    // Empty; both edges at the song's now time, offsets musical zero.
    CTrkEvtSelection(CSeq* pSeq, CBaseDocument* pDocument);
    ~CTrkEvtSelection() override;

    // CBaseSelection
    void GetFrom(CXTime& from) const override;
    void GetThru(CXTime& thru) const override;
    BOOL IsEventSelectionEmpty() override;
    // Drops every entry and track; both edges back to the now time. Tells no one.
    void Clear() override;
    void SelectAll() override;
    // Selecting with an empty range first makes the range the whole song; the track's streams
    // get the events in the range. The range is not widened.
    void SelectTrack(int nTrack, BOOL bSelect) override;
    // Drops the number first when the song has no such track.
    BOOL IsTrackSelected(int nTrack, BOOL bEventsOnly) override;

    // CSelection
    // A copy for pSeq with the same document, naming the same streams; null on failure.
    CSelection* Clone(CSeq* pSeq) override;
    BOOL SupportsFilter() override { return TRUE; }
    BOOL IsSingleLinkedGroup() override;
    void SelectInTimeRange(const CXTime& from, const CXTime& thru) override;
    void SelectLinkedClips() override;
    void SetSequence(CSeq*) override {}
    void SetRange(const CXTime& from, const CXTime& thru, BOOL bLimitEvents) override;
    void UpdateRange() override;
    BOOL HasSelection() override;
    BOOL ContainsTrack(int nTrack) override { return IsTrackInvolved(nTrack, FALSE); }
    // Involved tracks from the highest number down.
    BOOL ForEachTrack(IForEachTrack* pVisitor) override;
    BOOL HasAudioTracks() override;
    BOOL HasNonAudioTracks() override;
    BOOL HasSelectedEvents() override { return !IsEventSelectionEmpty(); }
    BOOL HasSelectedLoopClips() override;
    BOOL IsStreamSelected(CStream* pStream) override;
    // Without bAllSharers only the first of several linked clips is offered.
    BOOL ForEachStream(IForEachStream* pVisitor, BOOL bAllSharers, int nKind) override;
    BOOL HasSelectedEventsToEdit() override { return !IsEventSelectionEmpty(); }
    BOOL HasSelectedAudioEvents() override;
    BOOL HasSelectedMidiEvents() override;
    BOOL HasSelectedClipEnvelopeEvents() override;
    BOOL HasSelectedTrackEnvelopeEvents() override;
    BOOL SpansSeveralStreams() override;
    BOOL HasSeveralStreamsInOneTrack() override;
    // Selected and inside the range; the outputs given get the span clipped to the range.
    BOOL IsEventSelectedInRange(CStream* pStream, int nIndex, CXTime* pFrom, CXTime* pThru) override;
    // Events outside a clip's window are passed over unless bWholeClips and the clip is wholly
    // selected. Without bAllSharers linked clips are walked once: each selected index through
    // the first sharer that has it selected in range. A stream in which a visitor removed or
    // changed events is re-sorted afterwards.
    BOOL ForEachEvent(IForEachEvent* pVisitor, BOOL bAllSharers, BOOL bWholeClips,
                      int nKind) override;
    // Drops the entries of streams of other sequences first.
    BOOL CreateUndoData(CDuperSwapper** ppUndoData, CSelection** ppWorking) override;
    // Moves old's entry (made when missing) to new; the dictionary insertion's answer.
    BOOL ReplaceStream(CStream* pOld, CStream* pNew) override;
    // Called by undo data for each stream it swaps, with pOther the clone it made of this
    // selection: keeps each selection's entries on the streams of its own sequence.
    BOOL ExchangeStream(CSelection* pOther, CStream* pStream, CStream* pCounterpart,
                        BOOL bUpdateRange) override;
    // Exchanges the four edge values with pOther's, each pair in the form of pOther's value.
    void SwapRange(CSelection* pOther) override;
    void SetTimeBase(ITimeConvert* pTimeBase) override;

    // IStreamAdviseSink
    void OnStreamDeleted(CStream* pStream) override;

    // Range edges.
    void SetRangeEdges(const CXTime& fromBase, const CXTime& fromOffset, const CXTime& thruBase,
                       const CXTime& thruOffset);
    void GetRangeEdges(CXTime& fromBase, CXTime& fromOffset, CXTime& thruBase,
                       CXTime& thruOffset) const;
    void LimitAllToRange(const CXTime& from, const CXTime& thru);
    BOOL IsRangeStale() const { return m_bRangeStale; }

    // Per-stream entries; views iterate them by position (0 <= i < GetEvtSelCount()).
    CEvtSel* FindEvtSel(CStream* pStream) const;
    // Registers as the stream's sink and makes an entry, copying pRanges when given. Null,
    // with nothing left behind, on any failure.
    CEvtSel* AddEvtSel(CStream* pStream, const CRangeSet* pRanges);
    CEvtSel* GetOrCreateEvtSel(CStream* pStream);
    void RemoveEvtSel(CStream* pStream);
    // An entry for every stream of every track of the dictionary. 0 when one cannot be made.
    BOOL CreateEvtSels(CDict<int, CTrack*>& tracks);
    int GetEvtSelCount() const { return m_streams.GetCount(); }
    CStream* GetSelectedStream(int i) const;
    CRangeSet* GetEvtSelAt(int i) const;

    BOOL IsTrackInvolved(int nTrack, BOOL bEventsOnly);
    int GetTrackCount() const { return m_tracks.GetCount(); }
    int GetTrackAt(int i) const { return m_tracks.GetAt(i); }

    // Event and clip selection by views and tools. 0 only when memory fails.
    BOOL SelectEvent(CStream* pStream, int nIndex);
    BOOL DeselectEvent(CStream* pStream, int nIndex);
    BOOL SelectWholeStream(CStream* pStream);
    BOOL DeselectStream(CStream* pStream);
    // Every stream of the clip (streams of the track with the same clip id). While the document
    // selects envelopes with clips, the song's automation envelopes also get their nodes inside
    // the clip window selected (replacing their selection) or those overlapping it deselected.
    BOOL SelectLinkedEnvelopes(CStream* pStream) { return SetLinkedEnvelopes(pStream, true); }
    BOOL DeselectLinkedEnvelopes(CStream* pStream) { return SetLinkedEnvelopes(pStream, false); }
    void SetTimeRangeTicks(int nFrom, int nThru);
    void SetTimeRangeUTicks(LONGLONG nFrom, LONGLONG nThru);
    void SelectAllTracks(CDict<int, CTrack*>& tracks);
    // Selects every event of the tracks the focused view shows (editing/FocusedViewTracks.h)
    // in place of the selected tracks and events; the range stays. Nothing when no view has the
    // focus or the focused one hosts the track view. Stops at the first number the song lacks.
    void SelectTracksOfFocusedView();

    // Range maintenance. RecomputeRange only shrinks the range towards the selected events and
    // drops selected tracks with streams but no selected events; it answers 1, changing
    // nothing, when no event is selected, else 0. While the filter is active it does nothing
    // and answers 0.
    BOOL RecomputeRange();
    void WidenRangeToClip(CStream* pStream, BOOL bReset);
    // Widens the range over the entry's selected events inside its clip window; TRUE when an
    // edge changed. Track and bus envelopes never widen it.
    BOOL WidenRangeToEvents(CEvtSel* pEntry);

    // Track renumbering, driven by the document's hints.
    BOOL OnTrackDeleted(int nTrack);
    BOOL ShiftTrackNumbers(int nAt, int nDelta);
    // pTable: 2048 new numbers by old number.
    BOOL RemapTrackNumbers(const WORD* pTable);

    // Queries of views and commands.
    BOOL HasLinkedStreamSelected();
    BOOL IsEventSelected(CStream* pStream, int nIndex);
    // Wholly selected clip; with bCheckRange also lying within the range.
    BOOL IsStreamInRange(CStream* pStream, BOOL bCheckRange);
    BOOL IsStreamRangeSelection(CStream* pStream);
    // -1 when nothing of the stream is selected.
    int GetLastSelectedIndex(CStream* pStream);

    // Event filter coupling. While the filter flag (one for the whole process) is set, an event
    // counts as selected only when it also passes the select record (editing/EventFilter.h),
    // and the range is not recomputed.
    static void SetFilterActive(BOOL bActive);
    static BOOL IsFilterActive();
    // Whether event nIndex of pStream passes the select record at its song time.
    static BOOL PassesSelectFilter(CStream* pStream, int nIndex);
    // In the entries of involved tracks, deselects the selected events that fail the select
    // record and selects those in from..thru that pass it. Nothing when no event is selected.
    void ApplyFilterToRange() override;
    // Asks for the select record in the filter sheet ("Select Some"); on OK deselects every
    // selected event that fails it and tells the document. Cancel, or no dialogs installed,
    // changes nothing.
    void SelectByFilter() override;

private:
    BOOL SetLinkedEnvelopes(CStream* pStream, bool bSelect);
    // Edge := (base, offset).
    void SetFromEdge(const CXTime& base, const CXTime& offset);
    void SetThruEdge(const CXTime& base, const CXTime& offset);
    void SetWholeSongRange();
    void DeleteEntryAt(int i, BOOL bUnadvise);
    CTrack* TrackOf(CStream* pStream) const;
    int TrackNumberOf(CStream* pStream) const;
    void CollectInvolvedTracks(CSet<int>& tracks);
    BOOL EventPassesWindow(CStream* pStream, int nIndex, const CXTime& windowStart,
                           const CXTime& windowEnd);
    BOOL WalkLinkedStream(IForEachEvent* pVisitor, CStream* pStream, BOOL bWindowCheck,
                          BOOL& bChanged, BOOL& bStop);
    BOOL WalkRanges(IForEachEvent* pVisitor, CStream* pStream, CEvtSel* pEntry, BOOL bWindowCheck,
                    BOOL& bChanged);
    // Moves pEntry from this selection (key pFrom) to pTo's dictionary under pNewStream.
    BOOL MoveEntryTo(CTrkEvtSelection* pTo, CStream* pFrom, CStream* pNewStream);
    static BOOL KindPasses(CStream* pStream, int nKind);
    static CXTime ZeroLike(const CXTime& time);

    CSet<int> m_tracks;
    CDict<CStream*, CEvtSel*> m_streams;   // owned entries, by stream address
    CXTime m_fromBase;
    CXTime m_fromOffset;
    CXTime m_thruBase;
    CXTime m_thruOffset;
    BOOL m_bRangeStale = FALSE;
};
