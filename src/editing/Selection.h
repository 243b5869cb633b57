#pragma once
// The selection of a sequence: a from/thru time range and, in the concrete track and event
// selection (editing/TrkEvtSelection.h), tracks and events. This header holds the two abstract
// layers every selection shares: CBaseSelection, which only knows its document, and
// CSelection, which adds the sequence, the observers that must learn when the selection goes
// away, and the range tests and walks over the song's tempo map, meter map and marker list.
// Commands reach tempo, meter and marker entries only through these walks.
//
// The virtual operations keep their order; where a concrete selection has nothing to add the
// base answers as below.
// Thread: user-interface thread only. Ownership: a selection never owns its sinks, its
// sequence or its document.
#include "foundation/Set.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CDuperSwapper;
class CSeq;
class CStream;
class CXTime;
class CSelection;
struct ITimeConvert;
struct IForEachEvent;
struct IForEachMarker;
struct IForEachMeter;
struct IForEachStream;
struct IForEachTempo;
struct IForEachTrack;

// Told once when a selection it watches is destroyed; must not advise or unadvise from there.
struct ISelectionAdviseSink
{
    virtual void OnSelectionDestroyed(CSelection* pSelection) = 0;

protected:
    ~ISelectionAdviseSink() = default;
};

class CBaseSelection
{
public:
    explicit CBaseSelection(CBaseDocument* pDocument) : m_pDocument(pDocument) {}
    CBaseSelection(const CBaseSelection&) = delete;
    CBaseSelection& operator=(const CBaseSelection&) = delete;
    virtual ~CBaseSelection() = default;

    // The range edges as absolute song times, in the form the selection keeps them.
    virtual void GetFrom(CXTime& from) const = 0;
    virtual void GetThru(CXTime& thru) const = 0;
    virtual BOOL IsEventSelectionEmpty() = 0;
    virtual void Clear() = 0;
    virtual void SelectAll() = 0;
    virtual void SelectTrack(int nTrack, BOOL bSelect) = 0;
    virtual BOOL IsTrackSelected(int nTrack, BOOL bEventsOnly) = 0;

    // Null allowed.
    CBaseDocument* GetDocument() const { return m_pDocument; }

private:
    CBaseDocument* m_pDocument;
};

class CSelection : public CBaseSelection
{
public:
    // pOwner may be null (a selection without document).
    CSelection(CSeq* pSeq, CBaseDocument* pOwner);
    // Tells every sink, in ascending pointer order, that this selection is going away.
    ~CSelection() override;

    // 0 while the sinks are being told; otherwise the set's answer (1 also when present).
    BOOL Advise(ISelectionAdviseSink* pSink);
    // 0 while the sinks are being told, or when the sink is absent.
    BOOL Unadvise(ISelectionAdviseSink* pSink);

    CSeq* GetSeq() const { return m_pSeq; }

    virtual CSelection* Clone(CSeq* pSeq) = 0;
    virtual BOOL SupportsFilter() { return FALSE; }
    virtual BOOL IsSingleLinkedGroup() { return FALSE; }
    virtual void SelectByFilter() {}
    virtual void SelectInTimeRange(const CXTime& from, const CXTime& thru) = 0;
    virtual void SelectLinkedClips() {}
    virtual void ApplyFilterToRange() {}
    virtual void SetSequence(CSeq* pSeq) { m_pSeq = pSeq; }
    virtual void SetRange(const CXTime&, const CXTime&, BOOL) {}
    virtual void UpdateRange() {}
    virtual BOOL HasSelection() { return FALSE; }
    virtual BOOL ContainsTrack(int) { return FALSE; }
    // Walks answer FALSE only when a visitor asks to stop.
    virtual BOOL ForEachTrack(IForEachTrack*) { return TRUE; }
    virtual BOOL HasAudioTracks() { return FALSE; }
    virtual BOOL HasNonAudioTracks() { return FALSE; }
    virtual BOOL HasSelectedEvents() { return FALSE; }
    virtual BOOL HasSelectedLoopClips() { return FALSE; }
    virtual BOOL IsStreamSelected(CStream*) { return FALSE; }
    // nKind: 0 every stream, 1 MIDI, 2 audio, 4 envelopes, 3 all but envelopes.
    virtual BOOL ForEachStream(IForEachStream*, BOOL /*bAllSharers*/, int /*nKind*/) { return TRUE; }
    // The enabling test of the edit commands: they run when an event is selected.
    virtual BOOL HasSelectedEventsToEdit() { return FALSE; }
    virtual BOOL HasSelectedAudioEvents() { return FALSE; }
    virtual BOOL HasSelectedMidiEvents() { return FALSE; }
    virtual BOOL HasSelectedClipEnvelopeEvents() { return FALSE; }
    virtual BOOL HasSelectedTrackEnvelopeEvents() { return FALSE; }
    virtual BOOL SpansSeveralStreams() { return FALSE; }
    virtual BOOL HasSeveralStreamsInOneTrack() { return FALSE; }
    virtual BOOL IsEventSelectedInRange(CStream*, int, CXTime*, CXTime*) { return FALSE; }
    virtual BOOL ForEachEvent(IForEachEvent*, BOOL /*bAllSharers*/, BOOL /*bWholeClips*/,
                              int /*nKind*/)
    {
        return TRUE;
    }

    // Tempo, meter and marker entries in the range: from <= entry time < thru, compared in
    // uticks. The walks answer FALSE when a visitor answers kVisitStop; a visitor that answers
    // kVisitRemoved has removed the entry at the index it was given.
    virtual BOOL HasTempoInRange();
    virtual BOOL IsTempoInRange(int nIndex);
    virtual BOOL ForEachTempo(IForEachTempo* pVisitor);
    virtual BOOL HasMeterInRange();
    virtual BOOL IsMeterInRange(int nIndex);
    // With bLastFirst the entries are offered from the highest index down, so that a visitor
    // may remove them without disturbing the indices still to come.
    virtual BOOL ForEachMeter(IForEachMeter* pVisitor, BOOL bLastFirst);
    virtual BOOL HasMarkerInRange();
    virtual BOOL IsMarkerInRange(int nIndex);
    virtual BOOL ForEachMarker(IForEachMarker* pVisitor);

    // Undo data for the sequence with every selected track and every stream with selected
    // events duplicated, and a working selection of the same things in the duplicate sequence;
    // both belong to the caller. 0, with nothing created, on failure.
    virtual BOOL CreateUndoData(CDuperSwapper** ppUndoData, CSelection** ppWorking) = 0;
    virtual BOOL ReplaceStream(CStream*, CStream*) { return FALSE; }
    virtual BOOL ExchangeStream(CSelection* pOther, CStream* pStream, CStream* pCounterpart,
                                BOOL bUpdateRange) = 0;
    virtual void SwapRange(CSelection*) {}
    virtual void SetTimeBase(ITimeConvert*) {}

private:
    void RangeUTicks(LONGLONG& nFrom, LONGLONG& nThru) const;

    CSeq* m_pSeq;
    CSet<ISelectionAdviseSink*> m_sinks;
    BOOL m_bNotifying = FALSE;
};
