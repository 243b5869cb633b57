/*
 * Paints the clips pane through a back buffer and turns document hints, timers and scrolling into
 * repaints of just what changed, or of the whole pane. A paint applies the pending edit, has a
 * CClipsPainter fill the buffer row by row, copies each row to the screen, then adds the now line
 * and measure lines and restores the edit. Cached envelope shapes, the top clip, the mouse tools
 * and the pending edit can all refer to clips, so the hint handlers clear or refresh them when
 * clips or tracks go. Brushes and pens are shared by the panes and counted.
 */
#include "trackview/ui/ClipsView.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/DocSelection.h"
#include "foundation/ProgramIni.h"
#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/CFile.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WinDefs.h"
#include "trackview/ui/ClipsPainter.h"
#include "trackview/ui/ToolViewDrawing.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/ClipsViewDragDrop.h"
#include "trackview/ui/EnvelopeTool.h"
#include "trackview/ui/CropTool.h"
#include "trackview/ui/FadeTool.h"
#include "trackview/ui/ScrubTool.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/TimeRulerModel.h"

namespace {

constexpr int kClipsBackgroundColor = 32;
// The number in a track events hint that stands for the whole song rather than one track.
constexpr int kTrackAll = -1;
// The hint that the whole song changed (loaded, reset).
constexpr int kHintWholeSong = 0;
// A track events hint with this number only clears the top clip; no row is repainted and no shape
// is rebuilt.
constexpr int kTrackReserved = 2047;
constexpr const char* kClipsSettingsKey = "Track View";

// Shared by every clips pane of the process, counted by the panes that use them.
std::unique_ptr<CClipsView::CSharedObjects> g_pShared;
// Raised by each pane's constructor and lowered by its destructor; g_pShared exists just while
// this is above zero.
int g_nSharedUsers = 0;
int g_nDragScrollInset = 11;

// m_cursors is filled in this order and searched by the same index, so it needs at least as many
// elements as this table.
constexpr UINT kCursorIds[] = {IDC_CLIPS_SIZEBARH, IDC_CLIPS_SPINCTRL_DRAG, IDC_CLIPS_DRAGMOVE, IDC_CLIPS_DRAGCOPY,
                               IDC_CLIPS_MOVECLIP, IDC_CLIPS_NODROP,        IDC_CLIPS_LASSOZOOM, IDC_CLIPS_SCRUB};

// Scales each channel to three quarters, dropping the fraction: 255 becomes 191 and 101 becomes
// 75.
COLORREF Darkened(COLORREF cr)
{
    const auto dark = [](BYTE b) { return static_cast<BYTE>(b * 0.75); };
    return RGB(dark(GetRValue(cr)), dark(GetGValue(cr)), dark(GetBValue(cr)));
}

} // namespace

// Runs when the first pane is made and again at each redraw hint, so the old objects are deleted
// before new ones are created in their place. The brush and pens must not be selected into a
// device context at that moment, as GDI does not delete a selected pen or brush.
void CClipsView::MakeBackgroundObjects(CSharedObjects& shared)
{
    const COLORREF crBack = GetAppColor(kClipsBackgroundColor);
    shared.backgroundBrush.DeleteObject();
    shared.backgroundPen.DeleteObject();
    shared.darkBackgroundPen.DeleteObject();
    shared.crDarkBackground = Darkened(crBack);
    shared.backgroundBrush.CreateSolidBrush(crBack);
    shared.backgroundPen.CreatePen(PS_SOLID, 0, crBack);
    shared.darkBackgroundPen.CreatePen(PS_SOLID, 0, shared.crDarkBackground);
}

// Loads what a pane needs before it has a window. The back buffer waits for OnSize, and the tools
// and document for OnInitialUpdate.
CClipsView::CClipsView() : m_waitList(*this)
{
    ReadSettings();
    for (std::size_t i = 0; i < std::size(kCursorIds); ++i)
        m_cursors[i] = LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(kCursorIds[i]));
    // Read from the Windows profile by every pane but kept in one variable for the process, so the
    // pane made last sets the value for all of them; 11 applies when there is no entry.
    g_nDragScrollInset = static_cast<int>(GetProfileInt("windows", "DragScrollInset", 11));
    // The count is tested before it is raised: the first pane sees 0 and makes the objects, a
    // second sees 1 and uses those already there.
    if (g_nSharedUsers++ == 0) {
        g_pShared = std::make_unique<CSharedObjects>();
        g_pShared->hollowBrush.CreateStockObject(NULL_BRUSH);
        // 2-pixel-wide, 1-pixel-high cells in a checker.
        static const WORD kDither[8] = {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33};
        // Rows of a monochrome bitmap are aligned to 16 bits, so each 8-pixel row takes one WORD
        // of the table.
        g_pShared->ditherBitmap.CreateBitmap(8, 8, 1, 1, kDither);
        g_pShared->ditherBrush.CreatePatternBrush(&g_pShared->ditherBitmap);
        g_pShared->blackPen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        g_pShared->whitePen.CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        MakeBackgroundObjects(*g_pShared);
    }
}

// The last pane to go frees the shared objects. The back buffer's bitmap is taken out of its
// device context here, before the members are destroyed, because GDI cannot delete a bitmap that
// is still selected.
CClipsView::~CClipsView()
{
    if (--g_nSharedUsers == 0)
        g_pShared.reset();
    if (m_pOldBackBitmap)
        m_backDC.SelectObject(m_pOldBackBitmap);
}

// Null when no pane exists; the pointer must not be kept beyond the life of the last pane.
CClipsView::CSharedObjects* CClipsView::GetSharedObjects()
{
    return g_pShared.get();
}

int CClipsView::GetSharedObjectsUsers()
{
    return g_nSharedUsers;
}

int CClipsView::GetDragScrollInset()
{
    return g_nDragScrollInset;
}

// Gives null for an identifier that is not in kCursorIds, so a new cursor has to be added to that
// table first.
HCURSOR CClipsView::GetCursor(UINT nId) const
{
    for (std::size_t i = 0; i < std::size(kCursorIds); ++i)
        if (kCursorIds[i] == nId)
            return m_cursors[i];
    return nullptr;
}

// Reads the view options from the registry key and the two remaining ones from the program's ini
// file, with a default for each missing entry.
void CClipsView::ReadSettings()
{
    // The processors that turned clip contents off and shortened the scan back (386 and 486)
    // are not among the machines this program runs on.
    const CRegKey key(kClipsSettingsKey, 0);
    m_settings.bDrawClipNames = key.GetInt("DrawClipNames", 1);
    m_settings.bDrawClipContents = key.GetInt("DrawClipContents", 1);
    m_settings.bAudioAsDb = key.GetInt("AudioAsDb", 1);
    m_settings.nAudioViewer = key.GetInt("AudioViewer", 1);
    m_settings.nMidiViewer = key.GetInt("MidiViewer", 4);
    // The default is the clip contents setting, so that one must be read first: with
    // DrawClipContents at 0 and no entry here, audio is not drawn during playback either.
    m_settings.bDrawPlayingAudio = static_cast<BOOL>(
        GetPrivateProfileInt(kProgramIniSection, "DrawPlayingAudio", m_settings.bDrawClipContents, kProgramIniFile));
    m_settings.nScanBack =
        static_cast<int>(GetPrivateProfileInt(kProgramIniSection, "TrackViewScanBack", 128, kProgramIniFile));
}

// Moves the scrub tool's hook from the old ruler to the new one, so that a ruler this pane has
// left no longer calls its tool. Either ruler may be null, and without a scrub tool no hook is
// touched.
void CClipsView::SetTimeRuler(CXTimeRulerView* pRuler)
{
    auto* pScrub = dynamic_cast<CXTimeRulerView::IScrubHook*>(m_tools[kToolScrub].get());
    if (m_pTimeRuler && pScrub)
        m_pTimeRuler->SetScrubHook(nullptr);
    m_pTimeRuler = pRuler;
    SetRuler(pRuler);
    if (m_pTimeRuler && pScrub)
        m_pTimeRuler->SetScrubHook(pScrub);
}

// The ruler is a window of its own and may outlive this pane, so it must let go of the scrub tool
// that the pane owns.
void CClipsView::OnDestroy()
{
    if (m_pTimeRuler && m_tools[kToolScrub])
        m_pTimeRuler->SetScrubHook(nullptr);
    CView::OnDestroy();
}

// Connects the pane to its ruler and document, then places the view on the now time and makes the
// tools. A ruler set earlier is kept, and so is a tool already in its slot, so a second call does
// not replace them.
void CClipsView::OnInitialUpdate()
{
    // In the track view the ruler heads the pane's splitter column.
    int nRow = 0;
    int nCol = 0;
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    // The ruler is looked for in the top row of the splitter column this pane lies in; if another
    // kind of window is there, the cast gives null and the pane has no ruler.
    if (!m_pTimeRuler && pSplitter && pSplitter->IsChildPane(this, &nRow, &nCol))
        SetTimeRuler(dynamic_cast<CXTimeRulerView*>(pSplitter->GetPane(0, nCol)));
    CBaseDocument* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    SetDocument(pDoc);
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    // Without a song or a ruler the now time starts at zero.
    m_nNow = pSeq && m_pTimeRuler ? CXTime::TicksToUTicks(pSeq->GetNowTicks()) : 0;
    CRect rc;
    GetClientRect(&rc);
    SetPaneRect(rc);
    SetTimeOrigin(OriginCentredOn(m_nNow));
    if (!m_tools[kToolScrub])
        SetTool(kToolScrub, std::make_unique<CScrubTool>(*this));
    if (!m_tools[kToolCrop])
        SetTool(kToolCrop, std::make_unique<CCropTool>(*this));
    if (!m_tools[kToolFade])
        SetTool(kToolFade, std::make_unique<CFadeTool>(*this));
    if (!m_tools[kToolEnvelope])
        SetTool(kToolEnvelope, std::make_unique<CEnvelopeTool>(*this));
    CView::OnInitialUpdate();
}

// Makes the back buffer anew at the pane's size. A non-null m_pOldBackBitmap is the sign that the
// buffer is usable: it is set only when both the device context and the bitmap were made, and
// OnDraw paints nothing without it.
void CClipsView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    RECT rc;
    rc.right = cx;
    rc.bottom = cy;
    SetPaneRect(rc);
    // The order matters: the bitmap has to be deselected before it can be deleted, and that needs
    // the device context still alive.
    if (m_pOldBackBitmap)
        m_backDC.SelectObject(m_pOldBackBitmap);
    m_pOldBackBitmap = nullptr;
    m_backBitmap.DeleteObject();
    m_backDC.DeleteDC();
    // A pane with no area gets no buffer; the next size with an area makes one.
    if (cx <= 0 || cy <= 0)
        return;
    CClientDC dc(this);
    if (m_backDC.CreateCompatibleDC(&dc) && m_backBitmap.CreateCompatibleBitmap(&dc, cx, cy))
        m_pOldBackBitmap = m_backDC.SelectObject(&m_backBitmap);
}

// CS_DBLCLKS is what makes Windows send double-click messages to the pane; without it a double
// click arrives as two single ones.
BOOL CClipsView::PreCreateWindow(CREATESTRUCT& cs)
{
    // No class cursor: every move sets the pane's own.
    cs.lpszClass = RegisterControlClass("CClipsView", CS_DBLCLKS, nullptr, nullptr, nullptr);
    return CView::PreCreateWindow(cs);
}

// Returning TRUE tells Windows that the background is done, so the erase flag that several methods
// here pass to InvalidateRect causes no flash.
BOOL CClipsView::OnEraseBkgnd(CDC*)
{
    // Painting covers every pixel from the back buffer.
    return TRUE;
}

// Both early exits come before the pending edit is applied. Any exit added after Apply must also
// call Restore, or the clips would keep their dragged values after the paint.
void CClipsView::OnDraw(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!m_pOldBackBitmap || rcClient.IsRectEmpty())
        return;
    // A clip being cropped or moved shows its dragged values.
    GetPendingEdit().Apply();
    // Only the part that needs painting is worked on: the painter, the row loop and the fills are
    // all limited to this box.
    CRect rcBox;
    pDC->GetClipBox(&rcBox);
    rcBox.IntersectRect(&rcBox, &rcClient);
    const COLORREF crBackground = GetAppColor(kClipsBackgroundColor);
    LONGLONG nVisibleEnd = 0;
    {
        // The painter lives only inside this block, so the visible end is taken from it here for
        // the measure lines drawn later.
        CClipsPainter painter(*this, m_backDC, rcBox);
        nVisibleEnd = painter.GetVisibleEnd();
        // Clears the buffer under the rows, which still holds the pixels of an earlier paint.
        m_backDC.FillSolidRect(&rcBox, crBackground);
        // Each row is copied out by itself as soon as it is done, and then kept out of the
        // final background fill, so that no row flickers.
        const int nRows = GetRowCount();
        const int nLast = RowAtPaneY(rcBox.bottom);
        for (int nRow = std::max(RowAtPaneY(rcBox.top), 0); nRow <= nLast && nRow < nRows; ++nRow) {
            const CRect rcRow(GetRowRect(nRow));
            CRect rcPainted;
            // Collapsed rows and rows outside the box are skipped, as PaintRow expects a row that
            // meets the box.
            if (rcRow.Height() <= 0 || !rcPainted.IntersectRect(&rcRow, &rcBox))
                continue;
            painter.PaintRow(nRow, rcRow);
            // The whole row rectangle is passed, yet only the part inside the paint's clip region
            // reaches the screen, so stale buffer pixels outside the box are not shown.
            pDC->BitBlt(rcRow.left, rcRow.top, rcRow.Width(), rcRow.Height(), &m_backDC, rcRow.left, rcRow.top,
                        SRCCOPY);
            pDC->ExcludeClipRect(&rcRow);
        }
    }
    // The finished rows are now outside the clip region, so this fills just what they leave free,
    // such as the space below the last row.
    pDC->FillSolidRect(&rcBox, crBackground);
    // A now time before the left edge has no line to draw.
    if (m_nNow >= GetTimeOrigin()) {
        CRgn rgnBox;
        rgnBox.CreateRectRgnIndirect(&rcBox);
        // The line crosses the rows that were excluded above, so the box is added back to the clip
        // region; otherwise the line would show only between and below the rows.
        pDC->ExtSelectClipRgn(&rgnBox, RGN_OR);
        DrawNowLine(pDC, m_nNow);
    }
    DrawMeasureRules(pDC, nVisibleEnd);
    GetPendingEdit().Restore();
}

// Does nothing when the parent frame is not an IClipsPaneFrame, when its measure lines are off, or
// when there is no ruler.
void CClipsView::DrawMeasureRules(CDC* pDC, LONGLONG nVisibleEnd)
{
    const auto* pFrame = dynamic_cast<const IClipsPaneFrame*>(GetParentFrame());
    if (!pFrame || !pFrame->GetVerticalRules() || !m_pTimeRuler)
        return;
    // If no now line was drawn, the rows are still excluded from the clip region, and the lines
    // have to cross them.
    pDC->SelectClipRgn(nullptr);
    DrawPaneMeasureRules(pDC, *this, nVisibleEnd);
}

void CClipsView::DrawNowLine(CDC* pDC, LONGLONG nTime)
{
    DrawPaneNowLine(pDC, *this, nTime);
}

// Shapes are kept by track number, not by row, so they stay valid when rows are hidden or
// reordered. The result is null for a row without a track.
CShapeCache* CClipsView::FindOrMakeShape(int nRow, CStream* pStream)
{
    CTrack* pTrack = GetTrackAt(nRow);
    return pTrack ? m_shapes.FindOrMakeShape(pTrack->GetNumber(), pStream) : nullptr;
}

void CClipsView::BuildShape(CShapeCache& shape, CStream* pStream)
{
    // A failed build is not tried again at every paint: the next document change does.
    shape.BuildItems(pStream);
    shape.SetBuilt(true);
}

// The row number plays no part: the shape's target category alone decides.
bool CClipsView::IsRowEnvelope(int, const CShapeCache& shape) const
{
    return shape.GetTargetCategory() == EnvelopeTargets::kTrack;
}

// Asks the pending edit rather than the stream, so that a clip being dragged reports the end it is
// shown with.
LONGLONG CClipsView::GetShownEndUTicks(CStream* pStream) const
{
    return GetPendingEdit().GetShownEndUTicks(pStream);
}

void CClipsView::InvalidateAll(BOOL bErase)
{
    Invalidate(bErase);
}

// Accepts the -1 that TrackNumberToRow gives for a track without a row, and then does nothing.
void CClipsView::InvalidateRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return;
    const RECT rc = GetRowRect(nRow);
    InvalidateRect(&rc, FALSE);
}

// Invalidates a stretch of time on one row, cut to the times in view. pGrow holds a distance for
// each side, not coordinates: with left 2 and right 3, pixels 10 to 20 become 8 to 23. pValidate
// names a rectangle to take out of the update region again, and it must come after the
// invalidation to have effect.
void CClipsView::InvalidateRowTimes(int nRow, LONGLONG nFrom, LONGLONG nThru, const RECT* pGrow,
                                    const RECT* pValidate)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return;
    RECT rc = GetRowRect(nRow);
    rc.left = PixelOf(std::max(nFrom, GetTimeOrigin()));
    rc.right = PixelOf(std::min(nThru, TimeAtX(PaneWidth())));
    if (pGrow) {
        rc.left -= pGrow->left;
        rc.top -= pGrow->top;
        rc.right += pGrow->right;
        rc.bottom += pGrow->bottom;
    }
    InvalidateRect(&rc, FALSE);
    if (pValidate)
        ValidateRect(pValidate);
}

// Does nothing for a null stream, a stream on no track, or a track without a row.
void CClipsView::InvalidateClip(CStream* pStream)
{
    CTrack* pTrack = pStream ? pStream->GetTrack() : nullptr;
    const int nRow = pTrack ? TrackNumberToRow(pTrack->GetNumber()) : -1;
    if (nRow < 0)
        return;
    RECT rc = GetClipRect(nRow, pStream);
    // All the clip drew, so that a drag leaves no crop mark behind where the edge was.
    rc.right += CClipsPainter::kOverhangRight;
    rc.bottom += CClipsPainter::kOverhangBottom;
    InvalidateRect(&rc, TRUE);
}

CSelection* CClipsView::GetSelection() const
{
    CBaseDocument* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    return pDoc ? pDoc->GetCommandSelection() : nullptr;
}

// Passes the pane itself as the visitor, so the work for each selected track is done in Visit.
void CClipsView::InvalidateSelectionOnRows()
{
    if (CSelection* pSelection = GetSelection())
        pSelection->ForEachTrack(this);
}

// Refreshes the selected envelope nodes of one track and invalidates the selection's time range on
// its row. A track without a row still returns kVisitNext, so that the walk goes on to the others.
int CClipsView::Visit(CSelection* pSelection, CTrack* pTrack)
{
    const int nRow = TrackNumberToRow(pTrack->GetNumber());
    if (nRow < 0)
        return kVisitNext;
    // The two track numbers form a range whose end is excluded, so this marks the one track.
    m_shapes.MarkSelectedNodes(dynamic_cast<const CTrkEvtSelection*>(pSelection), pTrack->GetNumber(),
                               pTrack->GetNumber() + 1);
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    RECT rc = GetRowRect(nRow);
    // The range is widened a little so that edge pixels are repainted too: a selection from pixel
    // 40 to pixel 100 invalidates 39 to 103. A start left of the view is first moved to the time
    // origin.
    rc.left = std::max(PixelOf(std::max(from.GetTicks(), GetTimeOrigin())), 0) - 1;
    rc.right = PixelOf(thru.GetTicks()) + 1 + 2;
    rc.bottom += 1;
    InvalidateRect(&rc, FALSE);
    return kVisitNext;
}

BOOL CClipsView::IsTrackSelected(int nNumber)
{
    CSelection* pSelection = GetSelection();
    return pSelection ? pSelection->IsTrackSelected(nNumber, FALSE) : FALSE;
}

// Both conversions, this one and its reverse below, give 0 while the pane has no ruler.
int CClipsView::UTicksToTicks(LONGLONG nUTicks) const
{
    return GetRuler() ? RoundUTicksToTicks(nUTicks) : 0;
}

LONGLONG CClipsView::TicksToUTicks(int nTicks) const
{
    return GetRuler() ? CXTime::TicksToUTicks(nTicks) : 0;
}

// Sorts the document's hints into handlers. The case lists matter in both directions: a hint is
// ignored only if it is named in the first group, and one that is named nowhere repaints the whole
// pane.
void CClipsView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // Several hints carry a plain number, such as a track number or a time in ticks, in the bits
    // of the object pointer; for those pHint must not be dereferenced.
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    switch (lHint) {
    case 1: case 4: case 6: case 7: case 8: case 9: case 10: case 21: case 22: case 23: case 27: case 28: case 29:
        return;
    case CBaseDocument::kHintSelectionChanged:
        OnSelectionHint(pHint);
        return;
    case 13:
        OnNowTimeHint(nObject);
        return;
    case CBaseDocument::kHintTrackEvents:
    case 20:
        OnTrackEventsHint(nObject);
        return;
    case CBaseDocument::kHintStreamRemoved:
        // Each holder of the stream's pointer drops it in turn: shapes, top clip, tools and
        // pending edit. Here the pointer is only compared or passed on. Anything new in the pane
        // that remembers a stream has to be cleared here too.
        m_shapes.RemoveStreamShape(reinterpret_cast<CStream*>(pHint));
        if (GetTopClip() == reinterpret_cast<CStream*>(pHint))
            SetTopClip(nullptr);
        for (const std::unique_ptr<CMouseTool>& pTool : m_tools)
            if (pTool)
                pTool->OnStreamRemoved(reinterpret_cast<CStream*>(pHint));
        // Otherwise the next paint would apply the dragged values to a stream that is no longer in
        // the song.
        if (GetPendingEdit().GetTarget() == reinterpret_cast<CStream*>(pHint))
            GetPendingEdit().Clear();
        return;
    case CBaseDocument::kHintTrackRemoved:
        for (const std::unique_ptr<CMouseTool>& pTool : m_tools)
            if (pTool)
                pTool->OnTrackRemoved(static_cast<int>(nObject));
        // The tracks after the removed one change numbers: their shapes would be found under
        // numbers that now name other tracks, so they are made again when drawn.
        m_shapes.ResetShapeCaches(static_cast<int>(nObject), true);
        // The top clip is dropped only if it lies on the removed track.
        if (GetTopClip() && GetTopClip()->GetTrack() && GetTopClip()->GetTrack()->GetNumber() == nObject)
            SetTopClip(nullptr);
        InvalidateAll(TRUE);
        return;
    case CBaseDocument::kHintRedraw:
        // The colours may have changed, and the shared brush and pens were made from the old ones.
        if (g_pShared)
            MakeBackgroundObjects(*g_pShared);
        m_shapes.RefreshEnvelopeColours();
        InvalidateAll(TRUE);
        return;
    case 2: case 3: case 18: case 19: case 30:
        // The envelope tool is told before the shapes are reset, because a gesture may be working
        // on one of them; -1 is passed since the reset is not for a single row.
        EndEnvelopeGesture(-1);
        m_shapes.ResetShapeCaches(0, false);
        InvalidateAll(FALSE);
        return;
    case 5: case 11: case 15: case 25: case 26:
        InvalidateAll(FALSE);
        return;
    case kHintWholeSong:
        OnWholeSongHint();
        return;
    default:
        InvalidateAll(TRUE);
        return;
    }
}

// Also reached from a track events hint that names kTrackAll.
void CClipsView::OnWholeSongHint()
{
    // Any clip may have gone: a drag on one ends without reading it.
    for (const std::unique_ptr<CMouseTool>& pTool : m_tools)
        if (pTool)
            pTool->OnSongReplaced();
    SetTopClip(nullptr);
    // Streams may have gone without a hint of their own: their shapes must not be read.
    m_shapes.DropShapesOfLostStreams(GetSeq());
    InvalidateAll(TRUE);
}

// The top clip is forgotten first, whatever track the hint names. The row is invalidated before
// the check for held rebuilds, so it is repainted even when its shapes are left as they are.
void CClipsView::OnTrackEventsHint(intptr_t nNumber)
{
    SetTopClip(nullptr);
    if (nNumber == kTrackAll) {
        OnWholeSongHint();
        return;
    }
    if (nNumber == kTrackReserved)
        return;
    const int nRow = TrackNumberToRow(static_cast<int>(nNumber));
    if (nRow < 0)
        return;
    InvalidateRow(nRow);
    CTrack* pTrack = GetTrackAt(nRow);
    if (!pTrack || m_shapes.AreRebuildsHeld())
        return;
    // Comes before the rebuild, so that no gesture goes on with a shape about to be replaced.
    EndEnvelopeGesture(nRow);
    m_shapes.RebuildRowShapes(pTrack);
}

// Does nothing while the envelope slot is empty.
void CClipsView::EndEnvelopeGesture(int nRow)
{
    if (auto* pTool = dynamic_cast<CEnvelopeTool*>(m_tools[kToolEnvelope].get()))
        pTool->OnRowShapesReset(nRow);
}

// Repaints what the selection covered before and what it covers now. Without snapshots the extent
// of the change is unknown, so the nodes of every track are marked again and the whole pane is
// repainted.
void CClipsView::OnSelectionHint(CObject* pHint)
{
    // The holder's two snapshots: before the change and after it.
    const auto* pSnapshots = reinterpret_cast<const CSelectionSnapshot*>(pHint);
    const auto* pSelection = dynamic_cast<const CTrkEvtSelection*>(GetSelection());
    if (!pSnapshots) {
        m_shapes.MarkSelectedNodes(pSelection, 0, INT_MAX);
        InvalidateAll(TRUE);
        return;
    }
    CBaseDocument* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    // Both snapshots are walked, as a track found only in the first has lost its selection and
    // must be repainted too. A track in both is handled twice, which merely adds the same area to
    // the update region again.
    for (int i = 0; i < 2; ++i) {
        const CSelectionSnapshot& snapshot = pSnapshots[i];
        for (int n = 0; n < snapshot.tracks.GetCount(); ++n) {
            const int nNumber = snapshot.tracks.GetAt(n);
            const int nRow = TrackNumberToRow(nNumber);
            if (nRow >= 0) {
                const RECT rc = GetRowRect(nRow);
                InvalidateRect(&rc, TRUE);
            }
            CTrack* pTrack = pSeq ? pSeq->GetTrack(nNumber) : nullptr;
            if (!pTrack)
                continue;
            // Reached for tracks without a row as well, so their nodes are right when they are
            // shown later.
            m_shapes.MarkSelectedNodes(pSelection, nNumber, nNumber + 1);
            CWArray<CStream*>& streams = pTrack->GetStreamArray();
            for (int k = 0; k < streams.GetCount(); ++k) {
                CStream* pStream = streams.GetAt(k);
                // The range's end is excluded but a clip that ends exactly at its start counts:
                // for 100 to 200, a clip from 50 to 100 is invalidated and one from 200 to 300 is
                // not. InvalidateClip adds the shadow and crop mark, which can reach beyond the
                // row.
                if (GetPendingEdit().GetShownStartUTicks(pStream) < snapshot.nThru &&
                    GetPendingEdit().GetShownEndUTicks(pStream) >= snapshot.nFrom)
                    InvalidateClip(pStream);
            }
        }
    }
}

// During playback the time comes from the hint; otherwise the ruler's now time is used, and
// without a ruler the time stays as it was.
void CClipsView::OnNowTimeHint(intptr_t nTicks)
{
    IEditTransport* pTransport = GetEditTransport();
    const bool bPlaying = pTransport && pTransport->IsPlaying();
    LONGLONG nNew = m_nNow;
    if (bPlaying)
        nNew = CXTime::TicksToUTicks(static_cast<int>(nTicks));
    else if (m_pTimeRuler)
        nNew = m_pTimeRuler->GetNow();
    const CNowLineMove move = MoveNowLine(m_nNow, nNew);
    if (move.bEraseOld || move.bDrawNew) {
        CClientDC dc(this);
        // The same call draws a line and erases it, so the old line must be erased at exactly the
        // time it was drawn at. That is why m_nNow takes the new time only at the end.
        if (move.bEraseOld)
            DrawNowLine(&dc, m_nNow);
        if (move.bDrawNew)
            DrawNowLine(&dc, nNew);
    }
    m_nNow = nNew;
}

// True only while the transport plays or records and drawing during playback is switched off;
// without a transport nothing is held back.
bool CClipsView::IsRefreshHeldBack()
{
    IEditTransport* pTransport = GetEditTransport();
    return !m_settings.bDrawPlayingAudio && pTransport && (pTransport->IsPlaying() || pTransport->IsRecording());
}

void CClipsView::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case CWavePictureWaitList::kTimerId:
        m_waitList.OnTimer();
        break;
    case kTimerTool:
        // A one-shot: the envelope tool's, or the zoom lasso's cursor once the button has been
        // held a moment.
        if (IsEnvelopeMode())
            m_tools[kToolEnvelope]->OnTimer(this, nIDEvent);
        else if (IsZoomLasso())
            SetCursor(GetCursor(IDC_CLIPS_LASSOZOOM));
        KillTimer(kTimerTool);
        break;
    // Unlike the tool timer this one keeps running, and stops itself at the first tick after scrub
    // mode has ended.
    case kTimerScrub:
        if (IsScrubMode())
            m_tools[kToolScrub]->OnTimer(this, nIDEvent);
        else
            KillTimer(kTimerScrub);
        break;
    case kTimerAutoScroll:
        OnAutoScrollTimer();
        break;
    default:
        CView::OnTimer(nIDEvent);
        break;
    }
}

// Handles both directions in one call: the low byte of nScrollCode is the horizontal code and the
// high byte the vertical one. With bDoScroll FALSE the pane is not moved, and the result tells
// whether it would have been.
BOOL CClipsView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const LONGLONG nOldOrigin = GetTimeOrigin();
    LONGLONG nOrigin = nOldOrigin;
    // 0xFF in the low byte means no horizontal part, and the origin then stays as it is.
    if (LOBYTE(nScrollCode) != 0xFF && m_pTimeRuler)
        m_pTimeRuler->ComputeHorzScroll(LOBYTE(nScrollCode), static_cast<int>(nPos), TRUE, nOrigin);
    // Old minus new, so moving to a later time shifts the picture left: origins at pixels 0 and 50
    // give -50.
    const int dx = m_pTimeRuler ? ClampPixel16(m_pTimeRuler->TimeToPixel64(nOldOrigin) -
                                               m_pTimeRuler->TimeToPixel64(nOrigin))
                                : 0;
    // The drag rectangle is kept in times, so it moves with the origin to stay at the same place
    // in the pane.
    GetDragRect().nStart += nOrigin - nOldOrigin;
    GetDragRect().nEnd += nOrigin - nOldOrigin;

    ITrackRows* pRows = GetRows();
    const int nOldPos = pRows ? pRows->GetScrollPos() : 0;
    int nNewPos = nOldPos;
    // Held at 0 when there are no rows, because std::clamp below needs an upper bound that is not
    // under its lower one.
    const int nLast = std::max(GetRowCount() - 1, 0);
    switch (HIBYTE(nScrollCode)) {
    case SB_LINEUP: nNewPos = std::max(nOldPos - 1, 0); break;
    case SB_LINEDOWN: nNewPos = std::min(nOldPos + 1, nLast); break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        if (pRows)
            nNewPos = std::clamp(pRows->GetPageScrollPos(HIBYTE(nScrollCode) == SB_PAGEDOWN), 0, nLast);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNewPos = static_cast<int>(nPos); break;
    case SB_TOP: nNewPos = 0; break;
    case SB_BOTTOM: nNewPos = nLast; break;
    default: break;
    }
    const int dy = RowToFrameY(RowOfStripPos(nOldPos)) - RowToFrameY(RowOfStripPos(nNewPos));
    const bool bChanged = nOrigin != nOldOrigin || nNewPos != nOldPos;
    if (bChanged && bDoScroll) {
        if (pRows)
            pRows->SetScrollPos(nNewPos);
        // The rows' position and the time origin must be set before ScrollWindow and UpdateWindow:
        // the strip uncovered by the scroll is painted at once, and it has to be drawn for the new
        // position.
        SetTimeOrigin(nOrigin);
        // The horizontal bar works in ticks and the vertical one in strip positions.
        SetScrollPos(SB_HORZ, RoundUTicksToTicks(nOrigin));
        SetScrollPos(SB_VERT, nNewPos);
        ScrollWindow(dx, dy);
        UpdateWindow();
    }
    return bChanged;
}

void CClipsView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_HORZ, nSBCode, nPos, pScrollBar);
}

// The distance is ignored and the whole pane repainted.
BOOL CClipsView::OnScrollBy(CSize, BOOL)
{
    InvalidateAll(TRUE);
    return TRUE;
}

void CClipsView::DrawDragRect(CDC* pDC, const CTimeTrackRect& rect)
{
    DrawToolDragRect(*this, pDC, rect);
}

// Draws by inverting the screen, so a second call with the same rectangle removes the first. Both
// calls must be made in the same mode, since each mode draws a different figure: a filled block on
// snapped edges, a filled block as dragged, or a dotted outline.
void CClipsView::DrawLassoFeedback(const CTimeTrackRect& rect)
{
    CClientDC dc(this);
    if (IsAltMode()) {
        // Snapping is done on a copy, so the caller's rectangle keeps the pointer's real position.
        CTimeTrackRect snapped = rect;
        SnapDragRect(snapped);
        const int xFrom = TimeToPixel(snapped.nStart);
        const int xTo = TimeToPixel(snapped.nEnd);
        dc.PatBlt(xFrom, snapped.nTop, xTo - xFrom, snapped.nBottom - snapped.nTop, DSTINVERT);
        return;
    }
    if (IsZoomLasso()) {
        const int xFrom = PixelOf(rect.nStart);
        dc.PatBlt(xFrom, rect.nTop, PixelOf(rect.nEnd) - xFrom, rect.nBottom - rect.nTop, DSTINVERT);
        return;
    }
    // GDI draws the dotted style only with pens one pixel wide; a wider one would come out solid.
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&g_pShared->hollowBrush);
    const int nOldRop = dc.SetROP2(R2_NOT);
    // The outline does not rise above the first row, even when the drag does.
    const int yTop = std::max<int>(rect.nTop, RowToFrameY(0));
    dc.Rectangle(PixelOf(rect.nStart), yTop, PixelOf(rect.nEnd), rect.nBottom);
    // The old objects go back in before the pen is destroyed at the end of the method, as a
    // selected pen cannot be deleted.
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

// An inverted outline three pixels thick; as with the lasso, drawing the same rectangle again
// erases it.
void CClipsView::DrawDragFeedback(const CTimeTrackRect& rect)
{
    CClientDC dc(this);
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&g_pShared->hollowBrush);
    const int nOldRop = dc.SetROP2(R2_NOT);
    const RECT rc = DragRectToPixels(rect);
    dc.Rectangle(&rc);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

// Writes one text line per track number with the name, start and end in ticks of each clip that
// has events, for example "Track 1: Bass, 0, 1920; ". Without a file it makes its own in the
// temporary directory.
void CClipsView::Dump(CFile* pFile)
{
    std::unique_ptr<CFile> pOwn;
    if (!pFile) {
        // The constructor throws the file exception when the file cannot be made.
        std::error_code error;
        // If there is no temporary directory the path comes back empty, and the file is then made
        // in the current directory.
        const std::string strPath = (std::filesystem::temp_directory_path(error) / "ClipsViewDump.txt").string();
        pOwn = std::make_unique<CFile>(strPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        pFile = pOwn.get();
    }
    const auto write = [pFile](const std::string& strText) {
        pFile->Write(strText.data(), static_cast<UINT>(strText.size()));
    };
    write("Clips View Dump:\r\n");
    CSeq* pSeq = GetSeq();
    // Every number gets a line, even where the song has no such track; the printed numbers start
    // at 1.
    for (int n = 0; n < 2048; ++n) {
        std::string strLine = "Track " + std::to_string(n + 1) + ": ";
        if (CTrack* pTrack = pSeq ? pSeq->GetTrack(n) : nullptr) {
            CWArray<CStream*>& streams = pTrack->GetStreamArray();
            for (int i = 0; i < streams.GetCount(); ++i) {
                CStream* pStream = streams.GetAt(i);
                if (pStream->GetEventCount() == 0)
                    continue;
                CXTime end;
                pStream->GetClipEndTime(end);
                strLine += std::string(pStream->GetName()) + ", " +
                           std::to_string(RoundUTicksToTicks(GetPendingEdit().GetStart(pStream).GetTicks())) + ", " +
                           std::to_string(RoundUTicksToTicks(end.GetTicks())) + "; ";
            }
        }
        write(strLine + "\r\n");
    }
    // Closes only the file made here; one passed in stays open for the caller.
    if (pOwn)
        pOwn->Close();
}
