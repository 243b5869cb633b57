#pragma once
// Small helpers the work-file chunks share. Older chunks store times at the file's legacy
// timebase: the sequence's ticks per quarter (its display resolution) when that is 479 or
// below, else 480.
// Thread: the thread loading or saving the song.
class CSeq;

int GetLegacyTimebase(const CSeq* pSeq);
// Internal ticks (960 per quarter) at the legacy timebase, truncated toward zero.
int ToLegacyTicks(const CSeq* pSeq, int nTicks);
