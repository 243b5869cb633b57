#pragma once
// The ZEL fuzz target's input function, shared with the test that replays its corpus: runs any
// bytes as a program text on a document of one track, with a budget of evaluations after which
// the host reports Escape held down, so every program ends. Returns false when the run broke a
// rule (a second run refused, the running flag left set).
#include <cstddef>
#include <cstdint>

bool RunZelFuzzInput(const uint8_t* pData, size_t nSize);
