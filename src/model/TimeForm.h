#pragma once
// Putting a time into the tick or the seconds form, which the clip window, fade times and
// envelope nodes follow.
#include "foundation/XTime.h"

// Converts time to the tick form (bTicks) or the seconds form, as a span from pOrigin (null:
// time zero).
inline void ConvertToTimeForm(CXTime& time, bool bTicks, const CXTime* pOrigin)
{
    if (bTicks)
        time.ConvertToMusical(pOrigin);
    else
        time.ConvertToAbsolute(pOrigin);
}
