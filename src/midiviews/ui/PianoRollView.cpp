/*
 * Shows the notes of the frame's shown tracks on a grid of time and pitch and turns mouse,
 * keyboard and scroll input into edits. Horizontal positions go through the frame's time ruler and
 * vertical ones through a pitch axis built from row height and top pitch; painting, hit testing
 * and selection all use these conversions. Mouse events go to the current note tool, which can
 * call back for scrolling, snapping, selecting and undoable edits. The now line is drawn by
 * inversion, so each drawing must be paired with exactly one erasing. OnInitialUpdate has to find
 * the frame before most of this works.
 */
#include "midiviews/ui/PianoRollView.h"

#include <algorithm>

#include "commands/CutOrDelete.h"
#include "commands/DragDrop.h"
#include "commands/ui/NoteNameListDlg.h"
#include "commands/ui/NotePropsDlgs.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoEventNames.h"
#include "editing/UndoStreamActions.h"
#include "engine/NameList.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "engine/DrumTrack.h"
#include "engine/Recorder.h"
#include "foundation/XTime.h"
#include "foundation/ui/ShadeOverlay.h"
#include "instruments/TrackInstrument.h"
#include "midiviews/NoteGestures.h"
#include "midiviews/PianoRollState.h"
#include "midiviews/ui/NotePainter.h"
#include "midiviews/ui/NoteTool.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollKeyboard.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "plugins/PlugInManagers.h"
#include "platform/ui/CMenu.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/PruneMenuItems.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TrackEngineLink.h"
#include "model/Track.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "uikit/ColorTable.h"
#include "uikit/PropPitch.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/TimeRulerView.h"

namespace {

constexpr UINT kKeyG = 'G';
constexpr UINT kKeyI = 'I';
constexpr UINT kKeyO = 'O';
constexpr UINT kKeyU = 'U';
constexpr UINT kKeyZ = 'Z';
// The tail of a recorded note that is still held.
constexpr int kOpenDuration = 0x7FFFFFFF;
// The select tool's default snap for the note pane.
constexpr int kNoteSnapTicks = 240;

// Packs both scroll directions into one code, horizontal in the low byte and vertical in the high
// byte. 0xFF in a byte leaves that direction alone: a page down alone is 0x03FF.
UINT ScrollCode(int nHorz, int nVert)
{
    return MAKEWORD(nHorz, nVert);
}

}  // namespace

// Installs the handlers of the note length commands. The six base lengths have consecutive command
// numbers, so one loop covers them; dot and triplet modify whichever base is checked.
CPianoRollView::CPianoRollView() : m_pTool(std::make_unique<CNoteTool>())
{
    for (UINT nID = kNoteWholeCmd; nID <= kNoteWholeCmd + 5; ++nID)
    {
        const int nBase = BaseDurationOf(nID);
        AddCommand(nID, [this, nBase] {
            // The dot and triplet states are read before the new base is set and handed over with
            // it, so choosing another length keeps them. A dotted quarter becomes a dotted eighth.
            const int nChecked = CheckedBaseDuration();
            m_durations.SetBase(nBase, m_durations.IsDotChecked(nChecked), m_durations.IsTripletChecked(nChecked));
        });
        AddUpdateCommandUI(nID, [this, nBase](CCmdUI* pCmdUI) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(m_durations.IsBaseChecked(nBase));
        });
    }
    AddCommand(kNoteDotCmd, [this] { m_durations.ToggleDot(CheckedBaseDuration()); });
    AddUpdateCommandUI(kNoteDotCmd, [this](CCmdUI* pCmdUI) {
        const int nChecked = CheckedBaseDuration();
        pCmdUI->Enable(CNoteDurations::IsModifierEnabled(nChecked));
        pCmdUI->SetCheck(m_durations.IsDotChecked(nChecked));
    });
    AddCommand(kNoteTripletCmd, [this] { m_durations.ToggleTriplet(CheckedBaseDuration()); });
    AddUpdateCommandUI(kNoteTripletCmd, [this](CCmdUI* pCmdUI) {
        const int nChecked = CheckedBaseDuration();
        pCmdUI->Enable(CNoteDurations::IsModifierEnabled(nChecked));
        pCmdUI->SetCheck(m_durations.IsTripletChecked(nChecked));
    });
}

// The view owns one reference to the note name list, whether it came from the instrument or from
// the dialog.
CPianoRollView::~CPianoRollView()
{
    if (m_pNoteNames)
        m_pNoteNames->Release();
}

CBaseDocument* CPianoRollView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CPianoRollView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CTimeRulerView* CPianoRollView::GetRuler() const
{
    return m_pFrame ? m_pFrame->GetTimeRuler() : nullptr;
}

// The base length that is now checked, without dot or triplet, or 0 when none of the six is.
int CPianoRollView::CheckedBaseDuration() const
{
    for (UINT nID = kNoteWholeCmd; nID <= kNoteWholeCmd + 5; ++nID)
        if (m_durations.IsBaseChecked(BaseDurationOf(nID)))
            return BaseDurationOf(nID);
    return 0;
}

// --- Geometry ------------------------------------------------------------------------------

int CPianoRollView::NoteHeight() const
{
    // Without a frame the height is 0, so code that divides by it has to test it first, as
    // DrawGrid does.
    return m_pFrame ? ::NoteHeight(std::max(8, g_nFontLineHeight), m_pFrame->GetVerticalZoom()) : 0;
}

// Built anew on each call from the current row height, top pitch and pane height, so it cannot lag
// behind a zoom, scroll or resize. A copy kept by a caller is good until one of these changes.
CPitchAxis CPianoRollView::PitchAxis() const
{
    return CPitchAxis(NoteHeight(), m_nTopPitch, m_cy);
}

int CPianoRollView::VisibleRows() const
{
    return PitchAxis().VisibleRows();
}

// A distance, not a position: x pixels from the left edge as ticks. Callers add m_nLeft to get a
// song time.
int CPianoRollView::XToTicks(int x) const
{
    const CTimeRulerView* pRuler = GetRuler();
    return pRuler ? pRuler->WidthToTicks(x) : 0;
}

// Subtracts two widths measured from the song's start instead of converting the difference in
// ticks. Each time is then rounded the same way wherever the left edge is, and OnScroll moves the
// pixels by the same kind of difference, so old and newly drawn parts fit together.
int CPianoRollView::XOfTicks(int nTicks) const
{
    const CTimeRulerView* pRuler = GetRuler();
    return pRuler ? pRuler->TicksToWidth(nTicks) - pRuler->TicksToWidth(m_nLeft) : 0;
}

int CPianoRollView::YToPitch(int y) const
{
    return PitchAxis().YToPitch(y);
}

// The scan-back is kept in quarter notes and becomes ticks here. Near the song's start the result
// stops at 0.
int CPianoRollView::GetScanBackTicks() const
{
    return std::max(0, m_nLeft - m_nScanBack * CXTime::kTicksPerQuarter);
}

// The times in view plus the scan-back, which lets a scan find notes that began before the left
// edge and still reach into the pane.
CNoteScanRange CPianoRollView::VisibleRange() const
{
    CNoteScanRange range;
    range.nLeft = m_nLeft;
    range.nRight = m_nLeft + XToTicks(m_cx);
    range.nScanBack = m_nScanBack;
    return range;
}

CNoteHit CPianoRollView::HitTestNote(int x, int y) const
{
    if (!m_pFrame)
        return CNoteHit{};
    return HitTestNotes(GetSeq(), m_pFrame->GetTracks(), VisibleRange(), x, YToPitch(y), m_nLeft + XToTicks(x),
                        [this](int nTicks) { return XOfTicks(nTicks); });
}

// The lowest and highest start at the wrong ends, 127 and 0, so that the first note sets both;
// bAny tells CenterPitch whether there was one.
int CPianoRollView::ComputeCenterPitch() const
{
    int nLowest = 127;
    int nHighest = 0;
    bool bAny = false;
    if (m_pFrame)
        ScanNotes(GetSeq(), m_pFrame->GetTracks(), VisibleRange(), [&](const CScannedNote& note) {
            // The scan-back also brings up notes that ended before the left edge. They are not on
            // screen and must not pull the centre.
            if (note.nTime + note.nDuration < m_nLeft)
                return;
            bAny = true;
            nLowest = std::min(nLowest, note.nPitch);
            nHighest = std::max(nHighest, note.nPitch);
        });
    return CenterPitch(bAny, nLowest, nHighest, VisibleRows());
}

void CPianoRollView::ScrollToNotes()
{
    ScrollToTopPitch(ComputeCenterPitch());
}

// Scrolls through the splitter, so that the panes sharing the row can follow. DoScroll is given a
// code but no position, so the bar must already hold the new position when it is called.
void CPianoRollView::ScrollToTopPitch(int nTop)
{
    const int nPosition = KeyScrollPosition(nTop, VisibleRows());
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    if (pBar)
    {
        // The range of the rows shown now, which a zoom may just have changed, so that the bar
        // keeps the position.
        const CKeyScrollBar bar = KeyScrollBar(nTop, VisibleRows());
        pBar->SetScrollRange(bar.nMin, bar.nMax, FALSE);
        pBar->SetScrollPos(nPosition, FALSE);
    }
    const UINT nCode = ScrollCode(0xFF, SB_THUMBPOSITION);
    auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent());
    if (!pSplitter || !pBar)
    {
        // Without a splitter or a bar nothing else could supply the position, so it is passed to
        // OnScroll directly.
        OnScroll(nCode, static_cast<UINT>(nPosition), TRUE);
        return;
    }
    pSplitter->DoScroll(this, nCode, TRUE);
}

void CPianoRollView::UpdateVerticalScrollBar()
{
    const CKeyScrollBar bar = KeyScrollBar(m_nTopPitch, VisibleRows());
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS | SIF_RANGE;
    info.nMin = bar.nMin;
    info.nMax = bar.nMax;
    info.nPos = bar.nPos;
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_VERT))
    {
        pBar->SetScrollInfo(&info, TRUE);
        pBar->EnableWindow(bar.bEnabled);
    }
}

// Works out the new left edge and top pitch, then moves the pixels. It returns FALSE when neither
// changes; with bDoScroll FALSE it merely reports that a scroll would have an effect. Both
// directions share nPos, so a position code makes sense for one direction at a time.
BOOL CPianoRollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    CTimeRulerView* pRuler = GetRuler();
    int nLeft = m_nLeft;
    if (pRuler && LOBYTE(nScrollCode) != 0xFF)
        pRuler->ComputeHorzScroll(LOBYTE(nScrollCode), static_cast<int>(nPos), TRUE, nLeft);
    int nTop = m_nTopPitch;
    if (HIBYTE(nScrollCode) != 0xFF)
        nTop = ScrollKeys(HIBYTE(nScrollCode), static_cast<int>(nPos), m_nTopPitch, VisibleRows());
    if (nLeft == m_nLeft && nTop == m_nTopPitch)
        return FALSE;
    if (!bDoScroll)
        return TRUE;
    // Both offsets say how far the picture moves, not the view. A smaller left edge moves it
    // right; with rows of 8 pixels, going from top pitch 72 to 74 moves it 16 pixels down.
    const int dx = pRuler ? pRuler->TicksToWidth(m_nLeft) - pRuler->TicksToWidth(nLeft) : 0;
    const int dy = NoteHeight() * (nTop - m_nTopPitch);
    const bool bTopChanged = nTop != m_nTopPitch;
    // The members change before ScrollWindow and UpdateWindow, because the uncovered strip is
    // painted at once and OnDraw computes its positions from them.
    m_nLeft = nLeft;
    m_nTopPitch = nTop;
    if (bTopChanged)
        InvalidateKeyboard();
    ScrollWindow(dx, dy);
    UpdateWindow();
    if (dx != 0)
        if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
            pBar->SetScrollPos(m_nLeft, TRUE);
    if (bTopChanged)
        UpdateVerticalScrollBar();
    return TRUE;
}

// --- Painting ------------------------------------------------------------------------------

BOOL CPianoRollView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetAppColor(kColorWindowBackground));
    return TRUE;
}

// Draws beat lines first, then measure lines and the lines between rows, the major ones over the
// minor ones where they coincide in time. Horizontal drawing is limited to the clip box.
void CPianoRollView::DrawGrid(CDC* pDC, const CRect& rcClip)
{
    CSeq* pSeq = GetSeq();
    CPen rule(PS_SOLID, 0, GetAppColor(kColorRules));
    CPen major(PS_SOLID, 0, GetAppColor(kColorMajorRules));
    CPen* pOldPen = pDC->SelectObject(&rule);
    const int nRight = m_nLeft + XToTicks(m_cx);
    const auto drawLines = [&](CPen* pPen, int (CMeterMap::*pfnNext)(int) const) {
        pDC->SelectObject(pPen);
        const CMeterMap& meter = *pSeq->GetMeterMap();
        // The search begins one tick before the left edge, so that a line falling on the edge
        // itself is found as well.
        for (int t = (meter.*pfnNext)(std::max(m_nLeft - 1, 0)); t < nRight;)
        {
            const int x = XOfTicks(t);
            pDC->MoveTo(x, rcClip.top);
            pDC->LineTo(x, rcClip.bottom);
            const int nNext = (meter.*pfnNext)(t);
            // A meter map that returns no later time would otherwise keep this loop running
            // forever.
            if (nNext <= t)
                break;
            t = nNext;
        }
    };
    // Beat lines are left out once a pixel covers more than kMinDisplayTicks, where they would run
    // together.
    if (pSeq && XToTicks(1) <= kMinDisplayTicks)
        drawLines(&rule, &CMeterMap::NextBeatStart);
    if (pSeq)
        drawLines(&major, &CMeterMap::NextMeasureStart);
    const int h = NoteHeight();
    if (h > 0)
    {
        const int nZoom = m_pFrame ? m_pFrame->GetVerticalZoom() : 2;
        // Rows from the first the clip box touches (not the top one) to the pseudo pitch -1.
        for (int p = m_nTopPitch - std::max(1, static_cast<int>(rcClip.top) / h); p >= -1; --p)
        {
            // The line for pitch p lies on the last pixel of the row above it. With top pitch 72
            // and rows of 8 pixels, p = 71 gives y = 7, the bottom of row 72.
            const int y = (m_nTopPitch - p) * h - 1;
            if (y >= rcClip.bottom)
                break;
            // A remainder of 11 puts the major line between a B and the C above it: 71 % 12 is 11,
            // so the line runs under 72. The line under pitch 0 needs its own test, because -1 %
            // 12 is -1 in C++.
            const bool bMajor = p % 12 == 11 || p == -1;
            if (!bMajor && nZoom >= 7)
                continue;
            pDC->SelectObject(bMajor ? &major : &rule);
            pDC->MoveTo(rcClip.left, y);
            pDC->LineTo(rcClip.right, y);
        }
    }
    // The old pen goes back before the two local pens are destroyed, since a pen must not be
    // deleted while a device context holds it.
    pDC->SelectObject(pOldPen);
}

// Needs m_pFrame, which OnDraw has tested. Paints the scanned notes that lie in view and lays a
// shade over the selected ones.
void CPianoRollView::DrawNotes(CDC* pDC)
{
    const CPianoRollTracks& tracks = m_pFrame->GetTracks();
    CTimeRulerView* pRuler = GetRuler();
    CBaseDocument* pDoc = GetBaseDocument();
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    const int h = NoteHeight();
    const CPitchAxis axis = PitchAxis();
    const int nLowest = axis.LowestVisiblePitch();
    CShadeOverlay shade;
    // The overlay is given the scrolled distance in both directions, which ties its dot pattern to
    // the song instead of the window, so shaded parts match after a scroll. The pattern height is
    // kept between 1 and 256 even when a row is 0 high.
    shade.Create(pDC, 4 * std::max(1, g_nFontAveCharWidth), std::min(std::max(h, 1), 256),
                 pRuler ? pRuler->TicksToWidth(m_nLeft) : 0, h * m_nTopPitch, CShadeOverlay::kFineDots, 0, RGB(0, 0, 0));
    std::unique_ptr<CNotePainter> pPainter;
    int nTrackPainted = -1;
    ScanNotes(GetSeq(), tracks, VisibleRange(), [&](const CScannedNote& note) {
        if (note.nPitch < nLowest || note.nPitch > m_nTopPitch || note.nTime + note.nDuration < m_nLeft)
            return;
        // The lifted note stays in its stream while it is hidden here; SetLiftedNote chooses it.
        if (note.pStream == m_pLiftedStream && note.nIndex == m_nLiftedIndex)
            return;
        if (!pPainter || note.nTrack != nTrackPainted)
        {
            // One painter serves a run of notes from the same track. The old one is destroyed
            // before the next is made, so that no two painters work on the device context at the
            // same time.
            pPainter.reset();
            pPainter = std::make_unique<CNotePainter>(pDC, note.bDrum ? CNotePainter::kDiamond : CNotePainter::kBlock);
            pPainter->SetFillColor(m_pFrame->GetTrackDrawColor(note.nTrack));
            nTrackPainted = note.nTrack;
        }
        const int nLeft = XOfTicks(note.nTime);
        const int nRight = nLeft + (pRuler ? pRuler->TicksToWidth(note.nDuration) : 0);
        const int nTop = axis.RowTop(note.nPitch);
        pPainter->Draw(nLeft, nTop, nRight, nTop + h - 1);
        if (pSelection && pSelection->IsEventSelected(note.pStream, note.nIndex))
        {
            CRect rc(nLeft, nTop, nRight, nTop + h - 1);
            // A drum note is a diamond, so its shade covers just the middle: a box 16 pixels wide
            // loses 4 on each side and keeps 8.
            if (note.bDrum)
                rc.DeflateRect(rc.Width() / 4, rc.Height() / 4);
            shade.Draw(pDC, &rc);
        }
    });
}

// The order matters: grid, notes, the carried note over them, and the now line last, because it
// inverts whatever lies beneath it.
void CPianoRollView::OnDraw(CDC* pDC)
{
    if (!m_pFrame)
        return;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    pDC->SetBkColor(GetAppColor(kColorWindowBackground));
    pDC->SetTextColor(GetAppColor(kColorWindowText));
    DrawGrid(pDC, rcClip);
    if (!m_pFrame->GetTracks().GetShown().empty())
        DrawNotes(pDC);
    if (m_pCarried)
    {
        bool bDrum = false;
        const CRect rc = CarriedNoteRect(&bDrum);
        CNotePainter painter(pDC, bDrum ? CNotePainter::kDiamond : CNotePainter::kBlock);
        painter.SetFillColor(m_pFrame->GetTrackDrawColor(m_nCarriedTrack));
        painter.Draw(rc.left, rc.top, rc.right, rc.bottom);
    }
    // While the button is down the line stays off the screen. OnLButtonDown erased it, and drawing
    // it here would make OnLButtonUp erase it instead of bringing it back.
    if (!m_bButtonDown && IsNowVisible(m_nNow))
        DrawNowLine(pDC, m_nNow);
}

// The left edge counts as visible and the right edge does not. Erasing relies on the same answer
// as drawing, so both must use this test.
bool CPianoRollView::IsNowVisible(int nTicks) const
{
    return nTicks >= m_nLeft && nTicks < m_nLeft + XToTicks(m_cx);
}

void CPianoRollView::DrawNowLine(CDC* pDC, int nTicks)
{
    DrawInvertedColumn(pDC, XOfTicks(nTicks));
}

void CPianoRollView::InvertColumn(int x)
{
    CClientDC dc(this);
    DrawInvertedColumn(&dc, x);
}

// R2_NOT inverts the pixels, so a second call at the same x restores them. An unpaired call leaves
// a stray line or removes a wanted one.
void CPianoRollView::DrawInvertedColumn(CDC* pDC, int x)
{
    CPen* pOldPen = static_cast<CPen*>(pDC->SelectStockObject(BLACK_PEN));
    const int nOldRop = pDC->SetROP2(R2_NOT);
    pDC->MoveTo(x, 0);
    pDC->LineTo(x, m_cy);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

// Moves the now line by inverting the old column and then the new one, each if it is in view. With
// the button down no line is on screen, so only the time is taken over and recorded notes are
// drawn.
void CPianoRollView::SetNowTime(int nTicks)
{
    CClientDC dc(this);
    if (!IsNowVisible(nTicks))
    {
        if (IsNowVisible(m_nNow) && !m_bButtonDown)
            DrawNowLine(&dc, m_nNow);
    }
    else
    {
        if (!m_bButtonDown)
        {
            if (IsNowVisible(m_nNow))
                DrawNowLine(&dc, m_nNow);
            DrawNowLine(&dc, nTicks);
        }
        DrawRecordedNotes(&dc, nTicks);
    }
    // Stored last, because the erasing above needs the old time and DrawRecordedNotes compares the
    // new time with it.
    m_nNow = nTicks;
}

// Draws the notes of the running take as they grow, straight onto the pane without a repaint.
// m_nRecordIndex remembers where the next pass starts, so finished notes at the front are not
// drawn again on each tick.
void CPianoRollView::DrawRecordedNotes(CDC* pDC, int nNewNow)
{
    IEditTransport* pTransport = GetEditTransport();
    CSeq* pSeq = GetSeq();
    CStream* pStream = nullptr;
    if (!pTransport || !pTransport->IsRecording() || !pSeq || !GetCurrentTake(pSeq, &pStream) || !pStream ||
        !pStream->GetTrack() || !m_pFrame->GetTracks().IsShown(pStream->GetTrack()->GetNumber()))
    {
        // When nothing is being recorded, or the take's track is hidden, the position is forgotten
        // and a later take starts from its first event.
        m_pRecordStream = nullptr;
        m_nRecordIndex = 0;
        return;
    }
    if (pStream != m_pRecordStream)
    {
        m_pRecordStream = pStream;
        m_nRecordIndex = 0;
    }
    // If time has stood still or jumped back there is nothing to extend.
    if (nNewNow <= m_nNow)
        return;
    const int nTrack = pStream->GetTrack()->GetNumber();
    CNotePainter painter(pDC, CNotePainter::kPlain);
    painter.SetFillColor(m_pFrame->GetTrackDrawColor(nTrack));
    const CPitchAxis axis = PitchAxis();
    const int h = NoteHeight();
    CTimeRulerView* pRuler = GetRuler();
    for (int i = m_nRecordIndex; i < pStream->GetEventCount(); ++i)
    {
        LONGLONG nUTicks = 0;
        const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nUTicks);
        if (!pEvent || pEvent->GetKind() != CEvent::Note)
            continue;
        const int nStart = RoundUTicksToTicks(nUTicks);
        const int nDuration = pEvent->GetDuration();
        // A held note reaches to the new now time, and a finished one no further than that. A note
        // at 960 lasting 480 is drawn to 1200 when now is 1200, and to 1440 later on. The sum is
        // 64 bits wide, so long durations cannot overflow it.
        const LONGLONG nEnd = nDuration == kOpenDuration ? nNewNow : std::min<LONGLONG>(nStart + static_cast<LONGLONG>(nDuration), nNewNow);
        // The first unfinished note stays the start of the next pass.
        if (i == m_nRecordIndex && nDuration != kOpenDuration)
            ++m_nRecordIndex;
        if (nEnd < m_nLeft || pEvent->GetKey() < axis.LowestVisiblePitch() || pEvent->GetKey() > m_nTopPitch)
            continue;
        const int nLeft = XOfTicks(nStart);
        const int nRight = nLeft + (pRuler ? pRuler->TicksToWidth(static_cast<int>(nEnd - nStart)) : 0);
        const int nTop = axis.RowTop(pEvent->GetKey());
        painter.Draw(nLeft, nTop, nRight, nTop + h - 1);
    }
}

CString CPianoRollView::FormatPosition(int nTicks, int nPitch) const
{
    CString strTime;
    CPropTime(nTicks, 0, 0x7FFFFFFF).Format(strTime, GetSeq());
    // A pitch of -1 means that there is no pitch to show, so the text is the time alone.
    if (nPitch == -1)
        return strTime;
    CString strPitch;
    CPropPitch(nPitch, 0).Format(strPitch, GetSeq());
    CString strText;
    strText.Format("%s\n%s (%d)", strTime.c_str(), strPitch.c_str(), nPitch);
    return strText;
}

// Mouse moves that stay on the same time and pitch are dropped, which spares the frame needless
// text updates. bForce gets past this when another part of the text has changed.
void CPianoRollView::ShowPosition(int nTicks, int nPitch, bool bForce)
{
    if (!bForce && nTicks == m_nShownTime && nPitch == m_nShownPitch)
        return;
    m_nShownTime = nTicks;
    m_nShownPitch = nPitch;
    if (!m_pFrame)
        return;
    CString strText = FormatPosition(nTicks, nPitch);
    if (!m_strDuration.IsEmpty())
        strText += "\n" + m_strDuration;
    m_pFrame->SetInfoText(strText);
}

// Keeps the duration as formatted text, empty when it is not to be shown. The position is shown
// again by force, because it has not changed and would otherwise be skipped.
void CPianoRollView::ShowDuration(bool bShow, int nDuration)
{
    CString strDuration;
    if (bShow)
        CPropDur(nDuration).Format(strDuration, GetSeq());
    if (strDuration == m_strDuration)
        return;
    m_strDuration = strDuration;
    ShowPosition(m_nShownTime, m_nShownPitch, true);
}

// Takes the mouse position at the moment of the call and does not snap it.
CString CPianoRollView::GetTipText() const
{
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    return FormatPosition(m_nLeft + XToTicks(point.x), YToPitch(point.y));
}

// --- Hints and set-up ----------------------------------------------------------------------

void CPianoRollView::OnInitialUpdate()
{
    // The frame comes first, since the ruler, the tracks and the zoom are reached through it. Now
    // time and channel must also be set before OnCurrentTrackChanged, which looks up the note
    // names with them.
    m_pFrame = dynamic_cast<CPianoRollViewFrame*>(GetParentFrame());
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq ? pSeq->GetNowTicks() : 0;
    m_nChannel = 0;
    const auto* pApp = dynamic_cast<CBaseApp*>(AfxGetApp());
    // The scan-back is read from the ini settings, in quarter notes, and must be known before
    // ScrollToNotes scans the range in view.
    m_nScanBack = pApp ? pApp->ReadIniInt("ScanBack", kDefaultScanBackQuarters, "Piano-roll view") : kDefaultScanBackQuarters;
    OnCurrentTrackChanged();
    m_nVelocity = 100;
    m_bLassoZoom = false;
    m_nLassoShape = kLassoBox;
    m_bKeyLasso = false;
    if (m_pFrame)
        m_pFrame->SelectTool(kToolDraw);
    if (CTimeRulerView* pRuler = GetRuler())
    {
        // The left edge is taken from the ruler before ScrollToNotes, which centres on the notes
        // in view from that edge.
        m_nLeft = pRuler->GetStart();
        pRuler->GetSnapGrid().SetResolution(kNoteSnapTicks);
        pRuler->GetSnapGrid().SetEnabled(TRUE);
    }
    ScrollToNotes();
    CView::OnInitialUpdate();
}

// New notes start with a quarter as their length, or with the shortest displayed length on a drum
// track. The note names are then looked up from scratch for the new track.
void CPianoRollView::OnCurrentTrackChanged()
{
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = (pSeq && m_pFrame) ? pSeq->GetTrack(m_pFrame->GetTracks().GetCurrent()) : nullptr;
    m_durations.Set(pTrack && IsDrumTrack(pTrack) ? kMinDisplayTicks : CXTime::kTicksPerQuarter);
    UpdateNoteNames(m_nNow, true);
}

// Looks up the instrument's note names for the patch in force at nTicks and returns true when the
// list differs from the one held. A list chosen by hand is left alone, as is the old one when
// there is no current track. bReset discards the patch state gathered so far, which is needed when
// the track changes.
bool CPianoRollView::UpdateNoteNames(int nTicks, bool bReset)
{
    CSeq* pSeq = GetSeq();
    const int nCurrent = GetCurrentTrack();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(nCurrent) : nullptr;
    if (!pTrack || !m_bInstrumentNames)
        return false;
    if (bReset)
        m_patches.Reset();
    CDict<int, CTrack*> tracks;
    tracks.SetAt(nCurrent, pTrack);
    // The patch tracker reads a merged event list, so one is built that contains just the current
    // track.
    CMergedEventList events(tracks);
    events.ResetAt(0);
    m_patches.Update(pTrack->GetProps(), events, nTicks);
    // A patch event that names no bank stores 0xFFFF; the instruments know "no bank" as -1.
    const int nBank = m_patches.GetBank() == 0xFFFF ? -1 : m_patches.GetBank();
    CNameList* pNames = GetInstrumentNoteNames(pTrack, m_nChannel, nBank, m_patches.GetPatch());
    // GetInstrumentNoteNames hands over a reference of its own. If it is the list already held,
    // that extra reference is given back; otherwise the view keeps it and releases the old one.
    if (pNames == m_pNoteNames)
    {
        if (pNames)
            pNames->Release();
        return false;
    }
    if (m_pNoteNames)
        m_pNoteNames->Release();
    m_pNoteNames = pNames;
    return true;
}

// Returns false when there is no track or the dialog is cancelled, and the names then stay as they
// were. Linked names are looked up again at once.
bool CPianoRollView::ChooseNoteNames()
{
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(GetCurrentTrack()) : nullptr;
    if (!pTrack)
        return false;
    const CTrackProps& props = pTrack->GetProps();
    // A track without a fixed channel has a negative number, which the dialog gets as channel 0.
    CNoteNameListDlg dlg(this, props.GetPort(), std::max(0, props.GetChannel()));
    dlg.m_mode.Set(m_bInstrumentNames ? CNoteNameListDlg::kLinkedNames : CNoteNameListDlg::kChosenList);
    dlg.m_pList = m_pNoteNames;
    if (dlg.DoModal() != IDOK)
        return false;
    m_bInstrumentNames = dlg.m_mode.Get() == CNoteNameListDlg::kLinkedNames;
    if (m_bInstrumentNames)
    {
        UpdateNoteNames(pSeq->GetNowTicks(), true);
        return true;
    }
    // The chosen list may be the very one the view holds, so it gets its new reference before the
    // old one is released. The other way round, the list could be gone in between.
    CNameList* pChosen = dlg.m_pList;
    if (pChosen)
        pChosen->AddRef();
    if (m_pNoteNames)
        m_pNoteNames->Release();
    m_pNoteNames = pChosen;
    return true;
}

// The hint object is a number, not a pointer: a track, with -1 standing for all of them, or the
// new time for hint 13. Hints that name hidden tracks cause no repaint for 14 and no title update
// for 5; numbers not listed repaint the pane.
void CPianoRollView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    const bool bShownOrAll = nObject == -1 || (m_pFrame && m_pFrame->GetTracks().IsShown(static_cast<int>(nObject)));
    switch (lHint)
    {
    case 2: case 6: case 7: case 10: case 11: case 17: case 18: case 19: case 20: case 21: case 22: case 27: case 28:
    case 29:
        break;
    case 5:
        if (bShownOrAll && m_pFrame)
            m_pFrame->GetOwner()->OnUpdateFrameTitle(TRUE);
        break;
    case 13:
        SetNowTime(static_cast<int>(nObject));
        break;
    case 14:
        if (bShownOrAll)
            Invalidate();
        break;
    default:
        Invalidate();
        break;
    }
}

// Switching the zoom lasso on forces the box shape; switching it off leaves the shape as it is.
void CPianoRollView::SetLassoZoom(bool bOn)
{
    m_bLassoZoom = bOn;
    if (bOn)
        m_nLassoShape = kLassoBox;
}

bool CPianoRollView::IsLassoHeld() const
{
    return m_bKeyLasso || (m_pFrame && m_pFrame->IsLassoLatched());
}

// Scrolls one line towards a point that has left the pane, brings x and y back inside, and returns
// how many pixels the picture moved. Scrolling to the right gives a negative width, and a rising
// top pitch a positive height.
CSize CPianoRollView::AutoScroll(int& x, int& y, bool bHorz, bool bVert)
{
    constexpr int kNone = 0xFF;
    int nHorz = kNone;
    int nVert = kNone;
    if (bHorz && x < 0)
        nHorz = SB_LINEUP;
    else if (bHorz && x >= m_cx)
        nHorz = SB_LINEDOWN;
    if (bVert && y < 0)
        nVert = SB_LINEUP;
    else if (bVert && y >= m_cy)
        nVert = SB_LINEDOWN;
    KeepInside(x, y, bHorz, bVert);
    // The point is brought inside even while a timed step is pending, but the pane does not scroll
    // again until that step is due.
    if ((nHorz == kNone && nVert == kNone) || m_bAutoScrollWait)
        return CSize(0, 0);
    const CTimeRulerView* pRuler = GetRuler();
    // The old position is noted because the scroll may achieve less than asked at either end of
    // the range; the result is computed from what really changed.
    const int nLeft = m_nLeft;
    const int nTop = m_nTopPitch;
    ScrollSplitter(ScrollCode(nHorz, nVert));
    const int dx = pRuler ? pRuler->TicksToWidth(nLeft) - pRuler->TicksToWidth(m_nLeft) : 0;
    return CSize(dx, (m_nTopPitch - nTop) * NoteHeight());
}

void CPianoRollView::KeepInside(int& x, int& y, bool bHorz, bool bVert) const
{
    if (bHorz)
        x = std::clamp(x, 0, std::max(m_cx - 1, 0));
    if (bVert)
        y = std::clamp(y, 0, std::max(m_cy - 1, 0));
}

// Arranges the next step of scrolling while the mouse rests outside. A second call before it comes
// due changes nothing; OnTimer clears the flag and repeats the mouse move.
void CPianoRollView::RepeatAutoScroll()
{
    if (m_bAutoScrollWait)
        return;
    // A timer, not a wait in the handler: the pane may be closed before the step comes due.
    m_bAutoScrollWait = true;
    // Paints now, so that each step becomes visible before the next one is due.
    UpdateWindow();
    SetTimer(kAutoScrollTimer, kAutoScrollDelayMs);
}

void CPianoRollView::StopAutoScroll()
{
    KillTimer(kAutoScrollTimer);
    m_bAutoScrollWait = false;
}

int CPianoRollView::LowestVisiblePitch() const
{
    return PitchAxis().LowestVisiblePitch();
}

// A null stream means no note is lifted, and its index is then stored as -1. An unchanged choice
// returns early and spares the full repaint.
void CPianoRollView::SetLiftedNote(const CStream* pStream, int nIndex)
{
    if (pStream == m_pLiftedStream && nIndex == m_nLiftedIndex)
        return;
    m_pLiftedStream = pStream;
    m_nLiftedIndex = pStream ? nIndex : -1;
    Invalidate();
}

// The carried note's rectangle in the pane, empty without a note or a ruler. The drum flag is
// filled in even then.
CRect CPianoRollView::CarriedNoteRect(bool* pDrum) const
{
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(m_nCarriedTrack) : nullptr;
    const bool bDrum = pTrack && IsDrumTrack(pTrack);
    if (pDrum)
        *pDrum = bDrum;
    const CTimeRulerView* pRuler = GetRuler();
    if (!m_pCarried || !pRuler)
        return CRect(0, 0, 0, 0);
    const int nLeft = XOfTicks(m_pCarried->GetTickTime());
    const int nTop = PitchAxis().RowTop(m_pCarried->GetKey());
    const int nRight = nLeft + pRuler->TicksToWidth(GetDisplayDuration(m_pCarried->GetDuration(), bDrum));
    return CRect(nLeft, nTop, nRight, nTop + NoteHeight() - 1);
}

// Keeps a copy of the note, so the caller's event need not live on. The old rectangle must be
// computed before the members change, because it is derived from them.
void CPianoRollView::SetCarriedNote(const CEvent* pNote, int nTrack)
{
    CRect rcOld = CarriedNoteRect(nullptr);
    m_pCarried = pNote ? std::make_unique<CEvent>(*pNote) : nullptr;
    m_nCarriedTrack = nTrack;
    CRect rcNew = CarriedNoteRect(nullptr);
    for (CRect* pRect : {&rcOld, &rcNew})
    {
        if (pRect->IsRectEmpty())
            continue;
        // One pixel more on every side, so that the outline at the right and bottom edges is
        // repainted too.
        pRect->InflateRect(1, 1);
        InvalidateRect(pRect, TRUE);
    }
    if (m_pCarried)
        UpdateWindow();
}

// The old tool is cancelled while the view still owns it, which ends a drag in progress before the
// tool is destroyed.
void CPianoRollView::SetTool(std::unique_ptr<CNoteTool> pTool)
{
    if (m_pTool)
        m_pTool->Cancel(this);
    m_pTool = std::move(pTool);
}

CTrkEvtSelection* CPianoRollView::GetEventSelection() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

// Times before the song's start become 0 before they are snapped. Whether snapping is switched on
// is left to the snap grid.
int CPianoRollView::PixelToSnappedTicks(int x) const
{
    CTimeRulerView* pRuler = GetRuler();
    const int nTicks = std::max(0, m_nLeft + XToTicks(x));
    return pRuler ? pRuler->GetSnapGrid().SnapTicks(nTicks) : nTicks;
}

// Without a ruler the answer is true; otherwise the ruler's move mode must be 1.
bool CPianoRollView::IsSnapMoveTo() const
{
    CTimeRulerView* pRuler = GetRuler();
    return !pRuler || *pRuler->GetMoveMode() == 1;
}

// Encloses the selected notes of the editable tracks in pane coordinates. The range has no right
// limit, so the result may reach far outside the pane; to the left it goes no further than the
// scan-back.
CRect CPianoRollView::SelectedNotesRect() const
{
    CRect rcAll(0, 0, 0, 0);
    CTrkEvtSelection* pSelection = GetEventSelection();
    CTimeRulerView* pRuler = GetRuler();
    if (!m_pFrame || !pSelection || !pRuler)
        return rcAll;
    CNoteScanRange range = VisibleRange();
    range.bEditable = true;
    range.nRight = 0x7FFFFFFF;
    const CPitchAxis axis = PitchAxis();
    bool bAny = false;
    ScanNotes(GetSeq(), m_pFrame->GetTracks(), range, [&](const CScannedNote& note) {
        if (!pSelection->IsEventSelected(note.pStream, note.nIndex))
            return;
        const int nLeft = XOfTicks(note.nTime);
        const CRect rc(nLeft, axis.RowTop(note.nPitch), nLeft + pRuler->TicksToWidth(note.nDuration),
                       axis.RowTop(note.nPitch) + axis.NoteHeight());
        // The first note replaces the empty rectangle. Merging with it would stretch the result to
        // the pane's top-left corner.
        rcAll = bAny ? CRect(std::min(rcAll.left, rc.left), std::min(rcAll.top, rc.top),
                             std::max(rcAll.right, rc.right), std::max(rcAll.bottom, rc.bottom))
                     : rc;
        bAny = true;
    });
    return rcAll;
}

// Returns true when at least one note changed its selection. A lasso whose low pitch lies above
// its high one takes nothing.
bool CPianoRollView::SelectNotesInLasso(const CLassoRange& lasso, bool bCtrl)
{
    CTrkEvtSelection* pSelection = GetEventSelection();
    if (!m_pFrame || !pSelection || lasso.nLowPitch > lasso.nHighPitch)
        return false;
    CNoteScanRange range;
    range.nLeft = lasso.nFrom;
    // The lasso includes its last tick and a scan range does not include its right end, hence the
    // added 1. With no scan-back, notes that began before the lasso are not gathered by the range.
    range.nRight = lasso.nThru + 1;
    range.nScanBack = 0;
    range.bEditable = true;
    bool bChanged = false;
    ScanNotes(GetSeq(), m_pFrame->GetTracks(), range, [&](const CScannedNote& note) {
        if (!lasso.Takes(note.nTime, note.nDuration, note.nPitch))
            return;
        const bool bSelected = pSelection->IsEventSelected(note.pStream, note.nIndex) != FALSE;
        const bool bSelect = LassoSelects(bSelected, bCtrl);
        if (bSelect == bSelected)
            return;
        if (bSelect)
            pSelection->SelectEvent(note.pStream, note.nIndex);
        else
            pSelection->DeselectEvent(note.pStream, note.nIndex);
        bChanged = true;
    });
    return bChanged;
}

// Moves or copies the selection in the tracks that are both shown and unmasked, using the
// drag-and-drop command. No shift at all, or no such track, returns false before anything is
// changed.
bool CPianoRollView::DragSelectedNotes(int nTimeDelta, int nPitchDelta, bool bCopy)
{
    CSeq* pSeq = GetSeq();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!m_pFrame || !pSeq || !pDoc || (nTimeDelta == 0 && nPitchDelta == 0))
        return false;
    CDict<int, CTrack*> shown;
    CTrack* pFirst = nullptr;
    for (int nTrack : m_pFrame->GetTracks().GetList())
        if (m_pFrame->GetTracks().IsShown(nTrack) && !m_pFrame->GetTracks().IsMasked(nTrack))
            if (CTrack* pTrack = pSeq->GetTrack(nTrack))
            {
                shown.SetAt(nTrack, pTrack);
                pFirst = pFirst ? pFirst : pTrack;
            }
    if (!pFirst)
        return false;
    CDragDropRequest request;
    request.pSelection = pDoc->GetCommandSelection();
    request.pTrackList = &shown;
    // Every track shares the song's time base.
    request.timeOffset = CXTime(pFirst->GetTimeBase(), nTimeDelta);
    request.nTranspose = nPitchDelta;
    request.nFlags = kDragEventLevel | kDragChromatic | (bCopy ? static_cast<UINT>(kDragCopy) : 0u);
    return PerformDragDrop(request) != FALSE;
}

// The keyboard draws with this pane's top pitch and row height, so it has to be repainted with it.
// It is found among the splitter's child windows by its type.
void CPianoRollView::InvalidateKeyboard()
{
    CWnd* pParent = GetParent();
    for (CWnd* pSibling = pParent ? pParent->GetWindow(GW_CHILD) : nullptr; pSibling;
         pSibling = pSibling->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<CPianoRollLabelView*>(pSibling))
            pSibling->Invalidate();
}

void CPianoRollView::OnSelectionChanged()
{
    Invalidate();
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}

// An empty function means no snapping, also for a resolution of 1 or less, where every tick is a
// grid point. The function returned refers to the ruler and must not outlive it.
std::function<int(int nTicks)> CPianoRollView::GridSnap() const
{
    CTimeRulerView* pRuler = GetRuler();
    if (!pRuler || !pRuler->GetSnapGrid().IsEnabled() || pRuler->GetSnapGrid().GetResolution() <= 1)
        return nullptr;
    return [pRuler](int nTicks) { return pRuler->GetSnapGrid().SnapTicks(nTicks); };
}

// Goes through every note of the unmasked tracks, hidden tracks included, and takes keys nLow to
// nHigh inclusive. With bCtrl selected notes are deselected; without it notes are just added, so
// clearing the rest is up to the caller. Returns whether anything changed.
bool CPianoRollView::SelectNotesOfKeys(int nLow, int nHigh, bool bCtrl)
{
    CSeq* pSeq = GetSeq();
    CTrkEvtSelection* pSelection = GetEventSelection();
    if (!m_pFrame || !pSeq || !pSelection)
        return false;
    bool bChanged = false;
    for (int nTrack : m_pFrame->GetTracks().GetList())
    {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack || m_pFrame->GetTracks().IsMasked(nTrack))
            continue;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s)
        {
            CStream* pStream = streams.GetAt(s);
            for (int i = 0; i < pStream->GetEventCount(); ++i)
            {
                const CEvent* pEvent = pStream->GetChild(i);
                if (!pEvent || pEvent->GetKind() != CEvent::Note || pEvent->GetKey() < nLow || pEvent->GetKey() > nHigh)
                    continue;
                if (bCtrl && pSelection->IsEventSelected(pStream, i))
                    pSelection->DeselectEvent(pStream, i);
                else if (!pSelection->IsEventSelected(pStream, i))
                    pSelection->SelectEvent(pStream, i);
                else
                    continue;
                bChanged = true;
            }
        }
    }
    return bChanged;
}

int CPianoRollView::GetCurrentTrack() const
{
    return m_pFrame ? m_pFrame->GetTracks().GetCurrent() : -1;
}

// Puts the note into the current track's stream at its time. If the track offers none, a clip is
// found or made there, and bCreated decides which kind of undo step is recorded.
bool CPianoRollView::InsertNewNote(const CEvent& note)
{
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(GetCurrentTrack()) : nullptr;
    if (!pTrack)
        return false;
    CStream* pStream = pTrack->GetOrCreateStreamAt(CXTime(pTrack->GetTimeBase(), note.GetTickTime()), -1);
    BOOL bCreated = FALSE;
    if (!pStream)
        pStream = FindOrCreateClipAt(pSeq, GetCurrentTrack(), -1, FALSE, TRUE, &bCreated);
    if (!pStream)
        return false;
    const int nIndex = pStream->FindEventAtTick(note.GetTickTime(), FALSE);
    if (!bCreated)
        return UndoableInsertEvent(pStream, nIndex, note, this) != FALSE;
    // The clip made for the note is part of the note's undo step.
    return UndoableInsertEventInNewClip(pStream, nIndex, note, IDS_INSERT_EVENT, this) != FALSE;
}

void CPianoRollView::SendToTrackOutput(int nTrack, const CEvent& event)
{
    CSeq* pSeq = GetSeq();
    if (ITrackEngineLink* pLink = GetTrackEngineLink(); pLink && pSeq)
        pLink->SendEventToTrackOutput(pSeq, nTrack, event);
}

// The next new note copies length, velocity and channel from this one.
void CPianoRollView::TakeNoteDefaults(const CEvent& note)
{
    m_durations.Set(note.GetDuration());
    m_nVelocity = note.GetVelocity();
    m_nChannel = note.GetChannel();
}

bool CPianoRollView::RemoveNote(CStream* pStream, int nIndex)
{
    return UndoableRemoveEvent(pStream, nIndex, GetEventSelection()) != FALSE;
}

// True means that a note was hit, even if removing it failed and the warning came up; false means
// that there was nothing under the point.
bool CPianoRollView::EraseNoteAt(int x, int y)
{
    const CNoteHit hit = HitTestNote(x, y);
    if (hit.nZone == 0)
        return false;
    if (!RemoveNote(hit.pStream, hit.nIndex))
        WarningBoxById(IDS_EVENT_OUT_OF_MEMORY);
    return true;
}

// Sounds the notes that a dragged line enters and silences those it leaves, moving from nOldTicks
// to nNewTicks. Only unmasked, editable tracks are scanned.
void CPianoRollView::ScrubNotes(int nOldTicks, int nNewTicks)
{
    CSeq* pSeq = GetSeq();
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (!m_pFrame || !pSeq || !pLink)
        return;
    // Notes that began up to the scan-back before the left edge may reach into view, and as
    // far after the right edge the line may be dragged with the pane scrolling.
    CNoteScanRange range = VisibleRange();
    range.bEditable = true;
    // The sum is made in 64 bits and cut back to the largest int for the scan, so a view near the
    // end of the time range does not wrap to a negative limit.
    const LONGLONG nLimit = static_cast<LONGLONG>(range.nRight) + static_cast<LONGLONG>(m_nScanBack) * CXTime::kTicksPerQuarter;
    range.nRight = static_cast<int>(std::min<LONGLONG>(nLimit + 1, 0x7FFFFFFF));
    ScanNotes(pSeq, m_pFrame->GetTracks(), range, [&](const CScannedNote& note) {
        const LONGLONG nEnd = static_cast<LONGLONG>(note.nTime) + note.nDuration;
        if (nEnd > nLimit)
            return;
        const int nChange = ScrubChange(note.nTime, static_cast<int>(nEnd), nOldTicks, nNewTicks);
        if (nChange == 0)
            return;
        CEvent event;
        note.pStream->GetEventAbs(event, note.nIndex);
        // In MIDI a note-on with velocity 0 acts as a note-off, so the same event serves to stop
        // the note.
        if (nChange < 0)
            event.SetVelocity(0);
        pLink->SendEventToTrackOutput(pSeq, note.nTrack, event);
    });
}

void CPianoRollView::SaveViewState(CPianoRollState& state) const
{
    state.Set(CPianoRollState::kTopPitch, m_nTopPitch);
    if (const CTimeRulerView* pRuler = GetRuler())
    {
        CSnapGrid& snap = const_cast<CTimeRulerView*>(pRuler)->GetSnapGrid();
        state.Set(CPianoRollState::kSnapOn, snap.IsEnabled() ? 1 : 0);
        state.Set(CPianoRollState::kSnapResolution, snap.GetResolution());
    }
}

// Restores the top pitch, or centres on the notes when bRecentre is set, and then the snap
// settings. The pitch is limited to 0..127, whatever the saved state holds.
void CPianoRollView::RestoreViewState(const CPianoRollState& state, bool bRecentre)
{
    const int nTop = bRecentre ? ComputeCenterPitch() : state.Get(CPianoRollState::kTopPitch);
    ScrollToTopPitch(std::clamp(nTop, 0, 127));
    CTimeRulerView* pRuler = GetRuler();
    if (!pRuler)
        return;
    CSnapGrid& snap = pRuler->GetSnapGrid();
    const int n = state.Get(CPianoRollState::kSnapResolution);
    const int nBase = state.Get(CPianoRollState::kResolutionBase);
    // A resolution below 2 cannot snap to anything, and a base of 0 would be a division by zero
    // further down; both end with a resolution of 1.
    if (n < 2 || nBase <= 0)
    {
        snap.SetEnabled(FALSE);
        snap.SetResolution(1);
    }
    else if (nBase == CXTime::kTicksPerQuarter)
    {
        snap.SetResolution(n);
        snap.SetEnabled(TRUE);
    }
    else
    {
        // Converts a resolution saved with another number of ticks per quarter. 120 at a base of
        // 480 is a quarter of a quarter note and stays that in the present base; the product is 64
        // bits wide to avoid overflow.
        const int nScaled = static_cast<int>(static_cast<LONGLONG>(n) * CXTime::kTicksPerQuarter / nBase);
        snap.SetResolution(nScaled);
        snap.SetEnabled(nScaled > 1 || nScaled == -1);
    }
    // Applied last, so the saved switch wins over whatever the branches above have set.
    snap.SetEnabled(state.Get(CPianoRollState::kSnapOn) != 0);
}

// --- Mouse and keys --------------------------------------------------------------------------

void CPianoRollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The size is kept for the pitch axis and the time range, and the scroll bar is updated
    // afterwards because its range depends on the visible rows.
    m_cx = cx;
    m_cy = cy;
    UpdateVerticalScrollBar();
}

void CPianoRollView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The snap points are rebuilt for the current track at each press, so that the drag snaps to
    // its present events.
    if (CTimeRulerView* pRuler = GetRuler(); pRuler && m_pFrame)
        pRuler->GetSnapGrid().BuildPoints(m_pFrame->GetTracks().GetCurrent());
    // A refused press leaves m_bButtonDown false, so the release that follows does not touch the
    // now line.
    if (!m_pFrame || !m_pFrame->HasEditableCurrentTrack())
    {
        WarningBeep();
        WarningBoxById(IDS_PR_MASKED_CURRENT_TRACK);
        return;
    }
    // From here to the release the now line is off the screen. It is inverted away once, and the
    // flag keeps OnDraw and SetNowTime from drawing it while the tool draws.
    m_bButtonDown = true;
    {
        // The inner block releases the device context before the tool takes over.
        CClientDC dc(this);
        if (IsNowVisible(m_nNow))
            DrawNowLine(&dc, m_nNow);
    }
    if (m_pTool)
        m_pTool->OnButtonDown(this, nFlags, point.x, point.y);
}

void CPianoRollView::OnLButtonUp(UINT nFlags, CPoint point)
{
    StopAutoScroll();
    // The line comes back only if the press had taken it away; otherwise inverting would erase a
    // line that is still showing. It appears at the latest now time, which may have moved on
    // during the drag.
    if (m_bButtonDown)
    {
        m_bButtonDown = false;
        CClientDC dc(this);
        if (IsNowVisible(m_nNow))
            DrawNowLine(&dc, m_nNow);
    }
    if (m_pTool)
        m_pTool->OnButtonUp(this, nFlags, point.x, point.y);
}

// A right press matters only during a zoom lasso with the left button held, and goes to the tool
// as the second button.
void CPianoRollView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pFrame && m_pFrame->HasEditableCurrentTrack() && m_bLassoZoom && (nFlags & MK_LBUTTON) && m_pTool)
        m_pTool->OnSecondButtonDown(this, nFlags, point.x, point.y);
}

void CPianoRollView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (m_bLassoZoom)
        return;
    // Windows sends -1, -1 when the menu is called from the keyboard. The menu then needs a
    // position of its own, and it is not opened during a drag.
    if (point.x == -1 && point.y == -1)
    {
        if (pWnd == this && GetCapture() != this)
            ShowNotesMenu(KeyboardMenuPoint());
        return;
    }
    ScreenToClient(&point);
    const CNoteHit hit = HitTestNote(point.x, point.y);
    // A right click on a note opens its properties instead of the menu.
    if (hit.nZone != 0)
    {
        EditNote(hit.pStream, hit.nIndex);
        return;
    }
    ShowNotesMenu(point);
}

// Prefers the top-left corner of the visible part of the selection. Failing that, it takes the now
// line, or the left edge if that is out of view, at half height.
CPoint CPianoRollView::KeyboardMenuPoint() const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcShown;
    const CRect rcSelected = SelectedNotesRect();
    CPoint point(IsNowVisible(m_nNow) ? XOfTicks(m_nNow) : rcClient.left, rcClient.CenterPoint().y);
    if (!rcSelected.IsRectEmpty() && rcShown.IntersectRect(&rcSelected, &rcClient))
        point = rcShown.TopLeft();
    // The right and bottom of a client rectangle lie just outside it, so the last usable pixel is
    // one less.
    return CPoint(std::clamp(point.x, rcClient.left, rcClient.right - 1),
                  std::clamp(point.y, rcClient.top, rcClient.bottom - 1));
}

void CPianoRollView::ShowNotesMenu(CPoint point)
{
    CMenu menu;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !menu.LoadMenu(IDR_PR_NOTES_MENU))
        return;
    // A menu resource loads as a bar, so the popup to be shown is its first submenu.
    CMenu* pPopup = menu.GetSubMenu(0);
    if (const CMidiPlugInManager* pManager = CMidiPlugInManager::GetInstance())
        BuildPlugInMenu(*pManager, *pPopup, false);
    // Pruning comes after the plug-in entries have been added, so that it sees the complete menu.
    PruneMenuItems(pPopup->GetSafeHmenu());
    ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pMain);
}

void CPianoRollView::EditNote(CStream* pStream, int nIndex)
{
    CSeq* pSeq = GetSeq();
    CEvent note;
    pStream->GetEventAbs(note, nIndex);
    CNotePropsDlg dlg(pSeq, note, 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    CEvent newNote;
    newNote.SetKind(CEvent::Note, dlg.m_time.GetValue());
    newNote.SetKey(dlg.m_pitch.GetNote());
    newNote.SetEnharmonic(dlg.m_pitch.GetSpelling());
    newNote.SetVelocity(dlg.m_velocity.Get());
    newNote.SetDuration(dlg.m_duration.Get());
    // The dialog counts channels from 1 and events from 0: channel 10 is stored as 9.
    newNote.SetChannel(dlg.m_channel.Get() - 1);
    if (!ReplaceNote(pStream, nIndex, newNote))
        WarningBoxById(IDS_EVENT_OUT_OF_MEMORY);
    // The values entered also become the defaults for new notes, even when the replacement failed.
    m_durations.Set(dlg.m_duration.Get());
    m_nVelocity = dlg.m_velocity.Get();
    m_nChannel = dlg.m_channel.Get() - 1;
}

// Replaces the event as one undoable change and keeps its selection. A new time can move the event
// within the stream, so the selection is restored at the index reported back, not at the old one.
bool CPianoRollView::ReplaceNote(CStream* pStream, int nIndex, const CEvent& newEvent)
{
    CBaseDocument* pDoc = GetBaseDocument();
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    const bool bSelected = pSelection && pSelection->IsEventSelected(pStream, nIndex);
    int nNewIndex = -1;
    if (!UndoableModifyEvent(pStream, nIndex, pStream, newEvent, this, FALSE, &nNewIndex, nullptr))
        return false;
    if (bSelected && !pSelection->IsEventSelected(pStream, nNewIndex))
        pSelection->SelectEvent(pStream, nNewIndex);
    return true;
}

void CPianoRollView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pTool)
        m_pTool->OnMouseMove(this, nFlags, point.x, point.y);
}

void CPianoRollView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAutoScrollTimer)
    {
        // Clears the timer and the wait flag first, so that the mouse move below can scroll and
        // arrange a further step.
        StopAutoScroll();
        // The step is dropped if the drag has ended in the meantime: the pane must still have the
        // capture and the left button must be down.
        if (m_pTool && GetCapture() == this && (GetKeyState(VK_LBUTTON) & 0x8000))
        {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(&pt);
            // Repeats the move at the present cursor position, so scrolling goes on although the
            // mouse is at rest.
            m_pTool->OnMouseMove(this, MK_LBUTTON, pt.x, pt.y);
        }
        return;
    }
    if (m_pTool)
        m_pTool->OnTimer(this, nIDEvent);
}

LRESULT CPianoRollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows sends this when something else interrupts a drag, and Escape sends it from
    // OnKeyDown. The tool gives up first, then the base class does its part.
    if (message == WM_CANCELMODE && m_pTool)
        m_pTool->Cancel(this);
    return CView::WindowProc(message, wParam, lParam);
}

void CPianoRollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_HORZ, nSBCode, nPos, pScrollBar);
}

void CPianoRollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_VERT, nSBCode, nPos, pScrollBar);
}

// Passes line, page and end codes to the splitter, which lets the neighbouring panes scroll along.
// No position is given, so a thumb code has to go through ScrollToTopPitch instead.
void CPianoRollView::ScrollSplitter(UINT nCode)
{
    if (auto* pSplitter = dynamic_cast<CSplitterWndEx*>(GetParent()))
        pSplitter->DoScroll(this, nCode, TRUE);
    else
        OnScroll(nCode, 0, TRUE);
}

void CPianoRollView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTimeRulerView* pRuler = GetRuler();
    CWnd* pOwner = m_pFrame ? m_pFrame->GetOwner() : nullptr;
    switch (nChar)
    {
    case VK_SHIFT:
        // The tool gets Shift through OnKeyUp for both directions, with 1 for pressed and 0 for
        // released; Ctrl has a call of its own with the same values.
        if (m_pTool)
            m_pTool->OnKeyUp(this, 1);
        return;
    case VK_CONTROL:
        if (m_pTool)
            m_pTool->OnModifierKey(this, 1);
        return;
    case VK_ESCAPE:
        // Escape ends a drag by way of WindowProc; without the capture it does nothing.
        if (GetCapture() == this)
            SendMessage(WM_CANCELMODE);
        return;
    case VK_PRIOR:
        ScrollSplitter(ScrollCode(0xFF, SB_PAGEUP));
        return;
    case VK_NEXT:
        ScrollSplitter(ScrollCode(0xFF, SB_PAGEDOWN));
        return;
    case VK_HOME:
        ScrollSplitter(ScrollCode(0xFF, SB_TOP));
        return;
    case VK_END:
        ScrollSplitter(ScrollCode(0xFF, SB_BOTTOM));
        return;
    case VK_UP:
        ScrollSplitter(ScrollCode(0xFF, SB_LINEUP));
        return;
    case VK_DOWN:
        ScrollSplitter(ScrollCode(0xFF, SB_LINEDOWN));
        return;
    case VK_LEFT:
        ScrollSplitter(ScrollCode(SB_LINEUP, 0xFF));
        return;
    case VK_RIGHT:
        ScrollSplitter(ScrollCode(SB_LINEDOWN, 0xFF));
        return;
    case VK_DELETE:
        // During a drag the key belongs to the tool, which recognises it by the flags 0xFFFF in
        // its button-up call. Otherwise the selection is deleted, unless a recording is running.
        if (GetCapture() == this)
        {
            // A delete while the tool drags.
            if (m_pTool)
                m_pTool->OnButtonUp(this, 0xFFFF, 0, 0);
        }
        else if (IEditTransport* pTransport = GetEditTransport(); !(pTransport && pTransport->IsRecording()))
        {
            if (CBaseDocument* pDoc = GetBaseDocument())
                RunDeleteCommand(pDoc->GetCommandSelection(), TRUE);
        }
        return;
    case kKeyG:
        if (pRuler && GetSeq())
            pRuler->CenterOnTime(GetSeq()->GetNowTicks());
        return;
    case kKeyI:
        if (pOwner)
        {
            // Both zoom directions are posted as commands to the frame's owner, so they run after
            // this key has been handled.
            pOwner->PostMessage(WM_COMMAND, ID_PR_ZOOM_IN_VERT);
            pOwner->PostMessage(WM_COMMAND, ID_RULER_ZOOM_IN);
        }
        return;
    case kKeyO:
        if (pOwner)
        {
            pOwner->PostMessage(WM_COMMAND, ID_PR_ZOOM_OUT_VERT);
            pOwner->PostMessage(WM_COMMAND, ID_RULER_ZOOM_OUT);
        }
        return;
    case kKeyU:
        // Takes back one zoom step in both directions, the horizontal one in the ruler and the
        // vertical one in the frame.
        if (pRuler)
            pRuler->ZoomBack();
        if (m_pFrame)
            m_pFrame->PopZoomHistory();
        return;
    case kKeyZ:
        // A held key repeats its key-down message; the flag lets just the first one switch the
        // lasso on.
        if (!m_bKeyLasso && m_pFrame)
        {
            m_bKeyLasso = true;
            // The button is checked before the command is posted, so that the command finds it in
            // its new state.
            if (auto* pLasso = dynamic_cast<CChkBit*>(m_pFrame->GetLassoButton()))
                pLasso->SetCheck(TRUE);
            pOwner->PostMessage(WM_COMMAND, ID_PR_LASSO);
        }
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
}

void CPianoRollView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SHIFT && m_pTool)
    {
        m_pTool->OnKeyUp(this, 0);
        return;
    }
    if (nChar == VK_CONTROL && m_pTool)
    {
        m_pTool->OnModifierKey(this, 0);
        return;
    }
    if (nChar == kKeyZ && m_bKeyLasso)
    {
        // The key is noted as released in any case. With the mouse button down the lasso button
        // and command are left alone, so that a lasso being drawn is not cut off.
        m_bKeyLasso = false;
        if (!m_bButtonDown && m_pFrame)
        {
            if (auto* pLasso = dynamic_cast<CChkBit*>(m_pFrame->GetLassoButton()))
                pLasso->SetCheck(FALSE);
            m_pFrame->GetOwner()->PostMessage(WM_COMMAND, ID_PR_LASSO);
        }
        return;
    }
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}
