// The video player's file work: the sound of a clip's file imported as events, the encoders an
// AVI file can take, and the AVI export of the video track with a mixed-down wave file. The
// encoding itself is the FFmpeg module's (FfmpegLibrary.h).
#include "platform/audioengine/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/Paths.h"

namespace {

// Lets a unique_ptr release events through CAudEvent::Destroy, so the early returns in ImportAudio
// free what was created.
struct CEventDestroyer
{
    void operator()(CAudEvent* pEvent) const { CAudEvent::Destroy(pEvent); }
};
using OwnedEvent = std::unique_ptr<CAudEvent, CEventDestroyer>;

} // namespace

// Negative options become -1, which leaves the encoder's own default; zero counts as a set value.
CVideoEncoderSettings VideoEncoderSettings(const CVideoPlayer::COMPRESSION_OPTIONS& options)
{
    CVideoEncoderSettings settings;
    settings.nGopSize = options.nKeyFrameRate >= 0 ? static_cast<int>(options.nKeyFrameRate) : -1;
    settings.nBitRate = options.nDataRate >= 0 ? static_cast<LONGLONG>(options.nDataRate) : -1;
    if (options.dQuality >= 0.0) {
        // Quality 1.0 is the finest quantiser scale (1), 0.0 the coarsest (31).
        const double dScale = 1.0 + (1.0 - std::min(options.dQuality, 1.0)) * 30.0;
        // Quality 0.5 gives scale 1 + 0.5 × 30 = 16, and so 16 × 118 = 1888; 1.0 gives 118 and 0.0
        // gives 3658. Values above 1.0 count as 1.0, so the scale never falls below 1.
        settings.nGlobalQuality = static_cast<int>(std::lround(dScale * kVideoQp2Lambda));
    }
    return settings;
}

// Builds the events in owning pointers and hands them over only once the import has succeeded, so
// a failed import leaves the outputs null. ppRight may be null; no right event is created then,
// and the import gets a null one.
HRESULT CVideoPlayer::ImportAudio(const CVideoClip* pClip, CAudEvent** ppLeft, CAudEvent** ppRight)
{
    if (!pClip || !ppLeft)
        return E_INVALIDARG;
    *ppLeft = nullptr;
    if (ppRight)
        *ppRight = nullptr;
    OwnedEvent pLeft(CAudEvent::Create());
    OwnedEvent pRight(ppRight ? CAudEvent::Create() : nullptr);
    if (!pLeft || (ppRight && !pRight))
        return E_OUTOFMEMORY;
    const std::string strPath = MapWindowsPath(static_cast<const char*>(pClip->GetClipFileName()));
    // Cleared first so that an error read after a failure is not left over from an earlier call.
    AudClearLastError();
    if (!AudImportMediaFile(strPath.c_str(), m_nSampleRate, pLeft.get(), pRight.get())) {
        HRESULT hrWhy = S_OK;
        AudGetLastError(nullptr, &hrWhy);
        return hrWhy == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
    }
    *ppLeft = pLeft.release();
    if (ppRight)
        *ppRight = pRight.release();
    return S_OK;
}

HRESULT CVideoPlayer::EnumerateCompressors(std::vector<CVideoCompressorEntry>& video,
                                           std::vector<CVideoCompressorEntry>& audio)
{
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    return pFfmpeg ? pFfmpeg->EnumerateAviCompressors(video, audio) : E_FAIL;
}

HRESULT CVideoPlayer::GetCompressorOptions(const std::string& strEncoder, std::vector<CVideoCompressorOption>& options)
{
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    return pFfmpeg ? pFfmpeg->GetCompressorOptions(strEncoder, options) : E_FAIL;
}

// Exports the active clip only: the length comes from the track, the rate and picture size from a
// fresh decoder on the clip's file.
HRESULT CVideoPlayer::ExportAVI(const char* pszPath, const COMPRESSION_OPTIONS& options, const char* pszAudioFile) const
{
    const int nActive = m_track.GetActiveClip();
    if (!pszPath || !*pszPath || nActive < 0 || !m_track.GetClip(nActive)->GetState())
        return E_FAIL;
    const CVideoClip& clip = *m_track.GetClip(nActive);
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    if (!pFfmpeg)
        return E_FAIL;
    // A decoder of its own: the player's picture stays where it is.
    CVideoDecoder decoder;
    if (FAILED(decoder.Open(MapWindowsPath(static_cast<const char*>(clip.GetClipFileName())).c_str())))
        return E_FAIL;
    const double dRate = decoder.GetFrameRate();
    const LONGLONG nFrames = m_track.GetFrameCount(FALSE);
    // The picture callback below divides by the rate, so zero has to be turned away here.
    if (dRate <= 0.0 || nFrames <= 0)
        return E_FAIL;
    CAviExportJob job;
    job.pszPath = pszPath;
    job.pszAudioFile = pszAudioFile;
    job.pVideoCompressor = options.pVideoCompressor;
    job.pAudioCompressor = options.pAudioCompressor;
    job.settings = VideoEncoderSettings(options);
    job.nWidth = decoder.GetWidth();
    job.nHeight = decoder.GetHeight();
    job.dFrameRate = dRate;
    job.nFrames = nFrames;
    // Export frame n is taken at time n / rate: at 25 frames a second, frame 3 is at 1,200,000
    // units. ClipFrameAt then allows for the clip's position and trim. The callback refers to
    // locals and returns the decoder's one picture buffer, so it must not be called after this
    // function returns, and the next decoded frame overwrites the picture.
    job.picture = [&](LONGLONG nFrame) -> const std::vector<DWORD>* {
        const LONGLONG nTime = std::llround(static_cast<double>(nFrame) * kRefTimePerSecond / dRate);
        return SUCCEEDED(decoder.ShowFrame(ClipFrameAt(clip, nTime))) ? &decoder.GetPicture() : nullptr;
    };
    return pFfmpeg->ExportAvi(job);
}
