/*
 * Turns interleaved PCM into encoded packets of one audio stream. Write gathers bytes into whole
 * input frames, Encode resamples them into a FIFO, DrainFifo cuts that into frames of the codec's
 * size, and EncodeFrame passes the resulting packets to the muxer. Open creates a container of its
 * own, while AddStream joins one that another writer owns; m_bShared records which, and decides
 * who writes the trailer and frees the context. Finish empties the stages in the order the data
 * passes through them, and Free returns the object to its unopened state.
 */
#include "platform/audioengine/ffmpeg/FfmpegEncodedFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

// The resampler's input form for a PCM format; 24-bit samples are widened to 32 first.
AVSampleFormat InputSampleFormat(const CAudPcmFormat& format)
{
    // Tag 3 is floating point in the WAVE numbering, and is tested first because the bit count
    // alone cannot tell 32-bit float from 32-bit integer.
    if (format.nFormatTag == 3)
        return AV_SAMPLE_FMT_FLT;
    switch (format.nBitsPerSample) {
    case 8: return AV_SAMPLE_FMT_U8;
    case 16: return AV_SAMPLE_FMT_S16;
    default: return AV_SAMPLE_FMT_S32;
    }
}

} // namespace

// avcodec_open2 takes out of the dictionary the options it used and leaves the names it did not
// know, which are dropped here without an error. A known option with a value it cannot take makes
// the opening fail.
int AudOpenEncoder(AVCodecContext* pContext, const AVCodec* pEncoder, const std::map<std::string, std::string>& options)
{
    AVDictionary* pOptions = nullptr;
    for (const auto& [name, value] : options)
        av_dict_set(&pOptions, name.c_str(), value.c_str(), 0);
    const int nOpened = avcodec_open2(pContext, pEncoder, &pOptions);
    av_dict_free(&pOptions);
    return nOpened;
}

CAudEncodedFile::~CAudEncodedFile()
{
    Free();
}

BOOL CAudEncodedFile::IsAvailable(const char* pszContainer, const char* pszEncoder)
{
    return av_guess_format(pszContainer, nullptr, nullptr) != nullptr
        && avcodec_find_encoder_by_name(pszEncoder) != nullptr;
}

// Replaces any earlier output of this object. Arguments are checked before anything is allocated,
// and tags set beforehand survive because Free leaves them alone.
HRESULT CAudEncodedFile::Open(const char* pszPath, const char* pszContainer, const char* pszEncoder,
                              const CAudPcmFormat& input, int nRate, int nChannels, int nBitRate)
{
    Free();
    const AVCodec* pEncoder = avcodec_find_encoder_by_name(pszEncoder);
    if (!pEncoder || !av_guess_format(pszContainer, nullptr, nullptr))
        return E_FAIL;
    if (!input.IsValid() || nRate <= 0 || nChannels < 1 || nChannels > 2 || nBitRate <= 0)
        return E_INVALIDARG;
    if (avformat_alloc_output_context2(&m_pFormat, nullptr, pszContainer, pszPath) < 0 || !m_pFormat)
        return E_FAIL;
    const HRESULT hr = OpenEncoder(pEncoder, {}, input, nRate, nChannels, nBitRate);
    if (FAILED(hr))
        return hr;
    // The file is created last, so an encoder that refuses its settings leaves none behind.
    if (avio_open(&m_pFormat->pb, pszPath, AVIO_FLAG_WRITE) < 0) {
        Free();
        return E_ACCESSDENIED;
    }
    return S_OK;
}

HRESULT CAudEncodedFile::AddStream(AVFormatContext* pFormat, const char* pszEncoder,
                                   const std::map<std::string, std::string>& options, const CAudPcmFormat& input,
                                   int nRate, int nChannels, int nBitRate)
{
    Free();
    const AVCodec* pEncoder = pszEncoder ? avcodec_find_encoder_by_name(pszEncoder) : nullptr;
    if (!pEncoder || !pFormat)
        return E_FAIL;
    if (!input.IsValid() || nRate <= 0 || nChannels < 1 || nChannels > 2 || nBitRate < 0)
        return E_INVALIDARG;
    // The nearest rate the encoder takes; the resampler makes up the difference.
    if (pEncoder->supported_samplerates) {
        // The list ends with a zero. For 22050 Hz and a list of 44100, 48000 and 32000 the choice
        // is 32000, only 9950 away. On a tie the earlier entry stays.
        int nBest = pEncoder->supported_samplerates[0];
        for (const int* pRate = pEncoder->supported_samplerates; *pRate; ++pRate)
            if (std::abs(*pRate - nRate) < std::abs(nBest - nRate))
                nBest = *pRate;
        nRate = nBest;
    }
    m_pFormat = pFormat;
    // Both flags must be set before OpenEncoder: on failure it calls Free, which must not release
    // the owner's context, and Write must not write a header of its own.
    m_bShared = true;
    m_bHeaderWritten = true;
    return OpenEncoder(pEncoder, options, input, nRate, nChannels, nBitRate);
}

double CAudEncodedFile::GetTimeBase() const
{
    return m_pStream ? av_q2d(m_pStream->time_base) : 0.0;
}

// The common part of Open and AddStream; m_pFormat must be set already. On failure it calls Free,
// so the object is left unopened.
HRESULT CAudEncodedFile::OpenEncoder(const AVCodec* pEncoder, const std::map<std::string, std::string>& options,
                                     const CAudPcmFormat& input, int nRate, int nChannels, int nBitRate)
{
    m_input = input;
    m_pStream = avformat_new_stream(m_pFormat, nullptr);
    m_pCodec = avcodec_alloc_context3(pEncoder);
    if (!m_pStream || !m_pCodec) {
        Free();
        return E_OUTOFMEMORY;
    }
    m_pCodec->sample_rate = nRate;
    m_pCodec->bit_rate = nBitRate;
    // The first sample form in the encoder's list is used; the resampler converts to it whatever
    // the input is.
    m_pCodec->sample_fmt = pEncoder->sample_fmts ? pEncoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&m_pCodec->ch_layout, nChannels);
    // One unit is one sample, so timestamps are plain sample counts.
    m_pCodec->time_base = AVRational{1, nRate};
    if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        m_pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (AudOpenEncoder(m_pCodec, pEncoder, options) < 0 || avcodec_parameters_from_context(m_pStream->codecpar, m_pCodec) < 0) {
        Free();
        return E_INVALIDARG;
    }
    m_pStream->time_base = m_pCodec->time_base;

    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, input.nChannels);
    // One converter handles the sample form, the rate and the mixing between mono and stereo.
    const int nSwr = swr_alloc_set_opts2(&m_pSwr, &m_pCodec->ch_layout, m_pCodec->sample_fmt, nRate, &inLayout,
                                         InputSampleFormat(input), input.nSamplesPerSec, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    // A frame size of 0 means the codec takes frames of any length; 1024 is used then, as in
    // DrainFifo. This is only the FIFO's starting room, since it grows when more is written.
    const int nFrameSize = m_pCodec->frame_size > 0 ? m_pCodec->frame_size : 1024;
    m_pFifo = av_audio_fifo_alloc(m_pCodec->sample_fmt, nChannels, nFrameSize);
    m_pFrame = av_frame_alloc();
    if (nSwr < 0 || swr_init(m_pSwr) < 0 || !m_pFifo || !m_pFrame) {
        Free();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CAudEncodedFile::WriteHeader()
{
    // The muxer reads the metadata while writing the header, so tags have to be copied into the
    // context before that.
    for (const auto& [key, value] : m_tags)
        av_dict_set(&m_pFormat->metadata, key.c_str(), value.c_str(), 0);
    m_bHeaderWritten = true;
    return avformat_write_header(m_pFormat, nullptr) < 0 ? E_FAIL : S_OK;
}

HRESULT CAudEncodedFile::Write(const BYTE* pData, size_t nBytes)
{
    if (!m_pFormat || m_bFinished)
        return E_UNEXPECTED;
    if (!m_bHeaderWritten) {
        const HRESULT hr = WriteHeader();
        if (FAILED(hr))
            return hr;
    }
    // Input may be cut anywhere. With 16-bit stereo a frame is 4 bytes: of 10 bytes, 8 are encoded
    // as two frames and 2 wait here for the next call.
    m_pending.append(reinterpret_cast<const char*>(pData), nBytes);
    const size_t nFrameBytes = static_cast<size_t>(m_input.FrameBytes());
    const size_t nFrames = m_pending.size() / nFrameBytes;
    if (nFrames == 0)
        return S_OK;
    HRESULT hr = S_OK;
    if (m_input.nBitsPerSample == 24) {
        // Widened to 32 bits, the sample in the high three bytes.
        std::vector<int32_t> widened(nFrames * static_cast<size_t>(m_input.nChannels));
        const auto* pBytes = reinterpret_cast<const BYTE*>(m_pending.data());
        for (size_t i = 0; i < widened.size(); ++i) {
            // The bytes are little-endian and move up by one: 01 02 03 becomes 0x03020100. The
            // sign bit lands in bit 31, so FF FF FF, which is -1, becomes -256, the same level on
            // the 32-bit scale. The work is done unsigned to keep the shifts well defined.
            const uint32_t nSample = (static_cast<uint32_t>(pBytes[3 * i]) << 8) | (static_cast<uint32_t>(pBytes[3 * i + 1]) << 16)
                | (static_cast<uint32_t>(pBytes[3 * i + 2]) << 24);
            widened[i] = static_cast<int32_t>(nSample);
        }
        hr = Encode(reinterpret_cast<const BYTE*>(widened.data()), static_cast<int>(nFrames));
    } else {
        hr = Encode(reinterpret_cast<const BYTE*>(m_pending.data()), static_cast<int>(nFrames));
    }
    // The whole frames are dropped even when encoding failed, so they are not sent twice.
    m_pending.erase(0, nFrames * nFrameBytes);
    return hr;
}

// Null input with zero frames makes the resampler give up the samples it still holds.
HRESULT CAudEncodedFile::Encode(const BYTE* pInterleaved, int nFrames)
{
    // An upper bound that includes samples held from earlier calls; the real count comes from
    // swr_convert. At least one sample is allocated because a size of zero is refused.
    const int nOut = swr_get_out_samples(m_pSwr, nFrames);
    uint8_t** ppOut = nullptr;
    if (av_samples_alloc_array_and_samples(&ppOut, nullptr, m_pCodec->ch_layout.nb_channels, nOut > 0 ? nOut : 1,
                                           m_pCodec->sample_fmt, 0) < 0)
        return E_OUTOFMEMORY;
    const uint8_t* pIn = pInterleaved;
    const int nConverted = swr_convert(m_pSwr, ppOut, nOut, pInterleaved ? &pIn : nullptr, nFrames);
    HRESULT hr = nConverted < 0 ? E_FAIL : S_OK;
    if (nConverted > 0 && av_audio_fifo_write(m_pFifo, reinterpret_cast<void**>(ppOut), nConverted) < nConverted)
        hr = E_OUTOFMEMORY;
    // Two allocations: the sample data, reached through the first pointer, then the pointer array
    // itself.
    av_freep(&ppOut[0]);
    av_freep(&ppOut);
    return SUCCEEDED(hr) ? DrainFifo(false) : hr;
}

// Encodes while a whole codec frame is waiting, and with bFlush also the rest. With 1024-sample
// frames and 2500 samples waiting, two frames go out and 452 samples stay for later, or become the
// last frame when flushing.
HRESULT CAudEncodedFile::DrainFifo(bool bFlush)
{
    const int nFrameSize = m_pCodec->frame_size > 0 ? m_pCodec->frame_size : 1024;
    while (av_audio_fifo_size(m_pFifo) >= nFrameSize || (bFlush && av_audio_fifo_size(m_pFifo) > 0)) {
        // Drops this side's hold on the old buffer, which the encoder may still be using, and
        // clears the fields, so they are all set again for a new buffer.
        av_frame_unref(m_pFrame);
        // The codec takes whole frames only (its last frame may be short when it says so):
        // the tail is padded with silence.
        const bool bShortLast = m_pCodec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        const int nAvailable = av_audio_fifo_size(m_pFifo);
        const int nSamples = nAvailable < nFrameSize && bShortLast ? nAvailable : nFrameSize;
        m_pFrame->nb_samples = nSamples;
        m_pFrame->format = m_pCodec->sample_fmt;
        m_pFrame->sample_rate = m_pCodec->sample_rate;
        if (av_channel_layout_copy(&m_pFrame->ch_layout, &m_pCodec->ch_layout) < 0 || av_frame_get_buffer(m_pFrame, 0) < 0)
            return E_OUTOFMEMORY;
        // Must come before the read: what the FIFO cannot fill then stays silent.
        av_samples_set_silence(m_pFrame->data, 0, nSamples, m_pCodec->ch_layout.nb_channels, m_pCodec->sample_fmt);
        av_audio_fifo_read(m_pFifo, reinterpret_cast<void**>(m_pFrame->data), nSamples < nAvailable ? nSamples : nAvailable);
        m_pFrame->pts = m_nNextPts;
        // Advances by the samples sent, padding included, so frames of 1024 start at 0, 1024, 2048
        // and so on without a gap.
        m_nNextPts += nSamples;
        const HRESULT hr = EncodeFrame(m_pFrame);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// A null frame tells the encoder that no more input follows, and the loop then collects everything
// it held back.
HRESULT CAudEncodedFile::EncodeFrame(const AVFrame* pFrame)
{
    if (avcodec_send_frame(m_pCodec, pFrame) < 0)
        return E_FAIL;
    AVPacket* pPacket = av_packet_alloc();
    if (!pPacket)
        return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    for (;;) {
        const int nResult = avcodec_receive_packet(m_pCodec, pPacket);
        if (nResult == AVERROR(EAGAIN) || nResult == AVERROR_EOF)
            break;
        if (nResult < 0) {
            hr = E_FAIL;
            break;
        }
        // The muxer may have changed the stream's time base at the header. From 1/44100 to 1/1000,
        // for example, a timestamp of 1024 becomes 23.
        av_packet_rescale_ts(pPacket, m_pCodec->time_base, m_pStream->time_base);
        pPacket->stream_index = m_pStream->index;
        if (av_interleaved_write_frame(m_pFormat, pPacket) < 0) {
            hr = E_FAIL;
            break;
        }
    }
    av_packet_free(&pPacket);
    return hr;
}

HRESULT CAudEncodedFile::Finish()
{
    if (!m_pFormat || m_bFinished)
        return E_UNEXPECTED;
    HRESULT hr = m_bHeaderWritten ? S_OK : WriteHeader();
    // Set before the flush, so that a failed Finish cannot be repeated and later writes are
    // refused.
    m_bFinished = true;
    // The resampler's remainder must reach the FIFO before the FIFO is emptied, and the FIFO
    // before the encoder is told to end; in another order the last samples would be lost.
    if (SUCCEEDED(hr))
        hr = Encode(nullptr, 0);
    if (SUCCEEDED(hr))
        hr = DrainFifo(true);
    if (SUCCEEDED(hr))
        hr = EncodeFrame(nullptr);
    if (m_bShared)
        return hr;
    if (SUCCEEDED(hr) && av_write_trailer(m_pFormat) < 0)
        hr = E_FAIL;
    // The file is closed even after an error. The contexts stay until Free, so IsOpen still
    // reports TRUE.
    if (avio_closep(&m_pFormat->pb) < 0 && SUCCEEDED(hr))
        hr = E_FAIL;
    return hr;
}

void CAudEncodedFile::Free()
{
    av_frame_free(&m_pFrame);
    if (m_pFifo) {
        av_audio_fifo_free(m_pFifo);
        m_pFifo = nullptr;
    }
    swr_free(&m_pSwr);
    avcodec_free_context(&m_pCodec);
    // Tested before m_bShared is reset below. Freeing the context also frees its streams, so
    // m_pStream only needs clearing.
    if (m_pFormat && !m_bShared) {
        if (m_pFormat->pb)
            avio_closep(&m_pFormat->pb);
        avformat_free_context(m_pFormat);
    }
    m_pFormat = nullptr;
    m_pStream = nullptr;
    m_bShared = false;
    m_pending.clear();
    m_nNextPts = 0;
    m_bHeaderWritten = false;
    m_bFinished = false;
}
