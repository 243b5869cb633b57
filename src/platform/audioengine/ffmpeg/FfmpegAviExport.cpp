// The AVI export's FFmpeg work (inside the FFmpeg module): the encoders an AVI file can take,
// their options, and the file written from the caller's pictures and a mixed-down wave file.
#include "platform/audioengine/ffmpeg/FfmpegModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/ffmpeg/FfmpegEncodedFile.h"

namespace {

// FFmpeg's short name of the AVI muxer. Enumeration and export both look the container up by it,
// so the listed encoders are checked against the same muxer that later writes the file.
constexpr const char* kAviContainer = "avi";
// Wave frames read and encoded at a time.
constexpr sf_count_t kAudioBlockFrames = 4096;

// The program states the quality in FFmpeg's lambda units without FFmpeg's headers.
static_assert(kVideoQp2Lambda == FF_QP2LAMBDA);

// Encoders that need a device or a platform service they may not find are left out: they would
// only fail when the export starts.
bool RunsWithoutHardware(const AVCodec* pCodec)
{
    // A wrapper name is set on encoders that hand the work to an outside library or system
    // service, so these are left out even when they carry neither capability flag.
    return !(pCodec->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_EXPERIMENTAL)) && !pCodec->wrapper_name;
}

// Inserts by name within the part of the list that starts at nFirst, so entries the caller already
// had keep their places. upper_bound puts an equal name after the ones already there. The name
// stands in for a missing long name.
void AddSorted(std::vector<CVideoCompressorEntry>& entries, std::size_t nFirst, const AVCodec* pCodec)
{
    CVideoCompressorEntry entry{pCodec->name, pCodec->long_name ? pCodec->long_name : pCodec->name};
    const auto at = std::upper_bound(entries.begin() + static_cast<std::ptrdiff_t>(nFirst), entries.end(), entry,
                                     [](const CVideoCompressorEntry& a, const CVideoCompressorEntry& b) {
                                         return a.strName < b.strName;
                                     });
    entries.insert(at, entry);
}

// The encoder of a chosen compressor, or the container's default for its kind.
const AVCodec* FindEncoder(const CVideoCompressor* pCompressor, AVCodecID nDefault)
{
    // A compressor chosen by name is not replaced when FFmpeg lacks it: the result is null and the
    // export fails. Only a missing compressor or an empty name selects the default.
    if (pCompressor && !pCompressor->strEncoder.empty())
        return avcodec_find_encoder_by_name(pCompressor->strEncoder.c_str());
    return avcodec_find_encoder(nDefault);
}

// Lets unique_ptr release the output context on every return path. The file handle has to be
// closed first, because freeing the context does not close it; after a normal export pb is already
// null and only the context is left.
struct CFormatCloser
{
    void operator()(AVFormatContext* pFormat) const
    {
        if (pFormat->pb)
            avio_closep(&pFormat->pb);
        avformat_free_context(pFormat);
    }
};

struct CSndfileCloser
{
    void operator()(SNDFILE* pFile) const { sf_close(pFile); }
};

// The video stream of the export: pictures of 0xAARRGGBB converted to the encoder's form.
class CAviVideoStream
{
public:
    // Also right after a failed Open, since these calls accept null pointers. The stream is not
    // freed here: it belongs to the format context, which must outlive this object.
    ~CAviVideoStream()
    {
        sws_freeContext(m_pScaler);
        av_frame_free(&m_pFrame);
        av_packet_free(&m_pPacket);
        avcodec_free_context(&m_pCodec);
    }

    // Has to run before the container's header is written, because it adds the stream and fills in
    // its codec parameters. After a failure the object is only good for destruction.
    HRESULT Open(AVFormatContext* pFormat, const AVCodec* pEncoder, const CVideoEncoderSettings& settings,
                 const std::map<std::string, std::string>& options, int nWidth, int nHeight, AVRational frameRate)
    {
        m_pFormat = pFormat;
        m_pStream = avformat_new_stream(pFormat, nullptr);
        m_pCodec = avcodec_alloc_context3(pEncoder);
        m_pFrame = av_frame_alloc();
        m_pPacket = av_packet_alloc();
        if (!m_pStream || !m_pCodec || !m_pFrame || !m_pPacket)
            return E_OUTOFMEMORY;
        m_nSourceWidth = nWidth;
        m_nSourceHeight = nHeight;
        // Chroma-subsampled forms need even sizes.
        m_pCodec->width = std::max(2, nWidth & ~1);
        // Odd sizes lose one row or column and never fall below 2: 641x481 is coded as 640x480.
        // The scaler still reads the full source, so the picture is shrunk slightly, not cropped.
        m_pCodec->height = std::max(2, nHeight & ~1);
        // One time unit is one frame, so a frame's number serves as its timestamp. At 25 frames
        // per second the unit is 1/25 s.
        m_pCodec->time_base = av_inv_q(frameRate);
        m_pCodec->framerate = frameRate;
        // Picks the encoder's form that loses least from BGRA; the 0 says that losing alpha does
        // not matter. An encoder without a list gets YUV 4:2:0.
        m_pCodec->pix_fmt = pEncoder->pix_fmts
                                ? avcodec_find_best_pix_fmt_of_list(pEncoder->pix_fmts, AV_PIX_FMT_BGRA, 0, nullptr)
                                : AV_PIX_FMT_YUV420P;
        // A negative setting means "not stated" and leaves the encoder's own default. Zero is
        // passed on as a real value.
        if (settings.nGopSize >= 0)
            m_pCodec->gop_size = settings.nGopSize;
        if (settings.nBitRate >= 0)
            m_pCodec->bit_rate = settings.nBitRate;
        if (settings.nGlobalQuality >= 0) {
            // The quality value is only used as a fixed quantiser scale when this flag is set with
            // it.
            m_pCodec->flags |= AV_CODEC_FLAG_QSCALE;
            m_pCodec->global_quality = settings.nGlobalQuality;
        }
        // Such containers keep the codec's setup data in the file header, so the flag must be set
        // before the encoder is opened.
        if (pFormat->oformat->flags & AVFMT_GLOBALHEADER)
            m_pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (AudOpenEncoder(m_pCodec, pEncoder, options) < 0 || avcodec_parameters_from_context(m_pStream->codecpar, m_pCodec) < 0)
            return E_FAIL;
        // Only a wish: the muxer may choose another time base when the header is written, which is
        // why Encode rescales each packet.
        m_pStream->time_base = m_pCodec->time_base;
        m_pStream->avg_frame_rate = frameRate;
        m_pFrame->format = m_pCodec->pix_fmt;
        m_pFrame->width = m_pCodec->width;
        m_pFrame->height = m_pCodec->height;
        m_pScaler = sws_getContext(nWidth, nHeight, AV_PIX_FMT_BGRA, m_pCodec->width, m_pCodec->height,
                                   m_pCodec->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!m_pScaler || av_frame_get_buffer(m_pFrame, 0) < 0)
            return E_OUTOFMEMORY;
        return S_OK;
    }

    // Seconds from the start of frame nFrame.
    double TimeOf(LONGLONG nFrame) const { return static_cast<double>(nFrame) * av_q2d(m_pCodec->time_base); }

    // Takes the frames in rising order, since nFrame becomes the timestamp. A picture smaller than
    // the source size is refused, as the scaler would read past its end.
    HRESULT Write(const std::vector<DWORD>& picture, LONGLONG nFrame)
    {
        if (picture.size() < static_cast<std::size_t>(m_nSourceWidth) * m_nSourceHeight)
            return E_FAIL;
        // The encoder may still hold a reference to the previous picture's buffer. This gives the
        // frame a buffer of its own before it is overwritten.
        if (av_frame_make_writable(m_pFrame) < 0)
            return E_OUTOFMEMORY;
        // On a little-endian machine a 0xAARRGGBB value lies in memory as B, G, R, A, which is the
        // BGRA the scaler was set up for. Rows follow each other without padding, hence a stride
        // of four bytes per pixel.
        const uint8_t* pSource[1] = {reinterpret_cast<const uint8_t*>(picture.data())};
        const int nStride[1] = {m_nSourceWidth * 4};
        sws_scale(m_pScaler, pSource, nStride, 0, m_nSourceHeight, m_pFrame->data, m_pFrame->linesize);
        m_pFrame->pts = nFrame;
        return Encode(m_pFrame);
    }

    HRESULT Finish() { return Encode(nullptr); }

private:
    // Sends one picture, or null to start the final flush, then takes every packet that is ready.
    // Emptying the encoder each time means the next send finds room. An encoder may hold pictures
    // back, so one call can yield no packet or several.
    HRESULT Encode(const AVFrame* pFrame)
    {
        if (avcodec_send_frame(m_pCodec, pFrame) < 0)
            return E_FAIL;
        for (;;) {
            const int nResult = avcodec_receive_packet(m_pCodec, m_pPacket);
            // EAGAIN means the encoder wants another picture, EOF that the flush is complete; both
            // are normal ends.
            if (nResult == AVERROR(EAGAIN) || nResult == AVERROR_EOF)
                return S_OK;
            if (nResult < 0)
                return E_FAIL;
            av_packet_rescale_ts(m_pPacket, m_pCodec->time_base, m_pStream->time_base);
            m_pPacket->stream_index = m_pStream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            if (av_interleaved_write_frame(m_pFormat, m_pPacket) < 0)
                return E_FAIL;
        }
    }

    AVFormatContext* m_pFormat = nullptr;
    AVStream* m_pStream = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScaler = nullptr;
    int m_nSourceWidth = 0;
    int m_nSourceHeight = 0;
};

// The wave file of the mix, read in blocks into the audio stream.
class CAviAudioSource
{
public:
    HRESULT Open(const char* pszPath)
    {
        SF_INFO info{};
        m_pFile.reset(sf_open(pszPath, SFM_READ, &info));
        if (!m_pFile)
            return E_FAIL;
        // The encoding side takes one or two channels only. The rate must be positive because
        // GetTime divides by it.
        if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0)
            return E_FAIL;
        // Describes the samples as WriteBlock reads them, 16-bit integers, whatever sample form
        // the file itself uses.
        m_format = CAudPcmFormat{1, info.channels, info.samplerate, 16};
        return S_OK;
    }
    const CAudPcmFormat& GetFormat() const { return m_format; }
    // Seconds of audio handed on so far.
    double GetTime() const { return static_cast<double>(m_nFramesRead) / m_format.nSamplesPerSec; }
    bool IsAtEnd() const { return m_bAtEnd; }

    // Moves up to 4096 frames from the file to the encoder. A short block is passed on at its real
    // length; the end is noticed only by the next read, which returns nothing.
    HRESULT WriteBlock(CAudEncodedFile& stream)
    {
        std::vector<short> block(static_cast<std::size_t>(kAudioBlockFrames * m_format.nChannels));
        const sf_count_t nRead = sf_readf_short(m_pFile.get(), block.data(), kAudioBlockFrames);
        if (nRead <= 0) {
            m_bAtEnd = true;
            return S_OK;
        }
        m_nFramesRead += nRead;
        return stream.Write(reinterpret_cast<const BYTE*>(block.data()),
                            static_cast<std::size_t>(nRead) * m_format.FrameBytes());
    }

private:
    std::unique_ptr<SNDFILE, CSndfileCloser> m_pFile;
    CAudPcmFormat m_format;
    // Counted in frames, one sample for each channel, so the time is the same for mono and stereo.
    LONGLONG m_nFramesRead = 0;
    bool m_bAtEnd = false;
};

} // namespace

// Appends to both lists and sorts only what it adds. An encoder is listed when the AVI muxer
// confirms its codec with exactly 1; both "no" and "not known" leave it out.
HRESULT FfmpegEnumerateAviCompressors(std::vector<CVideoCompressorEntry>& video,
                                      std::vector<CVideoCompressorEntry>& audio)
{
    const AVOutputFormat* pAvi = av_guess_format(kAviContainer, nullptr, nullptr);
    if (!pAvi)
        return E_FAIL;
    const std::size_t nFirstVideo = video.size();
    const std::size_t nFirstAudio = audio.size();
    void* pIterator = nullptr;
    while (const AVCodec* pCodec = av_codec_iterate(&pIterator)) {
        if (!av_codec_is_encoder(pCodec) || !RunsWithoutHardware(pCodec) ||
            avformat_query_codec(pAvi, pCodec->id, FF_COMPLIANCE_NORMAL) != 1)
            continue;
        if (pCodec->type == AVMEDIA_TYPE_VIDEO)
            AddSorted(video, nFirstVideo, pCodec);
        else if (pCodec->type == AVMEDIA_TYPE_AUDIO)
            AddSorted(audio, nFirstAudio, pCodec);
    }
    return S_OK;
}

// Reports the encoder's private options with the values a fresh context gives them, that is, their
// defaults. An unknown encoder leaves the caller's list untouched; one without private options
// empties it and succeeds.
HRESULT FfmpegGetCompressorOptions(const std::string& strEncoder, std::vector<CVideoCompressorOption>& options)
{
    const AVCodec* pCodec = avcodec_find_encoder_by_name(strEncoder.c_str());
    if (!pCodec)
        return E_INVALIDARG;
    options.clear();
    if (!pCodec->priv_class)
        return S_OK;
    // The options live in an encoder context's private part: one made for reading them.
    AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
    if (!pContext)
        return E_OUTOFMEMORY;
    const AVOption* pOption = nullptr;
    while ((pOption = av_opt_next(pContext->priv_data, pOption))) {
        // Constants are the named values of other options, not settings of their own.
        if (pOption->type == AV_OPT_TYPE_CONST || !(pOption->flags & AV_OPT_FLAG_ENCODING_PARAM))
            continue;
        uint8_t* pValue = nullptr;
        std::string strValue;
        if (av_opt_get(pContext->priv_data, pOption->name, 0, &pValue) >= 0 && pValue)
            strValue = reinterpret_cast<const char*>(pValue);
        // The text was allocated by av_opt_get and has been copied by now; freeing null is
        // harmless.
        av_free(pValue);
        options.push_back({pOption->name, pOption->help ? pOption->help : "", strValue});
    }
    avcodec_free_context(&pContext);
    return S_OK;
}

// Sets up both streams, then opens the file, writes the header, the interleaved packets and the
// trailer. The steps are chained through hr, so the first failure skips the rest down to the
// clean-up at the end.
HRESULT FfmpegExportAvi(const CAviExportJob& job)
{
    const char* pszPath = job.pszPath;
    const char* pszAudioFile = job.pszAudioFile;
    AVFormatContext* pRawFormat = nullptr;
    if (avformat_alloc_output_context2(&pRawFormat, nullptr, kAviContainer, pszPath) < 0 || !pRawFormat)
        return E_OUTOFMEMORY;
    std::unique_ptr<AVFormatContext, CFormatCloser> pFormat(pRawFormat);
    const bool bWithAudio = pszAudioFile && *pszAudioFile;
    const AVCodec* pVideoEncoder = FindEncoder(job.pVideoCompressor, pFormat->oformat->video_codec);
    const AVCodec* pAudioEncoder =
        bWithAudio ? FindEncoder(job.pAudioCompressor, pFormat->oformat->audio_codec) : nullptr;
    // Without the container's default audio encoder the sound goes in as PCM.
    if (bWithAudio && !pAudioEncoder && !(job.pAudioCompressor && !job.pAudioCompressor->strEncoder.empty()))
        pAudioEncoder = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!pVideoEncoder || (bWithAudio && !pAudioEncoder))
        return E_FAIL;

    HRESULT hr = S_OK;
    // Tells a file this export has opened from one that was there before: a failure while setting
    // up the encoders must not delete an existing file.
    bool bFileMade = false;
    {
        // The streams live in an inner block so that their encoders are gone before the file is
        // closed and the format context they point into is freed.
        CAviVideoStream video;
        CAviAudioSource audioSource;
        CAudEncodedFile audio;
        const std::map<std::string, std::string> noOptions;
        // The frame rate becomes a fraction with terms up to a million, so 29.97 turns into
        // 2997/100.
        hr = video.Open(pFormat.get(), pVideoEncoder, job.settings,
                        job.pVideoCompressor ? job.pVideoCompressor->options : noOptions, job.nWidth, job.nHeight,
                        av_d2q(job.dFrameRate, 1000000));
        if (SUCCEEDED(hr) && bWithAudio) {
            hr = audioSource.Open(pszAudioFile);
            const CAudPcmFormat& format = audioSource.GetFormat();
            if (SUCCEEDED(hr))
                hr = audio.AddStream(pFormat.get(), pAudioEncoder->name,
                                     job.pAudioCompressor ? job.pAudioCompressor->options : noOptions, format,
                                     format.nSamplesPerSec, format.nChannels, 0);
        }
        if (SUCCEEDED(hr)) {
            // Opened only after both encoders accepted their settings, so a refused setting leaves
            // the disk untouched.
            if (avio_open(&pFormat->pb, pszPath, AVIO_FLAG_WRITE) < 0)
                return E_ACCESSDENIED;
            bFileMade = true;
            if (avformat_write_header(pFormat.get(), nullptr) < 0)
                hr = E_FAIL;
        }
        // Frame by frame, the sound up to each frame's end written beside it, so the muxer
        // interleaves without holding either stream back.
        for (LONGLONG nFrame = 0; SUCCEEDED(hr) && nFrame < job.nFrames; ++nFrame) {
            const std::vector<DWORD>* pPicture = job.picture(nFrame);
            hr = pPicture ? video.Write(*pPicture, nFrame) : E_FAIL;
            // At 25 frames per second and 44100 Hz a block lasts about 0.093 s: frame 0 ends at
            // 0.04 s and takes one block, frame 1 ends at 0.08 s and needs none, frame 2 ends at
            // 0.12 s and takes the second.
            while (SUCCEEDED(hr) && bWithAudio && !audioSource.IsAtEnd() &&
                   audioSource.GetTime() < video.TimeOf(nFrame + 1))
                hr = audioSource.WriteBlock(audio);
        }
        // Sound longer than the pictures is written to its end, not cut at the last frame.
        while (SUCCEEDED(hr) && bWithAudio && !audioSource.IsAtEnd())
            hr = audioSource.WriteBlock(audio);
        // Both encoders must give up their held-back packets before the trailer, which flushes the
        // muxer's queue and completes the file.
        if (SUCCEEDED(hr))
            hr = video.Finish();
        if (SUCCEEDED(hr) && bWithAudio)
            hr = audio.Finish();
        if (SUCCEEDED(hr) && av_write_trailer(pFormat.get()) < 0)
            hr = E_FAIL;
    }
    // Closing writes out the last buffered bytes, so an error here fails an export that had gone
    // well so far. It also clears pb, which keeps CFormatCloser from closing it again.
    if (pFormat->pb && avio_closep(&pFormat->pb) < 0 && SUCCEEDED(hr))
        hr = E_FAIL;
    // Comes after the close because Windows does not normally delete a file that is still open.
    if (FAILED(hr) && bFileMade)
        std::remove(pszPath);
    return hr;
}
