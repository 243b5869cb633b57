#pragma once
// Rules shared by this library's time classes where they hold bare uticks, seconds or texts
// rather than time values: the reading rules of a time value (CXTime) applied to bare numbers,
// and the splitting of typed time texts.
// Thread: pure functions.
#include <string>
#include <vector>

#include "foundation/XTime.h"
#include "platform/base/Types.h"

// Seconds to samples at nRate: rounded half away from zero, clamped to 32 bits.
LONG SecondsToSamples(double dSeconds, int nRate);

// The pieces of a typed time text, split at any of ": |." (runs of separators count as one).
std::vector<std::string> SplitTimeText(const char* pszText);
// A piece read as a decimal number the way the C library's atoi reads it (leading blanks, a
// sign, digits up to the first other character; 0 when there are none). Only pieces shorter
// than 6 characters are read: *pnValue keeps its value for a longer one.
void ReadTimeTextPiece(const std::string& piece, int* pnValue);
