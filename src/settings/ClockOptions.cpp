/*
 * Converts between ticks per quarter and table indexes, and writes a chosen entry to the song
 * through CSeq::SetTicksPerQuarter.
 */
#include "settings/ClockOptions.h"

#include <algorithm>

#include "model/Seq.h"
#include "model/TimeServer.h"

int TimebaseIndexFromTicks(int nTicks)
{
    const auto it = std::find(kTimebaseTicks.begin(), kTimebaseTicks.end(), nTicks);
    return it == kTimebaseTicks.end() ? kDefaultTimebaseIndex
                                      : static_cast<int>(it - kTimebaseTicks.begin());
}

int TicksFromTimebaseIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(kTimebaseTicks.size()))
        return kTimebaseTicks[kDefaultTimebaseIndex];
    return kTimebaseTicks[nIndex];
}

int TimebaseIndexOf(CSeq& seq)
{
    return TimebaseIndexFromTicks(seq.GetTimeServer()->GetResolution());
}

BOOL ApplyTimebaseChoice(CSeq& seq, int nLoadedIndex, int nChosenIndex)
{
    // A song at 100 ticks loads as index 3, the entry for 120; leaving index 3 chosen returns
    // here, so the 100 is not overwritten.
    if (nChosenIndex == nLoadedIndex)
        return FALSE;
    return seq.SetTicksPerQuarter(TicksFromTimebaseIndex(nChosenIndex)) == S_OK;
}
