/*
 * Gives numbered pictures of a video file by turning frame numbers into stream timestamps and
 * back. Open probes the file, measures its length and fills in the file's description; the object
 * it returns keeps the demuxer, codec and scaler in one shared state. ShowFrame either goes on
 * decoding from where that state stands or first seeks to an earlier point, then decodes until the
 * wanted number is reached. The caller keeps the number of the current frame between calls, and it
 * must match the position of the codec.
 */
#include "platform/audioengine/ffmpeg/FfmpegVideoFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// Frames within this distance ahead are reached by decoding on rather than seeking.
constexpr LONGLONG kDecodeOnLimit = 48;

}   // namespace

// Owns the FFmpeg objects. The release functions accept null, so Open can return at any step and a
// half-filled state is still cleaned up.
struct CFfmpegVideoFrames::CState
{
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    SwsContext* pScaler = nullptr;
    AVPacket* pPacket = nullptr;
    AVFrame* pFrame = nullptr;
    int nStream = -1;
    // Seconds per timestamp tick; nStartPts is the timestamp that counts as frame 0.
    AVRational timeBase{0, 1};
    LONGLONG nStartPts = 0;
    // Set once the packets have run out and the codec is giving up its last frames. Only a flush
    // makes it accept packets again.
    bool bDraining = false;

    ~CState()
    {
        sws_freeContext(pScaler);
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
    }
};

namespace {

// The video's length: from its start to the end of its last frame. Containers often give the
// last frame's start instead, one frame short, so the packets near the end are read to find
// it; the reading goes back to the start afterwards.
LONGLONG MeasureDuration(CFfmpegVideoFrames::CState& state, double dFrameRate)
{
    const AVStream* pStream = state.pFormat->streams[state.nStream];
    // One frame's length in ticks: at 25 fps with a time base of 1/12800 it is 512. At least 1, so
    // that the last frame always adds some length.
    const LONGLONG nFrameTicks = std::max<LONGLONG>(1, std::llround(1.0 / (dFrameRate * av_q2d(state.timeBase))));
    // The stream's own duration is preferred, then the container's, which counts in AV_TIME_BASE
    // units. An unknown container duration is negative and becomes 0.
    LONGLONG nGuess = pStream->duration != AV_NOPTS_VALUE && pStream->duration > 0
                          ? pStream->duration
                          : av_rescale_q(std::max<int64_t>(0, state.pFormat->duration), AV_TIME_BASE_Q, state.timeBase);
    LONGLONG nEnd = state.nStartPts + nGuess;
    // A few seconds before the end reach the last key frame and the packets after it.
    const LONGLONG nBack = av_rescale_q(5, AVRational{1, 1}, state.timeBase);
    if (av_seek_frame(state.pFormat, state.nStream, std::max(state.nStartPts, nEnd - nBack), AVSEEK_FLAG_BACKWARD) >= 0) {
        while (av_read_frame(state.pFormat, state.pPacket) >= 0) {
            // Packets come in decoding order, so the latest end need not belong to the last
            // packet; hence the maximum. A packet without a duration says 0 and counts as one
            // frame. The guess is only ever raised, never lowered.
            if (state.pPacket->stream_index == state.nStream && state.pPacket->pts != AV_NOPTS_VALUE)
                nEnd = std::max(nEnd, state.pPacket->pts + std::max<LONGLONG>(state.pPacket->duration, nFrameTicks));
            av_packet_unref(state.pPacket);
        }
    }
    av_seek_frame(state.pFormat, state.nStream, state.nStartPts, AVSEEK_FLAG_BACKWARD);
    return av_rescale_q(nEnd - state.nStartPts, state.timeBase, AVRational{1, static_cast<int>(kRefTimePerSecond)});
}

}   // namespace

CFfmpegVideoFrames::CFfmpegVideoFrames(std::unique_ptr<CState> pState, double dFrameRate, int nWidth, int nHeight)
    : m_pState(std::move(pState)), m_dFrameRate(dFrameRate), m_nWidth(nWidth), m_nHeight(nHeight)
{
}

CFfmpegVideoFrames::~CFfmpegVideoFrames() = default;

std::unique_ptr<IVideoFrames> CFfmpegVideoFrames::Open(const char* pszPath, CVideoFileInfo& info)
{
    // Failures come back as results; the libraries' own messages would only clutter stderr.
    av_log_set_level(AV_LOG_QUIET);
    // From here on a failure just returns null: the state frees itself, and info is not written
    // before the end.
    auto pState = std::make_unique<CState>();
    if (!pszPath || avformat_open_input(&pState->pFormat, pszPath, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(pState->pFormat, nullptr) < 0)
        return nullptr;
    const AVCodec* pDecoder = nullptr;
    pState->nStream = av_find_best_stream(pState->pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (pState->nStream < 0 || !pDecoder)
        return nullptr;
    const AVStream* pStream = pState->pFormat->streams[pState->nStream];
    pState->pCodec = avcodec_alloc_context3(pDecoder);
    pState->pPacket = av_packet_alloc();
    pState->pFrame = av_frame_alloc();
    if (!pState->pCodec || !pState->pPacket || !pState->pFrame ||
        avcodec_parameters_to_context(pState->pCodec, pStream->codecpar) < 0 ||
        avcodec_open2(pState->pCodec, pDecoder, nullptr) < 0)
        return nullptr;
    // An unknown rate comes back with a zero numerator. It must be refused before MeasureDuration,
    // which divides by it.
    const AVRational rate = av_guess_frame_rate(pState->pFormat, const_cast<AVStream*>(pStream), nullptr);
    if (rate.num <= 0 || rate.den <= 0 || pState->pCodec->width <= 0 || pState->pCodec->height <= 0)
        return nullptr;
    pState->timeBase = pStream->time_base;
    pState->nStartPts = pStream->start_time == AV_NOPTS_VALUE ? 0 : pStream->start_time;

    CVideoFileInfo found;
    found.dFrameRate = av_q2d(rate);
    found.nWidth = pState->pCodec->width;
    found.nHeight = pState->pCodec->height;
    found.nDuration = MeasureDuration(*pState, found.dFrameRate);
    // Four seconds at 25 fps give 100 frames. Rounding absorbs the small loss from converting
    // ticks to reference time.
    found.nFrameCount = std::llround(static_cast<double>(found.nDuration) * found.dFrameRate / kRefTimePerSecond);
    if (found.nFrameCount <= 0)
        return nullptr;
    // The codec tag is a four-character code and goes into the first field of the subtype. With no
    // tag, and for anything but MPEG-1, the subtype keeps its default.
    const unsigned nTag = pStream->codecpar->codec_tag;
    if (pStream->codecpar->codec_id == AV_CODEC_ID_MPEG1VIDEO)
        found.subtype = MEDIASUBTYPE_MPEG1Payload;
    else if (nTag != 0)
        found.subtype.Data1 = nTag;

    // The audio is only described here, and a file without any still opens.
    const int nAudio = av_find_best_stream(pState->pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (nAudio >= 0) {
        const AVCodecParameters* pAudio = pState->pFormat->streams[nAudio]->codecpar;
        const bool bPcm16 = pAudio->codec_id == AV_CODEC_ID_PCM_S16LE;
        WAVEFORMATEX& wave = found.wave;
        found.bHasAudio = true;
        wave.wFormatTag = bPcm16 ? kWaveFormatPcm : 0;
        wave.nChannels = static_cast<WORD>(pAudio->ch_layout.nb_channels);
        wave.nSamplesPerSec = static_cast<DWORD>(pAudio->sample_rate);
        // Zero for codecs without a fixed sample size, which makes the block size and byte rate
        // below zero too. Stereo 16-bit PCM at 44100 Hz gives 4 bytes a block and 176400 bytes a
        // second.
        wave.wBitsPerSample = static_cast<WORD>(av_get_bits_per_sample(pAudio->codec_id));
        wave.nBlockAlign = static_cast<WORD>(wave.nChannels * wave.wBitsPerSample / 8);
        wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
    }
    info = found;
    return std::unique_ptr<IVideoFrames>(
        new CFfmpegVideoFrames(std::move(pState), found.dFrameRate, found.nWidth, found.nHeight));
}

std::string CFfmpegVideoFrames::Describe() const
{
    const AVCodecContext* pCodec = m_pState->pCodec;
    const char* pszPixels = av_get_pix_fmt_name(pCodec->pix_fmt);
    char szText[256];
    std::snprintf(szText, sizeof szText, "%s, %dx%d, %.3f fps, %s, %lld bit/s", pCodec->codec->name,
                  m_nWidth, m_nHeight, m_dFrameRate, pszPixels ? pszPixels : "?",
                  static_cast<long long>(m_pState->pFormat->bit_rate));
    return szText;
}

bool CFfmpegVideoFrames::ShowFrame(LONGLONG nFrame, LONGLONG& nCurrent, std::vector<DWORD>& picture)
{
    // With frame 10 current, frame 58 is reached by decoding on, while frame 59, frame 10 itself
    // or anything earlier seeks. A negative nCurrent means that no position is known. A draining
    // codec needs the flush that comes with a seek.
    const bool bDecodeOn = !m_pState->bDraining && nCurrent >= 0 && nFrame > nCurrent &&
                           nFrame - nCurrent <= kDecodeOnLimit;
    if (!bDecodeOn && !SeekBefore(nFrame, nCurrent))
        return false;
    return DecodeUpTo(nFrame, nCurrent, picture);
}

bool CFfmpegVideoFrames::SeekBefore(LONGLONG nFrame, LONGLONG& nCurrent)
{
    CState& state = *m_pState;
    // The rate is turned back into a fraction and inverted to give seconds per frame. Frame 50 at
    // 25 fps with a time base of 1/12800 lies 25600 ticks after the start.
    const LONGLONG nTarget = state.nStartPts +
        av_rescale_q(nFrame, av_inv_q(av_d2q(m_dFrameRate, 100000)), state.timeBase);
    // When the target cannot be sought, the start will do: decoding from there still reaches the
    // frame, only more slowly.
    if (av_seek_frame(state.pFormat, state.nStream, nTarget, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(state.pFormat, state.nStream, state.nStartPts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops the frames still held from the old position, which would otherwise come out first and
    // be taken for new ones.
    avcodec_flush_buffers(state.pCodec);
    state.bDraining = false;
    nCurrent = -1;
    return true;
}

// Asks the codec for a frame first and feeds it a packet only when it has none ready. The picture
// must already have room for m_nWidth times m_nHeight pixels, as the scaler writes straight into
// it.
bool CFfmpegVideoFrames::DecodeUpTo(LONGLONG nFrame, LONGLONG& nCurrent, std::vector<DWORD>& picture)
{
    CState& state = *m_pState;
    bool bShown = false;
    for (;;) {
        const int nReceived = avcodec_receive_frame(state.pCodec, state.pFrame);
        if (nReceived == 0) {
            // A frame without any timestamp counts as frame 0.
            const LONGLONG nPts = state.pFrame->best_effort_timestamp == AV_NOPTS_VALUE
                                      ? state.nStartPts
                                      : state.pFrame->best_effort_timestamp;
            // Rounding makes up for coarse time bases: at 30 fps in milliseconds, the second frame
            // at 33 gives 0.99 and so index 1.
            const LONGLONG nIndex = std::llround(av_q2d(state.timeBase) *
                                                 static_cast<double>(nPts - state.nStartPts) * m_dFrameRate);
            // The picture is converted only for the frame asked for or the last one there is.
            if (nIndex >= nFrame || state.bDraining) {
                // The scaler is kept while the frame's size and format stay the same and replaced
                // when they change mid-stream. The output keeps the size found by Open.
                state.pScaler = sws_getCachedContext(state.pScaler, state.pFrame->width, state.pFrame->height,
                                                     static_cast<AVPixelFormat>(state.pFrame->format), m_nWidth,
                                                     m_nHeight, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
                if (!state.pScaler)
                    return false;
                uint8_t* pRows[1] = {reinterpret_cast<uint8_t*>(picture.data())};
                const int nStrides[1] = {m_nWidth * 4};
                sws_scale(state.pScaler, state.pFrame->data, state.pFrame->linesize, 0, state.pFrame->height,
                          pRows, nStrides);
                // If the timestamps skip from 9 to 12 and 10 was asked for, frame 12 is shown and
                // reported as 10. A frame short of the request, shown while draining, reports its
                // own index.
                nCurrent = std::min(nIndex, nFrame);
                bShown = true;
                if (nIndex >= nFrame)
                    return true;
            }
            continue;
        }
        // Any draining frame could be the last, so each overwrites the picture in turn. A request
        // past the end therefore succeeds with the last frame.
        if (nReceived == AVERROR_EOF)
            return bShown;
        if (nReceived != AVERROR(EAGAIN))
            return false;
        const int nRead = av_read_frame(state.pFormat, state.pPacket);
        // The end of the file and a read error are treated alike: the null packet makes the codec
        // release the frames it still holds.
        if (nRead < 0) {
            state.bDraining = true;
            avcodec_send_packet(state.pCodec, nullptr);
            continue;
        }
        if (state.pPacket->stream_index == state.nStream)
            avcodec_send_packet(state.pCodec, state.pPacket);
        av_packet_unref(state.pPacket);
    }
}
