#pragma once
// What commands and their undo data ask of the document's selection of tracks, per-stream
// events and a from/thru range. The selection classes implement it; commands and undo data
// never see more of them than this.
// Thread: user-interface thread.
// Ownership: a selection made by Clone or CreateUndoData belongs to the caller, who deletes it.
#include "foundation/XTime.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CDuperSwapper;
class CSeq;
class CStream;
struct ITimeServer;
struct IUndoSelection;

// Told when a selection it advised is being destroyed.
struct IUndoSelectionSink
{
    // 1 when the sink dropped what it held for pSelection.
    virtual BOOL OnSelectionGone(IUndoSelection* pSelection) = 0;

protected:
    ~IUndoSelectionSink() = default;
};

struct IUndoSelection
{
    virtual ~IUndoSelection() = default;

    // The document whose selection this is (a clone answers its original's document).
    virtual CBaseDocument* GetDocument() = 0;
    // A selection of the same things on pSeq; null when memory fails.
    virtual IUndoSelection* Clone(CSeq* pSeq) = 0;
    // Registers pSink to be told when this selection is destroyed; 0 when memory fails.
    virtual BOOL Advise(IUndoSelectionSink* pSink) = 0;
    virtual void Unadvise(IUndoSelectionSink* pSink) = 0;
    // Creates the undo data for this selection's song with every selected track and every
    // stream with selected events duplicated, and a working selection of the same things in
    // the duplicate song. 0, with nothing created, on failure.
    virtual BOOL CreateUndoData(CDuperSwapper** ppUndoData, IUndoSelection** ppWorking) = 0;
    // A clone's streams follow their duplicates.
    virtual void ReplaceStream(CStream* pOriginal, CStream* pDuplicate) = 0;
    virtual void SetTimeBase(ITimeServer* pServer) = 0;
    // The undo data exchanged pOriginal's contents with pDuplicate's (pClone is this
    // selection's clone on the duplicate song); bKeep 1 keeps this selection as it is.
    virtual void ExchangeStream(IUndoSelection* pClone, CStream* pOriginal, CStream* pDuplicate,
                                BOOL bKeep) = 0;
    // Brings the from/thru range and the event ranges up to date with the song.
    virtual void UpdateRange() = 0;
    // Exchanges the selected things with pOther's.
    virtual void SwapRange(IUndoSelection* pOther) = 0;

    // The from/thru range.
    virtual CXTime GetFrom() = 0;
    virtual CXTime GetThru() = 0;
    virtual void SetRange(const CXTime& from, const CXTime& thru) = 0;
    virtual BOOL IsTrackSelected(int nTrack) = 0;
    // Whether any selected event is an audio event.
    virtual BOOL HasAudioEvents() = 0;
};
