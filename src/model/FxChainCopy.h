#pragma once
// Effect chains copied from one song to another: each effect of a chain, with its saved
// settings, put into an empty chain at the same place.
// Thread: user-interface thread.
#include "platform/base/Types.h"

struct IFxChain;

// FALSE when memory ran out or an effect could not carry its settings over; an effect the
// other chain refuses is left out.
BOOL CopyFxChain(IFxChain* pFrom, IFxChain* pTo);
