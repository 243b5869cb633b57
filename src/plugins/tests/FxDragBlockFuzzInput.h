#pragma once
// Any bytes as an effects bin's drag block: the reader must refuse what is short, read nothing past
// the bytes, and what it reads must write back to the same first 184 bytes.
#include <cstddef>
#include <cstdint>

// False when a promise of the reader was broken.
bool RunFxDragBlockFuzzInput(const uint8_t* pData, size_t nSize);
