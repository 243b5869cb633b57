#pragma once
// Wave files made byte by byte for the encoded audio export tests, and ffprobe's independent
// reading of what the exports wrote.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audioengine/VideoDecoder.h"

using WaveBytes = std::vector<uint8_t>;

inline void AppendU32(WaveBytes& bytes, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>((nValue >> (8 * i)) & 0xFF));
}

inline void AppendU16(WaveBytes& bytes, uint16_t nValue)
{
    bytes.push_back(static_cast<uint8_t>(nValue & 0xFF));
    bytes.push_back(static_cast<uint8_t>(nValue >> 8));
}

// One chunk: its id, its declared size (the body's length unless given) and its body, padded.
inline WaveBytes Chunk(const char* pszId, const WaveBytes& body, int64_t nDeclaredSize = -1)
{
    WaveBytes bytes(pszId, pszId + 4);
    AppendU32(bytes, static_cast<uint32_t>(nDeclaredSize < 0 ? static_cast<int64_t>(body.size()) : nDeclaredSize));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() & 1)
        bytes.push_back(0);
    return bytes;
}

// A 16-byte PCM "fmt " body.
inline WaveBytes PcmFormat(uint16_t nChannels, uint32_t nRate, uint16_t nBits = 16)
{
    WaveBytes body;
    AppendU16(body, 1);
    AppendU16(body, nChannels);
    AppendU32(body, nRate);
    AppendU32(body, nRate * nChannels * nBits / 8);
    AppendU16(body, static_cast<uint16_t>(nChannels * nBits / 8));
    AppendU16(body, nBits);
    return body;
}

// "RIFF" size "WAVE" and the chunks.
inline WaveBytes RiffWave(const std::vector<WaveBytes>& chunks)
{
    WaveBytes body{'W', 'A', 'V', 'E'};
    for (const WaveBytes& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    return Chunk("RIFF", body);
}

// A sine of 440 Hz at half scale, 16-bit PCM.
inline WaveBytes SineWave(uint16_t nChannels, uint32_t nRate, double dSeconds)
{
    WaveBytes data;
    const auto nFrames = static_cast<uint32_t>(nRate * dSeconds);
    for (uint32_t i = 0; i < nFrames; ++i) {
        const auto nSample = static_cast<int16_t>(16384.0 * std::sin(2.0 * M_PI * 440.0 * i / nRate));
        for (uint16_t c = 0; c < nChannels; ++c)
            AppendU16(data, static_cast<uint16_t>(nSample));
    }
    return RiffWave({Chunk("fmt ", PcmFormat(nChannels, nRate)), Chunk("data", data)});
}

// The wave format the render hands the exports.
inline WAVEFORMATEX PcmWaveFormat(WORD nChannels)
{
    WAVEFORMATEX format;
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = nChannels;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    return format;
}

inline std::string TestFolder()
{
    const char* pszFolder = std::getenv("TONVALE_CONFIG_DIR");
    return pszFolder ? pszFolder : ".";
}

inline std::string WriteTestFile(const char* pszName, const WaveBytes& bytes)
{
    const std::string path = TestFolder() + "/" + pszName;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline bool HasProgram(const char* pszName)
{
    const std::string command = std::string("command -v ") + pszName + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// ffprobe's stream and tag entries of the file, one "key=value" a line.
inline std::string Probe(const std::string& path)
{
    const std::string command = "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels:format_tags "
                                "-of default=nw=1 '" + path + "'";
    std::string output;
    if (FILE* pPipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pPipe))
            output += buffer;
        pclose(pPipe);
    }
    return output;
}
