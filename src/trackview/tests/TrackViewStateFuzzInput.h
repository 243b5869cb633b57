#pragma once
// The track view record's fuzz target's input function, shared with the test that replays its
// corpus: the first byte picks the GUID (the current record, one of the three older layouts or
// an unknown one), the next two the display resolution, and the rest is read as the record and
// the strips pane's record behind it.
// Returns false when the reader broke its contract: a record taken that claims more bytes than
// it was given or that does not load back the same from what it writes, a strips record read
// past its bytes, or a refused record that changed the state it was read into.
#include <cstddef>
#include <cstdint>

bool RunTrackViewStateFuzzInput(const uint8_t* pData, size_t nSize);
