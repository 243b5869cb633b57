#pragma once
// The MIDI views' view-data fuzz target's input function, shared with the test that replays its
// corpus: reads any bytes as an event list record. Returns false when the reader broke its
// contract (a record accepted whose length is not 48 + 4n, an accepted record that does not
// write back to the same bytes, or a refused one that changed what it was given).
#include <cstddef>
#include <cstdint>

bool RunViewDataFuzzInput(const uint8_t* pData, size_t nSize);
