#pragma once
// The frames of one video file decoded with FFmpeg's libraries (inside the FFmpeg module):
// stepping forward decodes on from the last frame; any other frame seeks to the key frame
// before it and decodes up to it, so every frame number gives exactly that frame.
// Thread: one thread at a time. Owns its FFmpeg contexts.
#include <memory>

#include "platform/audioengine/VideoDecoder.h"

class CFfmpegVideoFrames final : public IVideoFrames
{
public:
    struct CState;

    // Null when the file cannot be read or holds no video stream it can decode.
    static std::unique_ptr<IVideoFrames> Open(const char* pszPath, CVideoFileInfo& info);
    ~CFfmpegVideoFrames() override;

    std::string Describe() const override;
    bool ShowFrame(LONGLONG nFrame, LONGLONG& nCurrent, std::vector<DWORD>& picture) override;

private:
    CFfmpegVideoFrames(std::unique_ptr<CState> pState, double dFrameRate, int nWidth, int nHeight);
    bool DecodeUpTo(LONGLONG nFrame, LONGLONG& nCurrent, std::vector<DWORD>& picture);
    bool SeekBefore(LONGLONG nFrame, LONGLONG& nCurrent);

    std::unique_ptr<CState> m_pState;
    double m_dFrameRate;
    int m_nWidth;
    int m_nHeight;
};
