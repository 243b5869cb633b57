#pragma once
// The fuzzing input of the definitions' readers, shared by the fuzz target and the test that
// replays its corpus: any bytes read as a definitions file and as an assignments file, the
// definitions saved, read and saved again, and once more. Returns false when a save fails or
// the last two saves differ (where the format can hold what was read); the fuzz target then
// aborts.
#include <cstddef>
#include <cstdint>

bool RunDefinitionsFuzzInput(const uint8_t* pData, size_t nSize);
