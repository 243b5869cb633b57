#pragma once
// Small operations of the edit commands that other parts of the program call as well.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CSelection;

// Whether Unlink Clips can run: never while the transport records or without a selection;
// otherwise when a wholly selected clip shares its events with another clip of the song.
BOOL CanUnlinkClips(CSelection* pSelection);
