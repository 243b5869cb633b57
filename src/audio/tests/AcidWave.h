#pragma once
// Test support: an "acid" loop chunk written byte by byte at the end of a wave file that
// libsndfile wrote, with the RIFF size grown to take it in.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

constexpr std::uint32_t kAcidOneShotFlag = 0x01;
constexpr std::uint32_t kAcidRootNoteFlag = 0x02;

// The chunk's 24 bytes: flags, root note, two reserved fields, beats, meter, tempo.
inline void AppendAcidChunk(const std::string& strPath, std::uint32_t nFlags, std::uint16_t nRootNote,
                            std::int32_t nBeats)
{
    std::vector<char> chunk = {'a', 'c', 'i', 'd'};
    const auto put = [&chunk](std::uint32_t nValue, int nBytes) {
        for (int i = 0; i < nBytes; ++i)
            chunk.push_back(static_cast<char>(nValue >> (8 * i)));
    };
    put(24, 4);
    put(nFlags, 4);
    put(nRootNote, 2);
    put(0x8000, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(nBeats), 4);
    put(4, 2);
    put(4, 2);
    put(0x42F00000, 4);   // 120.0f, which the explorer does not read
    std::fstream file(strPath, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(4);
    unsigned char size[4] = {};
    file.read(reinterpret_cast<char*>(size), 4);
    std::uint32_t nRiff = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
    nRiff += static_cast<std::uint32_t>(chunk.size());
    file.seekp(0, std::ios::end);
    file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    file.seekp(4);
    for (int i = 0; i < 4; ++i)
        size[i] = static_cast<unsigned char>(nRiff >> (8 * i));
    file.write(reinterpret_cast<const char*>(size), 4);
}
