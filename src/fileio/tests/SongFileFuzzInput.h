#pragma once
// One fuzzing input: bytes loaded as a song file of any kind (CSeq::ReadFile) into a new song,
// which, when it loads, is saved again in its own kind and loaded back; a song from a MIDI file
// is also written as a standard MIDI file of format 0 and of format 1 and each loaded back.
// Shared by the fuzz target and the test that replays the corpora. Each input first installs
// what the program installs behind the song model (fileio/tests/ProgramSongSubsystems.h).
#include <cstddef>
#include <cstdint>

struct CSongFileFuzzResult
{
    int nLoad = -1;   // the status of loading the input
    int nSave = -1;   // the status of saving it again; -1 when it did not load
};

CSongFileFuzzResult RunSongFileFuzzInput(const uint8_t* pData, size_t nSize);

// One bundle input: bytes in a file of the configuration folder, loaded by its path (the bundle
// reader takes what no other kind claims), and a song that loaded saved as a work file and
// loaded back. Answers the load's and the save's status as above.
CSongFileFuzzResult RunBundleFuzzInput(const uint8_t* pData, size_t nSize);
