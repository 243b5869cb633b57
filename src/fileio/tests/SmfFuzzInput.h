#pragma once
// One fuzzing input: bytes read as a standard MIDI file (or RMID when they start with "RIFF")
// into a new song, which, when it loads, is written back in both formats and read again.
// Shared by the fuzz target and the test that replays its corpus.
#include <cstddef>
#include <cstdint>

void RunSmfFuzzInput(const uint8_t* pData, size_t nSize);
