#pragma once
// Bundles: a project stored with its audio in one RIFF file. The file opens with a "RIFF"
// chunk of form "WAVE" holding the project's audio as the engine's archive keeps it; a chunk
// "wrk4" at the top level after it holds a complete work file.
// Thread: the thread loading the song; one load at a time.
class CSeq;

// Loads the bundle at pszPath into the empty pSeq: the work file is pre-scanned, the engine
// makes the bundle's audio ready, then the work file is loaded with the requirements the
// pre-scan found. Returns the load status: 2 when the file holds no readable "wrk4" chunk
// after its "WAVE" form (nothing is loaded then), 4 when the engine cannot take the bundle's
// audio, otherwise the pre-scan's or the work file's status.
int LoadBundle(CSeq* pSeq, const char* pszPath);
