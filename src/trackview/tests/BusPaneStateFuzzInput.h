#pragma once
// The bus pane block's fuzz target's input function, shared with the test that replays its
// corpus: the bytes are read as the view data at the bus pane's place (LoadPaneState's reading),
// the block kept is parsed as the next strip build does, and each entry is handed to a strip
// state reader over exactly its bytes, for five strips of keys 0x4000, 0x4001, 0x4100..0x4102.
// Returns false when a promise broke: the file moved backwards or past the data, a kept block or
// an entry lies outside the bytes, a refused block kept something, the saved order is not a
// permutation of the strips, or a parsed block does not parse back the same from what the
// writer makes of it.
#include <cstddef>
#include <cstdint>

bool RunBusPaneStateFuzzInput(const uint8_t* pData, size_t nSize);
