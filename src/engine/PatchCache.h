#pragma once
// Patch caching: the patches and drum keys a song uses, handed to the hardware MIDI outputs
// that can keep instruments loaded ahead of playback.
// Thread: user-interface thread, under the edit guard; reads the song and the output list.
#include "platform/base/Types.h"

class CSeq;

// Clears and refills the caches of every hardware output that supports patch caching. 1 when
// every such output accepted its tables, else 0; every output is still visited.
BOOL CachePatches(CSeq* pSeq);
// 1 when any hardware MIDI output supports patch caching.
BOOL AnyPortCachesPatches();
