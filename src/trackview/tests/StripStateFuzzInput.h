#pragma once
// The strip state record's fuzz target's input function, shared with the test that replays its
// corpus: the bytes are read as records one after another, the way a pane reads the records
// behind its own (an audio strip's record meter record before a state record where it stands). Returns false when the reader broke its contract: it moved backwards or past
// the data, consumed something from a record that was not its own, or changed the fields of a
// damaged record; or a record it took does not read back the same from what it writes.
#include <cstddef>
#include <cstdint>

bool RunStripStateFuzzInput(const uint8_t* pData, size_t nSize);
