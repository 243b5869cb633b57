#pragma once
// WAV files built byte by byte for the tests: mono 16-bit samples, silent but for short loud
// bursts, and a loop chunk ("acid") that tells the beats, tempo and root key.
#include <cstdint>
#include <vector>

namespace loopwave {

// Little-endian bytes of a value.
template <class T>
void PutLE(std::vector<char>& bytes, T value)
{
    const auto* p = reinterpret_cast<const char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

inline void PutChunk(std::vector<char>& bytes, const char* pszId, const std::vector<char>& body)
{
    bytes.insert(bytes.end(), pszId, pszId + 4);
    PutLE<std::uint32_t>(bytes, static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

}  // namespace loopwave

// A mono 16-bit WAV file of nFrames frames at nRate, silent but for a burst of 400 frames at
// full swing from each of the given frames, with a loop chunk of nBeats beats at fTempo and
// root key nRoot when nBeats is above 0.
inline std::vector<char> MakeLoopWave(int nRate, int nFrames, std::uint32_t nBeats, float fTempo, std::uint16_t nRoot,
                                      const std::vector<int>& bursts = {})
{
    using loopwave::PutChunk;
    using loopwave::PutLE;
    std::vector<char> fmt;
    PutLE<std::uint16_t>(fmt, 1);
    PutLE<std::uint16_t>(fmt, 1);
    PutLE<std::uint32_t>(fmt, static_cast<std::uint32_t>(nRate));
    PutLE<std::uint32_t>(fmt, static_cast<std::uint32_t>(nRate) * 2);
    PutLE<std::uint16_t>(fmt, 2);
    PutLE<std::uint16_t>(fmt, 16);
    std::vector<char> acid;
    PutLE<std::uint32_t>(acid, 0x02 | 0x04);      // root note set, stretch
    PutLE<std::uint16_t>(acid, nRoot);
    PutLE<std::uint16_t>(acid, 0x8000);
    PutLE<float>(acid, 0.0f);
    PutLE<std::uint32_t>(acid, nBeats);
    PutLE<std::uint16_t>(acid, 4);                // meter denominator
    PutLE<std::uint16_t>(acid, 4);                // meter numerator
    PutLE<float>(acid, fTempo);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(nFrames), 0);
    for (int nAt : bursts)
        for (int k = 0; k < 400 && nAt + k < nFrames; ++k)
            samples[static_cast<std::size_t>(nAt + k)] = static_cast<std::int16_t>(k % 2 ? 24000 : -24000);
    std::vector<char> data;
    for (std::int16_t nSample : samples)
        PutLE<std::int16_t>(data, nSample);
    std::vector<char> body = {'W', 'A', 'V', 'E'};
    PutChunk(body, "fmt ", fmt);
    if (nBeats > 0)
        PutChunk(body, "acid", acid);
    PutChunk(body, "data", data);
    std::vector<char> file;
    PutChunk(file, "RIFF", body);
    return file;
}
