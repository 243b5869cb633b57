#pragma once
// The song's audio rewritten through the engine's compactor: compaction keeps only the audio
// the events show, and a new bit depth rewrites it all at that depth. Neither can be undone,
// and the undo history and the song clipboard hold events on the old audio, so both are
// cleared once the user agrees.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CBaseDocument;
class CSeq;

// Hands every audio event of the song to the open compactor in the walk order of the work
// file, then closes it. FALSE at the first refusal (the engine's last error says why).
BOOL WriteAllAudioToCompactor(CSeq* pSeq);

// Asks whether to go on (string 102); Cancel changes nothing and answers TRUE. Otherwise clears
// the undo history and the song clipboard, marks the document modified and rewrites the audio
// at nBits (16 or 24), dithered when bDither is set; on success the song takes that depth and
// its filter graph is rebuilt. The views hear that the audio changed either way. FALSE, with
// the engine's error shown, when the rewrite failed: every event keeps its old audio.
BOOL RewriteSongAudio(CBaseDocument* pDoc, int nBits, BOOL bDither);
