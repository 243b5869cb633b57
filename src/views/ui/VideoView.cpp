/*
 * Shows the active project's video in a view, with an optional band above it that gives the
 * current time. The view owns no player: it reaches the track, player and tempo map through its
 * document on each use and borrows the player's window while attached. Now-time hints arrive in
 * OnUpdate, which lets the player follow a running transport or seeks a stopped one, while frame
 * steps go the other way and set the project's now time. Moving the picture is deferred: code sets
 * m_bLayout, and the next PositionVideo, often from OnDraw, does the move and clears the flag.
 * Commands from the menu or the frame pass through OnCmdMsg to GetCommandState and RunCommand. The
 * view's settings are saved and loaded as one CVideoViewRecord.
 */
#include "views/ui/VideoView.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "editing/BaseDocument.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/VideoTrack.h"
#include "foundation/ResString.h"
#include "platform/base/CFile.h"
#include "platform/base/CException.h"
#include "platform/ui/CDocument.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VideoRendererWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/KindFrames.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/TimeFont.h"
#include "views/ui/VideoImport.h"
#include "views/ui/resources.h"

namespace {

constexpr GUID kVideoViewGuid{0x010332E3, 0x339B, 0x11D2, {0x97, 0x01, 0x00, 0xE0, 0x29, 0x0A, 0x03, 0x97}};
constexpr GUID kVideoFrameKind{0x8BB28003, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
// The band's width and height are those of the widest time it shows.
constexpr const char* kBandSample = "10000:99:000";
constexpr int kDefaultFontSize = 30;
// A COLORREF keeps red in its lowest byte, so 255 is pure red.
constexpr COLORREF kDefaultFontColour = 255;

CString Text(UINT nID)
{
    return LoadResString(nullptr, nID);
}

// Pairs a mode with its menu command, so that GetCommandState and RunCommand read the same tables
// and cannot disagree about which command means which mode.
struct CStretchCommand
{
    int nMode;
    UINT nID;
};
constexpr CStretchCommand kStretchCommands[] = {
    {kStretchNative, ID_VIDEO_STRETCH_NATIVE},     {kStretchWindow, ID_VIDEO_STRETCH_WINDOW},
    {kStretchAspect, ID_VIDEO_STRETCH_ASPECT},     {kStretchIntegral, ID_VIDEO_STRETCH_INTEGRAL},
    {kStretchFullScreen, ID_VIDEO_FULL_SCREEN},
};
// The same row type serves here, but nMode is a time mode, to be compared with m_nTimeMode and not
// with m_nStretch.
constexpr CStretchCommand kTimeCommands[] = {
    {kVideoTimeNone, ID_VIDEO_TIME_NONE},   {kVideoTimeMbt, ID_VIDEO_TIME_MBT},
    {kVideoTimeSmpte, ID_VIDEO_TIME_SMPTE}, {kVideoTimeFrames, ID_VIDEO_TIME_FRAMES},
};

// The commands of the view's context menu, which the view runs itself.
constexpr UINT kContextCommands[] = {
    ID_VIDEO_ANIMATE,        ID_VIDEO_INSERT,           ID_VIDEO_DELETE,      ID_VIDEO_STRETCH_NATIVE,
    ID_VIDEO_STRETCH_WINDOW, ID_VIDEO_STRETCH_ASPECT,   ID_VIDEO_STRETCH_INTEGRAL, ID_VIDEO_FULL_SCREEN,
    ID_VIDEO_TIME_MBT,       ID_VIDEO_TIME_SMPTE,       ID_VIDEO_TIME_FRAMES, ID_VIDEO_TIME_NONE,
    ID_VIDEO_FONT,           ID_VIDEO_BACK_BLACK,       ID_VIDEO_BACK_WHITE,  ID_VIDEO_PROPERTIES,
};

// Writes the lowest byte first whatever the machine's own order: 300 becomes the bytes 2C 01 00
// 00. The cast to DWORD makes the shifts well defined for negative values too.
void PutInt(std::vector<BYTE>& out, int nValue)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(static_cast<DWORD>(nValue) >> (8 * i)));
}

// The reverse of PutInt. The caller must have checked that four bytes can be read at p.
int GetInt(const BYTE* p)
{
    return static_cast<int>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                            (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

}   // namespace

// Finds the size W x H for a picture of vw x vh in an area of w x h. FALSE means that the caller
// must leave the window alone: in full-screen mode, or when a mode that needs the picture's
// proportions gets an empty picture. W and H are then not set.
BOOL VideoStretchSize(int nMode, int vw, int vh, int w, int h, int& W, int& H)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    switch (nMode) {
    case kStretchWindow:
        W = w;
        H = h;
        return TRUE;
    case kStretchAspect: {
        if (vw <= 0 || vh <= 0)
            return FALSE;
        // Fits the width first, then falls back to the height if that is too tall. A 400 x 200
        // picture in 500 x 200 has r = 2, so H would be 250; as only 200 is there, the result is
        // 400 x 200.
        const double r = static_cast<double>(vw) / vh;
        W = w;
        H = static_cast<int>(w / r);
        if (h < H) {
            H = h;
            W = static_cast<int>(r * h);
        }
        return TRUE;
    }
    case kStretchIntegral:
        if (vw <= 0 || vh <= 0)
            return FALSE;
        if (w >= vw && h >= vh) {
            // Whole multiples only, limited by the tighter direction: 320 x 240 in 1000 x 700
            // gives min(3, 2) = 2, so 640 x 480.
            const int k = std::min(w / vw, h / vh);
            W = vw * k;
            H = vh * k;
        } else if (w < 1 || h < 1) {
            // Keeps the divisions below from dividing by zero when the area has no width or
            // height.
            W = H = 0;
        } else {
            // Shrinks by a whole divisor. The quotients are rounded down, so d + 1 is above both
            // true ratios and the result always fits: 640 x 480 in 300 x 200 gives d = 2, a
            // divisor of 3 and a size of 213 x 160.
            const int d = std::max(vw / w, vh / h);
            W = vw / (d + 1);
            H = vh / (d + 1);
        }
        return TRUE;
    case kStretchFullScreen:
        return FALSE;
    default:
        // Native size, also used for an unknown mode; the picture may be larger than the area.
        W = vw;
        H = vh;
        return TRUE;
    }
}

// Lays the record out as the window placement, nine 4-byte integers, then the face name with its
// terminating zero. The order must match the offsets that FromBytes reads.
std::vector<BYTE> CVideoViewRecord::ToBytes() const
{
    std::vector<BYTE> bytes(placement);
    // Pads or cuts the placement to its fixed size, so that the integers after it stay at their
    // offsets even when the placement is empty.
    bytes.resize(kWindowPlacementBytes);
    for (int nValue : {nTimeMode, nStretch, nBackground, nActivePage, nVideoWidth, nVideoHeight, nFontSize,
                       static_cast<int>(crFont), strFace.GetLength() + 1})
        PutInt(bytes, nValue);
    const char* pszFace = strFace;
    bytes.insert(bytes.end(), pszFace, pszFace + strFace.GetLength() + 1);
    return bytes;
}

// Reads what ToBytes wrote. Both checks come before the first assignment, so on FALSE the record
// is unchanged.
BOOL CVideoViewRecord::FromBytes(const BYTE* pBytes, DWORD cbData)
{
    if (!pBytes || cbData < kFixedBytes)
        return FALSE;
    // The last integer counts the face name's bytes including the terminating zero, so "Arial" is
    // stored as 6.
    const DWORD nFaceBytes = static_cast<DWORD>(GetInt(pBytes + 76));
    // The subtraction cannot wrap, as cbData was checked above. A negative count turns into a huge
    // DWORD and is refused here.
    if (nFaceBytes > cbData - kFixedBytes)
        return FALSE;
    placement.assign(pBytes, pBytes + kWindowPlacementBytes);
    nTimeMode = GetInt(pBytes + 44);
    nStretch = GetInt(pBytes + 48);
    nBackground = GetInt(pBytes + 52);
    nActivePage = GetInt(pBytes + 56);
    nVideoWidth = GetInt(pBytes + 60);
    nVideoHeight = GetInt(pBytes + 64);
    nFontSize = GetInt(pBytes + 68);
    crFont = static_cast<COLORREF>(GetInt(pBytes + 72));
    const char* pszFace = reinterpret_cast<const char*>(pBytes + kFixedBytes);
    // strnlen stops at the stored count even if the name has no terminating zero, so the read
    // stays inside the buffer.
    strFace = nFaceBytes > 0 ? CString(pszFace, static_cast<int>(strnlen(pszFace, nFaceBytes))) : CString();
    return TRUE;
}

CVideoViewFactory::CVideoViewFactory()
    : CViewKind({.guid = kVideoViewGuid,
                 .hostId = kVideoFrameKind,
                 .pfnNewView = &NewView<CVideoView>,
                 .pfnFrame = &NewFrame<CFloatableChildFrame<>>,
                 .pfnFloatingFrame = &NewFrame<CDockableFloatingFrame>,
                 .nIconId = IDI_VIDEO_VIEW,
                 .nNameId = IDS_VIDEO_VIEW_NAME})
{
}

BOOL CVideoViewFactory::InitInstance()
{
    InstallVideoRenderer();
    return TRUE;
}

// Built on the first call and then shared, so every caller works with the same factory.
CVideoViewFactory& GetVideoViewFactory()
{
    static CVideoViewFactory s_factory;
    return s_factory;
}

CVideoView* FindVideoView(CBaseDocument* pDoc)
{
    return dynamic_cast<CVideoView*>(GetVideoViewFactory().FindDocumentView(pDoc));
}

// The starting time format follows the program-wide SMPTE setting. The frame skip, used by Ctrl
// with the step keys and by the bracket keys, comes from the settings and is 5 when there is no
// application object.
CVideoView::CVideoView()
    : CAppView(ID_VIEW_VIDEO), m_nTimeMode(g_bDisplayTimeSmpte ? kVideoTimeSmpte : kVideoTimeMbt)
{
    const auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp());
    m_nFrameSkip = pApp ? pApp->ReadIniInt("FrameSkipDelta", 5, "Video View") : 5;
}

CVideoView::~CVideoView() = default;

UINT CVideoView::GetOpenCommandId()
{
    return ID_VIEW_VIDEO;
}

CBaseDocument* CVideoView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

// This and the getters below walk from the document to the part they need and give null as soon as
// a link is missing, so callers must test the result. Nothing is cached, so a replaced part is
// picked up on the next call.
CSeq* CVideoView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CAudDocument* CVideoView::GetAudDocument() const
{
    CSeq* pSeq = GetSeq();
    return pSeq ? pSeq->GetAudDocument() : nullptr;
}

CVideoTrack* CVideoView::GetVideoTrack() const
{
    CAudDocument* pAudDoc = GetAudDocument();
    return pAudDoc ? pAudDoc->GetVideoTrack() : nullptr;
}

CVideoPlayer* CVideoView::GetPlayer() const
{
    CAudDocument* pAudDoc = GetAudDocument();
    return pAudDoc ? pAudDoc->GetVideoPlayer() : nullptr;
}

CTempoMap* CVideoView::GetTempoMap() const
{
    CSeq* pSeq = GetSeq();
    return pSeq ? pSeq->GetTempoMap() : nullptr;
}

// The condition for stepping by key: a player exists and is neither playing nor busy.
BOOL CVideoView::IsPlayerFree() const
{
    CVideoPlayer* pPlayer = GetPlayer();
    return pPlayer && !pPlayer->IsPlaying() && !pPlayer->IsBusy();
}

// The transport is shared by all projects, so its sequence is traced back to a document and
// compared with this view's own.
BOOL CVideoView::IsTransportPlayingThisProject() const
{
    CSeq* pPlaySeq = CTransport::GetPlaySequence();
    return CTransport::IsPlaying() && pPlaySeq && FindDocumentOfSeq(pPlaySeq) == GetBaseDocument();
}

// Builds "title - caption [clip]". The clip part is the file name for a single active clip and a
// fixed text for none or several. Without a track or document the caption stays empty.
void CVideoView::GetCaption(CString& strCaption)
{
    strCaption.Empty();
    CVideoTrack* pTrack = GetVideoTrack();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pTrack || !pDoc)
        return;
    CString strClip;
    CString strExtension;
    const int nClips = pTrack->GetClipCount(FALSE);
    if (nClips == 0) {
        strClip = Text(IDS_VIDEO_NO_VIDEO);
    } else if (nClips == 1) {
        if (pTrack->GetActiveClip() >= 0) {
            const std::string path = static_cast<const char*>(pTrack->GetClip(pTrack->GetActiveClip())->GetClipFileName());
            // Takes either kind of slash as a separator and splits at the last dot: a path ending
            // in "/take.1.avi" gives "take.1" and ".avi". A name without a dot is kept whole.
            const size_t nSlash = path.find_last_of("/\\");
            const std::string name = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
            const size_t nDot = name.find_last_of('.');
            strClip = name.substr(0, nDot).c_str();
            if (nDot != std::string::npos)
                strExtension = name.substr(nDot).c_str();
        }
    } else {
        strClip = Text(IDS_VIDEO_MULTIPLE_CLIPS);
    }
    strCaption.Format("%s - %s [%s%s]", GetDocument()->GetTitle().c_str(),
                      static_cast<const char*>(Text(IDS_VIDEO_CAPTION)), static_cast<const char*>(strClip),
                      static_cast<const char*>(strExtension));
}

// Makes the player's video window a child of this view. Any earlier window is detached first, and
// a failure there ends the call. m_bAttached becomes TRUE only after every connecting step has
// succeeded, and the layout code relies on it before using the window pointers.
HRESULT CVideoView::AttachVideoWindow(CAudDocument* pAudDoc)
{
    CString strCaption;
    GetCaption(strCaption);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetWindowText(strCaption);
    HRESULT hr = DetachVideoWindow();
    if (FAILED(hr))
        return hr;
    CVideoPlayer* pPlayer = pAudDoc ? pAudDoc->GetVideoPlayer() : nullptr;
    if (!pPlayer || FAILED(pPlayer->GetVideoWindowInterface(&m_pVideoWindow, &m_pBasicVideo, nullptr)) ||
        !m_pVideoWindow || !m_pBasicVideo) {
        m_pVideoWindow = nullptr;
        m_pBasicVideo = nullptr;
        return E_NOINTERFACE;
    }
    if (FAILED(pPlayer->GetMediaEventInterface(&m_pMediaEvent)) || !m_pMediaEvent)
        return E_NOINTERFACE;
    if (!GetSafeHwnd())
        return E_POINTER;
    const auto hView = reinterpret_cast<OAHWND>(GetSafeHwnd());
    // Graph events are posted to the view as WM_VIDEO_GRAPH_NOTIFY. The message drain passes mouse
    // and keyboard input over the picture to the view, so its own handlers work there too.
    if (FAILED(hr = m_pMediaEvent->SetNotifyWindow(hView, WM_VIDEO_GRAPH_NOTIFY, 0)) ||
        FAILED(hr = m_pVideoWindow->put_Owner(hView)) || FAILED(hr = m_pVideoWindow->put_MessageDrain(hView)) ||
        FAILED(hr = m_pVideoWindow->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)))
        return hr;
    m_bAttached = TRUE;
    long nWidth = 0;
    long nHeight = 0;
    m_pBasicVideo->GetVideoSize(&nWidth, &nHeight);
    // The frame is refitted only when the picture size differs from the last one, so attaching
    // again at the same size keeps the frame as it is.
    const bool bNewSize = nWidth != m_nVideoWidth || nHeight != m_nVideoHeight;
    m_nVideoWidth = nWidth;
    m_nVideoHeight = nHeight;
    if (bNewSize)
        RecalcLayout();
    // RecalcLayout may just have used up the flag, so it is set again for this placement.
    m_bLayout = TRUE;
    PositionBelowBand();
    return hr;
}

// Gives the video window back: hidden first, then without an owner, then without the child style.
// A failing step returns at once with the remaining pointers and m_bAttached kept, so a later call
// can try again. With nothing attached it succeeds.
HRESULT CVideoView::DetachVideoWindow()
{
    CString strCaption;
    GetCaption(strCaption);
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetWindowText(strCaption);
    HRESULT hr = S_OK;
    if (m_pVideoWindow) {
        if (FAILED(hr = m_pVideoWindow->put_Visible(OAFALSE)) || FAILED(hr = m_pVideoWindow->put_Owner(0)) ||
            FAILED(hr = m_pVideoWindow->put_WindowStyle(WS_CLIPCHILDREN)))
            return hr;
        m_pVideoWindow = nullptr;
    }
    m_pBasicVideo = nullptr;
    if (m_pMediaEvent) {
        // Stops the graph from posting events to a view that is about to let go of it or be
        // destroyed.
        if (FAILED(hr = m_pMediaEvent->SetNotifyWindow(0, WM_VIDEO_GRAPH_NOTIFY, 0)))
            return hr;
        m_pMediaEvent = nullptr;
    }
    m_bAttached = FALSE;
    return S_OK;
}

void CVideoView::CreateTimeFont()
{
    MakeTimeFont(m_font, m_strFace, m_nFontSize);
}

// Measures the time band and resizes the frame around the picture and the band.
void CVideoView::RecalcLayout()
{
    if (m_nTimeMode != kVideoTimeNone && m_font.GetSafeHandle()) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&m_font);
        const CSize extent = dc.GetTextExtent(kBandSample, static_cast<int>(std::strlen(kBandSample)));
        dc.SelectObject(pOld);
        m_nBandWidth = extent.cx;
        m_nBandHeight = extent.cy;
    } else {
        // A zero size lets the other layout code use the band's height without asking whether the
        // band is shown.
        m_nBandWidth = 0;
        m_nBandHeight = 0;
    }
    long nWidth = 0;
    long nHeight = 0;
    if (m_bAttached) {
        m_pVideoWindow->get_Width(&nWidth);
        m_pVideoWindow->get_Height(&nHeight);
    }
    // The frame must hold the wider of picture and band: a picture 320 wide, a band 150 wide and a
    // border metric of 4 give 320 + 12 = 332.
    const int cx = std::max<int>(nWidth, m_nBandWidth) + 3 * GetSystemMetrics(SM_CXFRAME);
    const int cy = GetSystemMetrics(SM_CYCAPTION) + 3 * GetSystemMetrics(SM_CYFRAME) + nHeight + m_nBandHeight;
    CMDIChildWnd* pFrame = GetMDIChildFrame();
    WINDOWPLACEMENT placement;
    // A maximized frame keeps its size and is only repainted.
    if (pFrame && pFrame->GetWindowPlacement(&placement) && placement.showCmd != SW_SHOWMAXIMIZED) {
        CRect rect;
        pFrame->GetWindowRect(&rect);
        // MoveWindow takes a child's position in its parent's client coordinates, while
        // GetWindowRect gives screen coordinates.
        pFrame->GetParent()->ScreenToClient(&rect);
        pFrame->MoveWindow(rect.left, rect.top, cx, cy);
    } else {
        Invalidate(TRUE);
    }
    m_bLayout = TRUE;
    PositionBelowBand();
    InvalidateTimeBand(TRUE);
}

// Marks only the centred part that the widest time can cover: a band 150 wide in a client area 400
// wide gives 125 through 275.
void CVideoView::InvalidateTimeBand(BOOL bErase)
{
    if (m_nTimeMode == kVideoTimeNone || !GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nLeft = (rcClient.right - m_nBandWidth) / 2;
    const CRect rcBand(nLeft, 0, nLeft + m_nBandWidth, m_nBandHeight);
    InvalidateRect(&rcBand, bErase);
}

// Formats the tick in the current time mode and paints it at the top of the view. It is used both
// for painting and, through ShowTimeAt, directly between paints.
void CVideoView::DrawTimeBand(CDC* pDC, int nTick)
{
    CSeq* pSeq = GetSeq();
    CTempoMap* pTempo = GetTempoMap();
    if (m_bMinimized || !pSeq || !pTempo)
        return;
    CString text;
    switch (m_nTimeMode) {
    case kVideoTimeMbt:
        CPropMBT(nTick, 0, INT_MAX).Format(text, pSeq);
        break;
    case kVideoTimeSmpte:
        pTempo->FormatSmpte(nTick, text);
        break;
    case kVideoTimeFrames: {
        CVideoTrack* pTrack = GetVideoTrack();
        const LONGLONG t = pTempo->TicksToRefTime(nTick);
        const LONGLONG D = pTrack ? pTrack->GetDuration(FALSE) : 0;
        LONGLONG nFrame = 0;
        // Inside the video the player's own position gives the frame. Past its end, or without a
        // player, the number is worked out from the average rate: 300 frames in 10 seconds give
        // frame 360 at 12 seconds.
        if (D != 0 && t <= D && GetPlayer())
            GetPlayer()->GetVideoPosition(nFrame, TIME_FORMAT_FRAME);
        else if (D != 0)
            nFrame = pTrack->GetFrameCount(FALSE) * t / D;
        text.Format("%ld", static_cast<long>(nFrame));
        break;
    }
    default:
        return;
    }
    if (text.IsEmpty())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcBand(0, 0, rcClient.Width(), m_nBandHeight);
    CFont* pOld = pDC->SelectObject(&m_font);
    pDC->SetBkColor(m_nBackground == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    pDC->SetTextColor(m_crFont);
    const CSize extent = pDC->GetTextExtent(text);
    // ETO_OPAQUE fills the whole width of the band together with the text, so a shorter time
    // leaves no digits of the longer one before it, and no separate erase is needed.
    pDC->ExtTextOut((rcClient.Width() - extent.cx) / 2, 0, ETO_OPAQUE, &rcBand, text, static_cast<UINT>(text.GetLength()));
    pDC->SelectObject(pOld);
}

void CVideoView::ShowTimeAt(int nTick, CAudDocument*)
{
    if (m_nTimeMode == kVideoTimeNone || !GetSafeHwnd())
        return;
    CClientDC dc(this);
    DrawTimeBand(&dc, nTick);
}

// Sizes the video window for the stretch mode, centres it in the given area and shows it. It acts
// only while m_bLayout is set and then clears it, so the call in every OnDraw costs nothing until
// something asks for a new layout.
int CVideoView::PositionVideo(int x, int y, int w, int h)
{
    if (!m_bAttached || !m_bLayout)
        return 0;
    long vw = 0;
    long vh = 0;
    m_pBasicVideo->GetVideoSize(&vw, &vh);
    int W = 0;
    int H = 0;
    if (!VideoStretchSize(m_nStretch, vw, vh, w, h, W, H)) {
        m_bLayout = FALSE;
        return 0;
    }
    m_pVideoWindow->put_Width(W);
    m_pVideoWindow->put_Height(H);
    long nWidth = 0;
    long nHeight = 0;
    // Centring uses the size that the window really took, which can differ from the one asked for.
    m_pVideoWindow->get_Width(&nWidth);
    m_pVideoWindow->get_Height(&nHeight);
    m_pVideoWindow->put_Left(x + (std::max(w, 0) - nWidth) / 2);
    m_pVideoWindow->put_Top(y + (std::max(h, 0) - nHeight) / 2);
    const HRESULT hr = m_pVideoWindow->put_Visible(OATRUE);
    m_bLayout = FALSE;
    return hr;
}

void CVideoView::PositionBelowBand()
{
    if (!GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    PositionVideo(0, m_nBandHeight, rcClient.Width() + 1, rcClient.Height() - m_nBandHeight + 1);
}

// Moves a stopped video to the project's time. The player is stopped first and its window
// refreshed last, so that the new picture is shown.
void CVideoView::SeekToNow(int nTick)
{
    CVideoPlayer* pPlayer = GetPlayer();
    CTempoMap* pTempo = GetTempoMap();
    if (!pPlayer || !pTempo)
        return;
    pPlayer->Stop();
    pPlayer->SetVideoPosition(pTempo->TicksToRefTime(nTick), TIME_FORMAT_MEDIA_TIME);
    pPlayer->RefreshWindow();
}

// Moves by n frames, backwards when n is negative, and takes the project's now time along. Nothing
// happens without clips, or when the duration or the frame count is zero.
void CVideoView::StepFrames(int n)
{
    CVideoTrack* pTrack = GetVideoTrack();
    CVideoPlayer* pPlayer = GetPlayer();
    CTempoMap* pTempo = GetTempoMap();
    CSeq* pSeq = GetSeq();
    if (!pTrack || !pPlayer || !pTempo || pTrack->GetClipCount(TRUE) == 0)
        return;
    const LONGLONG t = pTempo->TicksToRefTime(pSeq->GetNowTicks());
    const LONGLONG D = pTrack->GetDuration(FALSE);
    const LONGLONG F = pTrack->GetFrameCount(FALSE);
    if (D == 0 || F == 0)
        return;
    // The average length of a frame in reference time: 10 seconds are 100,000,000 units, so with
    // 250 frames a step is 400,000.
    const LONGLONG nStep = D / F;
    // Within the video the step starts from the player's exact position, as the now time is held
    // in ticks and may not fall exactly on it. Past the end the project's time is used.
    LONGLONG p = t;
    if (t <= D)
        pPlayer->GetVideoPosition(p, TIME_FORMAT_MEDIA_TIME);
    const LONGLONG q = std::max<LONGLONG>(0, p + n * nStep);
    pPlayer->Stop();
    pPlayer->SetVideoPosition(q, TIME_FORMAT_MEDIA_TIME);
    pPlayer->RefreshWindow();
    // Setting the now time can come back to OnUpdate as a now hint. Without the flag that hint
    // would seek again, to the position converted to ticks.
    m_bSeekOnNow = FALSE;
    pSeq->SetNowTicks(pTempo->RefTimeToTicks(q));
    // The now-time hint does not move the video again, whoever sends it.
    m_bSeekOnNow = TRUE;
}

void CVideoView::OnDestroy()
{
    UnregisterInstance(GetBaseDocument());
    m_font.DeleteObject();
    // Must come before the base call, while the view's window still exists, so that the video
    // window does not go down with its owner.
    DetachVideoWindow();
    CView::OnDestroy();
}

// Registers the view, which OnDestroy undoes, then attaches the video and lays out the frame.
void CVideoView::OnInitialUpdate()
{
    RegisterInstance(GetBaseDocument());
    // An empty face means that LoadViewData has restored no font, so the defaults do not overwrite
    // a saved one.
    if (m_strFace.IsEmpty()) {
        m_strFace = Text(IDS_VIDEO_FONT_FACE);
        m_nFontSize = kDefaultFontSize;
        m_crFont = kDefaultFontColour;
    }
    CVideoTrack* pTrack = GetVideoTrack();
    if (pTrack && pTrack->GetClipCount(TRUE) > 0) {
        AttachVideoWindow(GetAudDocument());
        if (GetPlayer() && !GetPlayer()->IsPlaying() && GetSeq())
            SeekToNow(GetSeq()->GetNowTicks());
    }
    CreateTimeFont();
    // A layout run during attaching had no font yet and so no band; this one measures with the new
    // font.
    RecalcLayout();
    // The window stays hidden until the first OnDraw places it, which the flag below asks for.
    if (m_pVideoWindow)
        m_pVideoWindow->put_Visible(OAFALSE);
    m_bLayout = TRUE;
    CView::OnInitialUpdate();
}

void CVideoView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case kVideoHintTempo:
    case kVideoHintMeter:
    case kVideoHintTimebase:
        InvalidateTimeBand(FALSE);
        break;
    case kVideoHintNow: {
        if (!m_bMinimized)
            InvalidateTimeBand(FALSE);
        CVideoPlayer* pPlayer = GetPlayer();
        // With this hint the pointer carries the tick itself and must not be followed as an
        // object.
        const int nTick = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
        // During playback the player follows the transport by itself; a seek, which stops the
        // player, is only for a video at rest.
        if (pPlayer && IsTransportPlayingThisProject() && GetTempoMap())
            pPlayer->FollowTransport(GetTempoMap()->TicksToRefTime(nTick));
        else if (m_bSeekOnNow && pPlayer && !pPlayer->IsPlaying())
            SeekToNow(nTick);
        // The suppression lasts for one hint only.
        m_bSeekOnNow = TRUE;
        break;
    }
    default:
        break;
    }
}

void CVideoView::OnDraw(CDC* pDC)
{
    if (m_nTimeMode != kVideoTimeNone && GetSeq())
        DrawTimeBand(pDC, GetSeq()->GetNowTicks());
    PositionBelowBand();
}

// Also called directly by RunCommand to show a new background colour at once. The fill covers the
// time band, so a repaint is asked for, with FALSE so that it does not lead to another erase.
BOOL CVideoView::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(&rcClient, m_nBackground == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    Invalidate(FALSE);
    return TRUE;
}

// Only notes that a new layout is due; the video window is moved at the next paint.
void CVideoView::OnSize(UINT nType, int cx, int cy)
{
    m_bLayout = TRUE;
    m_bMinimized = nType == SIZE_MINIMIZED;
    CView::OnSize(nType, cx, cy);
}

// Steps by one frame, or by the frame skip with Ctrl, times the repeat count: Ctrl with a repeat
// of 3 and a skip of 5 moves 15 frames. The base class gets the key in every case.
void CVideoView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int nCount = static_cast<int>(std::max(1u, nRepCnt));
    const int nUnit = GetKeyState(VK_CONTROL) < 0 ? m_nFrameSkip : 1;
    if (nChar == VK_ESCAPE && m_nStretch == kStretchFullScreen)
        EndFullScreen();
    else if ((nChar == VK_LEFT || nChar == VK_SUBTRACT) && IsPlayerFree())
        StepFrames(-nCount * nUnit);
    else if ((nChar == VK_RIGHT || nChar == VK_ADD) && IsPlayerFree())
        StepFrames(nCount * nUnit);
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CVideoView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int nCount = static_cast<int>(std::max(1u, nRepCnt));
    if ((nChar == '[' || nChar == ']') && IsPlayerFree())
        StepFrames((nChar == '[' ? -nCount : nCount) * m_nFrameSkip);
    CView::OnChar(nChar, nRepCnt, nFlags);
}

// In full screen a click only returns to the window; otherwise a click at the height of the band
// changes the time format.
void CVideoView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_nStretch == kStretchFullScreen) {
        EndFullScreen();
    } else if (m_nTimeMode != kVideoTimeNone && point.y >= 0 && point.y < m_nBandHeight) {
        CycleTimeFormat();
    }
    CView::OnLButtonDown(nFlags, point);
}

void CVideoView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // Full screen ends first, as GetCommandState would otherwise grey most of the menu.
    if (m_nStretch == kStretchFullScreen)
        EndFullScreen();
    CMenu menu;
    if (menu.LoadMenu(IDR_VIDEO_CONTEXT)) {
        const HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
        for (const UINT nID : kContextCommands) {
            BOOL bEnabled = TRUE;
            BOOL bChecked = FALSE;
            // The popup is shown through the plain system call, so its check marks and greyed
            // items are set here, just before it opens.
            GetCommandState(nID, bEnabled, bChecked);
            ::EnableMenuItem(hPopup, nID, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
            ::CheckMenuItem(hPopup, nID, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
        }
        CPoint screen(point);
        ClientToScreen(&screen);
        ::TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
    }
    CView::OnRButtonDown(nFlags, point);
}

// Gives the state of one command, for the menu and for OnCmdMsg alike. Unless a case below decides
// otherwise, a command is enabled outside full screen and unchecked.
void CVideoView::GetCommandState(UINT nID, BOOL& bEnabled, BOOL& bChecked)
{
    const BOOL bFullScreen = m_nStretch == kStretchFullScreen;
    CVideoTrack* pTrack = GetVideoTrack();
    CVideoPlayer* pPlayer = GetPlayer();
    bEnabled = !bFullScreen;
    bChecked = FALSE;
    for (const CStretchCommand& row : kStretchCommands) {
        if (row.nID == nID) {
            // The stretch commands stay enabled in full screen, so choosing one is a way out of
            // it. Full screen itself needs an attached video.
            bEnabled = row.nMode != kStretchFullScreen || m_bAttached;
            bChecked = m_nStretch == row.nMode;
            return;
        }
    }
    for (const CStretchCommand& row : kTimeCommands) {
        if (row.nID == nID)
            bChecked = m_nTimeMode == row.nMode;
    }
    if (nID == ID_VIDEO_ANIMATE) {
        // Replaces the general rule, so this command is available in full screen too, but not
        // while this project plays.
        bEnabled = !IsTransportPlayingThisProject();
        bChecked = pPlayer && pPlayer->GetAnimate();
    } else if (nID == ID_VIDEO_BACK_BLACK || nID == ID_VIDEO_BACK_WHITE) {
        bChecked = m_nBackground == (nID == ID_VIDEO_BACK_WHITE ? 1 : 0);
    } else if (nID == ID_VIDEO_PROPERTIES || nID == ID_VIDEO_DELETE) {
        bEnabled = !bFullScreen && pTrack && pTrack->GetClipCount(TRUE) > 0 && pPlayer && !pPlayer->IsPlaying();
    } else if (nID == ID_VIDEO_INSERT) {
        // Inserting is barred while the transport plays any project, not only this one.
        bEnabled = !bFullScreen && !CTransport::IsPlaying();
    }
}

// Carries out a command of the view; FALSE means that the id is not one of them. It does not test
// whether the command is enabled, as OnCmdMsg has done that.
BOOL CVideoView::RunCommand(UINT nID)
{
    for (const CStretchCommand& row : kStretchCommands) {
        if (row.nID == nID) {
            if (row.nMode == kStretchFullScreen)
                BeginFullScreen();
            else
                ApplyStretchCommand(row.nMode);
            return TRUE;
        }
    }
    for (const CStretchCommand& row : kTimeCommands) {
        if (row.nID == nID) {
            SetTimeMode(row.nMode);
            return TRUE;
        }
    }
    switch (nID) {
    case ID_VIDEO_ANIMATE:
        if (CVideoPlayer* pPlayer = GetPlayer())
            pPlayer->SetAnimate(!pPlayer->GetAnimate());
        return TRUE;
    case ID_VIDEO_BACK_BLACK:
    case ID_VIDEO_BACK_WHITE: {
        m_nBackground = nID == ID_VIDEO_BACK_WHITE ? 1 : 0;
        CClientDC dc(this);
        OnEraseBkgnd(&dc);
        return TRUE;
    }
    case ID_VIDEO_FONT:
        ChooseTimeFont();
        return TRUE;
    case ID_VIDEO_PROPERTIES:
        if (EditVideoProperties() && GetBaseDocument())
            GetBaseDocument()->NotifyViews(this, kVideoHintTrackChange, reinterpret_cast<void*>(-1));
        return TRUE;
    case ID_VIDEO_INSERT:
        if (ImportVideo(GetBaseDocument(), 0) && GetBaseDocument())
            GetBaseDocument()->NotifyViews(this, kVideoHintTrackChange, reinterpret_cast<void*>(-1));
        return TRUE;
    case ID_VIDEO_DELETE:
        if (CVideoTrack* pTrack = GetVideoTrack(); pTrack && pTrack->GetActiveClip() >= 0)
            RemoveVideoClip(GetBaseDocument(), nullptr, pTrack->GetActiveClip());
        return TRUE;
    default:
        return FALSE;
    }
}

// The context menu's commands are the view's own, on its command route, so that whoever asks
// (the menu, a key binding, the frame) finds their handler and their state here.
BOOL CVideoView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if ((nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)
        || std::ranges::find(kContextCommands, nID) == std::end(kContextCommands))
        return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    BOOL bEnabled = TRUE;
    BOOL bChecked = FALSE;
    GetCommandState(nID, bEnabled, bChecked);
    // One route serves three requests: a state query fills in the command's user interface, a call
    // with pHandlerInfo only asks who the handler is and must run nothing, and a plain call runs
    // the command if it is enabled. A disabled command still counts as handled, so it goes no
    // further.
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        pCmdUI->Enable(bEnabled);
        pCmdUI->SetCheck(bChecked);
    } else if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
    } else if (bEnabled) {
        RunCommand(nID);
    }
    return TRUE;
}

// Sets a windowed mode and also records it as the one that EndFullScreen returns to. Full screen
// is switched off before the window is placed.
void CVideoView::ApplyStretchCommand(int nMode)
{
    m_nStretch = nMode;
    m_nPrevStretch = nMode;
    if (m_bAttached)
        m_pVideoWindow->put_FullScreenMode(OAFALSE);
    m_bLayout = TRUE;
    PositionBelowBand();
}

// The entry for modes from outside, such as saved ones. The range test relies on the order of the
// mode values; anything outside it becomes native size.
void CVideoView::SetStretchMode(int nMode)
{
    if (nMode == kStretchFullScreen)
        BeginFullScreen();
    else
        ApplyStretchCommand(nMode >= kStretchWindow && nMode <= kStretchIntegral ? nMode : kStretchNative);
}

// Needs an attached video, otherwise the mode stays as it was. m_nPrevStretch is deliberately not
// changed here, so that EndFullScreen finds the windowed mode again.
void CVideoView::BeginFullScreen()
{
    if (!m_bAttached)
        return;
    CVideoPlayer* pPlayer = GetPlayer();
    IFullScreenVideo* pFullScreen = nullptr;
    if (pPlayer && SUCCEEDED(pPlayer->GetVideoWindowInterface(nullptr, nullptr, &pFullScreen)) && pFullScreen) {
        // Monitor 1 is tried first, and monitor 0 serves when that is refused.
        if (FAILED(pFullScreen->SetMonitor(1)))
            pFullScreen->SetMonitor(0);
        pFullScreen->SetMessageDrain(reinterpret_cast<OAHWND>(GetSafeHwnd()));
        CString strCaption;
        GetCaption(strCaption);
        const std::wstring caption(strCaption.c_str(), strCaption.c_str() + strCaption.GetLength());
        pFullScreen->SetCaption(caption.c_str());
    }
    m_nStretch = kStretchFullScreen;
    // A stopped graph shows no picture, while a paused one holds the current frame on the screen.
    if (pPlayer && pPlayer->IsStopped())
        pPlayer->Pause();
    long nLeft = 0;
    long nTop = 0;
    long nWidth = 0;
    long nHeight = 0;
    m_pVideoWindow->GetWindowPosition(&nLeft, &nTop, &nWidth, &nHeight);
    m_pVideoWindow->SetWindowPosition(nLeft, nTop, nWidth, nHeight);
    m_pVideoWindow->put_FullScreenMode(OATRUE);
}

void CVideoView::EndFullScreen()
{
    // Without this, a stored full-screen mode would make SetStretchMode start full screen again
    // instead of ending it.
    if (m_nPrevStretch == kStretchFullScreen)
        m_nPrevStretch = kStretchNative;
    SetStretchMode(m_nPrevStretch);
}

// Steps through the formats and goes from frames back to MBT, skipping "none", so a click cannot
// make the band vanish. This needs the mode values to be consecutive, with frames last.
void CVideoView::CycleTimeFormat()
{
    m_nTimeMode = m_nTimeMode >= kVideoTimeFrames ? kVideoTimeMbt : m_nTimeMode + 1;
    InvalidateTimeBand(TRUE);
}

void CVideoView::ChooseTimeFont()
{
    if (!PickTimeFont(this, m_strFace, m_nFontSize, m_crFont))
        return;
    CreateTimeFont();
    RecalcLayout();
    InvalidateTimeBand(TRUE);
}

void CVideoView::SetTimeMode(int nMode)
{
    const int nOld = m_nTimeMode;
    m_nTimeMode = nMode;
    // The band has one size for all formats, so the layout changes only when the band appears or
    // disappears.
    if (nOld == kVideoTimeNone || nMode == kVideoTimeNone)
        RecalcLayout();
    else
        InvalidateTimeBand(FALSE);
}

// Takes waiting graph events without blocking: with a timeout of 0, GetEvent fails once the queue
// is empty and the loop ends.
LRESULT CVideoView::OnGraphNotify()
{
    if (!m_pMediaEvent)
        return 1;
    long nCode = 0;
    LPARAM nParam1 = 0;
    LPARAM nParam2 = 0;
    while (SUCCEEDED(m_pMediaEvent->GetEvent(&nCode, &nParam1, &nParam2, 0))) {
        // Each event fetched must have its parameters freed. The code is a plain number and stays
        // valid for the tests below.
        m_pMediaEvent->FreeEventParams(nCode, nParam1, nParam2);
        if (nCode == EC_FULLSCREEN_LOST) {
            // When full screen is lost from outside, such as by switching to another program, the
            // view's mode is brought back in line.
            if (m_nStretch == kStretchFullScreen)
                EndFullScreen();
            break;
        }
        if (nCode == EC_REPAINT)
            break;
    }
    return 1;
}

LRESULT CVideoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VIDEO_GRAPH_NOTIFY)
        return OnGraphNotify();
    // Lets other code ask by message for the video window to be released; the answer is 1 for
    // success and 0 for failure.
    if (message == WM_VIDEO_DETACH_REQUEST)
        return SUCCEEDED(DetachVideoWindow()) ? 1 : 0;
    return CView::WindowProc(message, wParam, lParam);
}

// Collects the settings into a record and writes it in one piece. Without an attached video the
// picture size is stored as 0 x 0.
BOOL CVideoView::SaveViewData(CFile* pFile)
{
    CVideoViewRecord record;
    WINDOWPLACEMENT placement;
    GetFramePlacement(&placement);
    const auto placementBytes = WindowPlacementToBytes(placement);
    record.placement.assign(placementBytes.begin(), placementBytes.end());
    record.nTimeMode = m_nTimeMode;
    record.nStretch = m_nStretch;
    record.nBackground = m_nBackground;
    record.nActivePage = m_nActivePage;
    record.nVideoWidth = m_bAttached ? m_nVideoWidth : 0;
    record.nVideoHeight = m_bAttached ? m_nVideoHeight : 0;
    record.nFontSize = m_nFontSize;
    record.crFont = m_crFont;
    record.strFace = m_strFace;
    const std::vector<BYTE> bytes = record.ToBytes();
    try {
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* pError) {
        // An exception caught by pointer belongs to the handler, which must delete it.
        pError->Delete();
        return FALSE;
    }
    return TRUE;
}

// Restores what SaveViewData wrote. Data that is too short, unreadable or inconsistent gives FALSE
// before any setting of the view has changed.
BOOL CVideoView::LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL)
{
    if (cbData < CVideoViewRecord::kFixedBytes)
        return FALSE;
    // The buffer starts as zeros, so if the read falls short within the face name, the name simply
    // ends there.
    std::vector<BYTE> bytes(cbData);
    try {
        if (pFile->Read(bytes.data(), cbData) < CVideoViewRecord::kFixedBytes)
            return FALSE;
    } catch (CException* pError) {
        pError->Delete();
        return FALSE;
    }
    CVideoViewRecord record;
    if (!record.FromBytes(bytes.data(), cbData))
        return FALSE;
    // Keeps an out-of-range value from the file within the known time modes.
    m_nTimeMode = std::clamp(record.nTimeMode, static_cast<int>(kVideoTimeNone), static_cast<int>(kVideoTimeFrames));
    m_nActivePage = record.nActivePage;
    // A saved full-screen mode takes effect only if the video is already attached; otherwise the
    // current mode stays.
    SetStretchMode(record.nStretch);
    m_nBackground = record.nBackground == 1 ? 1 : 0;
    // Face, size and colour are taken together or not at all, so a record without a face keeps the
    // current font.
    if (!record.strFace.IsEmpty()) {
        m_strFace = record.strFace;
        m_nFontSize = record.nFontSize;
        m_crFont = record.crFont;
        CreateTimeFont();
        RecalcLayout();
        InvalidateTimeBand(TRUE);
    }
    WINDOWPLACEMENT placement;
    // Comes after RecalcLayout, which resizes the frame to fit the video; the saved placement has
    // to win.
    if (WindowPlacementFromBytes(record.placement.data(), record.placement.size(), placement))
        RestoreFramePlacement(placement);
    // Hidden until the next paint places it in the restored frame, as in OnInitialUpdate.
    if (m_pVideoWindow)
        m_pVideoWindow->put_Visible(OAFALSE);
    m_bLayout = TRUE;
    return TRUE;
}
