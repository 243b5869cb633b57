#pragma once
// One audio stream encoded into a container file with FFmpeg (inside the FFmpeg module): the
// shared core of the Windows Media writer, the RealAudio library and the AVI export's sound.
// Interleaved PCM goes in at its own rate and channel count; it is mixed and resampled to the
// codec's form, encoded and written. The header is written with the first audio (so metadata
// set before that reaches it) and the trailer at Finish.
// It can also be one stream of a container another writer owns (AddStream), as the audio of a
// video file; that writer writes the header and the trailer.
// Thread: one thread at a time.
#include <map>
#include <string>

#include "platform/audioengine/FfmpegLibrary.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVAudioFifo;
struct AVStream;
struct SwrContext;

// Opens pContext with pEncoder and the encoder's own options (name -> value, as FFmpeg's option
// parser takes them); FFmpeg's result.
int AudOpenEncoder(AVCodecContext* pContext, const AVCodec* pEncoder, const std::map<std::string, std::string>& options);

class CAudEncodedFile final : public IAudEncodedFile
{
public:
    CAudEncodedFile() = default;
    ~CAudEncodedFile() override;
    CAudEncodedFile(const CAudEncodedFile&) = delete;
    CAudEncodedFile& operator=(const CAudEncodedFile&) = delete;

    // TRUE when this FFmpeg has both the container and the encoder.
    static BOOL IsAvailable(const char* pszContainer, const char* pszEncoder);

    // Prepares the output: container and encoder by FFmpeg's names, the coded rate, channels
    // and bit rate. E_FAIL when either is missing, E_INVALIDARG for a format or rate they
    // refuse, E_ACCESSDENIED when the file cannot be made.
    HRESULT Open(const char* pszPath, const char* pszContainer, const char* pszEncoder, const CAudPcmFormat& input,
                 int nRate, int nChannels, int nBitRate) override;
    // The audio stream of pFormat, which the caller owns and whose header it writes after all
    // its streams were added and before the first Write: the encoder by FFmpeg's name with
    // its own options (name -> value), the coded channels, a rate the encoder takes nearest
    // to nRate, nBitRate 0 for the encoder's default. E_FAIL for a missing encoder,
    // E_INVALIDARG for settings it refuses.
    HRESULT AddStream(AVFormatContext* pFormat, const char* pszEncoder,
                      const std::map<std::string, std::string>& options, const CAudPcmFormat& input, int nRate,
                      int nChannels, int nBitRate);
    // The time base of the stream's packets (for the owner's interleaving): seconds per unit.
    double GetTimeBase() const;
    // A metadata text of the file (UTF-8); before the first audio only.
    void SetTag(const std::string& key, const std::string& value) override { m_tags[key] = value; }
    // Whole frames of interleaved input; a partial frame at the end is kept for the next call.
    HRESULT Write(const BYTE* pData, size_t nBytes) override;
    // Flushes the resampler and the encoder and writes the trailer (not in a shared container,
    // whose owner writes it). Once only.
    HRESULT Finish() override;
    BOOL IsOpen() const override { return m_pFormat != nullptr; }

private:
    HRESULT OpenEncoder(const AVCodec* pEncoder, const std::map<std::string, std::string>& options,
                        const CAudPcmFormat& input, int nRate, int nChannels, int nBitRate);
    HRESULT WriteHeader();
    HRESULT Encode(const BYTE* pInterleaved, int nFrames);
    HRESULT EncodeFrame(const AVFrame* pFrame);
    HRESULT DrainFifo(bool bFlush);
    void Free();

    CAudPcmFormat m_input;
    std::map<std::string, std::string> m_tags;
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVStream* m_pStream = nullptr;
    SwrContext* m_pSwr = nullptr;
    AVAudioFifo* m_pFifo = nullptr;    // resampled audio waiting for a whole codec frame
    AVFrame* m_pFrame = nullptr;
    std::string m_pending;         // bytes of a frame not yet whole
    long long m_nNextPts = 0;
    bool m_bHeaderWritten = false;
    bool m_bFinished = false;
    bool m_bShared = false;            // m_pFormat belongs to another writer
};
