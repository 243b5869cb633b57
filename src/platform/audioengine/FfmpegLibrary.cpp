/*
 * Hands out the FFmpeg module's interface from one function-local static loader, which is
 * constructed at the first call.
 */
#include "platform/audioengine/FfmpegLibrary.h"

#include "platform/base/LateLibrary.h"

IFfmpegLibrary* GetFfmpegLibrary()
{
    static CLateLibrary s_library("libzk_ffmpeg.so", "FFmpeg", "видео и сжатый звук (WMA, RealAudio, MP3, ASF)",
                                  "video and compressed audio (WMA, RealAudio, MP3, ASF)");
    return static_cast<IFfmpegLibrary*>(s_library.GetEntry());
}
