#pragma once
// One video file opened with FFmpeg's libraries: its length, frame rate, native size and media
// types, and the picture of any frame. Stepping forward decodes on from the last frame; any
// other frame seeks to the key frame before it and decodes up to it, so every frame number
// gives exactly that frame.
// Thread: one thread at a time. Owns its FFmpeg contexts and the last decoded picture.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Types.h"

// The audio stream's format as the engine's callers read it (16-bit PCM is tag 1).
struct WAVEFORMATEX
{
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

constexpr WORD kWaveFormatPcm = 1;
constexpr LONGLONG kRefTimePerSecond = 10000000;

// The format type of a clip's audio and the fallback video subtype (no FOURCC known).
inline constexpr GUID FORMAT_WaveFormatEx{0x05589F81, 0xC356, 0x11CE,
                                          {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
// The video subtype of MPEG-1 video, which has no FOURCC of its own.
inline constexpr GUID MEDIASUBTYPE_MPEG1Payload{0xE436EB84, 0x524F, 0x11CE,
                                                {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr GUID MEDIATYPE_Video{0x73646976, 0x0000, 0x0010,
                                      {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

class CVideoDecoder
{
public:
    CVideoDecoder();
    ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    // E_FAIL when the file cannot be read or holds no video stream it can decode; the
    // decoder stays closed then.
    HRESULT Open(const char* pszPath);
    bool IsOpen() const { return m_pState != nullptr; }

    // The file's length in 100-nanosecond units and in frames; 0 while closed.
    LONGLONG GetDuration() const { return m_nDuration; }
    LONGLONG GetFrameCount() const { return m_nFrameCount; }
    double GetFrameRate() const { return m_dFrameRate; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The video subtype: the codec's FOURCC in the media-subtype form, MEDIASUBTYPE_MPEG1Payload
    // for MPEG-1 video; MEDIATYPE_Video when the codec has none.
    GUID GetSubtype() const { return m_subtype; }
    // The codec, size, frame rate, pixel format and bit rate in one line.
    std::string Describe() const;
    // FALSE when the file has no audio stream.
    BOOL GetWaveFormat(WAVEFORMATEX& format) const;

    // Decodes frame nFrame (clamped to the file's frames); E_FAIL when decoding fails, the
    // last picture kept then.
    HRESULT ShowFrame(LONGLONG nFrame);
    // The frame the picture shows; -1 before the first.
    LONGLONG GetCurrentFrame() const { return m_nCurrentFrame; }
    // The picture, width × height pixels of 0xAARRGGBB, rows top first.
    const std::vector<DWORD>& GetPicture() const { return m_picture; }

    struct CState;

private:
    bool DecodeUpTo(LONGLONG nFrame);
    bool SeekBefore(LONGLONG nFrame);

    std::unique_ptr<CState> m_pState;
    LONGLONG m_nDuration = 0;
    LONGLONG m_nFrameCount = 0;
    double m_dFrameRate = 0.0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    GUID m_subtype = MEDIATYPE_Video;
    WAVEFORMATEX m_wave;
    bool m_bHasAudio = false;
    LONGLONG m_nCurrentFrame = -1;
    std::vector<DWORD> m_picture;
};
