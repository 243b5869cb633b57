#pragma once
// What the tempo list pane computes without a window: a row's text and the time range that a
// selection of rows stands for (shared with the meter/key view's rows of changes).
// Thread: user-interface thread. Borrows the map and song per call.
#include "platform/base/CString.h"

class CSeq;
struct CTempoEntry;

// The entry's tick as a time (measure:beat:tick or SMPTE), a tab and its tempo "%d.%02d".
CString TempoListRowText(const CTempoEntry& entry, CSeq* pSeq);

// The time range [from, thru] that selected rows of a list of changes stand for: from the
// first selected change's start to the tick before the start of the change after the last
// selected one (nNextStart, -1 when the last is the final change); for the final change to one
// past the later of its start and the song's last event. thru is at least from.
void ChangeRowsRange(int nFirstStart, int nLastStart, int nNextStart, int nLastEventTick, int& nFrom, int& nThru);

