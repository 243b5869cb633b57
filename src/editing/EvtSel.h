#pragma once
// Which events of one stream are selected: indices into the stream's time-ordered events, held
// as sorted, disjoint half-open ranges. It watches the stream's events, so the indices stay
// right while events are inserted, removed and re-sorted by any edit, recording or undo.
// Selecting a whole stream of any size costs one range.
// Thread: user-interface thread; the stream calls it synchronously from inside its edits.
// Ownership: owned by the track and event selection; registered with its stream from
// construction to destruction; never owns the stream.
#include "foundation/RangeSet.h"
#include "model/StreamSinks.h"
#include "platform/base/Types.h"

class CSeq;
class CStream;
class CXTime;

// The span of event nIndex of pStream in song time: start is its absolute time; end adds the
// duration for audio, hairpins and shapes always and for notes with bNoteDurations, else one
// utick. Both come out in the form of the stream's trim offset.
void GetEventSpan(CStream* pStream, int nIndex, CXTime& start, CXTime& end, BOOL bNoteDurations);

class CEvtSel : public IStreamEventsAdviseSink
{
public:
    explicit CEvtSel(CStream* pStream);
    CEvtSel(const CEvtSel&) = delete;
    CEvtSel& operator=(const CEvtSel&) = delete;
    virtual ~CEvtSel();

    // Index maintenance; a call for another stream than this one's is ignored. A negative
    // insertion count is a removal.
    void OnEventsInserted(CStream* pStream, int nIndex, int nCount) override;
    void OnEventsRemoved(CStream* pStream, int nIndex, int nCount) override;
    // Exchanges the selected state of the two positions.
    void OnEventMoved(CStream* pStream, int nFrom, int nTo) override;

    // A new selection of the same stream with a copy of the ranges; null when memory fails.
    virtual CEvtSel* Clone(CSeq* pSeq);

    CStream* GetStream() const { return m_pStream; }
    CRangeSet& GetRanges() { return m_ranges; }
    const CRangeSet& GetRanges() const { return m_ranges; }
    BOOL HasRanges() const { return m_ranges.GetCount() > 0; }

    // Range-set results: 0 when memory fails.
    BOOL SelectAll();
    BOOL Select(int nIndex) { return m_ranges.AddRange(nIndex, nIndex + 1); }
    BOOL Deselect(int nIndex) { return m_ranges.RemoveRange(nIndex, nIndex + 1); }
    BOOL DeselectAll();
    BOOL IsAllSelected() const;
    BOOL IsIndexSelected(int nIndex) const;
    // FALSE for another stream or an unselected index; else the event's span (notes without
    // durations) goes to the outputs that are given.
    BOOL IsEventSelected(CStream* pStream, int nIndex, CXTime* pStart, CXTime* pEnd) const;
    // Replaces the selection by the events visible in the clip that meet [from, thru): point
    // events starting in it, long events overlapping it. A clip window wholly inside the range
    // selects every event.
    BOOL SelectInRange(const CXTime& from, const CXTime& thru);
    // Deselects events lying wholly before from and events from thru on; selects none.
    BOOL LimitToRange(const CXTime& from, const CXTime& thru);
    // One run of selected events that a range selection of [from, thru) would give exactly.
    BOOL IsRunInRange(const CXTime& from, const CXTime& thru) const;
    // Moves the registration and the stream from pOld to pNew when pOld is this one's stream.
    void Rebind(CStream* pOld, CStream* pNew);
    // Exchanges the two range sets when pStream is this one's stream or the other's; without
    // pThird the two streams are exchanged too. 0 when memory fails.
    BOOL ExchangeRanges(CEvtSel* pOther, CStream* pStream, CStream* pThird);

    // Kind tests by the stream's class: an audio stream with a selected audio event; a MIDI
    // stream with a selected event that is neither audio nor a node; an envelope stream with a
    // selected node whose connection drives its clip's own volume or pan (clip), or anything
    // else (track). A failing target query answers FALSE for both envelope tests.
    BOOL HasSelectedAudioEvents() const;
    BOOL HasSelectedMidiEvents() const;
    BOOL HasSelectedClipEnvelopeEvents() const;
    BOOL HasSelectedTrackEnvelopeEvents() const;

private:
    template <class Test>
    BOOL AnySelected(Test test) const;
    // 1 clip, 0 other target, -1 no connection or a failing query.
    int EnvelopeTargetIsClip() const;

    CStream* m_pStream;
    CRangeSet m_ranges;
};

// Exchanges the contents of two range sets; 0 when memory fails (each then keeps its own
// contents unless a second allocation fails too).
BOOL SwapRangeSets(CRangeSet& a, CRangeSet& b);
