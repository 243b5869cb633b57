#pragma once
// The value conversions of the audio processing pages, kept apart from their windows: levels
// stored by older versions as percentages, an equaliser band's gain text, and the minimum
// duration field that takes a note value's name or a number of ticks.
// Thread: user-interface thread (note-value names come from the string table).
#include "platform/base/CString.h"

// A level stored as a positive percentage by an older version, in whole decibels: the integer
// part of 20 × ln(level / 100) with the natural logarithm, as those versions counted it (1
// becomes -92). Levels of 0 and below are decibels already and stay.
int LevelFromOldPercent(int nLevel);

// An equaliser band's gain in half decibels, shown in whole decibels rounded toward zero:
// "+0dB" for 1, "-1dB" for -3.
CString FormatBandGain(int nHalfDecibels);

// The ticks the minimum duration field's text stands for: a note value's name (any letter
// case) gives its length, else the text read as a number; anything below 2 gives 1.
int DurationTicksFromText(const char* pszText);
// The note-value entry whose length is nTicks, or -1 when none is.
int FindNoteValueByTicks(int nTicks);
