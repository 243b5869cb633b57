#pragma once
// One fuzzing input of the encoders' wave reader: the bytes as a file of the configuration
// folder, described as the explorer describes it, opened, and its data read in the encoders'
// blocks. Shared by the fuzz target and the
// test that replays the corpus. Answers 1 when the reader took the file and read all its data.
#include <cstddef>
#include <cstdint>

int RunWaveReaderFuzzInput(const uint8_t* pData, size_t nSize);
