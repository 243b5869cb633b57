/*
 * Opens a video file through the FFmpeg module and keeps one decoded picture, asking the module
 * again only when the wanted frame differs from the current one. ShowFrame needs a successful Open
 * first.
 */
#include "platform/audioengine/VideoDecoder.h"

#include <algorithm>

#include "platform/audioengine/FfmpegLibrary.h"

CVideoDecoder::CVideoDecoder() = default;
CVideoDecoder::~CVideoDecoder() = default;

HRESULT CVideoDecoder::Open(const char* pszPath)
{
    m_pFrames.reset();
    m_nCurrentFrame = -1;
    IFfmpegLibrary* pFfmpeg = pszPath ? GetFfmpegLibrary() : nullptr;
    if (!pFfmpeg)
        return E_FAIL;
    CVideoFileInfo info;
    std::unique_ptr<IVideoFrames> pFrames = pFfmpeg->OpenVideo(pszPath, info);
    if (!pFrames)
        return E_FAIL;
    m_info = info;
    // The module expects a buffer already sized to width × height; it holds opaque black until the
    // first frame.
    m_picture.assign(static_cast<size_t>(m_info.nWidth) * m_info.nHeight, 0xFF000000u);
    m_pFrames = std::move(pFrames);
    return S_OK;
}

std::string CVideoDecoder::Describe() const
{
    return m_pFrames ? m_pFrames->Describe() : std::string();
}

BOOL CVideoDecoder::GetWaveFormat(WAVEFORMATEX& format) const
{
    if (!m_info.bHasAudio)
        return FALSE;
    format = m_info.wave;
    return TRUE;
}

HRESULT CVideoDecoder::ShowFrame(LONGLONG nFrame)
{
    if (!m_pFrames)
        return E_FAIL;
    // The inner max keeps the upper bound at 0 for a frame count of 0, since clamp needs low ≤
    // high.
    nFrame = std::clamp<LONGLONG>(nFrame, 0, std::max<LONGLONG>(0, m_info.nFrameCount - 1));
    if (nFrame == m_nCurrentFrame)
        return S_OK;
    return m_pFrames->ShowFrame(nFrame, m_nCurrentFrame, m_picture) ? S_OK : E_FAIL;
}
