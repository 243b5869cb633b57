/*
 * Shows the active clip's picture for a song position held in 100-nanosecond units.
 * SetVideoPosition and FollowTransport store the position; RefreshWindow turns it into a clip
 * frame, has the clip's decoder decode it and passes the picture to the renderer. The renderer
 * comes from a factory registered from outside and is made when its interface is first asked for;
 * until then pictures are decoded but not shown. Renderer events are queued here and read back
 * through GetEvent.
 */
#include "platform/audioengine/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audioengine/VideoTrack.h"

namespace {

VideoRendererFactory g_pfnRendererFactory = nullptr;

// Song positions often come through tick conversions that round: a position up to this much
// before a frame's start shows that frame.
constexpr LONGLONG kFrameSlack = 10000;

// Whole frames in a span of 100-nanosecond units.
LONGLONG RefTimeToFrame(LONGLONG nTime, double dRate)
{
    // The slack is 1 ms. At 25 frames a second frame 3 starts at 1,200,000; position 1,199,999
    // gives (1,199,999 + 10,000) × 25 / 10,000,000 = 3.02 and so frame 3, where without the slack
    // it would be frame 2.
    return static_cast<LONGLONG>(std::floor(static_cast<double>(nTime + kFrameSlack) * dRate / kRefTimePerSecond));
}

LONGLONG FrameToRefTime(LONGLONG nFrame, double dRate)
{
    return std::llround(static_cast<double>(nFrame) * kRefTimePerSecond / dRate);
}

}   // namespace

void SetVideoRendererFactory(VideoRendererFactory pfnFactory)
{
    g_pfnRendererFactory = pfnFactory;
}

// A rate of zero or less becomes 44100, since SetVideoPosition divides by it.
CVideoPlayer::CVideoPlayer(CVideoTrack& track, int nSampleRate)
    : m_track(track), m_nSampleRate(nSampleRate > 0 ? nSampleRate : 44100)
{
}

CVideoPlayer::~CVideoPlayer() = default;

HRESULT CVideoPlayer::Run()
{
    m_state = kPlaying;
    return S_OK;
}

HRESULT CVideoPlayer::Pause()
{
    m_state = kPaused;
    return RefreshWindow();
}

HRESULT CVideoPlayer::Stop()
{
    m_state = kStopped;
    return S_OK;
}

// Only stores the position; the picture follows at the next RefreshWindow. A negative position or
// an unknown format leaves the old position in place.
HRESULT CVideoPlayer::SetVideoPosition(LONGLONG nPosition, const GUID& format)
{
    if (nPosition < 0)
        return E_INVALIDARG;
    if (format == TIME_FORMAT_MEDIA_TIME) {
        m_nPosition = nPosition;
    } else if (format == TIME_FORMAT_SAMPLE) {
        // Multiplying first keeps the part of a second that dividing first would lose: 22050
        // samples at 44100 give 5,000,000.
        m_nPosition = nPosition * kRefTimePerSecond / m_nSampleRate;
    } else if (format == TIME_FORMAT_FRAME) {
        const double dRate = m_track.GetFrameRate();
        if (dRate <= 0.0)
            return E_INVALIDARG;
        m_nPosition = FrameToRefTime(nPosition, dRate);
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CVideoPlayer::GetVideoPosition(LONGLONG& nPosition, const GUID& format) const
{
    if (format == TIME_FORMAT_MEDIA_TIME) {
        nPosition = m_nPosition;
    } else if (format == TIME_FORMAT_SAMPLE) {
        nPosition = m_nPosition * m_nSampleRate / kRefTimePerSecond;
    } else if (format == TIME_FORMAT_FRAME) {
        const double dRate = m_track.GetFrameRate();
        if (dRate <= 0.0)
            return E_INVALIDARG;
        nPosition = RefTimeToFrame(m_nPosition, dRate);
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

LONGLONG CVideoPlayer::GetClipFrame() const
{
    const int nActive = m_track.GetActiveClip();
    if (nActive < 0 || !m_track.GetClip(nActive)->GetState())
        return -1;
    return ClipFrameAt(*m_track.GetClip(nActive), m_nPosition);
}

// Maps a song time to a frame of the clip's file: the time since the clip's start plus the
// trimmed-off beginning. With the clip at 2 s, trimmed to 1 s..5 s at 25 frames a second, song
// time 3 s is file time 2 s, frame 50. Times outside the clip hold its first or last frame, here
// 25 or 124.
LONGLONG CVideoPlayer::ClipFrameAt(const CVideoClip& clip, LONGLONG nTime)
{
    const double dRate = clip.GetDecoder().GetFrameRate();
    LONGLONG nIn = 0;
    LONGLONG nOut = 0;
    clip.GetTrim(nIn, nOut);
    const LONGLONG nFirst = RefTimeToFrame(nIn, dRate);
    // The trim's end is exclusive, hence the -1. The max keeps the range valid for clamp when the
    // trim is shorter than one frame.
    const LONGLONG nLast = std::max(nFirst, RefTimeToFrame(nOut, dRate) - 1);
    return std::clamp(RefTimeToFrame(nTime - clip.GetPosition() + nIn, dRate), nFirst, nLast);
}

// Returns S_FALSE when there is no clip frame to show. Decoding goes ahead without a renderer too,
// so the decoder's picture is current either way.
HRESULT CVideoPlayer::RefreshWindow()
{
    const LONGLONG nFrame = GetClipFrame();
    if (nFrame < 0)
        return S_FALSE;
    CVideoDecoder& decoder = m_track.GetClip(m_track.GetActiveClip())->GetDecoder();
    m_bBusy = true;
    const HRESULT hr = decoder.ShowFrame(nFrame);
    m_bBusy = false;
    if (FAILED(hr))
        return hr;
    if (m_pRenderer)
        m_pRenderer->ShowPicture(decoder.GetPicture().data(), decoder.GetWidth(), decoder.GetHeight());
    return S_OK;
}

// Outside playback the call changes nothing, so a position set while paused or stopped stays.
HRESULT CVideoPlayer::FollowTransport(LONGLONG nSongTime)
{
    if (m_state != kPlaying || !m_bAnimate || nSongTime < 0)
        return S_FALSE;
    m_nPosition = nSongTime;
    return RefreshWindow();
}

bool CVideoPlayer::MakeRenderer()
{
    if (!m_pRenderer && g_pfnRendererFactory)
        m_pRenderer = g_pfnRendererFactory(*this);
    return m_pRenderer != nullptr;
}

// The renderer stays owned by the player and the pointers are handed out without an added
// reference. Each output may be null when the caller does not want it.
HRESULT CVideoPlayer::GetVideoWindowInterface(IVideoWindow** ppWindow, IBasicVideo** ppBasic,
                                              IFullScreenVideo** ppFullScreen)
{
    if (!MakeRenderer())
        return E_NOINTERFACE;
    if (ppWindow)
        *ppWindow = m_pRenderer.get();
    if (ppBasic)
        *ppBasic = this;
    if (ppFullScreen)
        *ppFullScreen = m_pRenderer.get();
    return S_OK;
}

HRESULT CVideoPlayer::GetMediaEventInterface(IMediaEventEx** ppEvents)
{
    if (!ppEvents)
        return E_POINTER;
    *ppEvents = this;
    return S_OK;
}

HRESULT CVideoPlayer::OnModifyTrack()
{
    const int nActive = m_track.GetActiveClip();
    if (nActive < 0)
        return S_OK;
    CVideoClip& clip = *m_track.GetClip(nActive);
    if (clip.IsNullVideo())
        return S_OK;
    if (FAILED(clip.OpenVideo()))
        return E_FAIL;
    // S_FALSE, no frame to show, counts as success here.
    const HRESULT hr = RefreshWindow();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CVideoPlayer::DisplayProperties(int nKind, BOOL bTest, std::string* pText) const
{
    const int nActive = m_track.GetActiveClip();
    if ((nKind != 0 && nKind != 2) || nActive < 0 || !m_track.GetClip(nActive)->GetState())
        return E_FAIL;
    // With bTest set, the call only answers whether there is something to describe, and pText may
    // be null.
    if (bTest)
        return S_OK;
    if (!pText)
        return E_POINTER;
    const CVideoClip& clip = *m_track.GetClip(nActive);
    if (nKind == 0) {
        *pText = clip.GetDecoder().Describe();
        return S_OK;
    }
    char szText[512];
    std::snprintf(szText, sizeof szText, "%s\n%.3f s, %lld frames", static_cast<const char*>(clip.GetClipFileName()),
                  static_cast<double>(clip.GetDuration(TRUE)) / kRefTimePerSecond,
                  static_cast<long long>(clip.GetFrameCount(TRUE)));
    *pText = szText;
    WAVEFORMATEX wave;
    if (clip.GetDecoder().GetWaveFormat(wave)) {
        std::snprintf(szText, sizeof szText, "\n%u Hz, %u channels, %u bits", static_cast<unsigned>(wave.nSamplesPerSec),
                      static_cast<unsigned>(wave.nChannels), static_cast<unsigned>(wave.wBitsPerSample));
        *pText += szText;
    }
    return S_OK;
}

HRESULT CVideoPlayer::GetVideoSize(long* pWidth, long* pHeight)
{
    const int nActive = m_track.GetActiveClip();
    if (!pWidth || !pHeight)
        return E_POINTER;
    if (nActive < 0 || !m_track.GetClip(nActive)->GetState())
        return E_FAIL;
    *pWidth = m_track.GetClip(nActive)->GetDecoder().GetWidth();
    *pHeight = m_track.GetClip(nActive)->GetDecoder().GetHeight();
    return S_OK;
}

HRESULT CVideoPlayer::SetNotifyWindow(OAHWND hWindow, long nMessage, LPARAM nInstance)
{
    m_hNotifyWindow = hWindow;
    m_nNotifyMessage = nMessage;
    m_nNotifyInstance = nInstance;
    return S_OK;
}

HRESULT CVideoPlayer::GetEvent(long* pCode, LPARAM* pParam1, LPARAM* pParam2, long)
{
    if (!pCode || !pParam1 || !pParam2)
        return E_POINTER;
    if (m_events.empty())
        return E_ABORT;
    *pCode = m_events.front();
    *pParam1 = 0;
    *pParam2 = 0;
    m_events.pop_front();
    return S_OK;
}

HRESULT CVideoPlayer::FreeEventParams(long, LPARAM, LPARAM)
{
    // GetEvent hands out zero for both parameters, so there is nothing to free.
    return S_OK;
}

void CVideoPlayer::OnRendererEvent(long nCode)
{
    if (!m_hNotifyWindow)
        return;
    // Queued before the notification is posted, so the event is already there when the window asks
    // GetEvent for it.
    m_events.push_back(nCode);
    if (m_pRenderer)
        m_pRenderer->PostNotify(m_hNotifyWindow, m_nNotifyMessage, m_nNotifyInstance);
}
