#pragma once
// The console project data's fuzz target's input function, shared with the test that replays
// its corpus: the bytes are read as every console block, both view-data forms and the
// hardware console's window record. Returns false
// when a promise broke: a reader gave more records than the bytes hold, or what was read does
// not read back the same from what the writer makes of it.
#include <cstddef>
#include <cstdint>

bool RunConsoleProjectDataFuzzInput(const uint8_t* pData, size_t nSize);
