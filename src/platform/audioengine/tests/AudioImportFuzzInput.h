#pragma once
// One fuzzing input of the audio import: bytes in a file of the configuration folder imported
// as a RIFF wave and through the general importer (libsndfile, rate conversion to 44100 Hz).
// Shared by the fuzz target and the test that replays the corpus. Answers how many of the two
// imports took the file.
#include <cstddef>
#include <cstdint>

int RunAudioImportFuzzInput(const uint8_t* pData, size_t nSize);
