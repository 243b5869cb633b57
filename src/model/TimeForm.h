#pragma once
// Putting a time into the tick or the seconds form, which the clip window, fade times and
// envelope nodes follow, and making tick-form times from uticks.
#include "foundation/XTime.h"

// The uticks in a quarter note: 960 ticks of 65536 uticks.
inline constexpr double kUTicksPerQuarter =
    static_cast<double>(CXTime::kTicksPerQuarter * CXTime::kUTicksPerTick);

// Converts time to the tick form (bTicks) or the seconds form, as a span from pOrigin (null:
// time zero).
inline void ConvertToTimeForm(CXTime& time, bool bTicks, const CXTime* pOrigin)
{
    if (bTicks)
        time.ConvertToMusical(pOrigin);
    else
        time.ConvertToAbsolute(pOrigin);
}

// Zero in the value's own form (ticks or seconds), keeping its time base.
inline void SetZeroInOwnForm(CXTime& time)
{
    time.SubtractInPlace(CXTime(time));
}

// A tick-form time of nUTicks on pConverter.
inline CXTime UTicksTime(ITimeConvert* pConverter, LONGLONG nUTicks)
{
    CXTime time(pConverter, 0);
    time.SetUTicks(nUTicks);
    return time;
}
