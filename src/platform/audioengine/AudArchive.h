#pragma once
// The engine's record of an audio event inside a work file: the event's regions, placement
// and loop settings, with the velocity the sequence keeps beside it; and the archive index
// that keeps a song's audio across a save and a load. Failures are reported through the
// engine's last error (AUD_ERR_WRITE, AUD_ERR_READ, AUD_ERR_MISSING_AUDIO), which the file
// code maps into its status.
// Thread: the thread loading or saving the file; one load or save at a time.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CAudDocument;
class CAudEvent;
class CFile;

class CAudArchive
{
public:
    // Writes one record at the file's position. FALSE for a null event or a failed write.
    static BOOL Write(CFile& file, const CAudEvent* pEvent, BYTE nVelocity);
    // Reads one record into a new event the caller destroys, and its velocity. Null, with
    // *pnVelocity unchanged, when the record is short or not one of ours. While an index read
    // is open, the regions show the sources the index loaded for the numbers they were saved
    // with, and silence for other numbers of stored sources.
    static CAudEvent* Read(CFile& file, BYTE* pnVelocity);

    // The archive index. Saving: CreateChunk opens an index for the file; AddToChunk takes in
    // the sources an event's regions show, writing each source that no file holds yet into the
    // wave-file folder (CAudFileSys) as a new 32-bit float wave file, once, under a name no
    // other file has (while a bundle is written, the bundle holds them instead); SaveChunk
    // writes the index at the file's position. Each entry keeps the source's saved number,
    // the file's name in the wave-file folder and its full path, and its format.
    // FALSE from AddToChunk (AUD_ERR_WRITE) when a file cannot be written, from CreateChunk
    // and SaveChunk when the index is not open or the file refuses the bytes.
    static BOOL CreateChunk(CFile& file);
    static BOOL AddToChunk(const CAudEvent* pEvent);
    static BOOL SaveChunk();
    // Loading: reads an index that fills the rest of file, then the audio of each entry into a
    // new source (from the bundle being loaded, else the entry's name in the wave-file folder,
    // else its full path when that names the same file); from then until Close, Read maps
    // saved source numbers to these sources. A file that is missing or does not hold what the
    // entry says leaves a source without samples (its regions play silence, and a later save
    // keeps the reference) and sets AUD_ERR_MISSING_AUDIO; TRUE then. FALSE, with
    // AUD_ERR_READ and nothing loaded, for an index that is short or contradicts itself. Names
    // with a path separator or ".." are not looked for. pDocument is not used by this engine.
    static BOOL ReadChunk(CAudDocument* pDocument, CFile& file);
    // Ends the index of a save or a load and forgets a bundle's pre-loaded audio; loaded
    // sources that no event took up are freed.
    static void Close();
    // The files an index that fills the rest of file refers to, as two lists of equal length:
    // the full path each had when it was saved, and the path it has in the current wave-file
    // folder. Entries a bundle holds without a file are left out. FALSE (AUD_ERR_READ), the
    // lists unchanged, for a damaged index.
    static BOOL GetFileRefs(CFile& file, std::vector<CString>& savedPaths,
                            std::vector<CString>& folderPaths);

    // Bundles: a project file that opens with a "RIFF" chunk of form "WAVE" for its audio
    // (written by CAudDataCompactor). Called before the bundle's work file is loaded into
    // pDocument: reads the sources the form holds, which the index then takes by their saved
    // numbers instead of files. FALSE (AUD_ERR_READ), nothing kept, for a null document, a
    // file that cannot be read, one that does not open with a "WAVE" form the file holds
    // whole, or a source chunk that contradicts its size.
    static BOOL PreLoadBundle(CAudDocument* pDocument, LPCSTR pszPath);
};
