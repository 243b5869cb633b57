#pragma once
// The automation envelopes of a song: the envelope streams bound to a parameter of a track, a
// bus or a plug-in (clip envelopes belong to their clip and are left out).
// Thread: user-interface thread.
#include "foundation/WArray.h"
#include "platform/base/Types.h"

class CSeq;
class CStream;

// Appends pSeq's automation envelope streams, track by track; 0 when memory fails.
BOOL CollectAutomationEnvelopes(CSeq* pSeq, CWArray<CStream*>& streams);
