#pragma once
// The legacy quantize preset fuzz target's input function, shared with the test that replays
// its corpus: converts any bytes as a legacy record into a memory stream, the options put back
// to their defaults afterwards. Returns false when the conversion broke its contract (a short
// record converted or changing an option, a full record refused, or a preset stream that
// does not hold the record's values).
#include <cstddef>
#include <cstdint>

bool RunLegacyPresetFuzzInput(const uint8_t* pData, size_t nSize);
