/*
 * Draws the tempo graph and turns mouse, key, scroll and command input into tool calls, zooming
 * and scrolling. Time belongs to the ruler pane next to it, tempo to the view's own m_scale;
 * changes to that scale pass through ScaleChanged, which brings the scale pane, scroll bar and
 * graph into line. Mouse input goes to the current tool, which reports back through SetSelectDrag
 * and the lasso methods. m_nPaintedStart and m_nDrawnNow remember what is on the screen, so a
 * moved now time can be shown by inverting two lines. OnInitialUpdate must find the ruler before
 * the rest can measure time.
 */
#include "views/ui/TempoView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/Tool.h"
#include "uikit/ui/ZoomFader.h"
#include "views/ui/TempoGraphPainter.h"
#include "views/ui/TempoTools.h"
#include "views/TempoViewData.h"
#include "views/ui/TempoViewFrame.h"
#include "views/ui/ViewPlacement.h"
#include "views/ui/resources.h"

namespace {

const GUID kTempoViewGuid{0xBC38F061, 0x8C8A, 0x11D3, {0x8C, 0x1E, 0x40, 0xD4, 0x54, 0xC1, 0x00, 0x01}};
// View data stored under this identifier is still accepted; LoadViewData tells the parser that it
// has the older form.
const GUID kOlderTempoViewGuid{0x604AF580, 0x6980, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
const GUID kTempoFrameKind{0x8BB28001, 0x0C82, 0x11D4, {0x9C, 0xCD, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};


bool IsShiftDown()
{
    // The high bit says that the key is down; the low bit is a toggle state and is masked out.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

struct CToolCode
{
    UINT nCommand;
    int nCode;
};
constexpr CToolCode kToolCodes[] = {
    {ID_TEMPO_SELECT, kTempoToolCodeSelect},
    {ID_TEMPO_DRAW, kTempoToolCodeDraw},
    {ID_TEMPO_ERASE, kTempoToolCodeErase},
    {ID_TEMPO_LINE, kTempoToolCodeLine},
};

// The scroll keys: the horizontal and vertical SB_ codes they scroll by, 0xFF for none.
struct CScrollKey
{
    UINT nChar;
    UINT nHorzCode;
    UINT nVertCode;
};
// OnKeyDown looks here before its own switch, so a key in this table never reaches the tool or
// letter keys.
constexpr CScrollKey kScrollKeys[] = {
    {VK_PRIOR, 0xFF, SB_PAGEUP},   {VK_NEXT, 0xFF, SB_PAGEDOWN},  {VK_HOME, 0xFF, SB_TOP},
    {VK_END, 0xFF, SB_BOTTOM},     {VK_UP, 0xFF, SB_LINEUP},      {VK_DOWN, 0xFF, SB_LINEDOWN},
    {VK_LEFT, SB_LINELEFT, 0xFF},  {VK_RIGHT, SB_LINERIGHT, 0xFF},
};

// Never returns null: the select command and an unknown one both give the select tool.
std::unique_ptr<CTool> MakeTool(UINT nCommand)
{
    switch (nCommand) {
    case ID_TEMPO_DRAW:
        return std::make_unique<CTempoToolFreeDraw>();
    case ID_TEMPO_LINE:
        return std::make_unique<CTempoToolLineDraw>();
    case ID_TEMPO_ERASE:
        return std::make_unique<CTempoToolErase>();
    default:
        return std::make_unique<CGridToolSelect>();
    }
}

} // namespace

CTempoView::CTempoView() : CAppView(ID_VIEW_TEMPO)
{
    AddCommands();
}

CTempoView::~CTempoView() = default;

void CTempoView::AddCommands()
{
    for (const CToolCode& tool : kToolCodes) {
        // Copied for the lambdas, which run long after the loop has ended.
        const UINT nID = tool.nCommand;
        AddCommand(nID, [this, nID] { SelectTool(nID); });
        AddUpdateCommandUI(nID, [this, nID](CCmdUI* pCmdUI) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(m_nToolCommand == nID);
        });
    }
    AddCommand(ID_TEMPO_VZOOM_IN, [this] {
        SetVertZoom(TempoVertZoomIn(m_scale.GetZoom(), IsShiftDown()));
        // The fader is set from the zoom that the scale ended up with, which need not be the one
        // asked for.
        SetVertFader(m_scale.GetZoom());
    });
    // A smaller zoom number means closer in, so zooming in is possible while the number is above
    // the minimum and zooming out while it is below the maximum.
    AddUpdateCommandUI(ID_TEMPO_VZOOM_IN,
                       [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_scale.GetZoom() > kTempoVertZoomMin); });
    AddCommand(ID_TEMPO_VZOOM_OUT, [this] {
        SetVertZoom(TempoVertZoomOut(m_scale.GetZoom(), IsShiftDown()));
        SetVertFader(m_scale.GetZoom());
    });
    AddUpdateCommandUI(ID_TEMPO_VZOOM_OUT,
                       [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_scale.GetZoom() < kTempoVertZoomMax); });
    AddCommand(ID_TEMPO_LASSO, [this] { ToggleLasso(); });
    AddUpdateCommandUI(ID_TEMPO_LASSO, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_bLasso);
    });
}

CBaseAppViewFactory* CTempoView::GetFactory()
{
    return &GetTempoViewFactory();
}

UINT CTempoView::GetOpenCommandId()
{
    return ID_VIEW_TEMPO;
}

void CTempoView::GetCaption(CString& strCaption)
{
    strCaption = DocumentViewCaption(*this, IDS_TEMPO_CAPTION);
}

CBaseDocument* CTempoView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CTempoView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Without a ruler the start and both conversions below give 0, so drawing and hit tests can run
// before one is found.
int CTempoView::GetStart() const
{
    return m_pRuler ? m_pRuler->GetStart() : 0;
}

// Takes a distance in ticks, not a position: the start is not subtracted here.
int CTempoView::TickToX(int nOffset) const
{
    return m_pRuler ? m_pRuler->TicksToWidth(nOffset) : 0;
}

int CTempoView::WidthToTicks(int nPixels) const
{
    return m_pRuler ? m_pRuler->WidthToTicks(nPixels) : 0;
}

CSize CTempoView::GetClientSize() const
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Size();
}

// The splitter holds the scale pane at row 1, column 0, the ruler at row 0, column 1 and the
// readout's corner at row 0, column 0. Null when the parent is not a splitter.
CTempoLabelView* CTempoView::GetLabel() const
{
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    return pSplitter ? dynamic_cast<CTempoLabelView*>(pSplitter->GetPane(1, 0)) : nullptr;
}

// --- view data ---------------------------------------------------------------------------------

BOOL CTempoView::SaveViewData(CFile* pFile)
{
    CTempoViewData data;
    GetFramePlacement(&data.placement);
    // Without a ruler the record keeps its default zoom, and without a frame its default column
    // widths.
    data.nRulerZoom = m_pRuler ? m_pRuler->GetZoom() : data.nRulerZoom;
    data.nVertZoom = m_scale.GetZoom();
    if (CTempoViewFrame* pFrame = FindTempoViewFrame(this)) {
        int nMin = 0;
        pFrame->GetOuterSplitter().GetColumnInfo(0, data.nGraphWidth, nMin);
        pFrame->GetOuterSplitter().GetColumnInfo(1, data.nListWidth, nMin);
    }
    const auto bytes = data.ToBytes();
    try {
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CFileException* pError) {
        // The exception arrives as a pointer and has to be freed here; the caller learns of the
        // failed write from the result.
        pError->Delete();
        return FALSE;
    }
    return TRUE;
}

// Reads and parses the whole record before it touches the view, so a bad one returns FALSE with
// nothing changed. Zooms, frame placement and columns come next and the centring last, because
// centring needs the final zoom and pane height.
BOOL CTempoView::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL)
{
    BYTE bytes[kTempoViewDataBytes];
    CTempoViewData data;
    const bool bOlder = chunkGuid == kOlderTempoViewGuid;
    // The size is tested before the read, so a record longer than the buffer is refused and cannot
    // overrun it.
    if (cbData > sizeof bytes || !ReadRecordBytes(pFile, bytes, cbData)
        || !CTempoViewData::FromBytes(bytes, cbData, bOlder, data))
        return FALSE;
    if (m_pRuler) {
        m_pRuler->SetZoom(data.nRulerZoom);
        if (CTempoViewFrame* pFrame = FindTempoViewFrame(this); pFrame && pFrame->GetHorzFader())
            pFrame->GetHorzFader()->SetValue(static_cast<float>(data.nRulerZoom), FALSE);
    }
    // Only the zoom is stored; the top stays until the centring below moves it.
    m_scale.Set(m_scale.GetTop(), data.nVertZoom);
    SetVertFader(m_scale.GetZoom());
    RestoreFramePlacement(data.placement);
    if (CTempoViewFrame* pFrame = FindTempoViewFrame(this); pFrame && data.bHasColumns) {
        CSplitterWnd& outer = pFrame->GetOuterSplitter();
        outer.SetColumnInfo(0, data.nGraphWidth, 0);
        outer.SetColumnInfo(1, data.nListWidth, 0);
        outer.RecalcLayout();
    }
    if (CSeq* pSeq = GetSeq()) {
        const int nNow = pSeq->GetNowTicks();
        if (m_pRuler)
            m_pRuler->CenterOnTime(nNow);
        const CTempoMap& map = *pSeq->GetTempoMap();
        // The lookup can give a negative index, for which entry 0 is used.
        CenterOnTempo(map.GetEntry(std::max(0, map.IndexAtTick(nNow))).nTempo);
    }
    return TRUE;
}

// --- life --------------------------------------------------------------------------------------

int CTempoView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetFrame(dynamic_cast<CBaseAppFrame*>(GetParentFrame()));
    return 0;
}

// The ruler is looked up before GetStart is used, as that would give 0 without it. m_nPaintedStart
// is set to the ruler's start, so the first now-time hint does not take the ruler for scrolled.
// UnregisterInstance in OnDestroy pairs with the registration here.
void CTempoView::OnInitialUpdate()
{
    RegisterInstance(GetBaseDocument());
    if (auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent()))
        m_pRuler = dynamic_cast<CTimeRulerView*>(pSplitter->GetPane(0, 1));
    if (CTempoLabelView* pLabel = GetLabel())
        pLabel->SetGraph(this);
    CSeq* pSeq = GetSeq();
    m_nDrawnNow = pSeq ? pSeq->GetNowTicks() : 0;
    m_scale.Set(kTempoAxisTop, m_scale.GetZoom());
    SelectTool(ID_TEMPO_SELECT);
    m_nPaintedStart = GetStart();
    ScaleChanged();
    SetVertFader(m_scale.GetZoom());
}

void CTempoView::OnDestroy()
{
    // The capture goes before the tool, so no drag is left running without its tool.
    if (GetCapture() == this)
        ReleaseCapture();
    m_pTool.reset();
    UnregisterInstance(GetBaseDocument());
    CView::OnDestroy();
}

void CTempoView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The bar's page is the tempo range that fits into the pane, so it changes with the height.
    UpdateVertScrollBar();
}

BOOL CTempoView::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done, so the pane is not blanked before each paint, which would
    // flicker.
    return TRUE;
}

// --- drawing -----------------------------------------------------------------------------------

CTempoGraphScene CTempoView::MakeScene() const
{
    // Without a song the scene keeps its empty state; OnDraw and OnNowHint test pTempos for this.
    // The scene points at the song's maps and the view's scale, so it is meant for one paint and
    // not for keeping. The callers add the ruler.
    CTempoGraphScene scene;
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return scene;
    scene.pTempos = pSeq->GetTempoMap();
    scene.pMeters = pSeq->GetMeterMap();
    scene.pScale = &m_scale;
    scene.nStart = GetStart();
    scene.size = GetClientSize();
    // While a select drag runs, its range is shown in place of the document's selection, which
    // changes only at the release.
    if (m_bSelectDrag) {
        scene.nSelFrom = m_nDragFrom;
        scene.nSelThru = m_nDragThru;
    } else if (CBaseDocument* pDoc = GetBaseDocument(); pDoc && pDoc->GetCommandSelection()) {
        CXTime from;
        CXTime thru;
        pDoc->GetCommandSelection()->GetFrom(from);
        pDoc->GetCommandSelection()->GetThru(thru);
        scene.nSelFrom = RoundUTicksToTicks(from.GetTicks());
        scene.nSelThru = RoundUTicksToTicks(thru.GetTicks());
    }
    scene.nNow = m_nDrawnNow;
    return scene;
}

void CTempoView::OnDraw(CDC* pDC)
{
    CTempoGraphScene scene = MakeScene();
    if (!scene.pTempos)
        return;
    // The scene points at this local, so it must stay alive until the painting is done.
    CTickRulerScale ruler;
    if (m_pRuler) {
        ruler.nZoom = m_pRuler->GetZoom();
        scene.pRuler = &ruler;
    }
    // OnNowHint, OnScroll and OnHScroll compare the ruler's start with this to see whether the
    // pixels on the screen are out of date.
    m_nPaintedStart = scene.nStart;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    PaintTempoGraph(pDC, scene, rcClip);
    if (!m_bLassoShown)
        return;
    // The lasso's shape, inverted with a dotted pen.
    CPen pen(PS_DOT, 2, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldRop = pDC->SetROP2(R2_NOT);
    const CRect rc = m_rcLasso;
    const CSize size = scene.size;
    if (m_nLassoShape == kLassoBox) {
        // Five points, because Polyline does not close the figure by itself.
        const POINT box[] = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom},
                             {rc.left, rc.top}};
        pDC->Polyline(box, 5);
        // Short marks of 10 pixels at the left and right edges show the box's top and bottom rows.
        for (int y : {rc.top, rc.bottom}) {
            pDC->MoveTo(0, y);
            pDC->LineTo(10, y);
            pDC->MoveTo(size.cx - 10, y);
            pDC->LineTo(size.cx, y);
        }
    } else if (m_nLassoShape == kLassoTempoBand) {
        for (int y : {rc.top, rc.bottom}) {
            pDC->MoveTo(0, y);
            pDC->LineTo(size.cx, y);
        }
    } else {
        for (int x : {rc.left, rc.right}) {
            pDC->MoveTo(x, 0);
            pDC->LineTo(x, size.cy);
        }
    }
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

// The now time gets the cheap path, and the other listed hints repaint the whole pane. 0 is the
// framework's default for an update without a hint. Unlisted hints are ignored.
void CTempoView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case kHintNowTime:
        // For this hint pHint carries the tick itself as a number; it is not an object and must
        // not be dereferenced.
        OnNowHint(static_cast<int>(reinterpret_cast<intptr_t>(pHint)));
        break;
    case kHintMarkers:
    case kHintTempoMap:
    case kHintMeterMap:
    case kHintSelection:
    case kHintTimebase:
    case kHintRedraw:
    case 0:
        Invalidate(FALSE);
        break;
    default:
        break;
    }
}

void CTempoView::OnNowHint(int nTick)
{
    // The ruler follows the now time by scrolling: then the whole pane is out of date.
    if (GetStart() != m_nPaintedStart) {
        // The line is not inverted here: the repaint draws it at the new tick, and an extra
        // inversion could leave a stray line.
        m_nDrawnNow = nTick;
        Invalidate(FALSE);
        return;
    }
    CTempoGraphScene scene = MakeScene();
    if (!scene.pTempos)
        return;
    CTickRulerScale ruler;
    if (m_pRuler) {
        ruler.nZoom = m_pRuler->GetZoom();
        scene.pRuler = &ruler;
    }
    CClientDC dc(this);
    // Inverting at the old tick removes the line, inverting at the new one draws it. With the line
    // at 480 and a hint for 960, 480 is restored and 960 marked. This works only while m_nDrawnNow
    // is exactly the tick on the screen.
    InvertTempoNowLine(&dc, scene, m_nDrawnNow);
    InvertTempoNowLine(&dc, scene, nTick);
    m_nDrawnNow = nTick;
}

// Changes the remembered tick without drawing. The caller must have the pane repainted, as the
// lasso click does through EndLassoGesture, or the next hint would invert at the wrong place.
void CTempoView::SetDrawnNow(int nTick)
{
    m_nDrawnNow = nTick;
}

// Paints at once instead of waiting for the message queue, so the range keeps up with the pointer.
void CTempoView::SetSelectDrag(BOOL bActive, int nFrom, int nThru)
{
    m_bSelectDrag = bActive;
    m_nDragFrom = nFrom;
    m_nDragThru = nThru;
    Invalidate(FALSE);
    UpdateWindow();
}

// The shape stays on the screen until EndLassoGesture clears m_bLassoShown; OnDraw draws it again
// with each paint.
void CTempoView::SetLassoRect(const CRect& rc)
{
    m_rcLasso = rc;
    m_bLassoShown = TRUE;
    Invalidate(FALSE);
    UpdateWindow();
}

// --- vertical scale ----------------------------------------------------------------------------

void CTempoView::UpdateVertScrollBar()
{
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    if (!pBar)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = kTempoAxisTop;
    // Held at 0 or above before the cast, since a negative page would turn into a huge unsigned
    // one.
    info.nPage = static_cast<UINT>(std::max(0, m_scale.Page(GetClientSize().cy)));
    info.nPos = m_scale.ScrollPos();
    pBar->SetScrollInfo(&info, TRUE);
}

// To be called after each change of m_scale, or the scale pane and the bar would show the old
// range. The zoom fader is not touched here; callers that changed the zoom set it themselves.
void CTempoView::ScaleChanged()
{
    if (CTempoLabelView* pLabel = GetLabel()) {
        pLabel->SetTop(m_scale.GetTop());
        pLabel->Invalidate(FALSE);
    }
    UpdateVertScrollBar();
    Invalidate(FALSE);
}

CZoomFader* CTempoView::GetZoomFader(EZoomAxis nAxis)
{
    CTempoViewFrame* pFrame = FindTempoViewFrame(this);
    if (!pFrame)
        return nullptr;
    return nAxis == EZoomAxis::kHorizontal ? pFrame->GetHorzFader() : pFrame->GetVertFader();
}

void CTempoView::SetVertFader(int nZoom)
{
    if (CTempoViewFrame* pFrame = FindTempoViewFrame(this); pFrame && pFrame->GetVertFader())
        pFrame->GetVertFader()->SetValue(static_cast<float>(nZoom), FALSE);
}

// FALSE when the scale does not take the new zoom, and then nothing is redrawn. The height is
// passed along because the visible tempo range depends on it.
BOOL CTempoView::SetVertZoom(int nZoom)
{
    if (!m_scale.SetZoom(nZoom, GetClientSize().cy))
        return FALSE;
    ScaleChanged();
    return TRUE;
}

void CTempoView::CenterOnTempo(int nTempo)
{
    m_scale.CenterOn(nTempo, GetClientSize().cy);
    ScaleChanged();
}

void CTempoView::ZoomToTempoRange(int nOldTop, int nOldBottom, int nNewTop, int nNewBottom)
{
    if (m_scale.ZoomToRange(nOldTop, nOldBottom, nNewTop, nNewBottom)) {
        ScaleChanged();
        SetVertFader(m_scale.GetZoom());
    }
}

// The ruler and the tempo scale each keep their own zoom history and step back separately. The
// last Invalidate covers the case where only the time zoom changed.
void CTempoView::UndoZooms()
{
    if (m_pRuler)
        m_pRuler->ZoomBack();
    if (m_scale.UndoZoom()) {
        ScaleChanged();
        SetVertFader(m_scale.GetZoom());
    }
    Invalidate(FALSE);
}

BOOL CTempoView::ScrollVert(UINT nCode, int nThumb)
{
    if (!m_scale.Scroll(nCode, nThumb, GetClientSize().cy))
        return FALSE;
    ScaleChanged();
    // Graph and scale pane are both painted at once, so their rows do not drift apart during a
    // quick scroll.
    UpdateWindow();
    if (CTempoLabelView* pLabel = GetLabel())
        pLabel->UpdateWindow();
    return TRUE;
}

BOOL CTempoView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    BOOL bChanged = FALSE;
    // The high byte holds the vertical code and the low byte the horizontal one, 0xFF meaning
    // none. With bDoScroll off this is only a question, and a vertical scroll is answered with
    // TRUE without moving.
    if (HIBYTE(nScrollCode) != 0xFF) {
        if (!bDoScroll)
            return TRUE;
        bChanged = ScrollVert(HIBYTE(nScrollCode), static_cast<int>(nPos));
    }
    if (LOBYTE(nScrollCode) != 0xFF && GetStart() != m_nPaintedStart) {
        // The ruler scrolled the start already: the shared bar reaches it first.
        Invalidate(FALSE);
        bChanged = TRUE;
    } else if (LOBYTE(nScrollCode) != 0xFF && bDoScroll) {
        // A wheel turned over this pane scrolls it first and the ruler after it: look again once
        // the ruler has moved the start.
        PostMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    }
    return bChanged;
}

void CTempoView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    int nThumb = static_cast<int>(nPos);
    if (nSBCode == SB_THUMBTRACK && pScrollBar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The message carries only 16 bits of the thumb position; the bar gives the full value.
        if (pScrollBar->GetScrollInfo(&info, SIF_TRACKPOS))
            nThumb = info.nTrackPos;
    }
    ScrollVert(nSBCode, nThumb);
}

// Also receives the message that OnScroll posts to itself. Code and position do not matter: by now
// the ruler has moved or it has not, and only a different start needs a repaint.
void CTempoView::OnHScroll(UINT, UINT, CScrollBar*)
{
    if (GetStart() != m_nPaintedStart)
        Invalidate(FALSE);
}

// --- tools and lasso ---------------------------------------------------------------------------

void CTempoView::SelectTool(UINT nCommand)
{
    // Ends a running drag first; otherwise the new tool would find the view captured and take the
    // rest of the old tool's drag for its own.
    if (GetCapture() == this)
        ReleaseCapture();
    m_pTool.reset();
    m_pTool = MakeTool(nCommand);
    m_nToolCommand = nCommand;
}

// Sets the look of the button only. The mode itself changes when the posted ID_TEMPO_LASSO reaches
// ToggleLasso, so the two belong together.
void CTempoView::CheckLassoButton(BOOL bCheck)
{
    if (CTempoViewFrame* pFrame = FindTempoViewFrame(this))
        if (CChkBit* pButton = pFrame->GetButton(ID_TEMPO_LASSO))
            pButton->SetCheck(bCheck);
}

// The lasso is a mode of the select tool, so the tool in use is remembered on the way in and
// brought back on the way out. Each entry starts with the box shape.
void CTempoView::ToggleLasso()
{
    if (!m_bLasso) {
        m_bLasso = TRUE;
        m_nLassoSavedTool = m_nToolCommand ? m_nToolCommand : ID_TEMPO_SELECT;
        SelectTool(ID_TEMPO_SELECT);
        m_nLassoShape = kLassoBox;
    } else {
        m_bLasso = FALSE;
        m_bLassoLocked = FALSE;
        SelectTool(m_nLassoSavedTool ? m_nLassoSavedTool : ID_TEMPO_SELECT);
    }
    if (m_pTool)
        m_pTool->SetCursor();
}

void CTempoView::CycleLassoShape()
{
    // Goes round the three shapes, from 2 back to 0; OnDraw and LassoUp read the number afresh, so
    // the shape can change in the middle of a drag.
    m_nLassoShape = (m_nLassoShape + 1) % 3;
    Invalidate(FALSE);
    UpdateWindow();
}

// A lasso serves for one gesture unless Z is held or the mode is locked. The toggle is posted, not
// called, because this runs inside the select tool's own method, and ToggleLasso would destroy
// that tool while it is still running.
void CTempoView::EndLassoGesture()
{
    m_bLassoShown = FALSE;
    if (m_bLasso && !m_bZHeld && !m_bLassoLocked) {
        CheckLassoButton(FALSE);
        PostToFrame(ID_TEMPO_LASSO);
    }
    ScaleChanged();
}

void CTempoView::PostToFrame(UINT nCommand)
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_COMMAND, nCommand, 0);
}

// --- readout -----------------------------------------------------------------------------------

CString CTempoView::GetReadoutText() const
{
    return m_strReadout;
}

void CTempoView::ShowReadout(int x, int y)
{
    // During a captured drag x can be negative; the readout then stays at the left edge.
    const int nTick = TickAtX(std::max(x, 0));
    const int nTempo = m_scale.TempoAt(y);
    // Most moves within one column and row change nothing, and then formatting and setting the
    // corner's text are skipped.
    if (!m_readout.Update(nTick, nTempo))
        return;
    m_strReadout = CTempoReadout::Format(nTick, nTempo, GetSeq());
    if (auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent()))
        if (CWnd* pCorner = pSplitter->GetPane(0, 0))
            pCorner->SetWindowText(m_strReadout);
}

// --- input -------------------------------------------------------------------------------------

void CTempoView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Takes the focus so that Escape and Delete reach this pane during the drag.
    SetFocus();
    m_bLeftDown = TRUE;
    if (m_pTool)
        m_pTool->OnButtonDown(this, nFlags, point.x, point.y);
}

void CTempoView::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bLeftDown = FALSE;
    if (m_pTool)
        m_pTool->OnButtonUp(this, nFlags, point.x, point.y);
}

void CTempoView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The right button matters only during a lasso drag, where it changes the shape; at other
    // times it is ignored.
    if (m_bLasso && m_bLeftDown && m_pTool)
        m_pTool->OnSecondButtonDown(this, nFlags, point.x, point.y);
}

void CTempoView::OnMouseMove(UINT nFlags, CPoint point)
{
    ShowReadout(point.x, point.y);
    if (m_pTool)
        m_pTool->OnMouseMove(this, nFlags, point.x, point.y);
}

// Lasso mode shows the lasso cursor in place of the select tool's arrow. TRUE tells the system
// that the cursor is set, so it does not put its own back.
BOOL CTempoView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    auto* pSelect = dynamic_cast<CGridToolSelect*>(m_pTool.get());
    if (m_bLasso && pSelect && pSelect->GetLassoCursor()) {
        ::SetCursor(pSelect->GetLassoCursor());
        return TRUE;
    }
    if (m_pTool && m_pTool->GetToolCursor()) {
        m_pTool->SetCursor();
        return TRUE;
    }
    return CView::OnSetCursor(pWnd, nHitTest, message);
}

LRESULT CTempoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancelled before the base class sees the message, because default handling releases the
    // capture, and without it the tool would take the drag for already ended and skip its
    // clean-up.
    if (message == WM_CANCELMODE && m_pTool) {
        m_pTool->Cancel(this);
        m_bLeftDown = FALSE;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CTempoView::ScrollKey(UINT nHorzCode, UINT nVertCode)
{
    // Scroll keys are refused while a drag holds the capture, as a scroll would move the graph
    // under the gesture's stored pixels.
    if (GetCapture() == this) {
        MessageBeep(0);
        return;
    }
    if (nVertCode != 0xFF) {
        // Goes through the splitter when there is one, so that the panes sharing the vertical
        // scroll are included; without it the view scrolls itself.
        if (auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent()))
            pSplitter->DoScroll(this, MAKEWORD(0xFF, nVertCode), TRUE);
        else
            ScrollVert(nVertCode, 0);
    }
    if (nHorzCode != 0xFF && m_pRuler) {
        m_pRuler->OnScroll(MAKEWORD(nHorzCode, 0xFF), static_cast<UINT>(GetStart()), TRUE);
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CTempoView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    for (const CScrollKey& key : kScrollKeys) {
        if (key.nChar == nChar) {
            ScrollKey(key.nHorzCode, key.nVertCode);
            return;
        }
    }
    const BOOL bCaptured = GetCapture() == this;
    switch (nChar) {
    case VK_ESCAPE:
        if (bCaptured && m_pTool)
            m_pTool->OnButtonUp(this, kToolReleaseCancel, 0, 0);
        break;
    case VK_DELETE:
        // During a drag Delete drops the gesture. Otherwise it becomes the program's delete
        // command, sent to the main window.
        if (bCaptured && m_pTool)
            m_pTool->OnButtonUp(this, kToolReleaseDelete, 0, 0);
        else if (CWnd* pMain = AfxGetMainWnd())
            pMain->PostMessage(WM_COMMAND, ID_DELETE_SELECTED, 0);
        break;
    case 'G':
        if (m_pRuler && GetSeq()) {
            m_pRuler->CenterOnTime(GetSeq()->GetNowTicks());
            Invalidate(FALSE);
        }
        break;
    case 'I':
        // Both zooms go out as commands, so the keys take the same path as the zoom buttons and
        // menus.
        PostToFrame(ID_TEMPO_VZOOM_IN);
        PostToFrame(ID_RULER_ZOOM_IN);
        break;
    case 'O':
        PostToFrame(ID_TEMPO_VZOOM_OUT);
        PostToFrame(ID_RULER_ZOOM_OUT);
        break;
    case 'U':
        UndoZooms();
        break;
    case 'Z':
        // A held key repeats its key-down message; without this test each repeat would switch the
        // lasso on and off again.
        if (!m_bZHeld) {
            m_bZHeld = TRUE;
            CheckLassoButton(TRUE);
            PostToFrame(ID_TEMPO_LASSO);
        }
        break;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}

void CTempoView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == 'Z' && m_bZHeld) {
        m_bZHeld = FALSE;
        // With the mouse button up the lasso ends at once. During a drag it stays on, and
        // EndLassoGesture ends it at the release, since m_bZHeld is now off.
        if (!m_bLeftDown) {
            CheckLassoButton(FALSE);
            PostToFrame(ID_TEMPO_LASSO);
        }
        return;
    }
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// --- the scale pane ----------------------------------------------------------------------------

void CTempoLabelView::OnDraw(CDC* pDC)
{
    // The graph is set in CTempoView::OnInitialUpdate; a paint before that draws nothing.
    if (!m_pGraph)
        return;
    CRect rc;
    GetClientRect(&rc);
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    PaintTempoScale(pDC, m_pGraph->GetScale(), rc.Size());
    pDC->SelectObject(pOldFont);
}

BOOL CTempoLabelView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Left empty because this pane does not scroll itself; it follows the graph through ScaleChanged.
void CTempoLabelView::OnVScroll(UINT, UINT, CScrollBar*) {}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetTempoViewFactory()
{
    // Built at the first call and shared by all later ones, so callers can keep the reference.
    static CViewKind s_kind({.guid = kTempoViewGuid,
                             .hostId = kTempoFrameKind,
                             .pfnNewView = &NewView<CTempoView>,
                             .pfnFrame = &NewFrame<CTempoViewMDIFrame>,
                             .pfnFloatingFrame = &NewFrame<CTempoViewFloatingFrame>,
                             .nIconId = IDI_TEMPO_VIEW,
                             .nNameId = IDS_TEMPO_VIEW_NAME,
                             .pfnMatchesGUID = [](REFGUID guid, DWORD) -> BOOL {
                                 // Views stored under the older identifier are claimed as well, so
                                 // that they reach LoadViewData.
                                 return guid == kTempoViewGuid || guid == kOlderTempoViewGuid;
                             }});
    return s_kind;
}
