#pragma once
// What the engine asks of FFmpeg, answered by our module libzk_ffmpeg.so, which links FFmpeg's
// libraries and is loaded the first time a command needs one of them (platform/base/LateLibrary.h):
// the program itself does not link FFmpeg, whose codecs pull in over a hundred libraries that
// would otherwise all load at every start. The module's classes stay behind these interfaces;
// the engine's classes (CVideoDecoder, the encoded-audio writers, the AVI export) call them.
// Thread: the library object may be used from any thread; each object it makes, from one
// thread at a time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audioengine/VideoDecoder.h"
#include "platform/base/Types.h"

struct CAudSource;
struct CVideoCompressor;
struct CVideoCompressorEntry;
struct CVideoCompressorOption;

// The PCM that goes into an encoder: 8, 16, 24 or 32-bit integers (tag 1) or 32-bit floats (tag 3).
struct CAudPcmFormat
{
    int nFormatTag = 1;
    int nChannels = 0;
    int nSamplesPerSec = 0;
    int nBitsPerSample = 0;

    bool IsValid() const
    {
        const bool bInteger = nFormatTag == 1 && (nBitsPerSample == 8 || nBitsPerSample == 16 ||
                                                  nBitsPerSample == 24 || nBitsPerSample == 32);
        const bool bFloat = nFormatTag == 3 && nBitsPerSample == 32;
        return (bInteger || bFloat) && nChannels >= 1 && nChannels <= 8 && nSamplesPerSec >= 1000 &&
               nSamplesPerSec <= 384000;
    }
    int FrameBytes() const { return nChannels * nBitsPerSample / 8; }
};

// One audio stream encoded into a container file of its own. Interleaved PCM goes in at its own
// rate and channel count; it is mixed and resampled to the codec's form, encoded and written.
// The header is written with the first audio (so tags set before that reach it) and the
// trailer at Finish.
class IAudEncodedFile
{
public:
    virtual ~IAudEncodedFile() = default;
    // Prepares the output: container and encoder by FFmpeg's names, the coded rate, channels
    // and bit rate. E_FAIL when either is missing, E_INVALIDARG for a format or rate they
    // refuse, E_ACCESSDENIED when the file cannot be made.
    virtual HRESULT Open(const char* pszPath, const char* pszContainer, const char* pszEncoder,
                         const CAudPcmFormat& input, int nRate, int nChannels, int nBitRate) = 0;
    // A metadata text of the file (UTF-8); before the first audio only.
    virtual void SetTag(const std::string& key, const std::string& value) = 0;
    // Whole frames of interleaved input; a partial frame at the end is kept for the next call.
    virtual HRESULT Write(const BYTE* pData, size_t nBytes) = 0;
    // Flushes the resampler and the encoder and writes the trailer. Once only.
    virtual HRESULT Finish() = 0;
    virtual BOOL IsOpen() const = 0;
};

// What the export's options set on the video encoder; -1 leaves the encoder's own default.
// The quality is a fixed quantiser scale (global quality in FFmpeg's lambda units, so many to a
// scale step).
constexpr int kVideoQp2Lambda = 118;
struct CVideoEncoderSettings
{
    int nGopSize = -1;
    LONGLONG nBitRate = -1;
    int nGlobalQuality = -1;
};

// One AVI export: nFrames pictures of nWidth × nHeight at dFrameRate, each asked of the caller
// in order, with the wave file at pszAudioFile (null or empty: no sound) as its audio stream.
struct CAviExportJob
{
    const char* pszPath = nullptr;
    const char* pszAudioFile = nullptr;
    const CVideoCompressor* pVideoCompressor = nullptr;   // null: the container's default
    const CVideoCompressor* pAudioCompressor = nullptr;
    CVideoEncoderSettings settings;
    int nWidth = 0;
    int nHeight = 0;
    double dFrameRate = 0.0;
    LONGLONG nFrames = 0;
    // The picture of export frame nFrame (0xAARRGGBB, rows top first); null when it cannot be
    // decoded, which fails the export.
    std::function<const std::vector<DWORD>*(LONGLONG nFrame)> picture;
};

class IFfmpegLibrary
{
public:
    // Decodes the first audio stream of the file whole into source (interleaved float, 1 or 2
    // channels, the stream's rate). 0 on success, else AUD_ERR_READ (the file does not open or
    // decode) or AUD_ERR_INCOMPATIBLE_FORMAT (no audio stream, or more than two channels), with
    // strWhy set.
    virtual int DecodeMediaFile(const char* pszPath, CAudSource& source, std::string& strWhy) = 0;
    // The frames of a video file, with what is known of it in info; null when the file cannot
    // be read or holds no video stream it can decode (info then unchanged).
    virtual std::unique_ptr<IVideoFrames> OpenVideo(const char* pszPath, CVideoFileInfo& info) = 0;
    // TRUE when this FFmpeg has both the container and the encoder.
    virtual BOOL HasEncoder(const char* pszContainer, const char* pszEncoder) = 0;
    virtual std::unique_ptr<IAudEncodedFile> NewEncodedFile() = 0;
    // The encoders an AVI file can take, appended sorted by name after what the lists hold.
    virtual HRESULT EnumerateAviCompressors(std::vector<CVideoCompressorEntry>& video,
                                            std::vector<CVideoCompressorEntry>& audio) = 0;
    // An encoder's own options with their defaults; E_INVALIDARG for an unknown encoder.
    virtual HRESULT GetCompressorOptions(const std::string& strEncoder, std::vector<CVideoCompressorOption>& options) = 0;
    // Writes the AVI file; a failed export leaves no file. E_ACCESSDENIED when it cannot be made.
    virtual HRESULT ExportAvi(const CAviExportJob& job) = 0;

protected:
    ~IFfmpegLibrary() = default;
};

// The module, loaded at the first call; null when it or FFmpeg is missing, after the user was
// told once which library is missing and what for.
IFfmpegLibrary* GetFfmpegLibrary();
