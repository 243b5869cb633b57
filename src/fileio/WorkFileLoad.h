#pragma once
// Loading a song file: the state one load keeps for the chunk readers, the chunk loop of the
// work file, and the finding of tracks by number. ReadSongFromFile (fileio/SongFile.h)
// recognises the kind of the file, runs the chunk loop for work files, hands standard MIDI and
// RMID files to the MIDI file reader (fileio/MidiFileReader.h) and brings the loaded song into
// its current form afterwards.
// Thread: user-interface thread; one load at a time.
#include <map>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CFile;
class CSeq;
class CTrack;

// The chunks of a file older than this file version are read in their older forms.
constexpr DWORD kCurrentFileVersion = 10;

// What one load keeps between chunks; reset at the start of each load.
struct CWorkFileLoadState
{
    DWORD nFileVersion = 0;
    bool bMissingAudio = false;
    bool bLoopedTracks = false;
    bool bAudioEngineError = false;
    bool bMissingVideo = false;
    int nKeySignature = 0;                 // of the older song header, for the older meter chunk
    std::map<int, int> repeats;            // track number -> repeat count, from older files
    CString strPath;
    int nHighestOldBus = 0;                // of the audio configuration the file requires
    DWORD nAudioVelocityForm = 0;          // non-zero: audio velocities in the current form
    // The audio configuration the file needs, from the pre-scan and the bus chunks; a bundle's
    // inner load keeps what the bundle's pre-scan found.
    int nRequiredMainBuses = 0;
    int nListedMainBuses = 0;
    int nRequiredFxLoops = 0;
    int nListedFxLoops = 0;
    int nLowestOldBus = 2147483647;
    int nOldTracks = 0;
    bool bBundleLoad = false;
    CString strLoadMessage;                // shown in place of a failed load's status text
};

CWorkFileLoadState& GetWorkFileLoadState();
// Called as a load begins: every field to its start value, except that the inner load of a
// bundle keeps the audio requirements its pre-scan found.
void ResetWorkFileLoadState();
// True while the file being loaded is older than kCurrentFileVersion.
bool IsOlderWorkFile();

// The tracks of pSeq in ascending number.
std::vector<CTrack*> TracksInOrder(CSeq* pSeq);
// The track numbered nNumber in pSeq, made (CTrack::Create) when missing and bCreate is set.
// False when there is none and none could be made.
bool FindOrCreateTrack(CSeq* pSeq, int nNumber, CTrack** ppTrack, BOOL bCreate);

// Older files repeat a track's first stream a number of times (9999: to the end of the song,
// at least measure 250): the repeats become linked copies, measure-aligned one after another.
// Repeats beyond the song's end are cut short and raise the looped-tracks warning. Repeats that
// would make more events than a share of the machine's memory holds are refused as a whole
// (kWfRepeatsTooLarge) before any copy is made.
void ExpandTrackRepeats(CSeq* pSeq, int* pStatus);

// The chunk loop over a work file positioned at its header. Leaves *pStatus at 21, at the
// last warning a chunk reader gave, or at the failure that stopped the loop.
void ReadWorkFileChunks(CFile* pFile, CSeq* pSeq, int* pStatus);
