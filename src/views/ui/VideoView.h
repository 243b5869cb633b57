#pragma once
// The video view: the project's video in the audio engine's renderer window, made a child of
// this view and sized by one of five stretch modes, with a time band above it showing the now
// time as measure:beat:tick, SMPTE or the video frame. The keys step the video frame by frame
// and move the now time with it; a context menu holds the stretch modes, the time format, the
// background and the properties sheet of the active clip.
// Thread: user-interface thread.
// Ownership: the view belongs to its window; the renderer's interfaces are borrowed from the
// document's video player, which outlives the view.
#include <vector>

#include "platform/audioengine/VideoPlayer.h"
#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/ViewKind.h"

class CAudDocument;
class CBaseDocument;
class CSeq;
class CTempoMap;
class CVideoTrack;

// The private messages: the renderer's graph events, and a request to let the renderer go.
constexpr UINT WM_VIDEO_GRAPH_NOTIFY = 0x8074;
constexpr UINT WM_VIDEO_DETACH_REQUEST = 0x8075;

// Update hints the view hears.
constexpr int kVideoHintTempo = 2;
constexpr int kVideoHintMeter = 3;
constexpr int kVideoHintNow = 13;
constexpr int kVideoHintTrackChange = 14;
constexpr int kVideoHintTimebase = 15;

enum EVideoTimeMode { kVideoTimeNone, kVideoTimeMbt, kVideoTimeSmpte, kVideoTimeFrames };
enum EVideoStretch { kStretchNative, kStretchWindow, kStretchAspect, kStretchIntegral, kStretchFullScreen };

// The size of the renderer window for a vw × vh video in a w × h area (negative counts as 0).
// Full screen sets no size: FALSE.
BOOL VideoStretchSize(int nMode, int vw, int vh, int w, int h, int& W, int& H);

// The saved state: the frame's placement and the view's settings, 80 bytes, then the font's
// face with its zero.
struct CVideoViewRecord
{
    static constexpr DWORD kFixedBytes = 80;
    std::vector<BYTE> placement;    // 44 bytes
    int nTimeMode = kVideoTimeMbt;
    int nStretch = kStretchNative;
    int nBackground = 0;
    int nActivePage = 0;
    int nVideoWidth = 0;
    int nVideoHeight = 0;
    int nFontSize = 0;
    COLORREF crFont = 0;
    CString strFace;

    std::vector<BYTE> ToBytes() const;
    // FALSE (nothing taken) for fewer than 80 bytes or a face longer than the bytes after them.
    BOOL FromBytes(const BYTE* pBytes, DWORD cbData);
};

class CVideoViewFactory : public CViewKind
{
public:
    CVideoViewFactory();
    // Makes the engine's players show in renderer windows.
    BOOL InitInstance() override;
};

CVideoViewFactory& GetVideoViewFactory();

class CVideoView : public CView, public CAppView
{
public:
    CVideoView();
    ~CVideoView() override;

    CBaseAppViewFactory* GetFactory() override { return &GetVideoViewFactory(); }
    UINT GetOpenCommandId() override;
    void GetCaption(CString& strCaption) override;
    BOOL SaveViewData(CFile* pFile) override;
    BOOL LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout) override;

    // The renderer window becomes this view's child; the first failure is returned.
    HRESULT AttachVideoWindow(CAudDocument* pAudDoc);
    HRESULT DetachVideoWindow();
    void RecalcLayout();
    // Draws the time band for nTick at once; nothing while the band is off.
    void ShowTimeAt(int nTick, CAudDocument* pAudDoc);
    // Moves the video n frames from where it shows (not before 0) and the now time with it.
    void StepFrames(int n);
    // 1 when the active clip was changed and the view attached again.
    BOOL EditVideoProperties();
    // Runs a context-menu command; TRUE when it is one of the view's.
    BOOL RunCommand(UINT nID);
    // Whether a context-menu command is enabled and checked now.
    void GetCommandState(UINT nID, BOOL& bEnabled, BOOL& bChecked);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL IsAttached() const { return m_bAttached; }
    int GetTimeMode() const { return m_nTimeMode; }
    int GetStretchMode() const { return m_nStretch; }
    int GetBackground() const { return m_nBackground; }
    int GetBandHeight() const { return m_nBandHeight; }
    int GetFrameSkip() const { return m_nFrameSkip; }
    int GetActivePage() const { return m_nActivePage; }
    IVideoWindow* GetVideoWindow() const { return m_pVideoWindow; }

protected:
    void OnDestroy() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CBaseDocument* GetBaseDocument() const;
    CSeq* GetSeq() const;
    CAudDocument* GetAudDocument() const;
    CVideoTrack* GetVideoTrack() const;
    CVideoPlayer* GetPlayer() const;
    CTempoMap* GetTempoMap() const;
    BOOL IsPlayerFree() const;
    BOOL IsTransportPlayingThisProject() const;
    void SeekToNow(int nTick);
    void CreateTimeFont();
    void InvalidateTimeBand(BOOL bErase);
    void DrawTimeBand(CDC* pDC, int nTick);
    int PositionVideo(int x, int y, int w, int h);
    void PositionBelowBand();
    void SetStretchMode(int nMode);
    void ApplyStretchCommand(int nMode);
    void BeginFullScreen();
    void EndFullScreen();
    void CycleTimeFormat();
    void ChooseTimeFont();
    void SetTimeMode(int nMode);
    LRESULT OnGraphNotify();

    BOOL m_bAttached = FALSE;
    int m_nTimeMode;
    int m_nStretch = kStretchNative;
    int m_nBackground = 0;
    int m_nFrameSkip;
    BOOL m_bSeekOnNow = TRUE;
    IVideoWindow* m_pVideoWindow = nullptr;
    IBasicVideo* m_pBasicVideo = nullptr;
    IMediaEventEx* m_pMediaEvent = nullptr;
    long m_nVideoWidth = 0;
    long m_nVideoHeight = 0;
    CString m_strFace;
    int m_nFontSize = 0;
    COLORREF m_crFont = 0;
    CFont m_font;
    int m_nBandWidth = 0;
    int m_nBandHeight = 0;
    BOOL m_bMinimized = FALSE;
    int m_nPrevStretch = kStretchNative;
    BOOL m_bLayout = TRUE;
    int m_nActivePage = 0;
};

// The document's video view, or null.
CVideoView* FindVideoView(CBaseDocument* pDoc);
