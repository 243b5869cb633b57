#pragma once
// What the tempo list pane computes without a window: a row's text and the time range that a
// selection of rows stands for.
// Thread: user-interface thread. Borrows the map and song per call.
#include "platform/base/CString.h"

class CSeq;
class CTempoMap;
struct CTempoEntry;

// The entry's tick as a time (measure:beat:tick or SMPTE), a tab and its tempo "%d.%02d".
CString TempoListRowText(const CTempoEntry& entry, CSeq* pSeq);

// The range [from, thru] of the selected rows nFirst..nLast (lowest and highest): from the
// first row's tick to the tick before the entry after the last row; for the final entry to
// one past the later of its tick and the song's last event. thru is at least from.
void TempoListRowsRange(const CTempoMap& map, int nFirst, int nLast, int nLastEventTick, int& nFrom, int& nThru);
