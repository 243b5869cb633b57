// The bus data pane's rows, tool-host operations, shapes, hints and scrolling; its drawing is in
// MainsDataViewDraw.cpp, its mouse and menu in MainsDataViewMouse.cpp.
#include "trackview/ui/MainsDataView.h"

#include <algorithm>
#include <cmath>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WinDefs.h"
#include "trackview/BusPaneState.h"
#include "trackview/ui/EnvelopeTool.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/ui/BaseApp.h"

namespace {

constexpr const char* kSettingsKey = "Track View";
constexpr int kHintWholeSong = 0;
constexpr int kHintNowTime = 13;
constexpr int kHintRebuildShapes = 30;
// The bounds passed to the shape cache when the shapes of all buses are meant. The end lies 0x100
// past the first aux key.
constexpr UINT kFirstBusKey = BusKey::kMainBase;
constexpr UINT kEndBusKey = BusKey::kAuxBase + 0x100;

// The hints that change nothing here.
bool IsIgnoredHint(int nHint)
{
    // A number left out here is either handled in OnUpdate or falls through to its plain repaint,
    // as 5 does.
    return nHint == 1 || nHint == 4 || (nHint >= 6 && nHint <= 10) || (nHint >= 17 && nHint <= 23) ||
           (nHint >= 27 && nHint <= 29);
}

}   // namespace

CMainsDataView::CMainsDataView()
{
    const CRegKey key(kSettingsKey, 0);
    m_bUseMinWidth = key.GetInt("UseMinClipWidth", 0) != 0;
    m_nMinWidthTicks = key.GetInt("MinClipWidth", 1);
}

CMainsDataView::~CMainsDataView() = default;

void CMainsDataView::SetTimeRuler(CXTimeRulerView* pRuler)
{
    // The ruler is kept here and also passed to SetRuler, so a change of ruler has to go through
    // this method and not through the member alone.
    m_pRuler = pRuler;
    SetRuler(pRuler);
}

BOOL CMainsDataView::PreCreateWindow(CREATESTRUCT& cs)
{
    // No class cursor: every move sets the pane's own or the tool's.
    cs.lpszClass = RegisterControlClass("CMainsDataView", CS_DBLCLKS, nullptr, nullptr, nullptr);
    cs.style |= WS_CLIPSIBLINGS;
    return CView::PreCreateWindow(cs);
}

int CMainsDataView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base runs first because the window must exist before it can be registered as a drop
    // target. Returning -1 makes the window's creation fail.
    if (CView::OnCreate(lpCreateStruct) == -1 || !m_dropTarget.Register(this))
        return -1;
    return 0;
}

void CMainsDataView::OnInitialUpdate()
{
    // In the track view the ruler heads the pane's splitter column and the strips lie left of it.
    int nRow = 0;
    int nCol = 0;
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    if (pSplitter && pSplitter->IsChildPane(this, &nRow, &nCol)) {
        // Panes that were set beforehand are kept. The ruler is looked for in row 0 of this pane's
        // own column and the strips in the same row one column to the left; a pane of another
        // class leaves the pointer null, which the row methods treat as no rows.
        if (!m_pRuler)
            SetTimeRuler(dynamic_cast<CXTimeRulerView*>(pSplitter->GetPane(0, nCol)));
        if (!m_pStrips && nCol > 0)
            m_pStrips = dynamic_cast<CMainsView*>(pSplitter->GetPane(nRow, nCol - 1));
    }
    if (!m_pTool)
        m_pTool = std::make_unique<CEnvelopeTool>(*this);
    CRect rc;
    GetClientRect(&rc);
    SetPaneRect(rc);
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq && m_pRuler ? CXTime::TicksToUTicks(pSeq->GetNowTicks()) : 0;
    // Puts the now time in the middle of the pane. Near the start of the song the origin would
    // come out negative, so it stops at 0 and the now line stands left of the middle.
    SetTimeOrigin(std::max<LONGLONG>(m_nNow - PixelToTime(rc.Width() / 2), 0));
    CView::OnInitialUpdate();
}

void CMainsDataView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    RECT rc{0, 0, cx, cy};
    SetPaneRect(rc);
}

BOOL CMainsDataView::OnEraseBkgnd(CDC*)
{
    // The paint fills every pixel.
    return TRUE;
}

// --- Rows -------------------------------------------------------------------------------------

int CMainsDataView::GetRowCount() const
{
    return m_pStrips ? m_pStrips->CountMainStrips() + m_pStrips->CountAuxStrips() : 0;
}

CTVStripBase* CMainsDataView::StripOfRow(int nRow) const
{
    // With true the strips pane counts and indexes hidden strips too, which makes nRow a display
    // position; with false it deals in shown strips alone.
    return m_pStrips && nRow >= 0 && nRow < m_pStrips->GetStripCount(true) ? m_pStrips->GetStrip(nRow, true) : nullptr;
}

int CMainsDataView::GetFirstRow() const
{
    // Two numberings meet here: the strips pane scrolls by shown strips, while rows count hidden
    // ones as well. With strip 0 hidden and the pane at its top, the first shown strip is number 0
    // but its row is 1.
    return m_pStrips ? m_pStrips->StripIndexOfShownRow(m_pStrips->GetFirstShown()) : 0;
}

int CMainsDataView::GetVisibleStripCount() const
{
    return m_pStrips ? m_pStrips->GetStripCount(false) : 0;
}

std::vector<CMainsDataView::CBand> CMainsDataView::ShownBands() const
{
    std::vector<CBand> bands;
    if (!m_pStrips)
        return bands;
    RECT rcClient;
    GetClientRect(&rcClient);
    int y = 0;
    // Bands are stacked from y 0 in the strips' order, and a hidden strip takes no height. Strips
    // of 40 and 60 pixels give 0 to 40 and 40 to 100, each bottom being the next top. The loop
    // runs to the last strip, so bands may lie below the client area.
    for (int nRow = GetFirstRow(); nRow < m_pStrips->GetStripCount(true); ++nRow) {
        CTVStripBase* pStrip = m_pStrips->GetStrip(nRow, true);
        if (!pStrip->IsVisibleStrip())
            continue;
        SIZE size;
        pStrip->GetSize(&size);
        bands.push_back({nRow, pStrip, {0, y, rcClient.right, y + static_cast<int>(size.cy)}});
        y += size.cy;
    }
    return bands;
}

RECT CMainsDataView::GetRowRect(int nRow) const
{
    // The bands are laid out afresh on each call, so the answer follows strips that were resized,
    // hidden or scrolled since the last one.
    for (const CBand& band : ShownBands())
        if (band.nRow == nRow)
            return band.rc;
    // Rows above the first shown one, hidden and past the strips have no band.
    RECT rc{};
    GetClientRect(&rc);
    // An empty rectangle stands for a row without a band. YToValue and InvalidateRow test its
    // height before they use it.
    rc.bottom = rc.top;
    return rc;
}

int CMainsDataView::RowAtPaneY(int y) const
{
    // The bands run from top to bottom, so the first one that ends below y holds it; a y above the
    // pane gives the first band. Past the last band the result is the row count, which GetTrackAt
    // turns down.
    for (const CBand& band : ShownBands())
        if (band.rc.bottom > y)
            return band.nRow;
    return GetRowCount();
}

int CMainsDataView::RowTop(int nShown) const
{
    int nTop = 0;
    // The index counts shown strips, unlike the rows of GetRowRect. A count past the last strip
    // gives the height of them all, and a negative one gives 0.
    for (int i = 0; m_pStrips && i < nShown && i < m_pStrips->GetStripCount(false); ++i) {
        SIZE size;
        m_pStrips->GetStrip(i, false)->GetSize(&size);
        nTop += size.cy;
    }
    return nTop;
}

int CMainsDataView::ShownRowAtY(int y) const
{
    const std::vector<CBand> bands = ShownBands();
    const int nFirstShown = m_pStrips ? m_pStrips->GetFirstShown() : 0;
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].rc.bottom > y)
            return nFirstShown + static_cast<int>(i);
    const int nBottom = bands.empty() ? 0 : static_cast<int>(bands.back().rc.bottom);
    // With first shown row 2 and three bands ending at y 120, a y of 160 lies 40 pixels past them;
    // 40 / 18 is 2, so the result is 2 + 3 + 2 = 7.
    return nFirstShown + static_cast<int>(bands.size()) + (y - nBottom) / kRowHeightPastStrips;
}

int CMainsDataView::GetRowKey(int nRow) const
{
    CTVStripBase* pStrip = StripOfRow(nRow);
    if (!pStrip || (pStrip->GetKind() != CTVStripBase::kMainBus && pStrip->GetKind() != CTVStripBase::kAuxBus))
        return -1;
    return static_cast<int>(BusKey::Make(pStrip->GetKind() == CTVStripBase::kAuxBus, pStrip->GetObjectNumber()));
}

int CMainsDataView::RowOfKey(int nKey) const
{
    for (int nRow = 0; nRow < GetRowCount(); ++nRow)
        if (GetRowKey(nRow) == nKey)
            return nRow;
    return -1;
}

int CMainsDataView::StreamKey(CStream* pStream)
{
    // Asking a stream without a connection would make one.
    IParamConnection* pConnection =
        pStream && pStream->HasParamConnection() ? pStream->GetParamConnection() : nullptr;
    if (!pConnection)
        return -1;
    GUID owner{};
    int nNumber = 0;
    const bool bOk = SUCCEEDED(pConnection->GetTarget(&owner, &nNumber, nullptr));
    // The reference taken above is given back before the result is examined, so the early return
    // below cannot leak it.
    pConnection->Release();
    if (!bOk || nNumber < 0)
        return -1;
    if (owner == EnvelopeTargets::kMainBus)
        return static_cast<int>(BusKey::Make(false, nNumber));
    if (owner == EnvelopeTargets::kAuxBus)
        return static_cast<int>(BusKey::Make(true, nNumber));
    return -1;
}

CTrack* CMainsDataView::GetTrackAt(int nRow) const
{
    // All rows share the one bus track; the row only decides whether there is a track to return.
    return nRow >= 0 && nRow < GetRowCount() ? GetBusTrack() : nullptr;
}

double CMainsDataView::YToValue(int nRow, int y) const
{
    const RECT rc = GetRowRect(nRow);
    if (rc.bottom <= rc.top)
        return 0.0;
    // The bottom edge is 0 and the top edge 1. In a band from 100 to 200 a y of 125 gives 0.75,
    // and a y of 90 is held at 100 and gives 1.
    const int nClamped = std::min<int>(rc.bottom, std::max<int>(y, rc.top));
    return static_cast<double>(rc.bottom - nClamped) / static_cast<double>(rc.bottom - rc.top);
}

int CMainsDataView::ValueToY(int nRow, double dValue) const
{
    const RECT rc = GetRowRect(nRow);
    // The inverse of YToValue, rounded to the nearest pixel: in a band from 100 to 200 the value
    // 0.75 gives 200 - 75 = 125. The value is not clamped, so one outside 0 to 1 lands outside the
    // band.
    return static_cast<int>(rc.bottom) - static_cast<int>(std::floor((rc.bottom - rc.top) * dValue + 0.5));
}

void CMainsDataView::InvalidateRow(int nRow)
{
    const RECT rc = GetRowRect(nRow);
    if (rc.bottom > rc.top)
        InvalidateRect(&rc, FALSE);
}

// --- Document ---------------------------------------------------------------------------------

CBaseDocument* CMainsDataView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CMainsDataView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CTrack* CMainsDataView::GetBusTrack() const
{
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(CTrack::kBusTrackNumber) : nullptr;
    // The number alone does not settle it: the track found there must also report itself as the
    // bus track, otherwise callers get null.
    return pTrack && pTrack->IsBusTrack() ? pTrack : nullptr;
}

CSelection* CMainsDataView::GetSelection() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetCommandSelection() : nullptr;
}

CTrkEvtSelection* CMainsDataView::GetTrkEvtSelection() const
{
    return dynamic_cast<CTrkEvtSelection*>(GetSelection());
}

bool CMainsDataView::IsDrawnEnvelope(CStream* pStream)
{
    // An envelope without nodes has no kind yet; its connection says what it drives.
    return pStream->GetEnvelopeShown() &&
           (pStream->GetKind() == CStream::kClassShape || pStream->GetEventCount() == 0);
}

bool CMainsDataView::IsPlaying() const
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsPlaying();
}

LONGLONG CMainsDataView::UTicksToSamples(LONGLONG nUTicks) const
{
    return SongUTicksToSamples(GetSeq(), nUTicks);
}

// --- Shapes -----------------------------------------------------------------------------------

CShapeCache* CMainsDataView::FindOrMakeShape(int nRow, CStream* pStream)
{
    const int nKey = GetRowKey(nRow);
    // GetRowKey and StreamKey both answer -1 for no bus, so the row's key is tested first. Without
    // that, a stream of no bus would match a row of no bus.
    return nKey >= 0 && StreamKey(pStream) == nKey ? m_shapes.FindOrMakeShape(nKey, pStream) : nullptr;
}

bool CMainsDataView::IsRowEnvelope(int nRow, const CShapeCache& shape) const
{
    const int nKey = GetRowKey(nRow);
    return nKey >= 0 && StreamKey(shape.GetStream()) == nKey;
}

bool CMainsDataView::BuildShapeCache(CShapeCache& shape, CStream* pStream)
{
    if (pStream->GetEventCount() > 0) {
        const bool bBuilt = shape.BuildItems(pStream);
        // The mark is set whether or not the nodes could be read; the return value tells the two
        // apart.
        shape.SetBuilt(true);
        return bBuilt;
    }
    // An envelope without nodes holds the middle from the start of time.
    shape.Bind(pStream);
    std::vector<CShapeCacheItem>& items = shape.Items();
    // The shape may have held nodes before, so its old items go first and the edge is left as the
    // single item.
    items.clear();
    CShapeCacheItem edge;
    edge.nType = CShapeCacheItem::kEdge;
    edge.time = CXTime(pStream->GetTimeBase(), 0);
    edge.dValue = 0.5;
    edge.bInverted = shape.IsInverted();
    items.push_back(edge);
    shape.MarkBuilt();
    return true;
}

LONGLONG CMainsDataView::GetShownEndUTicks(CStream* pStream) const
{
    CXTime end;
    pStream->GetClipEndTime(end);
    LONGLONG nEnd = end.GetTicks();
    if (m_bUseMinWidth) {
        const LONGLONG nStart = pStream->GetStart().GetTicks();
        // The length is compared counting both end ticks. With a minimum of 10, an envelope of 9
        // ticks keeps its end because 9 + 1 is not below 10, while one of 8 ticks is shown 10
        // ticks long.
        if (RoundUTicksToTicks(nEnd - nStart) + 1 < m_nMinWidthTicks)
            nEnd = nStart + CXTime::TicksToUTicks(m_nMinWidthTicks);
    }
    return nEnd;
}

RECT CMainsDataView::GetStreamRect(CStream* pStream) const
{
    RECT rc{};
    const int xStart = PixelOf(pStream->GetStart().GetTicks());
    rc.left = xStart > 0 ? xStart : 0;
    const LONGLONG nEnd = GetShownEndUTicks(pStream);
    // The comparison is made in time, so an end at or past the right edge is never converted to a
    // pixel; the rectangle then runs two pixels beyond the pane.
    rc.right = nEnd < TimeAtX(PaneWidth()) ? PixelOf(nEnd) + 1 : PaneWidth() + 2;
    const int nKey = StreamKey(pStream);
    for (const CBand& band : ShownBands()) {
        if (nKey >= 0 && GetRowKey(band.nRow) == nKey) {
            rc.top = band.rc.top - 1;
            rc.bottom = band.rc.bottom + 1;
            return rc;
        }
    }
    // No band shows this bus, so top and bottom are still 0 and the rectangle is empty.
    return rc;
}

void CMainsDataView::InvalidateCaches(int nFirstRow)
{
    // A negative first row means from the top. Rows without a bus key and buses with no cached
    // list are passed over.
    for (int nRow = std::max(nFirstRow, 0); nRow < GetRowCount(); ++nRow) {
        const int nKey = GetRowKey(nRow);
        if (nKey >= 0 && m_shapes.HasList(nKey))
            for (const std::unique_ptr<CShapeCache>& pShape : m_shapes.GetList(nKey))
                pShape->MarkStale();
    }
}

void CMainsDataView::DropStreamCache(CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    // Only a stream that is still on the bus track has a place to repaint. The shapes are dropped
    // below in either case.
    if (pTrack && pTrack->IsBusTrack() && StreamKey(pStream) >= 0) {
        const RECT rc = GetStreamRect(pStream);
        InvalidateRect(&rc, TRUE);
    }
    // An envelope moved to another bus keeps its shape under the bus it was drawn for.
    m_shapes.DropStreamShapes(pStream, static_cast<int>(kFirstBusKey), static_cast<int>(kEndBusKey));
}

void CMainsDataView::DropShapesOfLostStreams()
{
    // DropStreamCache asks the stream itself for its track and bus, so it needs a live one. This
    // starts from the bus track instead and can be used when streams have already gone.
    m_shapes.DropShapesOutsideTrack(GetBusTrack(), static_cast<int>(kFirstBusKey), static_cast<int>(kEndBusKey));
}

void CMainsDataView::MarkSelectedNodes()
{
    m_shapes.MarkSelectedNodes(GetTrkEvtSelection(), static_cast<int>(kFirstBusKey), static_cast<int>(kEndBusKey));
}

void CMainsDataView::EndToolGesture()
{
    if (m_pTool)
        m_pTool->OnRowShapesReset(-1);
}

void CMainsDataView::RecolourCaches()
{
    m_shapes.RefreshEnvelopeColours();
}

void CMainsDataView::SetToolMode(bool bEnvelopeMode)
{
    if (m_pTool)
        m_pTool->SetActive(bEnvelopeMode);
}

void CMainsDataView::SetEnvelopesShown(bool bShown)
{
    CTrack* pBusTrack = GetBusTrack();
    if (!pBusTrack)
        return;
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        // Takes the same streams as IsDrawnEnvelope does, apart from the shown flag: those of a
        // bus that are shapes or have no events yet.
        if (StreamKey(pStream) < 0 || (pStream->GetKind() != CStream::kClassShape && pStream->GetEventCount() > 0))
            continue;
        pStream->SetEnvelopeShown(bShown);
        // Showing never touches the selection. Hiding goes on to deselect, since a command on the
        // selection would otherwise act on an envelope that is not drawn.
        if (bShown || !pSelection || !pSelection->IsStreamSelected(pStream))
            continue;
        pSelection->DeselectStream(pStream);
        const int nKey = StreamKey(pStream);
        if (nKey >= 0 && m_shapes.HasList(nKey))
            for (const std::unique_ptr<CShapeCache>& pShape : m_shapes.GetList(nKey))
                if (pShape->GetStream() == pStream)
                    pShape->SetCurrent(false);
    }
    // This follows the loop because the cached nodes copy their marks from the selection, which is
    // final only now.
    MarkSelectedNodes();
    Invalidate(TRUE);
}

// --- Hints ------------------------------------------------------------------------------------

void CMainsDataView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    const int nHint = static_cast<int>(lHint);
    if (IsIgnoredHint(nHint))
        return;
    // The sender packs different things into the hint object: a track number or a time for some
    // hints, a real stream pointer for kHintStreamRemoved. It must not be used as an object before
    // the hint is known.
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    switch (nHint) {
    case kHintWholeSong:
        // Streams may have gone without a hint of their own: their shapes must not be read.
        EndToolGesture();
        DropShapesOfLostStreams();
        Invalidate(FALSE);
        return;
    case CBaseDocument::kHintSelectionChanged:
        MarkSelectedNodes();
        Invalidate(FALSE);
        return;
    case kHintNowTime:
        OnNowTimeHint(nObject);
        return;
    case CBaseDocument::kHintTrackEvents:
        // The object is a track number, -1 for every track.
        if (nObject != CTrack::kBusTrackNumber && nObject != -1)
            return;
        // While the tool moves, its edits move the cached items themselves.
        if (m_nBusy.load() <= 0) {
            EndToolGesture();
            if (nObject == -1)
                DropShapesOfLostStreams();
            else
                m_shapes.ResetShapeCaches(static_cast<int>(kFirstBusKey), false);
        }
        Invalidate(FALSE);
        return;
    case CBaseDocument::kHintStreamRemoved:
        // The tool hears of the removal while the stream's shapes still exist; they are dropped
        // right after.
        if (m_pTool)
            m_pTool->OnStreamRemoved(reinterpret_cast<CStream*>(pHint));
        DropStreamCache(reinterpret_cast<CStream*>(pHint));
        return;
    case CBaseDocument::kHintRedraw:
        RecolourCaches();
        Invalidate(FALSE);
        return;
    case kHintRebuildShapes:
        EndToolGesture();
        m_shapes.ResetShapeCaches(static_cast<int>(kFirstBusKey), false);
        Invalidate(FALSE);
        return;
    default:
        Invalidate(FALSE);
        return;
    }
}

void CMainsDataView::OnNowTimeHint(intptr_t nTicks)
{
    // During playback the hint's own ticks are used, otherwise the ruler's now time; with neither
    // the line stays where it is.
    LONGLONG nNew = m_nNow;
    if (IsPlaying())
        nNew = CXTime::TicksToUTicks(static_cast<int>(nTicks));
    else if (m_pRuler)
        nNew = m_pRuler->GetNow();
    const LONGLONG nEnd = TimeAtX(PaneWidth());
    const bool bOldVisible = m_nNow >= GetTimeOrigin() && m_nNow <= nEnd;
    const bool bNewVisible = nNew >= GetTimeOrigin() && nNew <= nEnd;
    // This counts on a second DrawNowLine at the same place taking the line away. The old line is
    // therefore drawn over only if it was on screen, and a move within one pixel draws nothing,
    // which leaves the line standing.
    if (bOldVisible || bNewVisible) {
        CClientDC dc(this);
        if (!bNewVisible) {
            DrawNowLine(&dc, m_nNow);
        } else if (!bOldVisible || PixelOf(nNew) != PixelOf(m_nNow)) {
            if (bOldVisible)
                DrawNowLine(&dc, m_nNow);
            DrawNowLine(&dc, nNew);
        }
    }
    // Stored last, because the old time is needed above to remove the line, and stored even when
    // nothing was drawn.
    m_nNow = nNew;
}

// --- Scrolling --------------------------------------------------------------------------------

BOOL CMainsDataView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const LONGLONG nOldOrigin = GetTimeOrigin();
    LONGLONG nOrigin = nOldOrigin;
    // The code packs both axes: the low byte scrolls time, the high byte the strips, and 0xFF
    // means that axis stays put.
    if (LOBYTE(nScrollCode) != 0xFF && m_pRuler)
        m_pRuler->ComputeHorzScroll(LOBYTE(nScrollCode), static_cast<int>(nPos), TRUE, nOrigin);
    // A later origin makes dx negative, which moves the contents left.
    const int dx = m_pRuler ? ClampPixel16(m_pRuler->TimeToPixel64(nOldOrigin) - m_pRuler->TimeToPixel64(nOrigin)) : 0;

    const int nShown = GetVisibleStripCount();
    const int nOldPos = m_pStrips ? m_pStrips->GetFirstShown() : 0;
    int nNewPos = nOldPos;
    switch (HIBYTE(nScrollCode)) {
    case SB_LINEUP: nNewPos = nOldPos > 0 ? nOldPos - 1 : nOldPos; break;
    // Scrolling ends with the last shown strip at the top, not at the bottom: of 5 shown strips,
    // position 4 is the furthest, the same as SB_BOTTOM gives.
    case SB_LINEDOWN: nNewPos = nOldPos + 1 < nShown ? nOldPos + 1 : nOldPos; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNewPos = static_cast<int>(nPos); break;
    case SB_TOP: nNewPos = 0; break;
    case SB_BOTTOM: nNewPos = nShown > 0 ? nShown - 1 : 0; break;
    default: break;   // pages: the strips pane's position, which it already moved to
    }
    // The contents move by the shown strips between the two first rows.
    const int dy = RowTop(nOldPos) - RowTop(nNewPos);
    // The origins are compared as well because a change smaller than a pixel leaves dx at 0 and
    // must still be stored.
    if (dx == 0 && dy == 0 && nOrigin == nOldOrigin)
        return FALSE;
    // A caller that only asks whether there is anything to scroll gets its answer before the
    // origin is set or the strips move.
    if (!bDoScroll)
        return TRUE;
    SetTimeOrigin(nOrigin);
    if (nOrigin != nOldOrigin)
        SetScrollPos(SB_HORZ, RoundUTicksToTicks(nOrigin));
    // The strips pane keeps the row's shared position; it repaints this pane when it moves.
    if (nNewPos != nOldPos && m_pStrips)
        m_pStrips->ScrollToRow(nNewPos);
    // The origin and the first row are already the new ones here, so the paint that UpdateWindow
    // forces fills the uncovered area for the new position.
    ScrollWindow(dx, dy);
    UpdateWindow();
    return TRUE;
}

BOOL CMainsDataView::OnScrollBy(CSize sizeScroll, BOOL)
{
    // The contents move by the heights of the sizeScroll.cy shown rows from the first one on,
    // up for a positive count.
    if (!m_pStrips || sizeScroll.cy == 0)
        return TRUE;
    const int nFirst = m_pStrips->GetFirstShown();
    // With strips of 40, 60 and 50 pixels and the first at the top, a count of 2 gives 0 - 100, so
    // the contents move up by 100. Only the vertical count is used; the horizontal one has no
    // effect.
    ScrollWindow(0, RowTop(nFirst) - RowTop(nFirst + sizeScroll.cy));
    UpdateWindow();
    return TRUE;
}

void CMainsDataView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos, TRUE);
}

void CMainsDataView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The low byte of 0xFF keeps the time origin as it is, so nPos is read as a strip position
    // alone.
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos, TRUE);
}
