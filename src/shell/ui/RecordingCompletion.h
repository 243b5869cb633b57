#pragma once
// The end of every pass of the transport: what the engine's recorder collected becomes project
// content, filed as one undo step "Recording" (the overwrite wipe before the recorded clips),
// and the tracks the pass armed or flagged are put back.
// Thread: user-interface thread.
#include "foundation/Set.h"

class CStream;
class CZentrickDoc;

// bStartFailed: the pass never started (nothing it recorded is kept). bAutomationRecorded: the
// engine recorded automation in the pass (a pass that only played keeps no automation step).
void FinishRecording(CZentrickDoc* pDoc, bool bStartFailed, bool bAutomationRecorded);
// " n" after each clip's base name (the patch name its MIDI track's instrument gives, else
// "Запись"), n the project's pass count, raised here; with several takes also ", Take k".
void NameRecordedClips(CZentrickDoc* pDoc, const CSet<CStream*>& recorded, int nTakes);
