#pragma once
// A series of tempo changes: a time range of the tempo map replaced by a linear ramp of tempo
// steps, equal steps at equal distances, in one undo step "Draw Tempos". InsertTempoSeries asks
// for the ramp in the series dialog, which keeps the last values used for the program's run.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;

// The document command: the dialog (its range taken from the selection at the first use
// only), then the ramp. TRUE when the map changed.
BOOL InsertTempoSeries(CBaseDocument* pDoc);

// Replaces the changes in [nFrom, nThru] (never the first of the map) by tempos from nBegin
// towards nEnd in steps of nStep (hundredths of a beat per minute, above 0), each at the tick
// that the ramp's line gives it; a step landing on the tick of the one before is skipped,
// except the first and the last values. A refused addition shows "Out of memory." and leaves
// the map as it was. TRUE when the map changed.
BOOL FillTempoSeries(CBaseDocument* pDoc, int nFrom, int nThru, int nBegin, int nEnd, int nStep);
