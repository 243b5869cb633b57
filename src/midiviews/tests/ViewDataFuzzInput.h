#pragma once
// The MIDI views' view-data fuzz target's input function, shared with the test that replays its
// corpus: reads any bytes as an event list record; and, its first byte picking the GUID, the
// rest as a piano roll record (the current GUID, one of its three older layouts or an unknown
// one) and as a staff view record (the current GUID, the older one or an unknown one); and
// all of them as a lyrics view record. Returns
// false when a reader broke its contract: an event list record accepted whose length is not
// 48 + 4n or that does not write back to the same bytes; a piano roll record accepted that does
// not write back as the current layout loading to the same bytes; a staff view record accepted
// whose length is not 76 + 4n (68 + 4n older) or that does not read back from what it writes;
// a lyrics view record accepted whose length is not 52 or that does not write back to the same
// bytes; or a refused record of any of them that changed what it was given.
#include <cstddef>
#include <cstdint>

bool RunViewDataFuzzInput(const uint8_t* pData, size_t nSize);
