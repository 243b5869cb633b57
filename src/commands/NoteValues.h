#pragma once
// The note-value list: eleven note values from a whole note to a 1/32 triplet, in the order the
// quantize pages show them. Each is a divisor of a whole note (3840 ticks), so its grid is
// 3840 / divisor ticks, and a name from the string table. Quantize, groove quantize and the
// timing-extraction options offer it.
// Thread: user-interface thread (the names come from the string table).
#include "platform/base/Types.h"

constexpr int kWholeNoteTicks = 3840;
// The buffer a name is loaded into, its terminating zero included.
constexpr int kResolutionNameBuffer = 80;

// 11.
int GetResolutionCount();
// Loads the name of entry nIndex (0 <= nIndex < GetResolutionCount()) into pszBuffer of
// nBufferSize bytes, cut without splitting a character.
void GetResolutionName(int nIndex, char* pszBuffer, int nBufferSize = kResolutionNameBuffer);
// The divisor of entry nIndex; callers keep the index below GetResolutionCount().
int GetResolutionDivisor(int nIndex);
// The divisor of the first entry whose name equals pszName, compared without regard to case;
// 0 when none does.
int FindResolutionByName(const char* pszName);
