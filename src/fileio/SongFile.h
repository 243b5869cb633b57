#pragma once
// Reading and writing a song file of any kind: work files, bundles, standard MIDI and RMID
// files. The sequence's own CSeq::ReadFile and CSeq::WriteFile reach these through the link
// that InstallSongFileLink puts in place (model/SongFileLink.h).
// Thread: user-interface thread; one load or save at a time.
class CFile;
class CSeq;

// Recognises the kind of file at pFile's position and loads it into the empty pSeq; pszPath,
// when the data came from a named file, or null. Runs the chunk loop for work files, hands
// standard MIDI and RMID files to the MIDI file reader and brings the loaded song into its
// current form afterwards. Returns a work-file status (fileio/WorkFileStatus.h).
int ReadSongFromFile(CSeq* pSeq, CFile* pFile, const char* pszPath);
// Saves pSeq in the kind it was loaded as; returns a work-file status. A file that refuses a
// write gives kWfWriteError, never a short file reported as saved.
int WriteSongToFile(CSeq* pSeq, CFile* pFile);

// Makes CSeq::ReadFile and CSeq::WriteFile use the two above. Called by the application before
// the first song is loaded, and by the tests and tools that load songs.
void InstallSongFileLink();
