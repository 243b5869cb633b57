#pragma once
// The video player of an audio document: shows the active clip of the document's video track
// at a song position given in samples, frames or media time, steps, and follows the transport
// while it plays when animation is on. The picture goes to a renderer window that the
// window layer makes (SetVideoRendererFactory); the player itself stays without windows. The
// renderer's and the player's small interfaces keep the calls and meanings of the classic
// video-window, basic-video, media-event and full-screen interfaces their callers know.
// Thread: document (user-interface) thread only.
// Ownership: the audio document owns its player; the player owns its renderer. Interface
// pointers handed out are borrowed and live as long as the player.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audioengine/FfmpegLibrary.h"
#include "platform/audioengine/VideoDecoder.h"
#include "platform/base/Types.h"

class CAudEvent;
class CVideoClip;
class CVideoTrack;

// Units of positions exchanged with the player.
inline constexpr GUID TIME_FORMAT_FRAME{0x7B785570, 0x8C82, 0x11CF,
                                        {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};
inline constexpr GUID TIME_FORMAT_SAMPLE{0x7B785572, 0x8C82, 0x11CF,
                                         {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};
inline constexpr GUID TIME_FORMAT_MEDIA_TIME{0x7B785574, 0x8C82, 0x11CF,
                                             {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};

// A window handle as the interfaces pass it, and their truth values.
using OAHWND = LPARAM;
constexpr long OATRUE = -1;
constexpr long OAFALSE = 0;

// Graph events the renderer reports.
constexpr long EC_REPAINT = 5;
constexpr long EC_FULLSCREEN_LOST = 18;

struct IVideoWindow
{
    virtual HRESULT put_Owner(OAHWND hOwner) = 0;
    virtual HRESULT put_MessageDrain(OAHWND hDrain) = 0;
    virtual HRESULT put_WindowStyle(long nStyle) = 0;
    virtual HRESULT put_Visible(long bVisible) = 0;
    virtual HRESULT put_Left(long nLeft) = 0;
    virtual HRESULT put_Top(long nTop) = 0;
    virtual HRESULT put_Width(long nWidth) = 0;
    virtual HRESULT put_Height(long nHeight) = 0;
    virtual HRESULT get_Width(long* pWidth) = 0;
    virtual HRESULT get_Height(long* pHeight) = 0;
    virtual HRESULT GetWindowPosition(long* pLeft, long* pTop, long* pWidth, long* pHeight) = 0;
    virtual HRESULT SetWindowPosition(long nLeft, long nTop, long nWidth, long nHeight) = 0;
    virtual HRESULT put_FullScreenMode(long bFullScreen) = 0;
    virtual HRESULT put_BackgroundPalette(long bBackground) = 0;

protected:
    ~IVideoWindow() = default;
};

struct IBasicVideo
{
    // The native size of the active clip's video; E_FAIL without one.
    virtual HRESULT GetVideoSize(long* pWidth, long* pHeight) = 0;

protected:
    ~IBasicVideo() = default;
};

struct IMediaEventEx
{
    // Events are posted to hWindow as nMessage (wParam 0, lParam nInstance); a null window
    // stops the posting.
    virtual HRESULT SetNotifyWindow(OAHWND hWindow, long nMessage, LPARAM nInstance) = 0;
    // The oldest queued event; E_ABORT when none is queued (the player never waits).
    virtual HRESULT GetEvent(long* pCode, LPARAM* pParam1, LPARAM* pParam2, long nTimeout) = 0;
    virtual HRESULT FreeEventParams(long nCode, LPARAM nParam1, LPARAM nParam2) = 0;

protected:
    ~IMediaEventEx() = default;
};

struct IFullScreenVideo
{
    // Monitor 0 is the one the window is on, 1 the next; E_INVALIDARG for another.
    virtual HRESULT SetMonitor(long nMonitor) = 0;
    virtual HRESULT SetMessageDrain(OAHWND hDrain) = 0;
    virtual HRESULT SetCaption(const wchar_t* pszCaption) = 0;

protected:
    ~IFullScreenVideo() = default;
};

// What the player tells its renderer and hears from it.
struct IVideoEventSink
{
    virtual void OnRendererEvent(long nCode) = 0;

protected:
    ~IVideoEventSink() = default;
};

struct IVideoRenderer : IVideoWindow, IFullScreenVideo
{
    virtual ~IVideoRenderer() = default;
    // Paints pPixels (nWidth × nHeight of 0xAARRGGBB, rows top first) at the window's size.
    virtual void ShowPicture(const DWORD* pPixels, int nWidth, int nHeight) = 0;
    // Posts nMessage to the window hWindow (wParam 0, lParam nInstance).
    virtual void PostNotify(OAHWND hWindow, long nMessage, LPARAM nInstance) = 0;
};

// The window layer installs what makes renderer windows; null removes it (players made later
// then have no window: GetVideoWindowInterface gives E_NOINTERFACE).
using VideoRendererFactory = std::unique_ptr<IVideoRenderer> (*)(IVideoEventSink& sink);
void SetVideoRendererFactory(VideoRendererFactory pfnFactory);

// A compressor the AVI export offers: FFmpeg's encoder by its name (the handle; empty for the
// container's default) and the name shown for it.
struct CVideoCompressorEntry
{
    std::string strEncoder;
    std::string strName;
};

// A compressor chosen for one export: the encoder and the values of its own options that the
// user set ("name" -> value as FFmpeg's option parser takes it).
struct CVideoCompressor
{
    std::string strEncoder;
    std::map<std::string, std::string> options;
};

// One of an encoder's own options with the value it has by default, as text.
struct CVideoCompressorOption
{
    std::string strName;
    std::string strHelp;
    std::string strDefault;
};

class CVideoPlayer final : IBasicVideo, IMediaEventEx, IVideoEventSink
{
public:
    CVideoPlayer(CVideoTrack& track, int nSampleRate);
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    BOOL IsPlaying() const { return m_state == kPlaying; }
    BOOL IsPaused() const { return m_state == kPaused; }
    BOOL IsStopped() const { return m_state == kStopped; }
    // TRUE while a position change decodes its picture.
    BOOL IsBusy() const { return m_bBusy; }

    // The song position: samples at the document's rate, frames of the active clip, or media
    // time (100-nanosecond units). E_INVALIDARG for another format, a negative position, or
    // frames without an active clip.
    HRESULT SetVideoPosition(LONGLONG nPosition, const GUID& format);
    HRESULT GetVideoPosition(LONGLONG& nPosition, const GUID& format) const;
    // Decodes the picture at the position and hands it to the renderer; S_FALSE when no clip
    // covers the position (the renderer keeps its picture), E_FAIL when decoding fails.
    HRESULT RefreshWindow();
    // While playing with animation on, the transport's song position (100-nanosecond units)
    // becomes the position and its picture is shown; S_FALSE otherwise.
    HRESULT FollowTransport(LONGLONG nSongTime);
    void SetAnimate(BOOL bAnimate) { m_bAnimate = bAnimate; }
    BOOL GetAnimate() const { return m_bAnimate; }

    // The renderer's interfaces (any pointer may be null when not wanted); E_NOINTERFACE when
    // no renderer window can be made.
    HRESULT GetVideoWindowInterface(IVideoWindow** ppWindow, IBasicVideo** ppBasic,
                                    IFullScreenVideo** ppFullScreen);
    HRESULT GetMediaEventInterface(IMediaEventEx** ppEvents);
    // After the track's clips changed: opens the active clip's file again and shows the
    // picture; E_FAIL (the clip closed) when the file no longer opens as video.
    HRESULT OnModifyTrack();
    // The active clip's data: kind 0 the decoder (codec, size, frame rate, pixel format, bit
    // rate), kind 2 the file (path, length, frames, audio). E_FAIL for another kind or without
    // an open active clip; with bTest only the check is made.
    HRESULT DisplayProperties(int nKind, BOOL bTest, std::string* pText) const;

    // The frame the picture of the current position shows in the active clip (clamped to its
    // used part); -1 without an active open clip.
    LONGLONG GetClipFrame() const;

    // What the AVI export applies. A null compressor is the container's default; -1 leaves
    // the encoder's own default: key-frame rate (group-of-pictures size), data rate (bits per
    // second), quality (0.0 worst .. 1.0 best). The modify flag has no counterpart here.
    struct COMPRESSION_OPTIONS
    {
        const CVideoCompressor* pVideoCompressor = nullptr;
        const CVideoCompressor* pAudioCompressor = nullptr;
        long nKeyFrameRate = -1;
        long nDataRate = -1;
        double dQuality = -1.0;
        BOOL bModifyAvi = FALSE;
    };

    // The audio stream of pClip's file decoded whole, at the document's rate, into new events:
    // *ppLeft gets it all, or with ppRight given and a stereo stream, the left channel, and
    // *ppRight the right one (a mono stream leaves *ppRight empty). The caller destroys both.
    // E_INVALIDARG without a clip or pointer, E_FAIL (nothing made) when the stream does not
    // decode, E_OUTOFMEMORY.
    HRESULT ImportAudio(const CVideoClip* pClip, CAudEvent** ppLeft, CAudEvent** ppRight);
    // Appends the encoders of this FFmpeg that an AVI file takes and that run without
    // special hardware, by display name.
    static HRESULT EnumerateCompressors(std::vector<CVideoCompressorEntry>& video,
                                        std::vector<CVideoCompressorEntry>& audio);
    // The encoder's own options with their defaults; E_INVALIDARG for an unknown encoder.
    static HRESULT GetCompressorOptions(const std::string& strEncoder, std::vector<CVideoCompressorOption>& options);
    // Writes an AVI file at pszPath: the video track's pictures from the song's start to the
    // end of the active clip's used part at the clip's frame rate, and, with pszAudioFile
    // given, that wave file as the audio stream. E_FAIL without an open active clip or when
    // an encoder refuses its settings, E_ACCESSDENIED when the file cannot be made,
    // E_OUTOFMEMORY. A failed export leaves no file behind.
    HRESULT ExportAVI(const char* pszPath, const COMPRESSION_OPTIONS& options, const char* pszAudioFile) const;

private:
    enum EState { kStopped, kPaused, kPlaying };

    HRESULT GetVideoSize(long* pWidth, long* pHeight) override;
    HRESULT SetNotifyWindow(OAHWND hWindow, long nMessage, LPARAM nInstance) override;
    HRESULT GetEvent(long* pCode, LPARAM* pParam1, LPARAM* pParam2, long nTimeout) override;
    HRESULT FreeEventParams(long nCode, LPARAM nParam1, LPARAM nParam2) override;
    void OnRendererEvent(long nCode) override;
    bool MakeRenderer();
    // The frame of clip that shows at song time nTime (clamped to its used part).
    static LONGLONG ClipFrameAt(const CVideoClip& clip, LONGLONG nTime);

    CVideoTrack& m_track;
    int m_nSampleRate;
    EState m_state = kStopped;
    bool m_bBusy = false;
    BOOL m_bAnimate = TRUE;
    LONGLONG m_nPosition = 0;
    std::unique_ptr<IVideoRenderer> m_pRenderer;
    std::deque<long> m_events;
    OAHWND m_hNotifyWindow = 0;
    long m_nNotifyMessage = 0;
    LPARAM m_nNotifyInstance = 0;
};

// What the export's options set on the video encoder (CVideoEncoderSettings, FfmpegLibrary.h).
CVideoEncoderSettings VideoEncoderSettings(const CVideoPlayer::COMPRESSION_OPTIONS& options);
