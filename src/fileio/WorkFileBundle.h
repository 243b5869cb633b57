#pragma once
// Bundles: a project stored with its audio in one RIFF file. The file opens with a "RIFF"
// chunk of form "WAVE" holding the project's audio as the engine's archive keeps it; a chunk
// "wrk4" at the top level after it holds a complete work file.
// Thread: the thread loading or saving the song; one load or save at a time.
#include "platform/base/Types.h"

class CSeq;

// Loads the bundle at pszPath into the empty pSeq: the work file is pre-scanned, the engine
// makes the bundle's audio ready, then the work file is loaded with the requirements the
// pre-scan found. Returns the load status: 2 when the file holds no readable "wrk4" chunk
// after its "WAVE" form (nothing is loaded then), 4 when the engine cannot take the bundle's
// audio, otherwise the pre-scan's or the work file's status.
int LoadBundle(CSeq* pSeq, const char* pszPath);

// Writes pSeq as a bundle at pszPath: the engine's compactor writes the "WAVE" form with the
// audio of every audio event, then the song as a work file follows in a "wrk4" chunk. FALSE,
// with the file at pszPath as it was, when an audio event holds no audio (the engine's last error
// is then AUD_ERR_MISSING_AUDIO: the bundle would lose it), the work file cannot be written
// or the file cannot be. The sequence's file kind is kept.
BOOL WriteBundle(CSeq* pSeq, const char* pszPath);
