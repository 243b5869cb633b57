/*
 * Decodes the best audio stream of a media file into one interleaved float buffer, keeping the
 * file's own rate and its one or two channels. Packets go from the container to the codec, frames
 * from the codec to the converter, and the converter's output is appended to source.samples. Codec
 * and converter may both hold samples back, so after the last packet the codec is drained first
 * and the converter second. The deleters below release the FFmpeg contexts on early returns as
 * well as at the end.
 */
#include "platform/audioengine/ffmpeg/FfmpegModule.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

// FFmpeg's release functions take the address of a pointer and null it. Here that nulls the
// deleter's own copy, which is enough because the unique_ptr is letting go of it anyway.
struct CFormatCloser
{
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CCodecFreer
{
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct CSwrFreer
{
    void operator()(SwrContext* p) const { swr_free(&p); }
};
struct CFrameFreer
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct CPacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Converts nFrames of the frame's data (null data drains the converter) and appends them.
bool AppendConverted(SwrContext* pSwr, const uint8_t** ppData, int nFrames, CAudSource& source)
{
    // An upper bound that also counts samples still buffered in the converter, so the output
    // always fits in one call.
    const int nRoom = swr_get_out_samples(pSwr, nFrames);
    if (nRoom < 0)
        return false;
    const size_t nAt = source.samples.size();
    // Grows to the bound, then trims to what was written. With 1000 values held, stereo and room
    // for 1024, the size goes to 3048; if 1000 samples per channel come out, it is cut back to
    // 3000.
    source.samples.resize(nAt + static_cast<size_t>(nRoom) * source.nChannels);
    // Taken after the resize, which may move the buffer. Packed output has a single plane, so one
    // pointer is enough.
    auto* pOut = reinterpret_cast<uint8_t*>(source.samples.data() + nAt);
    const int nDone = swr_convert(pSwr, &pOut, nRoom, ppData, nFrames);
    if (nDone < 0)
        return false;
    source.samples.resize(nAt + static_cast<size_t>(nDone) * source.nChannels);
    return true;
}

// Takes every frame the decoder has ready.
bool DrainDecoder(AVCodecContext* pCodec, AVFrame* pFrame, SwrContext* pSwr, CAudSource& source)
{
    // EAGAIN means the codec wants another packet and EOF means it is fully drained; both end the
    // loop as success.
    for (;;) {
        const int nResult = avcodec_receive_frame(pCodec, pFrame);
        if (nResult == AVERROR(EAGAIN) || nResult == AVERROR_EOF)
            return true;
        if (nResult < 0)
            return false;
        const bool bOk = AppendConverted(pSwr, const_cast<const uint8_t**>(pFrame->extended_data),
                                         pFrame->nb_samples, source);
        av_frame_unref(pFrame);
        if (!bOk)
            return false;
    }
}

}   // namespace

int FfmpegDecodeMediaFile(const char* pszPath, CAudSource& source, std::string& strWhy)
{
    // Gets its owner only after a successful open, because a failed avformat_open_input leaves
    // nothing to close.
    AVFormatContext* pOpened = nullptr;
    if (avformat_open_input(&pOpened, pszPath, nullptr, nullptr) < 0) {
        strWhy = "the file is not a media file that can be read";
        return AUD_ERR_READ;
    }
    std::unique_ptr<AVFormatContext, CFormatCloser> pFormat(pOpened);
    const AVCodec* pDecoder = nullptr;
    // Some containers reveal their codec parameters only once packets are read, so the probing
    // comes before the stream choice. A failed probe becomes -1 and shares the check below.
    const int nStream = avformat_find_stream_info(pFormat.get(), nullptr) < 0
                            ? -1
                            : av_find_best_stream(pFormat.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder) {
        strWhy = "the file holds no audio that can be decoded";
        return AUD_ERR_INCOMPATIBLE_FORMAT;
    }
    std::unique_ptr<AVCodecContext, CCodecFreer> pCodec(avcodec_alloc_context3(pDecoder));
    if (!pCodec || avcodec_parameters_to_context(pCodec.get(), pFormat->streams[nStream]->codecpar) < 0
        || avcodec_open2(pCodec.get(), pDecoder, nullptr) < 0) {
        strWhy = "the audio decoder cannot be opened";
        return AUD_ERR_READ;
    }
    const int nChannels = pCodec->ch_layout.nb_channels;
    if (nChannels < 1 || nChannels > 2 || pCodec->sample_rate <= 0) {
        strWhy = "only mono and stereo files are read";
        return AUD_ERR_INCOMPATIBLE_FORMAT;
    }
    // Layout and rate are the same on both sides, so only the sample format changes, for example
    // from planar 16-bit to packed float.
    SwrContext* pMade = nullptr;
    if (swr_alloc_set_opts2(&pMade, &pCodec->ch_layout, AV_SAMPLE_FMT_FLT, pCodec->sample_rate, &pCodec->ch_layout,
                            pCodec->sample_fmt, pCodec->sample_rate, 0, nullptr) < 0) {
        strWhy = "the samples cannot be converted";
        return AUD_ERR_READ;
    }
    std::unique_ptr<SwrContext, CSwrFreer> pSwr(pMade);
    std::unique_ptr<AVFrame, CFrameFreer> pFrame(av_frame_alloc());
    std::unique_ptr<AVPacket, CPacketFreer> pPacket(av_packet_alloc());
    if (swr_init(pSwr.get()) < 0 || !pFrame || !pPacket) {
        strWhy = "the samples cannot be converted";
        return AUD_ERR_READ;
    }
    // The source is first touched here: a failure during setup leaves it as it was, while a later
    // one can leave part of the audio in it.
    source.nChannels = nChannels;
    source.nSampleRate = pCodec->sample_rate;
    source.samples.clear();
    bool bOk = true;
    while (bOk && av_read_frame(pFormat.get(), pPacket.get()) >= 0) {
        if (pPacket->stream_index == nStream) {
            // A damaged packet is skipped, as players do; the rest of the file still decodes.
            if (avcodec_send_packet(pCodec.get(), pPacket.get()) >= 0)
                bOk = DrainDecoder(pCodec.get(), pFrame.get(), pSwr.get(), source);
        }
        av_packet_unref(pPacket.get());
    }
    // The null packet puts the codec into draining, and its last frames must pass through the
    // converter before that is drained in turn. After an earlier failure none of this runs.
    bOk = bOk && avcodec_send_packet(pCodec.get(), nullptr) >= 0
          && DrainDecoder(pCodec.get(), pFrame.get(), pSwr.get(), source)
          && AppendConverted(pSwr.get(), nullptr, 0, source);
    if (!bOk) {
        strWhy = "the audio cannot be decoded";
        return AUD_ERR_READ;
    }
    return 0;
}
