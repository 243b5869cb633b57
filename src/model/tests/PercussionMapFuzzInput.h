#pragma once
// Fuzzing input of the percussion map, shared by its fuzz target and the test that replays the
// corpus: any bytes unpacked as a map (bounded by their size) and read as a bindings-page preset
// from a memory stream; whatever loads packs to a form that loads to the same bytes again.
// Returns false when that round trip loses something; the fuzz target then aborts.
#include <cstddef>
#include <cstdint>

bool RunPercussionMapFuzzInput(const uint8_t* pData, size_t nSize);
