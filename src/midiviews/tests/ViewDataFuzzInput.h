#pragma once
// Fuzzing input of the MIDI views' view-data loaders, shared by the fuzz target and the test
// that replays the corpus: the first byte picks the record's GUID (the piano roll's current one,
// one of its three older layouts, or an unknown one), the rest is the record. A record that
// loads writes back as the current layout, which loads to the same bytes again; one that does
// not leaves the state as it was. Returns false when either fails; the fuzz target then aborts.
#include <cstddef>
#include <cstdint>

bool RunViewDataFuzzInput(const uint8_t* pData, size_t nSize);
