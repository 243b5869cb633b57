#pragma once
// The fuzz target's input function, shared with the test that replays its corpus: any bytes
// as one received message. False when a message that was read does not build back to bytes
// that read as the same message.
#include <cstddef>
#include <cstdint>

bool RunQrvxProtocolFuzzInput(const uint8_t* pData, size_t nSize);
