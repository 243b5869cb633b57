#pragma once
// The groove file fuzz target's input function, shared with the test that replays its corpus:
// reads any bytes as a groove file in both formats, to the end. Returns false when a reader
// broke its contract (no progress on a pattern it returned, or an extended pattern that, written
// again, does not read back the same).
#include <cstddef>
#include <cstdint>

bool RunGrooveFileFuzzInput(const uint8_t* pData, size_t nSize);
