#pragma once
// Small helpers the work-file chunks share. Older chunks store times at the file's legacy
// timebase: the sequence's ticks per quarter (its display resolution) when that is 479 or
// below, else 480.
// Thread: the thread loading or saving the song.
#include "foundation/XTime.h"
#include "platform/base/Types.h"

class CSeq;

int GetLegacyTimebase(const CSeq* pSeq);
// Internal ticks (960 per quarter) at the legacy timebase, truncated toward zero.
int ToLegacyTicks(const CSeq* pSeq, int nTicks);
// The same with the timebase asked once: a stream's events scale inline, the divisor a constant.
inline int ScaleToLegacyTicks(int nTicks, int nLegacyTimebase)
{
    return static_cast<int>(static_cast<LONGLONG>(nTicks) * nLegacyTimebase / CXTime::kTicksPerQuarter);
}
