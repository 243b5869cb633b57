/*
 * Encodes small Matroska files with FFmpeg for tests and reads facts about media files back
 * through ffprobe. MakeTestVideo sets up the muxer, a picture encoder and, if asked, a PCM
 * encoder, then sends the pictures, the sound and the trailer in that order. Both kinds of stream
 * pass through WritePackets, which moves encoder output into the muxer. A bOk flag carries the
 * first failure past the remaining steps to the cleanup.
 */
#include "platform/audioengine/tests/TestVideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace {

struct CFormatCloser
{
    void operator()(AVFormatContext* pFormat) const
    {
        // pb is still null when setup failed before avio_open. avformat_free_context does not
        // close it, so it has to be closed first.
        if (pFormat->pb)
            avio_closep(&pFormat->pb);
        avformat_free_context(pFormat);
    }
};

// Sends one frame and writes out whatever packets the encoder has ready, which may be none or
// several. A null pFrame drains the encoder, after which it takes no more frames.
bool WritePackets(AVCodecContext* pCodec, AVFormatContext* pFormat, AVStream* pStream, const AVFrame* pFrame)
{
    if (avcodec_send_frame(pCodec, pFrame) < 0)
        return false;
    AVPacket* pPacket = av_packet_alloc();
    bool bOk = pPacket != nullptr;
    while (bOk) {
        const int nResult = avcodec_receive_packet(pCodec, pPacket);
        // Neither result is a failure: EAGAIN means the encoder wants another frame, EOF that the
        // drain is complete.
        if (nResult == AVERROR(EAGAIN) || nResult == AVERROR_EOF)
            break;
        if (nResult < 0) {
            bOk = false;
            break;
        }
        // avformat_write_header may replace the stream's time base, so it is read here for each
        // packet. With a base of 1/1000, picture 3 at 25 per second gets timestamp 120.
        av_packet_rescale_ts(pPacket, pCodec->time_base, pStream->time_base);
        pPacket->stream_index = pStream->index;
        // The muxer takes over the packet's data and leaves pPacket blank, so the same packet can
        // serve the next round.
        bOk = av_interleaved_write_frame(pFormat, pPacket) >= 0;
    }
    av_packet_free(&pPacket);
    return bOk;
}

}   // namespace

DWORD TestVideoColour(int nFrame)
{
    // Only the low 16 bits of the number fit. Frame 300 (0x12C) gives 0xFF2C0180, and frame 65536
    // looks like frame 0 again.
    return 0xFF000080u | (static_cast<DWORD>(nFrame & 0xFF) << 16) | (static_cast<DWORD>((nFrame >> 8) & 0xFF) << 8);
}

int TestVideoFrameOf(DWORD nPixel)
{
    // Alpha and blue are ignored: 0xFF2C0180 gives 0x2C + 0x100 = 300.
    return static_cast<int>(((nPixel >> 16) & 0xFF) | (((nPixel >> 8) & 0xFF) << 8));
}

namespace {

// The sound's stream, PCM as it is, in blocks of 1024 frames.
bool WriteSound(AVFormatContext* pFormat, AVStream* pStream, AVCodecContext* pCodec, const CTestVideoSound& sound)
{
    constexpr int kBlock = 1024;
    AVFrame* pFrame = av_frame_alloc();
    bool bOk = pFrame != nullptr;
    const int nTotal = static_cast<int>(sound.samples.size()) / sound.nChannels;
    // The last block may be short: 2500 frames go out as 1024, 1024 and 452.
    for (int nFrom = 0; bOk && nFrom < nTotal; nFrom += kBlock) {
        // Drops the previous block's buffer and resets the fields, so format, rate and layout are
        // set again before av_frame_get_buffer, which sizes the new buffer from them.
        av_frame_unref(pFrame);
        pFrame->nb_samples = std::min(kBlock, nTotal - nFrom);
        pFrame->format = pCodec->sample_fmt;
        pFrame->sample_rate = sound.nRate;
        bOk = av_channel_layout_copy(&pFrame->ch_layout, &pCodec->ch_layout) >= 0 && av_frame_get_buffer(pFrame, 0) >= 0;
        if (!bOk)
            break;
        std::memcpy(pFrame->data[0], sound.samples.data() + static_cast<std::size_t>(nFrom) * sound.nChannels,
                    static_cast<std::size_t>(pFrame->nb_samples) * sound.nChannels * sizeof(int16_t));
        // Counted in sample frames, which matches the encoder's time base of 1/nRate.
        pFrame->pts = nFrom;
        bOk = WritePackets(pCodec, pFormat, pStream, pFrame);
    }
    bOk = bOk && WritePackets(pCodec, pFormat, pStream, nullptr);
    av_frame_free(&pFrame);
    return bOk;
}

}   // namespace

bool MakeTestVideo(const std::string& path, int nWidth, int nHeight, int nFramesPerSecond, int nFrames,
                   ETestVideoCodec codec, const CTestVideoSound* pSound)
{
    AVFormatContext* pRawFormat = nullptr;
    if (avformat_alloc_output_context2(&pRawFormat, nullptr, "matroska", path.c_str()) < 0)
        return false;
    // From here each return closes the file and frees the context along with its streams.
    std::unique_ptr<AVFormatContext, CFormatCloser> pFormat(pRawFormat);
    const bool bLossless = codec == ETestVideoCodec::kLossless;
    const AVCodec* pEncoder = avcodec_find_encoder(bLossless                          ? AV_CODEC_ID_FFV1
                                                     : codec == ETestVideoCodec::kMpeg1 ? AV_CODEC_ID_MPEG1VIDEO
                                                                                        : AV_CODEC_ID_MPEG4);
    AVStream* pStream = pEncoder ? avformat_new_stream(pFormat.get(), nullptr) : nullptr;
    if (!pStream)
        return false;
    AVCodecContext* pCodec = avcodec_alloc_context3(pEncoder);
    AVFrame* pFrame = av_frame_alloc();
    bool bOk = pCodec && pFrame;
    AVCodecContext* pSoundCodec = nullptr;
    AVStream* pSoundStream = nullptr;
    if (bOk && pSound) {
        const AVCodec* pPcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        pSoundStream = avformat_new_stream(pFormat.get(), nullptr);
        pSoundCodec = pPcm ? avcodec_alloc_context3(pPcm) : nullptr;
        bOk = pSoundStream && pSoundCodec;
        if (bOk) {
            pSoundCodec->sample_fmt = AV_SAMPLE_FMT_S16;
            pSoundCodec->sample_rate = pSound->nRate;
            av_channel_layout_default(&pSoundCodec->ch_layout, pSound->nChannels);
            pSoundCodec->time_base = AVRational{1, pSound->nRate};
            pSoundStream->time_base = pSoundCodec->time_base;
            // The stream needs its codec parameters before the header is written, so the sound is
            // set up ahead of the pictures.
            bOk = avcodec_open2(pSoundCodec, pPcm, nullptr) >= 0 &&
                  avcodec_parameters_from_context(pSoundStream->codecpar, pSoundCodec) >= 0;
        }
    }
    if (bOk) {
        pCodec->width = nWidth;
        pCodec->height = nHeight;
        pCodec->time_base = AVRational{1, nFramesPerSecond};
        pCodec->framerate = AVRational{nFramesPerSecond, 1};
        // The lossless format is a native 32-bit word laid out like a TestVideoColour value, with
        // the top byte unused.
        pCodec->pix_fmt = bLossless ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
        pCodec->gop_size = nFramesPerSecond;
        pCodec->bit_rate = 2000000;
        // Must be set before avcodec_open2: the encoder then puts its headers in extradata, which
        // is copied to the stream below.
        if (pFormat->oformat->flags & AVFMT_GLOBALHEADER)
            pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        pStream->time_base = pCodec->time_base;
        pFrame->format = pCodec->pix_fmt;
        pFrame->width = nWidth;
        pFrame->height = nHeight;
        // The order matters: the parameters exist once the encoder is open, and the header needs
        // them and an open file.
        bOk = avcodec_open2(pCodec, pEncoder, nullptr) >= 0 &&
              avcodec_parameters_from_context(pStream->codecpar, pCodec) >= 0 &&
              av_frame_get_buffer(pFrame, 0) >= 0 &&
              avio_open(&pFormat->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
              avformat_write_header(pFormat.get(), nullptr) >= 0;
    }
    for (int nIndex = 0; bOk && nIndex < nFrames; ++nIndex) {
        // The encoder may still hold a reference to the last picture; this gives the frame a
        // buffer of its own before it is overwritten.
        bOk = av_frame_make_writable(pFrame) >= 0;
        const DWORD nColour = TestVideoColour(nIndex);
        for (int y = 0; bOk && y < nHeight; ++y) {
            if (bLossless) {
                auto* pRow = reinterpret_cast<DWORD*>(pFrame->data[0] + y * pFrame->linesize[0]);
                for (int x = 0; x < nWidth; ++x)
                    pRow[x] = nColour;
                continue;
            }
            // Luma carries the frame: MPEG-4 keeps only approximate colours.
            uint8_t* pLuma = pFrame->data[0] + y * pFrame->linesize[0];
            // Luma runs from 16 to 215 and repeats after 200 frames: frame 205 gets 21, as frame 5
            // does.
            for (int x = 0; x < nWidth; ++x)
                pLuma[x] = static_cast<uint8_t>(16 + nIndex % 200);
            // The 4:2:0 chroma planes have half the rows and columns; 128 is neutral, so the
            // picture is grey.
            if (y < nHeight / 2) {
                for (int c = 1; c < 3; ++c) {
                    uint8_t* pChroma = pFrame->data[c] + y * pFrame->linesize[c];
                    for (int x = 0; x < nWidth / 2; ++x)
                        pChroma[x] = 128;
                }
            }
        }
        pFrame->pts = nIndex;
        bOk = bOk && WritePackets(pCodec, pFormat.get(), pStream, pFrame);
    }
    // Fetches pictures the encoder still holds back; without this the file could lack its last
    // frames.
    bOk = bOk && WritePackets(pCodec, pFormat.get(), pStream, nullptr);
    bOk = bOk && (!pSound || WriteSound(pFormat.get(), pSoundStream, pSoundCodec, *pSound));
    bOk = bOk && av_write_trailer(pFormat.get()) >= 0;
    // Reached on failure too; these calls accept pointers that are still null.
    avcodec_free_context(&pSoundCodec);
    av_frame_free(&pFrame);
    avcodec_free_context(&pCodec);
    return bOk;
}

CTestVideoSound MakeTestStereoSound(int nFrames)
{
    // The default rate and channel count stay. The channels wrap at different lengths: frame 15000
    // holds 15000 and 0, frame 20000 holds 0 and -5000.
    CTestVideoSound sound;
    for (int i = 0; i < nFrames; ++i) {
        sound.samples.push_back(static_cast<int16_t>(i % 20000));
        sound.samples.push_back(static_cast<int16_t>(-(i % 15000)));
    }
    return sound;
}

std::string ProbeMediaStream(const std::string& strPath, const char* pszStream, const char* pszEntry)
{
    // The index :0 picks the first stream of the kind. Error text is discarded, so it cannot mix
    // with the value.
    const std::string strCommand = std::string("ffprobe -v error -count_frames -select_streams ") + pszStream +
                                   ":0 -show_entries stream=" + pszEntry + " -of csv=p=0 '" + strPath + "' 2>/dev/null";
    std::string strOut;
    if (FILE* pPipe = popen(strCommand.c_str(), "r")) {
        char szBuffer[256];
        while (fgets(szBuffer, sizeof szBuffer, pPipe))
            strOut += szBuffer;
        pclose(pPipe);
    }
    // Strips the line end so that callers can compare the bare value.
    while (!strOut.empty() && (strOut.back() == '\n' || strOut.back() == '\r'))
        strOut.pop_back();
    return strOut;
}
