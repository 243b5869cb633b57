#include "audio/WaveFileDetails.h"

#include <algorithm>
#include <cstdint>

#include "audio/WaveFileReader.h"
#include "platform/audioengine/AudFormatTags.h"

namespace {

WORD Word(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

DWORD Dword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16
           | static_cast<DWORD>(p[3]) << 24;
}

} // namespace

CWaveFileDetails ReadWaveFileDetails(const char* pszPath, const char* pszUnknown, const char* pszFormat,
                                     const char* pszLength, const char* pszMono, const char* pszStereo)
{
    CWaveFileDetails details;
    details.strFormatName = pszUnknown;
    CWaveFileReader reader;
    if (!pszPath || reader.Open(pszPath) != 1)
        return details;
    const BYTE* pFormat = reader.GetFormat();
    const WORD nTag = Word(pFormat);
    const WORD nChannels = Word(pFormat + 2);
    const DWORD nRate = Dword(pFormat + 4);
    const WORD nBits = Word(pFormat + 14);
    if (const char* pszName = AudGetFormatTagName(nTag))
        details.strFormatName = pszName;
    details.strFormat.Format(pszFormat, static_cast<long>(nRate), static_cast<int>(nBits),
                             nChannels == 1 ? pszMono : pszStereo);
    // A rate of 0 would divide by zero: it counts as 1.
    const DWORD nFrameSize = std::max<DWORD>(nChannels * nBits / 8u, 1u);
    const DWORD nFrames = reader.GetDataSize() / nFrameSize;
    const std::uint64_t nHundredths = static_cast<std::uint64_t>(nFrames) * 100u / std::max<DWORD>(nRate, 1u);
    details.strLength.Format(pszLength, static_cast<long>(nFrames), static_cast<long>(nHundredths / 100u),
                             static_cast<int>(nHundredths % 100u));
    return details;
}
