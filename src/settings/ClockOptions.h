#pragma once
// The timebase a song shows and edits time in, chosen from a fixed table of ticks per quarter
// note; the clock options page offers the table's entries by index.
// Thread: user-interface thread.
#include <array>

#include "platform/base/Types.h"

class CSeq;

inline constexpr std::array<int, 15> kTimebaseTicks = {48,  72,  96,  120, 144, 168, 192, 216,
                                                       240, 360, 384, 480, 600, 720, 960};
// The entry a value outside the table shows as: 120.
inline constexpr int kDefaultTimebaseIndex = 3;

// The index of the first entry equal to nTicks; the default index for a value not in the table.
int TimebaseIndexFromTicks(int nTicks);
// The entry at nIndex; the default entry for an index outside the table.
int TicksFromTimebaseIndex(int nIndex);
// The index of the song's ticks per quarter.
int TimebaseIndexOf(CSeq& seq);
// Sets the song's ticks per quarter to the chosen entry only when the choice differs from the
// index it was loaded with, so that a song at a value outside the table keeps it while the
// choice is left alone. TRUE when the song's timebase changed.
BOOL ApplyTimebaseChoice(CSeq& seq, int nLoadedIndex, int nChosenIndex);
