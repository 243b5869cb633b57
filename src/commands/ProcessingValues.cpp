/*
 * Converts stored levels, gains and duration text for the processing pages, looking note lengths
 * up in the resolution table.
 */
#include "commands/ProcessingValues.h"

#include <cmath>
#include <cstdlib>

#include "commands/NoteValues.h"

int LevelFromOldPercent(int nLevel)
{
    if (nLevel <= 0)
        return nLevel;
    return static_cast<int>(20.0f * std::log(static_cast<float>(nLevel) / 100.0f));
}

CString FormatBandGain(int nHalfDecibels)
{
    CString text;
    text.Format(nHalfDecibels >= 0 ? "+%ddB" : "%ddB", nHalfDecibels / 2);
    return text;
}

int DurationTicksFromText(const char* pszText)
{
    if (const int nDivisor = FindResolutionByName(pszText); nDivisor > 0)
        return kWholeNoteTicks / nDivisor;
    // atoi gives 0 for text that does not begin with a number, so such text ends as 1 tick.
    const int nTicks = std::atoi(pszText);
    return nTicks < 2 ? 1 : nTicks;
}

int FindNoteValueByTicks(int nTicks)
{
    for (int i = 0; i < GetResolutionCount(); ++i)
        if (kWholeNoteTicks / GetResolutionDivisor(i) == nTicks)
            return i;
    return -1;
}
