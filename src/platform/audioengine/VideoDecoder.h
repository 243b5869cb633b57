#pragma once
// One video file opened with FFmpeg's libraries (through the module of FfmpegLibrary.h): its
// length, frame rate, native size and media types, and the picture of any frame. Stepping
// forward decodes on from the last frame; any other frame seeks to the key frame before it and
// decodes up to it, so every frame number gives exactly that frame.
// Thread: one thread at a time. Owns the module's decoding of the file and the last picture.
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

// What an open video file's decoder knows of it.
struct CVideoFileInfo
{
    LONGLONG nDuration = 0;     // 100-nanosecond units
    LONGLONG nFrameCount = 0;
    double dFrameRate = 0.0;
    int nWidth = 0;
    int nHeight = 0;
    GUID subtype = MEDIATYPE_Video;
    WAVEFORMATEX wave;
    bool bHasAudio = false;
};

// The decoding of one open video file, made by the FFmpeg module.
class IVideoFrames
{
public:
    virtual ~IVideoFrames() = default;
    // The codec, size, frame rate, pixel format and bit rate in one line.
    virtual std::string Describe() const = 0;
    // Decodes frame nFrame (within the file's frames) into picture (width × height, sized by the
    // caller); nCurrent is the frame the picture shows, -1 before the first. False when
    // decoding fails, the last picture kept then.
    virtual bool ShowFrame(LONGLONG nFrame, LONGLONG& nCurrent, std::vector<DWORD>& picture) = 0;
};

class CVideoDecoder
{
public:
    CVideoDecoder();
    ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    // E_FAIL when the file cannot be read or holds no video stream it can decode, or FFmpeg is
    // missing; the decoder stays closed then.
    HRESULT Open(const char* pszPath);
    bool IsOpen() const { return m_pFrames != nullptr; }

    // The file's length in 100-nanosecond units and in frames; 0 while closed.
    LONGLONG GetDuration() const { return m_info.nDuration; }
    LONGLONG GetFrameCount() const { return m_info.nFrameCount; }
    double GetFrameRate() const { return m_info.dFrameRate; }
    int GetWidth() const { return m_info.nWidth; }
    int GetHeight() const { return m_info.nHeight; }
    // The video subtype: the codec's FOURCC in the media-subtype form, MEDIASUBTYPE_MPEG1Payload
    // for MPEG-1 video; MEDIATYPE_Video when the codec has none.
    GUID GetSubtype() const { return m_info.subtype; }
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

private:
    std::unique_ptr<IVideoFrames> m_pFrames;
    CVideoFileInfo m_info;
    LONGLONG m_nCurrentFrame = -1;
    std::vector<DWORD> m_picture;
};
