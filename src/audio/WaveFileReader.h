#pragma once
// Reads the audio of a RIFF wave file for an encoder: the format block and the data chunk,
// read by offset, and the loop description of an "acid" chunk when there is one. Only the first
// "fmt ", the first non-empty "data" and the first "acid" chunk count; any chunk that runs past
// the end of the RIFF chunk makes the file unreadable.
// Thread: one thread at a time.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/base/Types.h"

// Little-endian fields of the format block and the chunks.
inline WORD WaveWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}
inline DWORD WaveDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16
           | static_cast<DWORD>(p[3]) << 24;
}

class CWaveFileReader
{
public:
    // The format block is at least this long: the 16 bytes of PCM's "fmt " plus the extra size.
    static constexpr size_t kMinFormatSize = 18;
    // The "acid" chunk's leading bytes that are kept (flags, root note, beats ...), zero-filled
    // when the chunk is shorter.
    static constexpr size_t kAcidSize = 24;

    CWaveFileReader() = default;
    ~CWaveFileReader() { Close(); }
    CWaveFileReader(const CWaveFileReader&) = delete;
    CWaveFileReader& operator=(const CWaveFileReader&) = delete;

    // 1 when the file holds a format block and audio data, else -1 (and the reader is closed).
    int Open(const char* pszPath);
    void Close();
    // The format block (format tag, channels, rate, bytes per second, block alignment, bits per
    // sample, extra size, extra bytes), null while closed; PCM's extra size reads 0.
    const BYTE* GetFormat() const { return m_pFile ? m_format.data() : nullptr; }
    DWORD GetFormatSize() const { return m_pFile ? static_cast<DWORD>(m_format.size()) : 0; }
    DWORD GetDataSize() const { return m_pFile ? m_nDataSize : 0; }
    // The first "acid" chunk's leading kAcidSize bytes, null while closed or without one.
    const BYTE* GetAcidChunk() const { return m_pFile && m_bHasAcid ? m_acid : nullptr; }
    // nCount bytes from nOffset within the data: 1 when all were read, else -1.
    int Read(DWORD nOffset, DWORD nCount, BYTE* pBuffer);

private:
    int Fail();
    bool ReadChunks(long long nFirst, long long nRiffEnd, long long nFileSize);

    std::FILE* m_pFile = nullptr;
    std::vector<BYTE> m_format;
    long long m_nDataOffset = 0;
    DWORD m_nDataSize = 0;
    BYTE m_acid[kAcidSize] = {};
    bool m_bHasAcid = false;
};
