#pragma once
// The level meter the engine keeps for a track, bus or input, as the interface's readers see it:
// the channel count in the format, per channel a record of the current level, peak and held
// peak in dB, the maxima seen since the last reset, and flags saying what the meter measures.
// Thread: any; the engine's meters guard themselves.
#include "platform/base/Unknown.h"

// The second field is the channel count; the others are the engine's.
struct VUMETERFORMAT
{
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
};

// One channel's record: six floats, of which the readers use the level (index 2), the peak
// (3) and the held peak (4), in dB; in the maxima the level's place holds the maximum.
struct VUMETERLEVEL
{
    float afValue[6] = {};
    float Level() const { return afValue[2]; }
    float Peak() const { return afValue[3]; }
    float HeldPeak() const { return afValue[4]; }
};

// Bits of the meter flags.
constexpr int VUMETER_LEVEL = 0x1;
constexpr int VUMETER_PEAK = 0x2;

struct IVUMeter;
inline constexpr IID IID_IVUMeter = {0x5B1C2E47, 0x8D3A, 0x4F60, {0x9A, 0x21, 0x3C, 0x77, 0x0E, 0x54, 0xB8, 0x19}};
template <> inline constexpr IID IidOf<IVUMeter> = IID_IVUMeter;

// Negative results are failures.
struct IVUMeter : IUnknown
{
    virtual HRESULT GetFlags(int* pnFlags) = 0;
    virtual HRESULT GetFormat(VUMETERFORMAT* pFormat) = 0;
    // nChannels records into pLevels.
    virtual HRESULT GetLevels(int nChannels, VUMETERLEVEL* pLevels) = 0;
    virtual HRESULT GetMaxLevels(int nChannels, VUMETERLEVEL* pLevels) = 0;
    virtual HRESULT ResetMax() = 0;
};
