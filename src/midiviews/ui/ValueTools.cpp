/*
 * Turns mouse gestures on a controller pane into value edits and selections. A press sets up the
 * tool's state and captures the mouse; later moves and the release go on with the gesture only
 * while the pane holds that capture. During a drag the feedback is painted or inverted straight
 * onto the screen and no value changes. The release hands the gathered columns, line, time range
 * or band to the pane, which does the work, unless the flags say the gesture was cancelled.
 * CreateValueTool picks the tool for a type number.
 */
#include "midiviews/ui/ValueTools.h"

#include <algorithm>

#include "foundation/ui/DrawHelpers.h"
#include "midiviews/ControllerValues.h"
#include "midiviews/ui/ControllerView.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/TimeRulerView.h"

namespace {

// The colour table's entries for the strokes of the draw and erase tools.
constexpr int kColorDrawing = 5;
constexpr int kColorErasing = 6;

// Null for a null window or one of another class, so callers test the result before using it.
CControllerView* PaneOf(CWnd* pView)
{
    return dynamic_cast<CControllerView*>(pView);
}

// The right edge of a rectangle is exclusive, hence the + 1: a stroke that stays in column 10
// fills 10 to 11, one pixel wide. The paint exists only on the screen, and the release's
// Invalidate replaces it.
void PaintStroke(CControllerView* pPane, int nColor, int x0, int x1, int nTop, int nBottom)
{
    CClientDC dc(pPane);
    const CRect rc(std::min(x0, x1), nTop, std::max(x0, x1) + 1, nBottom);
    dc.FillSolidRect(&rc, GetAppColor(nColor));
}

}  // namespace

// --- The base tool -------------------------------------------------------------------------------

void CValueTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CTool::OnMouseMove(pView, nFlags, x, y);
    // No capture is needed here, so the position also follows the pointer when no button is down.
    if (CControllerView* pPane = PaneOf(pView))
        pPane->ShowPosition(pPane->TicksAtX(x), pPane->ValueAtY(y));
}

// --- Draw ------------------------------------------------------------------------------------

CValueToolDraw::CValueToolDraw() : CValueTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_PENCIL))) {}

// Shift is read at the press alone and settles for the whole gesture whether it draws a line or a
// freehand stroke.
void CValueToolDraw::OnButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || pPane->GetWidth() <= 0)
        return;
    // One entry per pixel column; 0 means the stroke has not touched it.
    m_columns.assign(static_cast<size_t>(pPane->GetWidth()), 0);
    // The bounds start crossed so that the first column sets both: in a pane 200 wide they are 199
    // and 0, and a press at 50 makes them 50 and 50.
    m_nLeftmost = pPane->GetWidth() - 1;
    m_nRightmost = 0;
    m_bLine = (nFlags & MK_SHIFT) != 0;
    m_press = CPoint(x, y);
    m_last = CPoint(kUnset, kUnset);
    m_nBottom = pPane->GetBottomLimit();
    pPane->SetCapture();
    // The press counts as the first move, so a click without a drag still draws. The capture and
    // the columns must be ready by now, as the move returns early without them.
    OnMouseMove(pView, MK_LBUTTON, x, y);
}

void CValueToolDraw::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CValueTool::OnMouseMove(pView, nFlags, x, y);
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || CWnd::GetCapture() != pView || m_columns.empty())
        return;
    if (m_bLine)
    {
        // Inverting the same line a second time takes it off the screen, so the previous one goes
        // before the new one is drawn.
        if (m_last.x != kUnset)
            pPane->InvertLine(m_press, m_last);
        pPane->InvertLine(m_press, CPoint(x, y));
        m_last = CPoint(x, y);
        return;
    }
    // A captured mouse also reports points outside the pane; x indexes the columns and must be
    // brought back to one of them.
    x = std::clamp(x, 0, pPane->GetWidth() - 1);
    y = std::clamp(y, 0, m_nBottom);
    if (m_last.x == kUnset)
        m_last = CPoint(x, y);
    // Stored as y + 1 because 0 stands for an untouched column: the top row, y 0, is kept as 1.
    m_columns[static_cast<size_t>(x)] = y + 1;
    m_nLeftmost = std::min(m_nLeftmost, x);
    m_nRightmost = std::max(m_nRightmost, x);
    // A fast drag skips columns: going from x 10 to 14 leaves 11 to 13 at 0. Only velocities have
    // the gap filled here; for other kinds CommitStroke receives the zeros.
    if (pPane->GetKind() == ControllerKind::Velocity)
        FillStrokeGap(m_columns, m_last.x, x);
    PaintStroke(pPane, kColorDrawing, m_last.x, x, y, m_nBottom);
    m_last = CPoint(x, y);
}

void CValueToolDraw::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    CValueTool::OnButtonUp(pView, nFlags, x, y);
    // Wipes the feedback off the screen, after a cancel too.
    pPane->Invalidate();
    std::vector<int> columns;
    // The swap empties m_columns before any of the returns below, so no stroke is left over for a
    // later move to continue.
    columns.swap(m_columns);
    if (IsCancel(nFlags) || columns.empty())
        return;
    if (m_bLine)
    {
        const int nEndX = std::clamp(x, 0, pPane->GetWidth() - 1);
        const int nEndY = std::clamp(y, 0, m_nBottom);
        pPane->CommitLine(m_press, m_last.x != kUnset ? &m_last : nullptr, nEndX, nEndY);
        return;
    }
    if (m_nRightmost >= m_nLeftmost)
        pPane->CommitStroke(columns, m_nLeftmost, m_nRightmost);
}

// --- Line ------------------------------------------------------------------------------------

CValueToolLine::CValueToolLine() : CValueTool(LoadCursor(nullptr, IDC_CROSS)) {}

// Unlike the Draw tool, the press does not run a move, so a click without a drag reaches
// CommitLine with a null last point.
void CValueToolLine::OnButtonDown(CWnd* pView, UINT, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (!pPane)
        return;
    m_press = CPoint(x, y);
    m_last = CPoint(kUnset, kUnset);
    m_nBottom = pPane->GetBottomLimit();
    pPane->SetCapture();
}

void CValueToolLine::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CValueTool::OnMouseMove(pView, nFlags, x, y);
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    if (m_last.x != kUnset)
        pPane->InvertLine(m_press, m_last);
    pPane->InvertLine(m_press, CPoint(x, y));
    m_last = CPoint(x, y);
}

void CValueToolLine::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    CValueTool::OnButtonUp(pView, nFlags, x, y);
    pPane->Invalidate();
    if (IsCancel(nFlags))
        return;
    // The inner max keeps the limits in order for a pane of width 0, where an upper limit of -1
    // would make std::clamp undefined.
    const int nEndX = std::clamp(x, 0, std::max(0, pPane->GetWidth() - 1));
    const int nEndY = std::clamp(y, 0, m_nBottom);
    pPane->CommitLine(m_press, m_last.x != kUnset ? &m_last : nullptr, nEndX, nEndY);
}

// --- Erase -----------------------------------------------------------------------------------

CValueToolErase::CValueToolErase()
    : CValueTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_ERASER))), m_hNoDrop(LoadCursor(nullptr, IDC_NO))
{
}

void CValueToolErase::OnButtonDown(CWnd* pView, UINT, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    // Velocities belong to their notes: there is nothing to erase.
    if (!pPane || pPane->GetKind() == ControllerKind::Velocity)
        return;
    // Beyond the last column, so the first move lowers it; until then the bounds are crossed and
    // the release erases nothing.
    m_nLeftmost = pPane->GetWidth();
    m_nRightmost = 0;
    m_nLastX = kUnset;
    pPane->SetCapture();
    OnMouseMove(pView, MK_LBUTTON, x, y);
}

void CValueToolErase::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    // Tested before the base class is called, so the no-drop cursor stands; the position the base
    // would have shown is therefore shown here.
    if (pPane && pPane->GetKind() == ControllerKind::Velocity)
    {
        ::SetCursor(m_hNoDrop);
        pPane->ShowPosition(pPane->TicksAtX(x), pPane->ValueAtY(y));
        return;
    }
    CValueTool::OnMouseMove(pView, nFlags, x, y);
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    // Only the left side is limited: a drag past the right edge carries the range beyond the
    // pane's width.
    x = std::max(x, 0);
    if (m_nLastX == kUnset)
        m_nLastX = x;
    m_nLeftmost = std::min(m_nLeftmost, x);
    m_nRightmost = std::max(m_nRightmost, x);
    PaintStroke(pPane, kColorErasing, m_nLastX, x, std::max(y, 0), pPane->GetHeight());
    m_nLastX = x;
}

void CValueToolErase::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (pPane && pPane->GetKind() == ControllerKind::Velocity)
    {
        ::SetCursor(m_hNoDrop);
        return;
    }
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    CValueTool::OnButtonUp(pView, nFlags, x, y);
    pPane->Invalidate();
    if (IsCancel(nFlags) || m_nRightmost < m_nLeftmost)
        return;
    // Only the time range counts. The height of the pointer shapes the painted block but does not
    // limit which values go.
    pPane->EraseValues(pPane->TicksAtX(m_nLeftmost), pPane->TicksAtX(m_nRightmost));
}

// --- Select ----------------------------------------------------------------------------------

CValueToolSelect::CValueToolSelect() : CValueTool(LoadCursor(nullptr, IDC_ARROW)) {}

// R2_NOT inverts the pixels under the outline, so a second call with the same m_band restores
// them. Each change of m_band must therefore come between two calls, or a stale outline stays
// behind.
void CValueToolSelect::InvertBand(CControllerView* pPane) const
{
    CClientDC dc(pPane);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    auto* pOldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    const int nOldRop = dc.SetROP2(R2_NOT);
    // A copy is normalised, since m_band itself must keep the press point in left and top while
    // the pointer is above or to the left of it.
    CRect rc(m_band);
    rc.NormalizeRect();
    dc.Rectangle(&rc);
    // The old objects go back in before the function ends, because the pen is destroyed before the
    // device context and must not be selected then.
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

// A press on a value acts at once and takes no capture, so the rest of that click does nothing
// more; a press on an empty place starts a band.
void CValueToolSelect::OnButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (!pPane)
        return;
    const CValueHit hit = pPane->HitTest(x, y);
    if (!hit.pStream)
    {
        pPane->SetCapture();
        m_band = CRect(x, y, x, y);
        return;
    }
    pPane->ClickValue(hit, (nFlags & (MK_SHIFT | MK_CONTROL)) != 0);
}

void CValueToolSelect::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    CValueTool::OnMouseMove(pView, nFlags, x, y);
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    // The outline comes off before any scrolling, which would otherwise carry its pixels along
    // with the contents.
    InvertBand(pPane);
    const CTimeRulerView* pRuler = pPane->GetFrame() ? pPane->GetFrame()->GetTimeRuler() : nullptr;
    const int nBeatWidth = pRuler ? pRuler->TicksToWidth(960) : 0;
    const int nRowStep = 1 / pPane->GetAxis().nPerPixel;
    constexpr int kNone = 0xFF;
    bool bScrolled = false;
    if (x < 0)
    {
        if (pPane->ScrollStep(SB_LINELEFT, kNone))
        {
            // Scrolling left moves the contents right, so the band's fixed corner moves with them:
            // with a width of 40, a corner at 100 goes to 140. The other corner is overwritten
            // with the pointer below.
            m_band.OffsetRect(nBeatWidth, 0);
            bScrolled = true;
        }
        x = 0;
    }
    else if (x >= pPane->GetWidth())
    {
        if (pPane->ScrollStep(SB_LINERIGHT, kNone))
        {
            m_band.OffsetRect(-nBeatWidth, 0);
            bScrolled = true;
        }
        x = pPane->GetWidth() - 1;
    }
    if (y < 0)
    {
        if (pPane->ScrollStep(kNone, SB_LINEUP))
        {
            m_band.OffsetRect(0, nRowStep);
            bScrolled = true;
        }
        y = 0;
    }
    else if (y >= pPane->GetHeight())
    {
        if (pPane->ScrollStep(kNone, SB_LINEDOWN))
        {
            m_band.OffsetRect(0, -nRowStep);
            bScrolled = true;
        }
        y = pPane->GetHeight() - 1;
    }
    m_band.right = x;
    m_band.bottom = y;
    // Repaints what the scroll exposed before the band is inverted over it; a later repaint would
    // wipe part of the outline and the next inversion would leave traces.
    pPane->UpdateWindow();
    InvertBand(pPane);
    if (bScrolled)
        WaitForDragDelay(pPane, pPane, 100);
}

void CValueToolSelect::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    CControllerView* pPane = PaneOf(pView);
    if (!pPane || CWnd::GetCapture() != pView)
        return;
    CValueTool::OnButtonUp(pView, nFlags, x, y);
    SetCursor();
    if (IsCancel(nFlags))
    {
        pPane->Invalidate();
        return;
    }
    // Takes off the outline of the last move, so it must run before m_band gets its final corner.
    InvertBand(pPane);
    m_band.right = std::max(x, 0);
    m_band.bottom = std::max(y, 0);
    // A drag from (80, 60) up to (30, 20) becomes the band 30, 20 to 80, 60.
    m_band.NormalizeRect();
    // Control sets both flags, Shift only the second.
    pPane->SelectInBand(m_band, (nFlags & MK_CONTROL) != 0, (nFlags & (MK_SHIFT | MK_CONTROL)) != 0);
}

// --- Scrub -------------------------------------------------------------------------------------

CValueToolScrub::CValueToolScrub() : CValueTool(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_PENCIL))) {}

// This tool keeps no gesture state of its own: press, moves and release all go to m_draw, which
// needs the whole sequence to finish a stroke.
void CValueToolScrub::OnButtonDown(CWnd* pView, UINT nFlags, int x, int y)
{
    m_draw.OnButtonDown(pView, nFlags, x, y);
}

void CValueToolScrub::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    m_draw.OnMouseMove(pView, nFlags, x, y);
}

void CValueToolScrub::OnButtonUp(CWnd* pView, UINT nFlags, int x, int y)
{
    m_draw.OnButtonUp(pView, nFlags, x, y);
}

std::unique_ptr<CValueTool> CreateValueTool(int nType)
{
    switch (nType)
    {
    case kToolDraw: return std::make_unique<CValueToolDraw>();
    case kToolLine: return std::make_unique<CValueToolLine>();
    case kToolErase: return std::make_unique<CValueToolErase>();
    case kToolScrub: return std::make_unique<CValueToolScrub>();
    // An unlisted type gets the Select tool, so the caller, who owns the result, does not receive
    // null.
    default: return std::make_unique<CValueToolSelect>();
    }
}
