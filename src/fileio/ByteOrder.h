#pragma once
// Numbers kept in byte buffers in a fixed byte order: little-endian in work files and RIFF
// containers, big-endian in standard MIDI files. nBytes is 1 to 8.
// Thread: pure functions.
#include <cstddef>

#include "platform/base/Types.h"

inline ULONGLONG LoadLittleEndian(const BYTE* pBytes, size_t nBytes)
{
    ULONGLONG nValue = 0;
    for (size_t i = nBytes; i-- > 0;)
        nValue = (nValue << 8) | pBytes[i];
    return nValue;
}

inline ULONGLONG LoadBigEndian(const BYTE* pBytes, size_t nBytes)
{
    ULONGLONG nValue = 0;
    for (size_t i = 0; i < nBytes; ++i)
        nValue = (nValue << 8) | pBytes[i];
    return nValue;
}

inline void StoreLittleEndian(BYTE* pBytes, ULONGLONG nValue, size_t nBytes)
{
    for (size_t i = 0; i < nBytes; ++i)
        pBytes[i] = static_cast<BYTE>(nValue >> (8 * i));
}
