#pragma once
// The loop, punch and marker commands of the main frame, and the two setters they share with
// the record and loop option dialogs and the tool bars.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CSeq;
class CZentrickDoc;
struct LoopInfo;

// Stores the loop record; while the song holds audio or soft synths the engine is paused
// around the change, since the audio side rebuilds its loop from it.
void ApplyLoopInfo(CSeq* pSeq, const LoopInfo& loop);
// The project's auto-punch flag; the project becomes modified.
void SetAutoPunch(CZentrickDoc* pDoc, BOOL bAutoPunch);
// The loop record through ApplyLoopInfo; the views of the project that owns the song hear it.
void ApplyLoopInfoAndNotify(CSeq* pSeq, const LoopInfo& loop);
// Every open document hears that the record or punch options changed.
void NotifyRecordOptionsChanged();
// The active project's song for the option dialogs; null without one or while recording.
CSeq* GetOptionsSeq();
// The sequence the transport commands act on: the engine's while the transport plays, else the
// active one; null without either.
CSeq* GetTransportSeq();
// The index of the marker the next (bNext) or previous marker command moves to from nNowTicks,
// or -1 when there is none that way.
int FindMarkerJump(const CSeq* pSeq, int nNowTicks, bool bNext);
// Adds a marker at the song's now time as one undoable step: while the transport plays it takes
// the next default name (there is no time for a dialog), else the marker dialog shows and Cancel
// adds nothing.
void InsertMarkerAtNowTime(CSeq* pSeq);
