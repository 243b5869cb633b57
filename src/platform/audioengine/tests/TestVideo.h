#pragma once
// Video files the tests make with FFmpeg's encoders: every frame one solid colour that encodes
// its frame number (red the low byte, green the high byte, blue 0x80), so a decoded picture
// tells which frame it shows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"

enum class ETestVideoCodec
{
    kLossless,   // FFV1 in Matroska: every frame a key frame, colours exact
    kMpeg4,      // MPEG-4 part 2 in Matroska with a key frame every second: seeking decodes on
    kMpeg1,      // MPEG-1 video in Matroska, as kMpeg4 otherwise (a standard rate such as 25 only)
};

// A sound stream for a test video: interleaved 16-bit PCM, stored as it is.
struct CTestVideoSound
{
    int nRate = 44100;
    int nChannels = 2;
    std::vector<int16_t> samples;
};

// FALSE when the file could not be written. With pSound the file has that audio stream too.
bool MakeTestVideo(const std::string& path, int nWidth, int nHeight, int nFramesPerSecond, int nFrames,
                   ETestVideoCodec codec = ETestVideoCodec::kLossless, const CTestVideoSound* pSound = nullptr);

// The colour of frame nFrame as 0xAARRGGBB, and the frame number a lossless picture's pixel
// gives back.
DWORD TestVideoColour(int nFrame);
int TestVideoFrameOf(DWORD nPixel);

// nFrames of stereo for a test video's sound: the left channel counts up, the right one down,
// so each channel's samples can be told apart and compared after an import.
CTestVideoSound MakeTestStereoSound(int nFrames);

// What ffprobe, a reader independent of ours, reports of one entry of a file's first video
// ("v") or audio ("a") stream (nb_read_frames counts the frames); empty when there is none.
std::string ProbeMediaStream(const std::string& strPath, const char* pszStream, const char* pszEntry);
