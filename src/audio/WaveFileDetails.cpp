/*
 * Turns a wave file's header fields into the three texts shown before an import.
 * ReadWaveFileDetails opens the file with a reader of its own, decodes the format block and passes
 * the numbers to ComputeWaveLength, which touches no file, so other code can reuse the same
 * arithmetic.
 */
#include "audio/WaveFileDetails.h"

#include <algorithm>
#include <cstdint>

#include "audio/WaveFileReader.h"
#include "platform/audioengine/AudFormatTags.h"

CWaveLength ComputeWaveLength(WORD nChannels, WORD nBitsPerSample, DWORD nSampleRate, DWORD nDataSize)
{
    CWaveLength length;
    // A rate of 0 would divide by zero: it counts as 1.
    length.nFrameBytes = std::max<DWORD>(static_cast<DWORD>(nChannels) * nBitsPerSample / 8u, 1u);
    // Whole frames only: 16-bit stereo has 4-byte frames, so 10 data bytes give 2 frames.
    length.nFrames = nDataSize / length.nFrameBytes;
    // Widened first, because from 42,949,673 frames on the product would overflow 32 bits. 66150
    // frames at 44100 Hz give 150, shown as 1 and 50.
    length.nHundredths = static_cast<std::uint64_t>(length.nFrames) * 100u / std::max<DWORD>(nSampleRate, 1u);
    return length;
}

CWaveFileDetails ReadWaveFileDetails(const char* pszPath, const char* pszUnknown, const char* pszFormat,
                                     const char* pszLength, const char* pszMono, const char* pszStereo)
{
    CWaveFileDetails details;
    // Set before anything can fail, so the early return carries it.
    details.strFormatName = pszUnknown;
    CWaveFileReader reader;
    if (!pszPath || reader.Open(pszPath) != 1)
        return details;
    const BYTE* pFormat = reader.GetFormat();
    const WORD nTag = WaveWord(pFormat);
    const WORD nChannels = WaveWord(pFormat + 2);
    const DWORD nRate = WaveDword(pFormat + 4);
    const WORD nBits = WaveWord(pFormat + 14);
    if (const char* pszName = AudGetFormatTagName(nTag))
        details.strFormatName = pszName;
    details.strFormat.Format(pszFormat, static_cast<long>(nRate), static_cast<int>(nBits),
                             nChannels == 1 ? pszMono : pszStereo);
    const CWaveLength length = ComputeWaveLength(nChannels, nBits, nRate, reader.GetDataSize());
    details.strLength.Format(pszLength, static_cast<long>(length.nFrames), static_cast<long>(length.nHundredths / 100u),
                             static_cast<int>(length.nHundredths % 100u));
    return details;
}
