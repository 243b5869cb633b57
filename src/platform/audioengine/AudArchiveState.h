#pragma once
// State the archive index, the event records and the bundle compactor share inside the
// engine: which file holds each source's samples, the source numbers of the index being
// loaded, and the sources of a bundle being read or written. Not for callers of the engine.
// Thread: the thread loading or saving a song; one load or save at a time. The file
// references are guarded by a lock of their own, since sources end on any thread.
#include <memory>
#include <string>

#include "platform/base/Types.h"

struct CAudSource;

// Where a source's samples are kept: a file of the wave-file folder (strName) and the full
// path it had when it was written or found (strPath), with the format it holds.
struct CAudFileRef
{
    std::string strName;
    std::string strPath;
    int nChannels = 1;
    int nSampleRate = 0;
    LONGLONG nFrames = 0;
    bool bMissing = false;      // the file was not there when the song loaded: no samples held
};

// Records that the file of ref holds the samples of source nSourceId; references of sources
// that have ended are dropped on the way.
void AudSetFileRef(int nSourceId, const CAudFileRef& ref);
// False when no file holds the source's samples.
bool AudFindFileRef(int nSourceId, CAudFileRef& ref);

// Writes the source into a new file of strFolder, created exclusively (another file is never
// overwritten) and named "audio-NNNNNN.wav": 32-bit float for nBits 32, else PCM of 16 or 24
// bits. Sets ref to the file; false, and no file left, when it cannot be written.
bool AudWriteFolderWaveFile(const CAudSource& source, int nBits, const std::string& strFolder,
                            CAudFileRef& ref);

// While an index read is open (CAudArchive::ReadChunk until CAudArchive::Close): the source
// of this process that the saved source number nSaved now stands for. A number the index did
// not list becomes 0 (a source held nowhere: silence), unless it lies below the store's
// numbers, where it can name no source and stays as it is. False when no index read is open.
bool AudMapLoadedSource(int nSaved, int* pnSourceId);

// The sources of the bundle being loaded, by their saved numbers, from CAudArchive::
// PreLoadBundle until CAudArchive::Close.
void AudAddBundleSource(int nSaved, std::shared_ptr<const CAudSource> pSource);

// True while a bundle is being written (CAudDataCompactor::CreateBundle until EndBundle) and
// its audio holds source nSourceId.
bool AudBundleHoldsSource(int nSourceId);
