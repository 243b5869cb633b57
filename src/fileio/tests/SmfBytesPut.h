#pragma once
// The two number forms of a standard MIDI file, appended to a byte vector: the variable-length
// quantity of delta times and lengths, and a big-endian integer of the given width.
#include <cstdint>
#include <vector>

inline void PutVarLen(std::vector<uint8_t>& out, uint32_t n)
{
    uint8_t buf[5];
    int i = 0;
    buf[i++] = n & 0x7F;
    while ((n >>= 7) != 0)
        buf[i++] = 0x80 | (n & 0x7F);
    while (i > 0)
        out.push_back(buf[--i]);
}

inline void PutBE(std::vector<uint8_t>& out, uint32_t n, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}
