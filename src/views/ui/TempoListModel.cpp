/*
 * Reads tempo entries by row number, unchecked, so callers must pass valid rows.
 */
#include "views/ui/TempoListModel.h"

#include <algorithm>

#include "model/TempoMap.h"
#include "views/ui/TempoGraphModel.h"

CString TempoListRowText(const CTempoEntry& entry, CSeq* pSeq)
{
    return FormatTempoViewTick(entry.nTick, pSeq) + "\t" + FormatTempoViewTempo(entry.nTempo, pSeq);
}

void TempoListRowsRange(const CTempoMap& map, int nFirst, int nLast, int nLastEventTick, int& nFrom, int& nThru)
{
    nFrom = map.GetEntry(nFirst).nTick;
    // With entries at 0, 960 and 1920, rows 0 to 1 give 0 to 1919.
    if (nLast + 1 < map.GetCount())
        nThru = map.GetEntry(nLast + 1).nTick - 1;
    else
        nThru = std::max(map.GetEntry(nLast).nTick, nLastEventTick) + 1;
    nThru = std::max(nThru, nFrom);
}
