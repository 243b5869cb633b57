/*
 * Builds the text of a list row and turns selected rows into an inclusive tick range.
 */
#include "views/TempoListModel.h"

#include <algorithm>

#include "model/TempoMap.h"
#include "views/TempoGraphModel.h"

CString TempoListRowText(const CTempoEntry& entry, CSeq* pSeq)
{
    return FormatTempoViewTick(entry.nTick, pSeq) + "\t" + FormatTempoViewTempo(entry.nTempo, pSeq);
}

void ChangeRowsRange(int nFirstStart, int nLastStart, int nNextStart, int nLastEventTick, int& nFrom, int& nThru)
{
    nFrom = nFirstStart;
    // Start 960 with the next change at 1920 gives 960..1919.
    nThru = nNextStart >= 0 ? nNextStart - 1 : std::max(nLastStart, nLastEventTick) + 1;
    // Changes on the same tick would otherwise end before they start.
    nThru = std::max(nThru, nFrom);
}
