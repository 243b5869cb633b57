/*
 * Draws one audio clip's waveform with its loop markers or trim window, beneath a ruler in beats
 * or samples, and turns toolbar entries into document commands on that clip. The clip comes from
 * the document's selection or from stored view data; Refresh then binds its markers, updates the
 * toolbar, recomputes the scroll extent and repaints. The pane and ruler windows hand their
 * painting and mouse input back to the view, and both map samples to pixels through the same zoom
 * object. The clip is held as a plain pointer, so OnUpdate must look it up again or drop it when
 * the document reports a change.
 */
#include "views/ui/LoopConstrView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "commands/LoopRemix.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/BaseSeqCont.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "engine/Transport.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/OffscreenDC.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/TimeRulerBase.h"
#include "uikit/ui/ZoomFader.h"
#include "uikit/ui/resources.h"
#include "views/LoopConstrRules.h"
#include "views/LoopConstrViewData.h"
#include "views/ui/LoopConstrViewFrame.h"
#include "views/ui/ViewPlacement.h"
#include "views/ui/resources.h"

namespace {

constexpr UINT kLoopRulerId = 1;
constexpr UINT kLoopScrollBarId = 3;
constexpr UINT kLoopSizeGripId = 5;
constexpr UINT kLoopPaneId = 4;
// The frame kind both of the view's frames carry.
const GUID kLoopConstrFrameKind{0x8BB28003, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};

// Stored windows under the older ids are the kind's only with their own lengths.
BOOL IsLoopConstrViewGuid(REFGUID guid, DWORD cbData)
{
    if (guid == kOldestLoopConstrViewGuid)
        return cbData == kOldestLoopViewDataBytes;
    if (guid == kOlderLoopConstrViewGuid)
        return cbData == kOlderLoopViewDataBytes;
    return guid == kLoopConstrViewGuid;
}

// Colour-table entries of the pane and the ruler.
constexpr int kClrWindowText = 1;
constexpr int kClrAudioClipBack = 17;
constexpr int kClrAudioCentre = 18;
constexpr int kClrTrackViewBack = 32;
constexpr COLORREF kUserMarkerFill = RGB(0, 0, 204);
constexpr COLORREF kAutoMarkerFill = RGB(204, 0, 0);
constexpr int kLoopFaderWidth = 8;
constexpr UINT_PTR kPictureTimer = 1;
constexpr UINT kPictureTimerMs = 50;
// Stands in when there is no clip or the clip has no samples, so that the ruler and pixel
// conversions still have a nonzero factor to divide by.
constexpr double kNoClipUTicksPerSample = 2000.0;
// The marker manager spaces generated markers at least this part of a second apart.
constexpr int kMarkerSpacingPerSecond = 15;

// The format most recently set by any loop construction view, the next view's first.
int g_nLastLoopRulerFormat = kLoopRulerBeats;

// Eighteen pixels is the least, so the zoom buttons and the rows derived from this size stay
// usable when the system metric is small.
int ScrollBarSide(int nMetric)
{
    return std::max(18, GetSystemMetrics(nMetric));
}

// The peak level of a value at full scale 2^nBits drawn from centre c over a half range.
int LevelRow(int c, LONGLONG nValue, int nRange, int nBits)
{
    // The product is formed in 64 bits because a 32-bit sample times the range would overflow an
    // int. With c = 50, nValue = 16384, nRange = 100 and nBits = 16 the shift gives 25, so the row
    // is 25; negative values land below c.
    return c - static_cast<int>((nValue * nRange) >> nBits);
}

// Paints the window through a picture of its client area, copied in one go.
template <typename Paint> void PaintOffscreen(CWnd& wnd, Paint paint)
{
    // Constructing the paint DC validates the update region, so even when the bitmap cannot be
    // prepared the window is not asked to paint over and over.
    CPaintDC dc(&wnd);
    CRect rc;
    wnd.GetClientRect(&rc);
    COffscreenDC memory;
    // A window sized to nothing still asks for a bitmap of one pixel by one, as a zero-sized one
    // cannot be made.
    if (!memory.PrepareBitmap(&dc, std::max(rc.Width(), 1), std::max(rc.Height(), 1)))
        return;
    paint(memory, rc);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &memory, 0, 0, SRCCOPY);
}

} // namespace

// One audio event's visible part: samples nFrom..nTo of the axis, the event's start on it.
struct CLoopConstrView::CEventPart
{
    CAudEvent* pAudio;
    // Subtracting this from nFrom or nTo gives the position inside the event's own audio, which is
    // what the wave reading calls take.
    LONGLONG nEventStart;
    LONGLONG nFrom;
    LONGLONG nTo;
};

// --- the child windows -------------------------------------------------------------------------

class CLoopConstrView::CPaneWnd : public CWnd
{
public:
    explicit CPaneWnd(CLoopConstrView& view) : m_view(view) {}

protected:
    void OnPaint() override
    {
        PaintOffscreen(*this, [this](CDC& dc, const CRect& rc) { m_view.PaintPane(dc, rc); });
    }
    // Erasing is skipped because the offscreen copy covers the whole client area; a separate erase
    // would flicker.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override { m_view.OnPaneMouse(WM_LBUTTONDOWN, nFlags, point); }
    void OnLButtonUp(UINT nFlags, CPoint point) override { m_view.OnPaneMouse(WM_LBUTTONUP, nFlags, point); }
    void OnMouseMove(UINT nFlags, CPoint point) override { m_view.OnPaneMouse(WM_MOUSEMOVE, nFlags, point); }
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override
    {
        // The view gets the first say over the cursor, and the window's default applies when it
        // declines.
        return m_view.OnPaneSetCursor() || CWnd::OnSetCursor(pWnd, nHitTest, message);
    }
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent != kPictureTimer)
            return;
        // A handle already cleared by a later paint counts as done too, so the timer cannot go on
        // running for a picture nobody waits for. The repaint asks for the picture again, and
        // DrawPeaks starts the timer anew if it is still not ready.
        if (!m_view.m_hPendingPicture || CAudEvent::IsPictureReady(m_view.m_hPendingPicture)) {
            KillTimer(kPictureTimer);
            m_view.m_hPendingPicture = nullptr;
            Invalidate(FALSE);
        }
    }

private:
    // The view owns this window, so the reference stays valid for the window's whole life.
    CLoopConstrView& m_view;
};

// Child window for the ruler, with no state of its own beyond the view reference. Unlike the pane
// it also passes on double clicks.
class CLoopConstrView::CRulerWnd : public CWnd
{
public:
    explicit CRulerWnd(CLoopConstrView& view) : m_view(view) {}

protected:
    void OnPaint() override
    {
        PaintOffscreen(*this, [this](CDC& dc, const CRect& rc) { m_view.PaintRuler(dc, rc); });
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT nFlags, CPoint point) override { m_view.OnRulerMouse(WM_LBUTTONDOWN, nFlags, point); }
    void OnLButtonUp(UINT nFlags, CPoint point) override { m_view.OnRulerMouse(WM_LBUTTONUP, nFlags, point); }
    void OnMouseMove(UINT nFlags, CPoint point) override { m_view.OnRulerMouse(WM_MOUSEMOVE, nFlags, point); }
    void OnLButtonDblClk(UINT nFlags, CPoint point) override
    {
        m_view.OnRulerMouse(WM_LBUTTONDBLCLK, nFlags, point);
    }

private:
    CLoopConstrView& m_view;
};

// --- construction ------------------------------------------------------------------------------

CLoopConstrView::CLoopConstrView() : CAppView(ID_VIEW_LOOP_CONSTRUCTION)
{
    AddCommand(ID_LOOP_SELECT_TOOL, [this] { m_nTool = kLoopToolSelect; });
    AddUpdateCommandUI(ID_LOOP_SELECT_TOOL, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_nTool == kLoopToolSelect);
    });
    AddCommand(ID_LOOP_ERASE_TOOL, [this] { m_nTool = kLoopToolErase; });
    AddUpdateCommandUI(ID_LOOP_ERASE_TOOL, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_nTool == kLoopToolErase);
    });
    AddCommand(ID_LOOP_DEFAULT_MARKERS, [this] {
        if (!IsLoopClip())
            return;
        // The pause object is held until the end of the scope, so it spans the whole command that
        // changes the clip.
        CPreviewPause pause(*this);
        ResetTessikSliceMarkers(m_pClip, GetBaseDocument());
    });
    AddUpdateCommandUI(ID_LOOP_DEFAULT_MARKERS, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddCommand(ID_LOOP_PREVIEW, [this] {
        // With no clip there is nothing to play, and clearing the flag keeps the button from
        // showing a preview that is not running.
        if (!m_pClip) {
            m_bPreviewOn = false;
        } else if (!m_bPreviewOn) {
            m_bPreviewOn = true;
            StartPreview();
        }
    });
    AddUpdateCommandUI(ID_LOOP_PREVIEW, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_bPreviewOn);
    });
    AddCommand(ID_LOOP_STOP_PREVIEW, [this] {
        if (!m_pClip) {
            m_bPreviewOn = false;
        } else if (m_bPreviewOn) {
            m_bPreviewOn = false;
            StopPreview();
        }
    });
    AddUpdateCommandUI(ID_LOOP_STOP_PREVIEW, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_bPreviewOn); });
    AddCommand(ID_LOOP_ENABLE_LOOPING, [this] { OnEnableLooping(); });
    AddUpdateCommandUI(ID_LOOP_ENABLE_LOOPING, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        // Looping and stretching are two modes of a loop clip: this button is checked when the
        // clip is loop-stretched, the stretching button when it is a loop clip that is not. They
        // are therefore never checked together.
        pCmdUI->SetCheck(m_pClip && m_pClip->IsLoopStretched());
    });
    AddCommand(ID_LOOP_ENABLE_STRETCHING, [this] { OnEnableStretching(); });
    AddUpdateCommandUI(ID_LOOP_ENABLE_STRETCHING, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(IsLoopClip() && !m_pClip->IsLoopStretched());
    });
    AddCommand(ID_LOOP_FOLLOW_PITCH, [this] { OnFollowPitch(); });
    AddUpdateCommandUI(ID_LOOP_FOLLOW_PITCH, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(IsLoopClip() && GetRemix() && GetRemix()->m_bTransposable);
    });
    AddCommand(ID_RULER_ZOOM_IN, [this] { Zoom(true); });
    AddUpdateCommandUI(ID_RULER_ZOOM_IN, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddCommand(ID_RULER_ZOOM_OUT, [this] { Zoom(false); });
    AddUpdateCommandUI(ID_RULER_ZOOM_OUT, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
}

// Defined here because the nested window classes are complete at this point, which a unique_ptr to
// them needs in order to delete them.
CLoopConstrView::~CLoopConstrView() = default;

CBaseAppViewFactory* CLoopConstrView::GetFactory()
{
    return &GetLoopConstrViewFactory();
}

void CLoopConstrView::GetCaption(CString& strCaption)
{
    strCaption = DocumentViewCaption(*this, IDS_LOOP_CONSTRUCTION_CAPTION);
}

// Gives null when the view has no document or one of another kind, so callers have to test it or
// pass it to something that does.
CBaseDocument* CLoopConstrView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CLoopConstrView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Heights in the ruler derive from the scroll bar height. A bar of 18 pixels gives 18 + 18 / 12 =
// 19, as the division drops the remainder.
int CLoopConstrView::GetRowUnit()
{
    const int h = ScrollBarSide(SM_CYHSCROLL);
    return h + h / 12;
}

// With a row unit of 19 this is 38 / 3 + 2 = 14 pixels. The marker triangles take both their
// height and their half width from it.
int CLoopConstrView::GetMarkerStripHeight()
{
    return 2 * GetRowUnit() / 3 + 2;
}

// The marker strip lies above one row of ticks and labels: 14 + 19 = 33 pixels for an 18 pixel
// scroll bar.
int CLoopConstrView::GetRulerHeight()
{
    return GetMarkerStripHeight() + GetRowUnit();
}

CWnd* CLoopConstrView::GetPane() const
{
    return m_pPane.get();
}

CWnd* CLoopConstrView::GetRuler() const
{
    return m_pRuler.get();
}

// Sets up the drawing tools and the child windows. Failure of the ruler, pane, scroll bar or size
// grip returns -1, which makes window creation fail; the zoom buttons and the fader are not
// checked that way.
int CLoopConstrView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CSeq* pSeq = GetSeq())
        m_nSampleRate = pSeq->GetSampleRate();
    m_nRulerFormat = g_nLastLoopRulerFormat;
    const auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp());
    m_bDrawPlayingAudio = pApp ? pApp->ReadIniInt("DrawPlayingAudio", 1) != 0 : true;

    CClientDC dc(this);
    m_shade.Create(&dc, 8, 8, 0, 0, CShadeOverlay::kFineDots, 0, RGB(0, 0, 0));
    // Each row is a WORD because scan lines of a bitmap passed to CreateBitmap are word aligned,
    // even when only eight pixels are used.
    static const WORD kPatternRows[8] = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33};
    if (m_pattern.CreateBitmap(8, 8, 1, 1, kPatternRows))
        m_patternBrush.CreatePatternBrush(&m_pattern);

    // A placeholder rectangle: OnSize works out the real positions.
    const CRect rcNone(0, 0, 10, 10);
    m_pRuler = std::make_unique<CRulerWnd>(*this);
    m_pPane = std::make_unique<CPaneWnd>(*this);
    m_pScrollBar = std::make_unique<CScrollBar>();
    m_pSizeGrip = std::make_unique<CScrollBar>();
    // The pane is created without WS_VISIBLE and stays hidden until OnInitialUpdate shows it.
    if (!m_pRuler->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcNone, this, kLoopRulerId)
        || !m_pPane->Create(nullptr, "", WS_CHILD | WS_BORDER, rcNone, this, kLoopPaneId)
        || !m_pScrollBar->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rcNone, this, kLoopScrollBarId)
        || !m_pSizeGrip->Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, rcNone, this, kLoopSizeGripId))
        return -1;
    m_pZoomOut = std::make_unique<CChkBit>(0, FALSE);
    m_pZoomIn = std::make_unique<CChkBit>(0, FALSE);
    m_pFader = std::make_unique<CZoomFader>(CLoopZoomScroll::kMinZoom, CLoopZoomScroll::kMaxZoom,
                                            CLoopZoomScroll::kMinZoom, CLoopZoomScroll::kMaxZoom,
                                            CLoopZoomScroll::kDefaultZoom, CLoopZoomScroll::kDefaultZoom, TRUE, TRUE,
                                            "Zoom", "", TRUE, CLR_INVALID, GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE,
                                            FALSE, TRUE, 0.0f, 4, TRUE, GetSysColor(COLOR_BTNTEXT), FALSE);
    // The buttons carry the ruler zoom command ids, so a click runs the same handlers that the
    // constructor registered. With auto-repeat, holding a button down keeps zooming.
    if (m_pZoomOut->Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, rcNone, this, ID_RULER_ZOOM_OUT, IDB_VIEW_ZOOM_OUT))
        m_pZoomOut->SetAutoRepeat(TRUE);
    if (m_pZoomIn->Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, rcNone, this, ID_RULER_ZOOM_IN, IDB_VIEW_ZOOM_IN))
        m_pZoomIn->SetAutoRepeat(TRUE);
    // The fader reports its movements through OnCommand under this id.
    m_pFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcNone, this, kRulerZoomFaderId);
    return 0;
}

// The preview is stopped before its channel is released, and the timer is killed before the base
// class runs, while the pane still has its window.
void CLoopConstrView::OnDestroy()
{
    StopPreview();
    ReleasePreviewChannel();
    if (m_pPane && m_pPane->m_hWnd)
        m_pPane->KillTimer(kPictureTimer);
    CView::OnDestroy();
}

void CLoopConstrView::OnInitialUpdate()
{
    m_pPane->ShowWindow(SW_SHOW);
    EnsurePeakBuffer();
    // A view restored with a project may have found its clip in its view data already.
    if (!m_pClip)
        PickClipFromSelection();
    Refresh();
    // Refresh has computed the extent by now; going back to the start moves the thumb, so the
    // scroll bar has to be brought up to date once more.
    m_zoom.SetFirstSample(0);
    UpdateScrollBar();
}

void CLoopConstrView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Size messages can arrive while the window is still being created, before the children exist.
    if (!m_pPane || !m_pPane->m_hWnd)
        return;
    const int W = ScrollBarSide(SM_CXVSCROLL);
    const int H = ScrollBarSide(SM_CYHSCROLL);
    const int nRuler = GetRulerHeight();
    m_pRuler->MoveWindow(0, 0, cx, nRuler);
    m_pPane->MoveWindow(0, nRuler, cx, std::max(0, cy - H - nRuler));
    const int y = std::max(0, cy - H);
    // Keeps room at the right for two zoom buttons, the size grip and the fader, plus one pixel.
    // With W = 18 that is 63, so a width of 400 leaves a bar of 337 and the controls start at 337,
    // 355, 363 and 381.
    const int nBar = std::max(0, cx - (3 * W + 9));
    m_pScrollBar->MoveWindow(0, y, nBar, H);
    int x = nBar;
    m_pZoomOut->MoveWindow(x, y, W, H);
    x += W;
    m_pFader->MoveWindow(x, y, kLoopFaderWidth, H);
    x += kLoopFaderWidth;
    m_pZoomIn->MoveWindow(x, y, W, H);
    x += W;
    m_pSizeGrip->MoveWindow(x, y, W, H);
    // A maximised frame cannot be sized.
    m_pSizeGrip->ShowWindow(FrameShowCmd(GetParentFrame()) == SW_SHOWMAXIMIZED ? SW_HIDE : SW_SHOW);
    UpdateScrollBar();
}

BOOL CLoopConstrView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Fills just the bottom right corner, which is bare when the size grip is hidden in a maximised
// frame. The child windows paint the rest, and since OnEraseBkgnd erases nothing, the corner would
// otherwise keep stale pixels.
void CLoopConstrView::OnDraw(CDC* pDC)
{
    if (FrameShowCmd(GetParentFrame()) == SW_SHOWMINIMIZED)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = ScrollBarSide(SM_CXVSCROLL);
    const int H = ScrollBarSide(SM_CYHSCROLL);
    pDC->FillSolidRect(rc.right - W, rc.bottom - H, W, H, GetSysColor(COLOR_BTNFACE));
}

// --- the clip ----------------------------------------------------------------------------------

bool CLoopConstrView::IsLoopClip() const
{
    // Both the flag and the remix have to be present. Code that has passed this test may use
    // GetRemix without checking for null.
    return m_pClip && m_pClip->IsLoopEnabled() && m_pClip->GetLoopRemix();
}

// Takes the first selected stream that has audio events. When there is none the clip becomes null
// and the view goes empty. The old pointer is compared but not read, so this also works after the
// old clip has been deleted.
void CLoopConstrView::PickClipFromSelection()
{
    CBaseDocument* pDoc = GetBaseDocument();
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    CStream* pFound = nullptr;
    for (int i = 0; pSelection && i < pSelection->GetEvtSelCount() && !pFound; ++i) {
        CStream* pStream = pSelection->GetSelectedStream(i);
        if (pStream && pStream->GetAudioEventCount() > 0 && pSelection->IsStreamSelected(pStream))
            pFound = pStream;
    }
    // The ruler format follows the clip only when a different one is found, so picking the same
    // clip again keeps the format the user chose.
    if (pFound && pFound != m_pClip)
        SetRulerFormat(pFound->IsLoopStretched() ? kLoopRulerBeats : kLoopRulerSamples);
    m_pClip = pFound;
}

// Also remembers the format for the next view to open. Code that writes m_nRulerFormat directly
// changes this view alone.
void CLoopConstrView::SetRulerFormat(int nFormat)
{
    m_nRulerFormat = nFormat;
    g_nLastLoopRulerFormat = nFormat;
}

// Finds the clip again by its id after the events changed, as another stream object may now stand
// for it. The old pointer must still be readable here, which is why OnUpdate clears it when its
// stream is removed.
void CLoopConstrView::RefindClip()
{
    CSeq* pSeq = GetSeq();
    if (!m_pClip || !pSeq) {
        m_pClip = nullptr;
            return;
    }
    m_pClip = FindAudioStreamOfClip(m_pClip->GetClipGuid());
}

// Both numbers come from a stored project and may no longer fit the current one, so each is range
// checked. The result is null unless the place holds an audio stream with at least one audio
// event.
CStream* CLoopConstrView::FindStoredClip(int nTrack, int nIndex) const
{
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq && nTrack >= 0 && nTrack < 2048 ? pSeq->GetTrack(nTrack) : nullptr;
    if (!pTrack || nIndex < 0 || nIndex >= pTrack->GetStreamArray().GetCount())
        return nullptr;
    CStream* pStream = pTrack->GetStreamArray().GetAt(nIndex);
    return pStream->IsKind(CStream::kClassAudio) && pStream->GetAudioEventCount() > 0 ? pStream : nullptr;
}

// Goes through the track numbers and skips the unused ones. Within a track the first audio stream
// with the id counts, and a match in a later track replaces an earlier one.
CStream* CLoopConstrView::FindAudioStreamOfClip(REFGUID clipId) const
{
    CSeq* pSeq = GetSeq();
    CStream* pFound = nullptr;
    for (int nTrack = 0; pSeq && nTrack < 2048; ++nTrack) {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            continue;
        CWArray<CStream*> streams;
        pTrack->FindStreamsByClipGuid(clipId, streams);
        for (int i = 0; i < streams.GetCount(); ++i) {
            if (streams.GetAt(i)->IsKind(CStream::kClassAudio)) {
                pFound = streams.GetAt(i);
                break;
            }
        }
    }
    return pFound;
}

// Null means a plain clip as well as no clip, so a single call serves as test and access.
CStreamLoopRemix* CLoopConstrView::GetRemix() const
{
    return IsLoopClip() ? m_pClip->GetLoopRemix() : nullptr;
}

void CLoopConstrView::BindLoopRemix()
{
    CStreamLoopRemix* pRemix = GetRemix();
    if (!pRemix)
        return;
    auto& markers = pRemix->GetMarkers();
    // Samples per second times time units per sample gives units per second. At 44100 Hz and 2000
    // units per sample that is 88,200,000, and a fifteenth of it, 5,880,000, is the least distance
    // between markers.
    markers.SetMinSpacing(static_cast<LONGLONG>(m_nSampleRate * pRemix->GetUTicksPerSample() / kMarkerSpacingPerSecond));
    markers.CollectEdits();
}

// The markers are bound before the repaint that draws them, and the extent is recomputed first
// too, so that the paint uses the new clip's scroll state.
void CLoopConstrView::Refresh()
{
    BindLoopRemix();
    ToolbarChanged();
    RecalcExtent();
    RepaintAll();
}

// Shows a given clip whatever the selection holds, and leaves the ruler format as it is.
void CLoopConstrView::ShowClip(CStream* pStream)
{
    m_pClip = pStream;
    Refresh();
}

void CLoopConstrView::EnsurePeakBuffer()
{
    // Eight bytes for each pixel of the screen's width and one spare entry. For a screen of 1920
    // pixels that is 15368 bytes, from which DrawPeaks works its limit back to 1920.
    if (m_peaks.empty())
        m_peaks.assign(static_cast<size_t>(GetSystemMetrics(SM_CXSCREEN)) * 8 + 8, 0);
}

void CLoopConstrView::RefreshFromSelection()
{
    PickClipFromSelection();
    Refresh();
}

// The view can exist without a frame of its own kind around it, in which case there are no
// controls to update.
void CLoopConstrView::ToolbarChanged()
{
    if (CLoopConstrViewFrame* pFrame = FindLoopConstrViewFrame(this))
        pFrame->UpdateControls();
}

// The factor between the axis, which counts samples, and clip times. A loop clip takes it from its
// remix; any other clip gets the average over the span from its start to the end of its events.
double CLoopConstrView::GetUTicksPerSample() const
{
    if (!m_pClip)
        return kNoClipUTicksPerSample;
    if (IsLoopClip())
        return m_pClip->GetLoopRemix()->GetUTicksPerSample();
    const CXTime start = m_pClip->GetStart();
    CXTime end;
    m_pClip->GetEventsEndTime(end, FALSE);
    const LONGLONG nSamples = end.GetSamples(nullptr, m_nSampleRate) - start.GetSamples(nullptr, m_nSampleRate);
    // An empty clip would lead to a division by zero in the average.
    if (nSamples <= 0)
        return kNoClipUTicksPerSample;
    return static_cast<double>(end.GetTicks() - start.GetTicks()) / static_cast<double>(nSamples);
}

LONGLONG CLoopConstrView::GetClipSampleCount() const
{
    if (!m_pClip)
        return 0;
    // Whatever the callee's name suggests, the value it returns for FALSE is used here as a count
    // of samples.
    if (IsLoopClip())
        return m_pClip->GetLoopRemix()->GetSourceLengthUTicks(FALSE);
    const CXTime start = m_pClip->GetStart();
    CXTime end;
    m_pClip->GetEventsEndTime(end, FALSE);
    return std::max<LONGLONG>(0, end.GetSamples(nullptr, m_nSampleRate) - start.GetSamples(nullptr, m_nSampleRate));
}

// A time in the unit of the marker times, not a sample number. A stretched clip ends at its loop
// length, others at samples times units per sample: 1000 samples at 2000 units end at 2,000,000.
LONGLONG CLoopConstrView::GetLoopEnd() const
{
    if (GetRemix() && m_pClip->IsLoopStretched())
        return GetRemix()->GetLoopLength();
    return static_cast<LONGLONG>(static_cast<double>(GetClipSampleCount()) * GetUTicksPerSample());
}

void CLoopConstrView::RecalcExtent()
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
    // Keeps at least eight average characters' width beyond the first visible sample, so a shorter
    // clip does not pull the view back. With first sample 10000, characters 6 pixels wide and 100
    // samples per pixel, the extent is at least 14800.
    const LONGLONG nMinExtent = m_zoom.GetFirstSample()
                                + static_cast<LONGLONG>(8.0 * g_nFontAveCharWidth * m_zoom.GetZoom());
    m_zoom.SetExtent(std::max(GetClipSampleCount(), nMinExtent));
    UpdateScrollBar();
    if (m_pFader && m_pFader->m_hWnd)
        m_pFader->SetValue(m_zoom.GetZoom(), FALSE);
}

// The zoom object needs the pane's current width to work out how far it can scroll. The bar's
// range is in pixels, not samples, and it is left alone when scrolling is disabled.
void CLoopConstrView::UpdateScrollBar()
{
    if (!m_pPane || !m_pPane->m_hWnd)
        return;
    CRect rc;
    m_pPane->GetClientRect(&rc);
    m_zoom.UpdateScroll(rc.Width());
    m_pScrollBar->EnableWindow(m_zoom.IsEnabled());
    if (!m_zoom.IsEnabled())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    info.nMax = m_zoom.GetMaxFirstPixels();
    info.nPos = m_zoom.GetThumb();
    m_pScrollBar->SetScrollInfo(&info, TRUE);
}

// The background is not erased since both windows repaint completely, and either may not exist yet
// when this is called.
void CLoopConstrView::RepaintAll()
{
    if (m_pPane && m_pPane->m_hWnd)
        m_pPane->Invalidate(FALSE);
    if (m_pRuler && m_pRuler->m_hWnd)
        m_pRuler->Invalidate(FALSE);
}

void CLoopConstrView::Zoom(bool bIn)
{
    // The high bit of the key state says that Shift is down; the zoom object uses it to pick its
    // step.
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (bIn)
        m_zoom.ZoomIn(bShift);
    else
        m_zoom.ZoomOut(bShift);
    RecalcExtent();
    RepaintAll();
}

void CLoopConstrView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Scroll messages from other bars belong to the base class.
    if (pScrollBar != m_pScrollBar.get()) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    if (m_zoom.OnScroll(nSBCode, static_cast<int>(nPos))) {
        m_pScrollBar->SetScrollPos(m_zoom.GetThumb());
        RepaintAll();
    }
}

BOOL CLoopConstrView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (nID == kRulerZoomFaderId && m_pFader) {
        // When the zoom object does not adopt the fader's value there is nothing to recompute.
        // Other notification codes from the fader are swallowed as handled.
        if ((nCode == kZoomNotifyValue || nCode == kZoomNotifyEnd) && m_zoom.AdoptZoom(m_pFader->GetValue())) {
            RecalcExtent();
            RepaintAll();
        }
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

void CLoopConstrView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case CBaseDocument::kHintTrackEvents:
        // After a stream was removed, the next change of track events picks from the selection;
        // otherwise the clip is found again by its id. The flag serves once.
        if (m_bRepickOnTrackEvents) {
            m_bRepickOnTrackEvents = false;
            PickClipFromSelection();
        } else {
            RefindClip();
        }
        Refresh();
        break;
    case CBaseDocument::kHintStreamRemoved:
        // The named stream may be gone: the view lets go of it rather than read it again.
        if (pHint == reinterpret_cast<CObject*>(m_pClip))
            m_pClip = nullptr;
        // Set even when the removed stream was not the shown one, so the next event hint follows
        // the selection.
        m_bRepickOnTrackEvents = true;
        Refresh();
        break;
    case CBaseDocument::kHintTrackRemoved:
        // The shown clip may have gone with its track, so it is replaced from the selection and
        // not looked up through the old pointer.
        PickClipFromSelection();
        Refresh();
        break;
    default: break;
    }
}

// Events of the audio kind can lack their audio object, and the callers read it without a further
// test.
bool CLoopConstrView::IsAudioEvent(const CEvent* pEvent)
{
    return pEvent && pEvent->GetKind() == CEvent::Audio && pEvent->GetAudEvent();
}

// --- drawing the pane --------------------------------------------------------------------------

std::vector<CLoopConstrView::CEventPart> CLoopConstrView::VisibleParts(int nWidth) const
{
    std::vector<CEventPart> parts;
    if (!m_pClip)
        return parts;
    // One extra sample on either side lets the drawing run past the pane's edges, so rounding
    // leaves no gap there.
    const LONGLONG nFirst = m_zoom.GetFirstSample() - 1;
    const LONGLONG nLast = m_zoom.GetFirstSample() + static_cast<LONGLONG>(nWidth * static_cast<double>(m_zoom.GetZoom())) + 1;
    // A stretched clip draws only the events of its first pass.
    const bool bStretched = m_pClip->IsLoopStretched() && GetRemix();
    // Minus one means no audio event has been met yet; the first one sets the origin from which
    // the pass is measured.
    int nFirstTicks = -1;
    LONGLONG nStart = 0;
    for (int i = 0; i < m_pClip->GetEventCount() && nStart <= nLast; ++i) {
        int nTicks = 0;
        CEvent* pEvent = CBaseSeqCont::GetEventWithTicks(m_pClip, i, &nTicks);
        if (!IsAudioEvent(pEvent))
            continue;
        if (nFirstTicks < 0)
            nFirstTicks = nTicks;
        // With four beats, events that begin four or more quarters after the first audio event are
        // skipped, and they do not advance the sample axis either.
        if (bStretched && nTicks - nFirstTicks >= static_cast<LONGLONG>(GetRemix()->m_nBeats) * CXTime::kTicksPerQuarter)
            continue;
        CAudEvent* pAudio = pEvent->GetAudEvent();
        // Events are laid end to end on the axis by duration, so silence between them on the
        // timeline takes no space.
        const LONGLONG nEnd = nStart + pAudio->GetDuration();
        const LONGLONG nFrom = std::max(nStart, nFirst);
        const LONGLONG nTo = std::min(nEnd, nLast);
        // With first sample 4000, 200 pixels and 10 samples per pixel, the range is 3999 to 6001;
        // events of 5000 and 3000 samples give the parts 3999 to 5000 and 5000 to 6001. An event
        // of no length is kept as an empty part.
        if (nFrom < nTo || (nStart == nEnd && nStart >= nFirst))
            parts.push_back({pAudio, nStart, nFrom, std::max(nFrom, nTo)});
        nStart = nEnd;
    }
    return parts;
}

void CLoopConstrView::PaintPane(CDC& dc, const CRect& rc)
{
    // A paint that starts while another is in progress returns at once, because both would use the
    // same peak buffer.
    if (m_bPainting)
        return;
    m_bPainting = true;
    EnsurePeakBuffer();
    // Cleared for each paint; DrawPeaks sets it again if a picture is still missing.
    m_hPendingPicture = nullptr;
    dc.FillSolidRect(&rc, GetAppColor(kClrTrackViewBack));
    if (m_pClip) {
        for (const CEventPart& part : VisibleParts(rc.Width()))
            DrawPart(dc, part, rc.Height());
        if (GetRemix())
            DrawPaneMarkers(dc, rc);
        else
            DrawTrimWindow(dc, rc);
        if (m_nDragLineX >= 0) {
            // Inverting the pixels keeps the drag line visible on any colour. A negative position
            // means that no line is shown.
            const int nOldRop = dc.SetROP2(R2_NOT);
            dc.MoveTo(m_nDragLineX, rc.top);
            dc.LineTo(m_nDragLineX, rc.bottom);
            dc.SetROP2(nOldRop);
        }
    }
    m_bPainting = false;
}

// Fills the background and draws the centre lines before the wave, so an event whose audio is
// empty or not ready still shows its extent.
void CLoopConstrView::DrawPart(CDC& dc, const CEventPart& part, int nHeight)
{
    const CRect rc(m_zoom.SampleToPixel(part.nFrom), 0, m_zoom.SampleToPixel(part.nTo), nHeight);
    dc.FillSolidRect(&rc, GetAppColor(kClrAudioClipBack));
    COLORREF crWave = m_pClip->GetClipColor();
    // Minus one means the clip has no colour of its own, so its track's colour is used.
    if (crWave == static_cast<COLORREF>(-1))
        crWave = GetTrackColor(m_pClip->GetTrack() ? m_pClip->GetTrack()->GetNumber() : 0);
    const bool bStereo = part.pAudio->GetInterleave() == 2;
    const int nInner = nHeight - 2;
    CPen centrePen(PS_SOLID, 1, GetAppColor(kClrAudioCentre));
    CPen* pOldPen = dc.SelectObject(&centrePen);
    if (bStereo) {
        // Stereo channels are centred a quarter in from the top and from the bottom: with a height
        // of 102 the inner height is 100 and the lines lie at 25 and 77.
        for (int y : {rc.top + nInner / 4, rc.bottom - nInner / 4}) {
            dc.MoveTo(rc.left, y);
            dc.LineTo(rc.right, y);
        }
    } else {
        dc.MoveTo(rc.left, rc.top + nHeight / 2);
        dc.LineTo(rc.right, rc.top + nHeight / 2);
    }
    dc.SelectObject(pOldPen);
    if (part.pAudio->GetDuration() <= 0 || rc.Width() <= 0)
        return;
    IEditTransport* pTransport = GetEditTransport();
    const bool bRunning = pTransport && (pTransport->IsPlaying() || pTransport->IsRecording());
    // With drawing switched off for a running transport, a pattern stands in for the wave and no
    // audio is read.
    if (bRunning && !m_bDrawPlayingAudio) {
        CRect rcHolder(rc.left + 1, rc.top + nInner / 4, rc.right - 1, rc.bottom - nInner / 4);
        const COLORREF crOldText = dc.SetTextColor(crWave);
        const COLORREF crOldBack = dc.SetBkColor(GetAppColor(kClrAudioClipBack));
        // A monochrome pattern brush takes its two colours from the DC's text and background
        // colours, so these are set before the fill and put back after it.
        dc.FillRect(&rcHolder, &m_patternBrush);
        dc.SetTextColor(crOldText);
        dc.SetBkColor(crOldBack);
        return;
    }
    CPen wavePen(PS_SOLID, 1, crWave);
    pOldPen = dc.SelectObject(&wavePen);
    // More samples than pixels call for a peak summary per pixel; otherwise the samples can be
    // drawn one by one.
    if (part.nTo - part.nFrom > rc.Width())
        DrawPeaks(dc, part, rc);
    else
        DrawSamples(dc, part, rc);
    dc.SelectObject(pOldPen);
}

// Draws one vertical stroke per pixel from a picture that holds two levels per channel. If the
// picture is not ready yet, the handle is kept and the pane's timer waits for it.
void CLoopConstrView::DrawPeaks(CDC& dc, const CEventPart& part, const CRect& rc)
{
    // An entry takes eight bytes, and the limit keeps the fetch inside the buffer when a part is
    // wider than the screen.
    const int nPixels = std::min<int>(rc.Width(), static_cast<int>(m_peaks.size() / 8) - 1);
    if (nPixels <= 0)
        return;
    HANDLE hNotReady = nullptr;
    const BOOL bFetched = part.pAudio->GetWavePicture(part.nFrom - part.nEventStart, part.nTo - part.nEventStart,
                                                      m_zoom.GetZoom(), m_peaks.data(), nPixels, &hNotReady);
    // While the transport runs its data is pumped right after the read, before the result is
    // tested, so it happens whether or not the fetch succeeded.
    IEditTransport* pTransport = GetEditTransport();
    if (pTransport && (pTransport->IsPlaying() || pTransport->IsRecording()))
        CAudTransport::PumpData();
    if (!bFetched) {
        // Without a handle there is nothing to wait for, so no timer is started and the wave stays
        // undrawn until the next paint.
        m_hPendingPicture = hNotReady;
        if (hNotReady && m_pPane && m_pPane->m_hWnd)
            m_pPane->SetTimer(kPictureTimer, kPictureTimerMs);
        return;
    }
    const int h = rc.Height() - 2;
    if (part.pAudio->GetInterleave() == 2) {
        const auto* pEntries = reinterpret_cast<const SHORT*>(m_peaks.data());
        const int nHalf = h / 2;
        for (int nChannel = 0; nChannel < 2; ++nChannel) {
            const int c = nChannel == 0 ? rc.top + h / 4 : rc.bottom - h / 4;
            for (int i = 0; i < nPixels; ++i) {
                // A stereo entry is four 16-bit values: the first level of both channels, then the
                // second level of both. Hence the index nChannel here and 2 + nChannel below.
                const SHORT* pEntry = pEntries + 4 * i;
                const int x = rc.left + i;
                // Full scale swings over half the lane on either side. With h = 100 the range is
                // 50, and a sample of 32767 gives 24 rows above the centre, -32768 gives 25 below.
                const POINT low{x, LevelRow(c, pEntry[nChannel], nHalf, 16)};
                if (i == 0)
                    dc.MoveTo(low);
                else
                    dc.LineTo(low);
                // LineTo leaves out its end pixel, so going one row further draws the second level
                // itself, and equal levels still leave a dot.
                dc.LineTo(x, LevelRow(c, pEntry[2 + nChannel], nHalf, 16) - 1);
            }
        }
        return;
    }
    // A mono entry is two 32-bit values, which fills the same eight bytes.
    const auto* pEntries = reinterpret_cast<const LONG*>(m_peaks.data());
    const int c = rc.top + rc.Height() / 2;
    for (int i = 0; i < nPixels; ++i) {
        const int x = rc.left + i;
        const POINT low{x, LevelRow(c, pEntries[2 * i], h, 32)};
        if (i == 0)
            dc.MoveTo(low);
        else
            dc.LineTo(low);
        dc.LineTo(x, LevelRow(c, pEntries[2 * i + 1], h, 32) - 1);
    }
}

void CLoopConstrView::DrawSamples(CDC& dc, const CEventPart& part, const CRect& rc)
{
    const int nInterleave = part.pAudio->GetInterleave();
    // Takes one more sample on each side so the line continues past the part's edges, clamped to
    // the event's own audio.
    const LONGLONG nFrom = std::max<LONGLONG>(0, part.nFrom - part.nEventStart - 1);
    const LONGLONG nTo = std::min(part.pAudio->GetDuration(), part.nTo - part.nEventStart + 1);
    const LONGLONG nCount = nTo - nFrom;
    // The count is limited to the screen width, which keeps the samples inside the peak buffer.
    // Audio with other than one or two channels is not drawn.
    if (nCount <= 0 || nCount > GetSystemMetrics(SM_CXSCREEN) || (nInterleave != 1 && nInterleave != 2))
        return;
    // Mono samples as 32-bit values, stereo as interleaved 16-bit pairs: the peak buffer has
    // room for either.
    BOOL bRead = FALSE;
    if (nInterleave == 1)
        bRead = part.pAudio->GetWaveDataLong(nFrom, nTo, reinterpret_cast<LONG*>(m_peaks.data()));
    else
        bRead = part.pAudio->GetWaveDataShort(nFrom, nTo, reinterpret_cast<SHORT*>(m_peaks.data()));
    IEditTransport* pTransport = GetEditTransport();
    if (pTransport && (pTransport->IsPlaying() || pTransport->IsRecording()))
        CAudTransport::PumpData();
    if (!bRead)
        return;
    const int h = rc.Height() - 2;
    const int nChannels = nInterleave;
    for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
        const int c = nChannels == 1 ? rc.top + rc.Height() / 2 : (nChannel == 0 ? rc.top + h / 4 : rc.bottom - h / 4);
        // Gives the row of sample k of the current channel; stereo pairs are interleaved, hence
        // the index 2 * k + nChannel.
        const auto level = [&](LONGLONG k) {
            if (nChannels == 1)
                return LevelRow(c, reinterpret_cast<const LONG*>(m_peaks.data())[k], h, 32);
            return LevelRow(c, reinterpret_cast<const SHORT*>(m_peaks.data())[2 * k + nChannel], h / 2, 16);
        };
        // Each sample's level holds until the pixel of the next, where a vertical step joins them.
        for (LONGLONG k = 0; k < nCount; ++k) {
            const int x = m_zoom.SampleToPixel(part.nEventStart + nFrom + k);
            const int y = level(k);
            if (k == 0)
                dc.MoveTo(x, y);
            else
                dc.LineTo(x, y);
            // The last sample has no successor to hold its level for, so it gets a step of one
            // pixel.
            const int xNext = k + 1 < nCount ? m_zoom.SampleToPixel(part.nEventStart + nFrom + k + 1) : x + 1;
            dc.LineTo(xNext, y);
        }
    }
}

// Shades what lies outside the clip's window. During a trim drag the dragged limits are drawn, so
// the user sees the result before the clip itself changes.
void CLoopConstrView::DrawTrimWindow(CDC& dc, const CRect& rc)
{
    const LONGLONG nOffset = IsTrimming() ? m_nDragStart : GetClipWindowStart();
    const LONGLONG nEnd = IsTrimming() ? m_nDragEnd : GetClipWindowEnd();
    const int xStart = TimeToPixel(nOffset);
    const int xEnd = TimeToPixel(nEnd);
    if (xStart > rc.left) {
        // Limited to the pane, since the window's start may lie beyond the right edge when the
        // view is scrolled.
        const CRect rcLeft(rc.left, rc.top, std::min<int>(xStart, rc.right), rc.bottom);
        m_shade.Draw(&dc, &rcLeft);
    }
    if (xEnd < rc.right) {
        const CRect rcRight(std::max<int>(xEnd, rc.left), rc.top, rc.right, rc.bottom);
        m_shade.Draw(&dc, &rcRight);
    }
    CPen linePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&linePen);
    // With no offset the window begins where the audio does, and no line is needed there.
    if (nOffset > 0) {
        dc.MoveTo(xStart, rc.top);
        dc.LineTo(xStart, rc.bottom);
    }
    dc.MoveTo(xEnd, rc.top);
    dc.LineTo(xEnd, rc.bottom);
    dc.SelectObject(pOldPen);
}

// Converts through samples: a time of 1,000,000 at 2000 units per sample is sample 500. A factor
// that is not positive maps to sample 0 and so avoids the division.
int CLoopConstrView::TimeToPixel(LONGLONG nTime) const
{
    const double dUTicksPerSample = GetUTicksPerSample();
    return m_zoom.SampleToPixel(dUTicksPerSample > 0.0 ? static_cast<LONGLONG>(nTime / dUTicksPerSample) : 0);
}

// The clip's start is passed as the reference point for converting the offset to ticks. The clip
// must not be null.
LONGLONG CLoopConstrView::GetClipWindowStart() const
{
    const CXTime start = m_pClip->GetStart();
    return m_pClip->GetOffset().GetTicks(&start);
}

LONGLONG CLoopConstrView::GetClipWindowEnd() const
{
    const CXTime start = m_pClip->GetStart();
    return GetClipWindowStart() + m_pClip->GetLength().GetTicks(&start);
}

void CLoopConstrView::DrawPaneMarkers(CDC& dc, const CRect& rc)
{
    const auto& markers = GetRemix()->GetMarkers();
    CPen dotPen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&dotPen);
    for (int i = 0; i < markers.GetMarkerCount(); ++i) {
        const int x = TimeToPixel(markers.GetMarker(i).nTime);
        // Stopping here relies on the markers being in ascending order of time.
        if (x > rc.right)
            break;
        if (x < rc.left)
            continue;
        dc.MoveTo(x, rc.top);
        dc.LineTo(x, rc.bottom);
    }
    dc.SelectObject(pOldPen);
}

// --- drawing the ruler -------------------------------------------------------------------------

void CLoopConstrView::PaintRuler(CDC& dc, const CRect& rc)
{
    const int nStrip = GetMarkerStripHeight();
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = dc.SelectObject(&highlight);
    dc.MoveTo(rc.left, rc.bottom - 1);
    dc.LineTo(rc.left, nStrip);
    dc.LineTo(rc.right, nStrip);
    dc.SelectObject(&shadow);
    dc.MoveTo(rc.left, rc.bottom - 1);
    dc.LineTo(rc.right, rc.bottom - 1);
    dc.SelectObject(pOldPen);
    // Without a clip the bare frame of the ruler is all there is to draw.
    if (!m_pClip)
        return;
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    dc.SetTextColor(GetAppColor(kClrWindowText));
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    if (m_nRulerFormat == kLoopRulerBeats)
        DrawBeatRuler(dc, rc);
    else
        DrawSampleRuler(dc, rc);
    dc.SelectObject(pOldFont);
    // Drawn last so that the triangles lie over the ruler.
    if (GetRemix())
        DrawRulerMarkers(dc, rc);
}

void CLoopConstrView::DrawBeatRuler(CDC& dc, const CRect& rc)
{
    // The conversion factor counts 65536 units to a tick.
    const double dTicksPerSample = GetUTicksPerSample() / 65536.0;
    if (dTicksPerSample <= 0.0)
        return;
    const double dPixelsPerBeat = CXTime::kTicksPerQuarter / dTicksPerSample / m_zoom.GetZoom();
    const int w = dc.GetTextExtent(CString("B888")).cx;
    // Finds the power of two that makes a step wider than a label. A label of 30 pixels with 10
    // pixels per beat gives log2(3) = 1.58, so n = 2 and a label every 4 beats, 40 pixels apart.
    // With 50 pixels per beat n is 0 and each beat is labelled.
    const int n = std::max(0, static_cast<int>(std::floor(std::log10(w / dPixelsPerBeat) / std::log10(2.0))) + 1);
    const LONGLONG nStep = 1LL << std::min(n, 40);
    const int nStrip = GetMarkerStripHeight();
    const double dFirstBeat = m_zoom.GetFirstSample() * dTicksPerSample / CXTime::kTicksPerQuarter;
    // Rounds down to a multiple of the step, so the same beats stay labelled while scrolling, and
    // a label that begins left of the edge is still drawn. Beat 10.7 with a step of 4 starts at 8.
    LONGLONG nBeat = static_cast<LONGLONG>(dFirstBeat) / nStep * nStep;
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    for (;; nBeat += nStep) {
        const int x = m_zoom.SampleToPixel(static_cast<LONGLONG>(nBeat * CXTime::kTicksPerQuarter / dTicksPerSample));
        if (x > rc.right)
            break;
        CPen* pOldPen = dc.SelectObject(&shadow);
        dc.MoveTo(x, nStrip);
        dc.LineTo(x, rc.bottom);
        dc.SelectObject(&highlight);
        dc.MoveTo(x + 1, nStrip);
        dc.LineTo(x + 1, rc.bottom);
        dc.SelectObject(pOldPen);
        CString strLabel;
        // Beats are counted from zero inside and from one on the ruler, so the clip begins at B1.
        strLabel.Format("B%lld", static_cast<long long>(nBeat + 1));
        dc.TextOut(x + 1, nStrip + 1, strLabel);
    }
}

void CLoopConstrView::DrawSampleRuler(CDC& dc, const CRect& rc)
{
    LONG nMajor = 0;
    LONG nMinor = 0;
    CLoopZoomScroll::GetRulerSteps(m_zoom.GetZoom(), nMajor, nMinor);
    // When major ticks are 200 pixels or more apart, labels come at quarters of them: 10000
    // samples at 25 per pixel are 400 pixels, so the labels step by 2500. A label still needs a
    // tick at its place.
    const bool bQuarterLabels = nMajor / m_zoom.GetZoom() >= 200.0f;
    const LONG nLabelStep = bQuarterLabels ? std::max<LONG>(1, nMajor / 4) : nMajor;
    const int nStrip = GetMarkerStripHeight();
    const int nShort = 3 * GetRowUnit() / 8;
    CPen pen(PS_SOLID, 1, GetAppColor(kClrWindowText));
    CPen* pOldPen = dc.SelectObject(&pen);
    // Starts at the major tick at or before the left edge, so a label cut by the edge still shows.
    // Both steps must be above zero for the division and for the loop to end.
    for (LONGLONG nSample = m_zoom.GetFirstSample() / nMajor * nMajor;; nSample += nMinor) {
        const int x = m_zoom.SampleToPixel(nSample);
        if (x > rc.right)
            break;
        const bool bLong = nSample % nMajor == 0;
        dc.MoveTo(x, bLong ? nStrip + 1 : rc.bottom - nShort);
        dc.LineTo(x, rc.bottom);
        if (nSample % nLabelStep == 0) {
            CString strLabel;
            strLabel.Format("%lld", static_cast<long long>(nSample));
            dc.TextOut(x + 2, nStrip + 1, strLabel);
        }
    }
    dc.SelectObject(pOldPen);
}

// Draws a triangle pointing down at x. With a strip of 14 pixels the outer one spans 14 pixels to
// either side and ends in row 13; the coloured one is inset and reaches from row 2 to row 10.
void CLoopConstrView::DrawMarkerTriangle(CDC& dc, int x, COLORREF crFill, bool bOutlineOnly)
{
    const int h = GetMarkerStripHeight();
    const POINT outer[3] = {{x - h, 0}, {x + h, 0}, {x, h - 1}};
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = dc.SelectObject(&shadow);
    CBrush face(GetSysColor(COLOR_BTNFACE));
    CBrush* pOldBrush = dc.SelectObject(&face);
    dc.Polygon(outer, 3);
    if (!bOutlineOnly && h > 6) {
        const POINT inner[3] = {{x - h + 4, 2}, {x + h - 4, 2}, {x, h - 4}};
        CBrush fill(crFill);
        CPen edge(PS_SOLID, 1, crFill);
        dc.SelectObject(&fill);
        dc.SelectObject(&edge);
        dc.Polygon(inner, 3);
        // The coloured brush and pen are destroyed at the end of this block, so they have to be
        // out of the DC before that.
        dc.SelectObject(&face);
        dc.SelectObject(&shadow);
    }
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

void CLoopConstrView::DrawRulerMarkers(CDC& dc, const CRect& rc)
{
    const auto& markers = GetRemix()->GetMarkers();
    for (int i = 0; i < markers.GetMarkerCount(); ++i) {
        const auto& marker = markers.GetMarker(i);
        const int x = TimeToPixel(marker.nTime);
        // A marker beyond the right edge can still reach into view with half its triangle, so its
        // half width is taken off before stopping.
        if (x - GetMarkerStripHeight() > rc.right)
            break;
        COLORREF crFill = marker.nKind == CStreamLoopRemix::kUserMarker ? kUserMarkerFill : kAutoMarkerFill;
        if (marker.bDisabled)
            crFill = GetSysColor(COLOR_BTNFACE);
        // The marker being dragged stays at its old place as an empty outline, while the filled
        // one below follows the mouse.
        DrawMarkerTriangle(dc, x, crFill, i == m_nDragMarker);
    }
    if (m_nDragMarker >= 0 && m_nDragLineX >= 0)
        DrawMarkerTriangle(dc, m_nDragLineX, kUserMarkerFill, false);
}

// --- the loop properties -----------------------------------------------------------------------

void CLoopConstrView::ShowMessage(const CString& strText)
{
    AfxMessageBox(strText, MB_OK);
}

// Returns TRUE when the command was issued. An unchanged value is refused silently, one that fails
// the check with a message.
BOOL CLoopConstrView::ApplyBeats(long nBeats)
{
    if (!IsLoopClip() || nBeats == static_cast<long>(GetRemix()->m_nBeats))
        return FALSE;
    double dTempo = 0.0;
    // The check also works out the tempo that goes with the beats from the source length and
    // sample rate, and the command needs both.
    const UINT nMessage = CheckBeatsEntry(nBeats, GetRemix()->GetSourceLengthUTicks(TRUE), m_nSampleRate, dTempo);
    if (nMessage != 0) {
        CString strText;
        // This text has places for the two limits; the other messages are shown as they stand.
        if (nMessage == IDS_LOOP_BEATS_RANGE)
            strText.Format(LoadResString(nullptr, nMessage), static_cast<int>(kMinLoopBeats), static_cast<int>(kMaxLoopBeats));
        else
            strText = LoadResString(nullptr, nMessage);
        ShowMessage(strText);
        return FALSE;
    }
    // Placed after the checks, so a rejected entry leaves the preview alone.
    CPreviewPause pause(*this);
    SetTessikClipBeats(m_pClip, static_cast<DWORD>(nBeats), dTempo, GetBaseDocument());
    return TRUE;
}

BOOL CLoopConstrView::ApplyOriginalTempo(double dTempo)
{
    if (!IsLoopClip() || dTempo == GetRemix()->m_dOrigBPM)
        return FALSE;
    if (CheckTempoEntry(dTempo) != 0) {
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_LOOP_TEMPO_RANGE), kMinLoopTempo, kMaxLoopTempo);
        ShowMessage(strText);
        return FALSE;
    }
    CPreviewPause pause(*this);
    SetTessikClipTempo(m_pClip, dTempo, GetBaseDocument());
    return TRUE;
}

void CLoopConstrView::ApplyKeyNote(int nIndex)
{
    if (!IsLoopClip())
        return;
    CPreviewPause pause(*this);
    SetTessikClipRootPitch(m_pClip, nIndex, GetBaseDocument());
}

BOOL CLoopConstrView::ApplyPitch(int nCoarse, double dFine)
{
    if (!IsLoopClip())
        return FALSE;
    if (nCoarse == GetRemix()->GetTransposeSemitones() && dFine == GetRemix()->GetTransposeCents())
        return FALSE;
    // No message is shown for a pitch out of range; updating the controls puts the clip's present
    // value back in place of the entry.
    if (!IsPitchEntryInRange(nCoarse, dFine)) {
        ToolbarChanged();
        return FALSE;
    }
    CPreviewPause pause(*this);
    SetTessikClipPitch(m_pClip, PitchRatio(nCoarse, dFine), GetBaseDocument());
    return TRUE;
}

void CLoopConstrView::ApplySlicing(int nBasicSlices, int nSensitivity)
{
    if (!IsLoopClip())
        return;
    CPreviewPause pause(*this);
    SetTessikClipSlicing(m_pClip, nBasicSlices, nSensitivity, GetBaseDocument());
}

// Shows what a setting would give without issuing a command; ApplySlicing is the call that changes
// the clip.
void CLoopConstrView::PreviewBasicSlices(int nIndex)
{
    if (CStreamLoopRemix* pRemix = GetRemix())
        PreviewMarkers(pRemix->m_nSliceDivision, nIndex);
}

void CLoopConstrView::PreviewTransients(int nSensitivity)
{
    if (CStreamLoopRemix* pRemix = GetRemix())
        PreviewMarkers(pRemix->m_nSensitivity, nSensitivity);
}

// The setting is passed by reference, so one routine serves both the slice division and the
// sensitivity. The rebuilt markers remain in the remix after the setting is put back.
void CLoopConstrView::PreviewMarkers(int& nSetting, int nValue)
{
    // The remix's setting stands in for the recomputation only: the clip keeps its own.
    const int nKept = nSetting;
    nSetting = nValue;
    auto& markers = GetRemix()->GetMarkers();
    markers.CollectEdits();
    // Grid and transient markers are generated from the settings separately, so both must be built
    // before the merge that combines them.
    markers.BuildGridMarkers();
    markers.BuildTransientMarkers();
    markers.MergeMarkers();
    nSetting = nKept;
    RepaintAll();
}

// Works as a switch. A plain clip is made a loop if its estimated beats and tempo pass the check,
// a looping clip is turned back, and a clip in the stretching mode is left as it is.
void CLoopConstrView::OnEnableLooping()
{
    if (!m_pClip)
        return;
    CBaseDocument* pDoc = GetBaseDocument();
    if (IsLoopClip()) {
        if (!m_pClip->IsLoopStretched())
            return;
        CPreviewPause pause(*this);
        SetTessikClipLooping(m_pClip, FALSE, pDoc, TRUE);
        return;
    }
    CPreviewPause pause(*this);
    DWORD nBeats = 0;
    double dTempo = 0.0;
    m_pClip->ComputeLoopSpan(nBeats, dTempo, 0);
    const UINT nMessage = CheckLoopingEstimate(static_cast<long>(nBeats), dTempo);
    // The estimate itself is shown with the limits, so the user can see how far off it is.
    if (nMessage == IDS_LOOP_BEATS_OUT_OF_RANGE) {
        CString strText;
        strText.Format(LoadResString(nullptr, nMessage), static_cast<long>(nBeats), static_cast<int>(kMinLoopBeats),
                       static_cast<int>(kMaxLoopBeats));
        ShowMessage(strText);
    } else if (nMessage != 0) {
        ShowMessage(LoadResString(nullptr, nMessage));
    } else if (SetTessikClipLooping(m_pClip, TRUE, pDoc, TRUE)) {
        // Changes the format of this view alone, leaving the one remembered for new views.
        m_nRulerFormat = kLoopRulerBeats;
        BindLoopRemix();
    }
    // Runs after a refusal too, so the button goes back to the state of the clip.
    ToolbarChanged();
}

// The counterpart of OnEnableLooping: it turns stretching off for a loop clip that is not
// loop-stretched and leaves a looping clip alone.
void CLoopConstrView::OnEnableStretching()
{
    if (!m_pClip)
        return;
    if (IsLoopClip()) {
        if (m_pClip->IsLoopStretched())
            return;
        CPreviewPause pause(*this);
        SetTessikClipStretching(m_pClip, FALSE, GetBaseDocument());
        return;
    }
    CPreviewPause pause(*this);
    DWORD nBeats = 0;
    double dTempo = 0.0;
    m_pClip->ComputeLoopSpan(nBeats, dTempo, 1);
    const bool bAsk = AsksBeforeStretching(GetClipSampleCount(), m_nSampleRate);
    // The question depends on the clip's length in samples and the rate. Answering no, or a tempo
    // out of range, leaves the clip as it was.
    if (!bAsk || AfxMessageBox(LoadResString(nullptr, IDS_LOOP_RESIDENT_QUESTION), MB_YESNO) == IDYES) {
        if (CheckTempoEntry(dTempo) == 0 && SetTessikClipStretching(m_pClip, TRUE, GetBaseDocument())) {
            m_nRulerFormat = kLoopRulerSamples;
            BindLoopRemix();
        }
    }
    ToolbarChanged();
}

void CLoopConstrView::OnFollowPitch()
{
    if (!IsLoopClip())
        return;
    CPreviewPause pause(*this);
    SetTessikClipFollowPitch(m_pClip, !GetRemix()->m_bTransposable, GetBaseDocument());
}

// --- view data ---------------------------------------------------------------------------------

BOOL CLoopConstrView::SaveViewData(CFile* pFile)
{
    CLoopConstrViewData data;
    GetFramePlacement(&data.placement);
    data.nRulerFormat = m_nRulerFormat;
    data.fZoom = m_zoom.GetZoom();
    data.nSnapTicks = m_nSnapResolution;
    // Stored beside the snap resolution, which is counted in ticks, so that a reader knows how
    // many of them make a beat.
    data.nSnapTicksPerBeat = CXTime::kTicksPerQuarter;
    data.dwSnapFlags = (m_bSnapEnabled ? CLoopConstrViewData::kSnapEnabled : 0)
                       | (m_bSnapZeroCrossings ? CLoopConstrViewData::kSnapZeroCrossings : 0);
    data.dwKept = m_dwKept;
    data.dwPreviewBus = m_dwPreviewBus;
    const auto bytes = data.ToBytes();
    if (!TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())))
        return FALSE;
    CTrack* pTrack = m_pClip ? m_pClip->GetTrack() : nullptr;
    int nIndex = -1;
    // A clip that is in no track has no place to store; the record alone is complete, so this
    // counts as success.
    if (!pTrack || !pTrack->GetStreamArray().Find(m_pClip, nIndex))
        return TRUE;
    // Where the clip is follows the record (its track and its place there), so a reopened
    // project shows the same clip; readers of the record alone take its 92 bytes and pass over
    // the rest.
    try {
        WriteRecordDword(pFile, static_cast<DWORD>(pTrack->GetNumber()));
        WriteRecordDword(pFile, static_cast<DWORD>(nIndex));
    } catch (CFileException* pError) {
        // MFC exceptions caught by pointer have to be deleted by the handler that does not pass
        // them on.
        pError->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CLoopConstrView::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL)
{
    // The chunk's id decides the record's length; zero means an id that is not known, and loading
    // fails.
    const size_t cbKind = LoopViewDataBytesOf(chunkGuid);
    BYTE bytes[kLoopViewDataBytes];
    CLoopConstrViewData data;
    if (cbKind == 0 || !ReadRecordBytes(pFile, bytes, static_cast<UINT>(cbKind))
        || !CLoopConstrViewData::FromBytes(bytes, cbKind, cbKind, data))
        return FALSE;
    DWORD dwTrack = 0;
    DWORD dwIndex = 0;
    CStream* pStoredClip = nullptr;
    // The clip's place is read when the view has no clip yet, the record is of the current kind
    // and the chunk is long enough: 92 bytes and two DWORDs make 100. Otherwise the record is used
    // alone.
    if (!m_pClip && cbKind == kLoopViewDataBytes && cbData >= kLoopViewDataBytes + 2 * sizeof(DWORD)
        && ReadRecordDword(pFile, dwTrack) && ReadRecordDword(pFile, dwIndex))
        pStoredClip = FindStoredClip(static_cast<int>(dwTrack), static_cast<int>(dwIndex));
    // Has to come before ShowClip: the stored ruler format is adopted only while there is no clip.
    ApplyViewData(data);
    if (pStoredClip)
        ShowClip(pStoredClip);
    return TRUE;
}

void CLoopConstrView::ApplyViewData(const CLoopConstrViewData& data)
{
    // A view that already shows a clip keeps the ruler format it has.
    if (!m_pClip)
        m_nRulerFormat = data.nRulerFormat;
    m_zoom.SetZoom(data.fZoom);
    // A resolution that is zero or negative is ignored and the current one stays.
    if (const int nResolution = data.GetSnapResolution(); nResolution > 0)
        m_nSnapResolution = nResolution;
    m_bSnapEnabled = (data.dwSnapFlags & CLoopConstrViewData::kSnapEnabled) != 0;
    m_bSnapZeroCrossings = (data.dwSnapFlags & CLoopConstrViewData::kSnapZeroCrossings) != 0;
    m_dwKept = data.dwKept;
    SetPreviewBus(m_dwPreviewBus);
    RestoreFramePlacement(data.placement);
    RecalcExtent();
    RepaintAll();
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetLoopConstrViewFactory()
{
    // Built on the first call and shared by all views of this kind. The matching function lets
    // windows stored under the older ids be recognised as well.
    static CViewKind s_kind({.guid = kLoopConstrViewGuid,
                             .hostId = kLoopConstrFrameKind,
                             .pfnNewView = &NewView<CLoopConstrView>,
                             .pfnFrame = &NewFrame<CLoopConstrViewMDIFrame>,
                             .pfnFloatingFrame = &NewFrame<CLoopConstrViewFloatingFrame>,
                             .nIconId = IDI_LOOP_CONSTRUCTION,
                             .nNameId = IDS_LOOP_CONSTRUCTION_NAME,
                             .bOnePerDocument = FALSE,
                             .pfnMatchesGUID = &IsLoopConstrViewGuid});
    return s_kind;
}
