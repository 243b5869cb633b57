#pragma once
// What the audio import dialog shows of a wave file before it is imported: the name of its
// format, its rate, bit depth and channels, and its length in frames and seconds. Only RIFF
// wave files have details; the texts are filled from templates the dialog gives.
// Thread: any thread.
#include <cstdint>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct CWaveFileDetails
{
    CString strFormatName;   // the tag's name, or the unknown text
    CString strFormat;       // the format template filled: rate, bits, channel word
    CString strLength;       // the length template filled: frames, seconds, hundredths
};

// A wave file's length from its format and data size: bytes per sample frame (at least 1),
// whole frames, and hundredths of a second (a rate below 1 counts as 1).
struct CWaveLength
{
    DWORD nFrameBytes = 1;
    DWORD nFrames = 0;
    std::uint64_t nHundredths = 0;
};
CWaveLength ComputeWaveLength(WORD nChannels, WORD nBitsPerSample, DWORD nSampleRate, DWORD nDataSize);

// The details of the wave file at pszPath. pszFormat takes the sample rate (%ld), the bits
// per sample (%d) and pszMono or pszStereo (%s); pszLength the frames (%ld), the whole seconds
// (%ld) and the hundredths (%.02d). A file that is not a readable wave file gives the unknown
// text and two empty lines; an unknown tag only changes the name.
CWaveFileDetails ReadWaveFileDetails(const char* pszPath, const char* pszUnknown, const char* pszFormat,
                                     const char* pszLength, const char* pszMono, const char* pszStereo);
