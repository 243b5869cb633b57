/*
 * Draws controller values or note velocities over a time axis and turns mouse gestures into
 * undoable edits of the current track. The filter decides which events count and the axis maps
 * their values to rows; SetKind sets both together, and painting, hit testing and editing all go
 * through them. Mouse messages go to the current tool, while the commit, erase and selection
 * methods near the end carry out the result. Horizontal positions come from the frame's ruler,
 * measured from m_nLeft, so OnInitialUpdate has to find the frame before the rest works. The scale
 * pane at the end keeps no state and reads the axis from its sibling.
 */
#include "midiviews/ui/ControllerView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/XTime.h"
#include "foundation/ui/ShadeOverlay.h"
#include "midiviews/PianoRollState.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/ValueTools.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControllerComboBoxes.h"
#include "uikit/ui/SplitterWndEx.h"
#include "uikit/ui/TimeRulerView.h"

namespace {

// Beat lines are left out when one pixel spans more ticks than this.
constexpr int kMaxBeatLineTicks = 120;
// Hints that never change what the pane shows.
constexpr LPARAM kIgnoredHints[] = {2, 6, 10, 11, 20, 21, 22, 27, 28, 29};
// A scroll code packs both directions into one word, horizontal in the low byte and vertical in
// the high byte. This value in a byte leaves that direction alone.
constexpr int kNoScroll = 0xFF;

int EventKindByte(ControllerKind kind)
{
    switch (kind)
    {
    case ControllerKind::Wheel: return CEvent::Wheel;
    case ControllerKind::ChannelAftertouch: return CEvent::ChanAft;
    case ControllerKind::Controller: return CEvent::Control;
    case ControllerKind::Rpn: return CEvent::Rpn;
    case ControllerKind::Nrpn: return CEvent::Nrpn;
    // Velocity lands here because it is part of a note. The commit methods send that kind to
    // SetVelocities, which changes existing notes instead of making events of this kind.
    default: return CEvent::Note;
    }
}

}  // namespace

CControllerView::CControllerView() : m_axis(CValueAxis::For(ControllerKind::Velocity))
{
    AddControlNotify(CBN_SELCHANGE, IDC_PR_CONTROLLER_KIND, [this] { OnKindSelected(); });
    AddControlNotify(CBN_SELCHANGE, IDC_PR_CONTROLLER_CHANNEL, [this] { OnChannelSelected(); });
    // When CBN_SELCHANGE arrives, the edit part still shows the previous text. The picked item's
    // text is copied there first, so that ApplyNumberText reads the new choice.
    AddControlNotify(CBN_SELCHANGE, IDC_PR_CONTROLLER_NUMBER, [this] {
        CControllerComboBox* pBox = NumberBox();
        const int nIndex = pBox ? pBox->GetCurSel() : -1;
        if (nIndex < 0)
            return;
        CString strText;
        pBox->GetLBText(nIndex, strText);
        pBox->SetWindowText(strText);
        ApplyNumberText();
    });
    for (UINT nID : {IDC_PR_CONTROLLER_KIND, IDC_PR_CONTROLLER_CHANNEL})
        AddControlNotify(CBN_CLOSEUP, nID, [this] { SetFocus(); });
    // Closing the list and pressing Enter both take over the text and then rewrite the box from
    // m_filter.nNumber, so text that names no number gives way to the number in force. Escape only
    // rewrites, which drops what was typed.
    AddControlNotify(CBN_CLOSEUP, IDC_PR_CONTROLLER_NUMBER, [this] {
        ApplyNumberText();
        RestoreNumberText();
    });
    AddCommand(IDOK, [this] {
        ApplyNumberText();
        RestoreNumberText();
    });
    AddCommand(IDCANCEL, [this] { RestoreNumberText(); });
}

CControllerView::~CControllerView() = default;

// Null when there is no document or it is of another class. GetSeq and GetEventSelection pass that
// null on, so their callers have to test for it.
CBaseDocument* CControllerView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CControllerView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

CTimeRulerView* CControllerView::GetRuler() const
{
    return m_pFrame ? m_pFrame->GetTimeRuler() : nullptr;
}

CTrkEvtSelection* CControllerView::GetEventSelection() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

CControllerTypeComboBox* CControllerView::KindBox() const
{
    return m_pFrame ? m_pFrame->GetControllerKindBox() : nullptr;
}

CControllerComboBox* CControllerView::NumberBox() const
{
    return m_pFrame ? m_pFrame->GetControllerNumberBox() : nullptr;
}

CControllerChannelComboBox* CControllerView::ChannelBox() const
{
    return m_pFrame ? m_pFrame->GetControllerChannelBox() : nullptr;
}

// --- State -----------------------------------------------------------------------------------

void CControllerView::SetKind(ControllerKind kind)
{
    m_filter.kind = kind;
    // A number belongs to the kind it was chosen for, so it starts again at 0. A caller that has a
    // number to set must do so after this method.
    m_filter.nNumber = 0;
    m_axis = CValueAxis::For(kind);
    UpdateVerticalScrollBar();
    InvalidateBoth();
}

CTrack* CControllerView::GetCurrentTrack() const
{
    CSeq* pSeq = GetSeq();
    return pSeq && m_pFrame ? pSeq->GetTrack(m_pFrame->GetTracks().GetCurrent()) : nullptr;
}

// In both the filter and the track, -1 means that no single channel is set, but a new event needs
// one. The filter's channel wins, then the track's, then 0: filter -1 with track channel 9 gives
// 9, and with track channel -1 gives 0.
int CControllerView::GetDrawChannel() const
{
    if (m_filter.nChannel != -1)
        return m_filter.nChannel;
    CTrack* pTrack = GetCurrentTrack();
    const int nChannel = pTrack ? pTrack->GetProps().GetChannel() : -1;
    return nChannel != -1 ? nChannel : 0;
}

// The smaller of the pane's height and the rows that the value range needs. With nMax 127 at one
// value per pixel, a pane 200 pixels high is limited to row 127.
int CControllerView::GetBottomLimit() const
{
    return std::min(m_cy, m_axis.nMax / m_axis.nPerPixel);
}

// Both times are converted to widths before subtracting, instead of converting their difference.
// OnScroll computes its shift from the same widths, so pixels moved by ScrollWindow line up with
// those painted afterwards. A time before m_nLeft gives a negative x.
int CControllerView::XOfTicks(int nTicks) const
{
    const CTimeRulerView* pRuler = GetRuler();
    return pRuler ? pRuler->TicksToWidth(nTicks) - pRuler->TicksToWidth(m_nLeft) : 0;
}

// Without a ruler this answers m_nLeft for any x. The visible range, which ends at TicksAtX(m_cx)
// - 1, is then empty and a scan over it has nothing to find.
int CControllerView::TicksAtX(int x) const
{
    const CTimeRulerView* pRuler = GetRuler();
    return m_nLeft + (pRuler ? pRuler->WidthToTicks(x) : 0);
}

void CControllerView::SaveSettings(CPianoRollState& state) const
{
    state.Set(CPianoRollState::kValuesPerPixel, m_axis.nPerPixel);
    state.Set(CPianoRollState::kControllerKind, static_cast<int>(m_filter.kind));
    state.Set(CPianoRollState::kControllerNumber, m_filter.nNumber);
    state.Set(CPianoRollState::kControllerChannel, m_filter.nChannel);
}

void CControllerView::ApplySettings(const CPianoRollState& state)
{
    // A record from elsewhere may hold anything: out-of-range fields fall back to the defaults.
    const int nKind = state.Get(CPianoRollState::kControllerKind);
    // The kind goes first, because SetKind clears the number and installs the axis whose nMax
    // bounds the number below.
    SetKind(nKind >= 0 && nKind <= static_cast<int>(ControllerKind::Nrpn) ? static_cast<ControllerKind>(nKind)
                                                                          : ControllerKind::Velocity);
    const int nNumber = state.Get(CPianoRollState::kControllerNumber);
    m_filter.nNumber = nNumber >= 0 && nNumber <= m_axis.nMax ? nNumber : 0;
    const int nChannel = state.Get(CPianoRollState::kControllerChannel);
    // -1 passes as the choice of all channels, and so do 0 to 15; 16 or -2 becomes -1.
    m_filter.nChannel = nChannel >= -1 && nChannel <= 15 ? nChannel : -1;
    FillKindList();
    FillNumberList();
    FillChannelList();
    InvalidateBoth();
}

// Takes ownership of the tool. A running gesture, recognised by the mouse capture, is cancelled
// before the assignment, because the assignment destroys the old tool.
void CControllerView::SetTool(std::unique_ptr<CValueTool> pTool)
{
    if (m_pTool && GetCapture() == this)
        m_pTool->Cancel(this);
    m_pTool = std::move(pTool);
}

// --- The tool bar's boxes ---------------------------------------------------------------------

void CControllerView::FillKindList()
{
    CControllerTypeComboBox* pBox = KindBox();
    if (!pBox || !pBox->m_hWnd)
        return;
    pBox->SetRedraw(FALSE);
    pBox->SetOfferVelocity(TRUE);
    pBox->Fill();
    pBox->SetRedraw(TRUE);
    pBox->SetKind(static_cast<int>(m_filter.kind));
}

void CControllerView::FillNumberList()
{
    if (CControllerComboBox* pBox = NumberBox(); pBox && pBox->m_hWnd)
        pBox->Fill(static_cast<int>(m_filter.kind), m_filter.nNumber);
}

void CControllerView::FillChannelList()
{
    CControllerChannelComboBox* pBox = ChannelBox();
    if (!pBox || !pBox->m_hWnd)
        return;
    pBox->SetOfferAllChannels(TRUE);
    pBox->Fill(m_filter.kind != ControllerKind::Velocity);
    // Entry 0 stands for all channels, so channel 9 sits at index 10 and -1 selects entry 0.
    // OnChannelSelected subtracts the 1 again. For Velocity no entry is selected.
    if (m_filter.kind != ControllerKind::Velocity)
        pBox->SetCurSel(m_filter.nChannel + 1);
    pBox->Invalidate();
}

void CControllerView::OnCurrentTrackChanged()
{
    // The comparison depends on the enum's order: the kinds that carry a number run from
    // Controller to the end. ApplyNumberText, RestoreNumberText and ReplaceValues make the same
    // test.
    if (m_filter.kind >= ControllerKind::Controller)
        FillNumberList();
}

void CControllerView::OnKindSelected()
{
    CControllerTypeComboBox* pBox = KindBox();
    if (!pBox || pBox->GetCurSel() < 0)
        return;
    const int nKind = pBox->GetKind();
    // Picking the kind already in force must not reach SetKind, which would reset the number to 0
    // and the axis to its starting state.
    if (nKind != static_cast<int>(m_filter.kind))
        SetKind(static_cast<ControllerKind>(nKind));
    FillNumberList();
    FillChannelList();
    InvalidateBoth();
}

void CControllerView::OnChannelSelected()
{
    CControllerChannelComboBox* pBox = ChannelBox();
    const int nIndex = pBox ? pBox->GetCurSel() : -1;
    // The index is compared in the box's own terms, one above the channel, so choosing the same
    // entry again causes no repaint or refill.
    if (nIndex < 0 || nIndex == m_filter.nChannel + 1)
        return;
    m_filter.nChannel = nIndex - 1;
    InvalidateBoth();
    FillNumberList();
}

void CControllerView::ApplyNumberText()
{
    CControllerComboBox* pBox = NumberBox();
    if (!pBox || m_filter.kind < ControllerKind::Controller)
        return;
    // Text that is neither a name nor a number keeps the number.
    const int nNumber = pBox->GetNumber();
    if (nNumber < 0 || nNumber == m_filter.nNumber)
        return;
    m_filter.nNumber = nNumber;
    InvalidateBoth();
}

void CControllerView::RestoreNumberText()
{
    if (CControllerComboBox* pBox = NumberBox(); pBox && m_filter.kind >= ControllerKind::Controller)
        pBox->ShowNumber(m_filter.nNumber);
    SetFocus();
}

// --- Geometry and hits ------------------------------------------------------------------------

CRect CControllerView::GetEventRect(CStream* pStream, int nIndex, bool bForHit) const
{
    // The empty rectangle is the answer for an event with no place in this pane: no stream, no
    // event at the index, or one that the filter refuses. InvalidateEvent then repaints nothing,
    // and HitTest cannot match, since no point lies in an empty rectangle.
    LONGLONG nUTicks = 0;
    const CEvent* pEvent = pStream ? pStream->GetEventAbsUTicks(nIndex, &nUTicks) : nullptr;
    int nValue = 0;
    if (!pEvent || !m_filter.GetValue(*pEvent, &nValue))
    {
        // A wheel's value is its two data bytes whatever the filter says.
        if (!pEvent || pEvent->GetKind() != CEvent::Wheel || m_filter.kind != ControllerKind::Wheel)
            return CRect(0, 0, 0, 0);
        nValue = pEvent->GetWheelValue();
    }
    // The width of 2 matches the two lines that DrawValues draws for a bar. The right edge of a
    // CRect is exclusive, so x = 40 covers columns 40 and 41.
    const int x = XOfTicks(RoundUTicksToTicks(nUTicks));
    int nTop = 0;
    int nBottom = 0;
    m_axis.EventRows(nValue, bForHit, &nTop, &nBottom);
    return CRect(x, nTop, x + 2, nBottom);
}

void CControllerView::InvalidateEvent(CStream* pStream, int nIndex)
{
    const CRect rc = GetEventRect(pStream, nIndex, false);
    if (!rc.IsRectEmpty())
        InvalidateRect(&rc, FALSE);
}

// The time is filled in before the search, so a miss still tells where the mouse was. The callback
// answers true to go on and false to stop, so the first match wins and the scan order decides
// between overlapping values.
CValueHit CControllerView::HitTest(int x, int y) const
{
    CValueHit hit;
    hit.nTime = TicksAtX(x);
    if (!m_pFrame)
        return hit;
    CValueScanRange range;
    range.nFrom = m_nLeft;
    // Column m_cx is the first one outside the pane, so the last visible tick is the one before
    // it.
    range.nTo = TicksAtX(m_cx) - 1;
    range.bSkipMasked = true;
    const CPoint point(x, y);
    ScanValues(GetSeq(), m_pFrame->GetTracks(), range, [&](const CScannedValue& value) {
        if (!m_filter.Matches(*value.pEvent) || !GetEventRect(value.pStream, value.nIndex, true).PtInRect(point))
            return true;
        hit.pStream = value.pStream;
        hit.nIndex = value.nIndex;
        return false;
    });
    return hit;
}

void CControllerView::ShowPosition(int nTicks, int nValue)
{
    nTicks = std::max(nTicks, 0);
    if (m_filter.kind == ControllerKind::Wheel)
        nValue -= kWheelCentre - 1;
    // Mouse moves often repeat a position, and the text is rebuilt only on a change. The test
    // comes after the clamp and the wheel's shift, because the members hold the values in that
    // form.
    if (nTicks == m_nShownTime && nValue == m_nShownValue)
        return;
    m_nShownTime = nTicks;
    m_nShownValue = nValue;
    CString strTime;
    CPropTime(nTicks, 0, 0x7FFFFFFF).Format(strTime, GetSeq());
    CString strText;
    strText.Format("%s\n%d", strTime.c_str(), nValue);
    if (m_pFrame)
        m_pFrame->SetInfoText(strText);
}

// --- Painting -------------------------------------------------------------------------------

BOOL CControllerView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetAppColor(kColorWindowBackground));
    return TRUE;
}

void CControllerView::DrawRules(CDC* pDC, const CRect& rcClip, int nBottom)
{
    CSeq* pSeq = GetSeq();
    CPen rule(PS_SOLID, 0, GetAppColor(kColorRules));
    CPen major(PS_SOLID, 0, GetAppColor(kColorMajorRules));
    CPen* pOldPen = pDC->SelectObject(&rule);
    const int nRight = TicksAtX(m_cx);
    // Beats and measures are found by methods of the same signature, so one loop serves both
    // through a member pointer. The search starts one tick before m_nLeft so that a line standing
    // exactly on the left edge can be found, and never below 0.
    const auto drawLines = [&](CPen* pPen, int (CMeterMap::*pfnNext)(int) const) {
        pDC->SelectObject(pPen);
        const CMeterMap& meter = *pSeq->GetMeterMap();
        for (int t = (meter.*pfnNext)(std::max(m_nLeft - 1, 0)); t < nRight;)
        {
            const int x = XOfTicks(t);
            if (x >= rcClip.left && x < rcClip.right)
            {
                pDC->MoveTo(x, rcClip.top);
                pDC->LineTo(x, nBottom);
            }
            // A meter map that offers no later start would keep the loop running for ever.
            const int nNext = (meter.*pfnNext)(t);
            if (nNext <= t)
                break;
            t = nNext;
        }
    };
    // The left side is the number of ticks in the first pixel: 120 still draws beats, 121 leaves
    // just the measures. Measures are drawn second, so their colour wins where the two coincide.
    if (pSeq && TicksAtX(1) - m_nLeft <= kMaxBeatLineTicks)
        drawLines(&rule, &CMeterMap::NextBeatStart);
    if (pSeq)
        drawLines(&major, &CMeterMap::NextMeasureStart);
    pDC->SelectObject(&rule);
    // Splits the range into quarters: nMax 127 gives a step of 32 and rules at 0, 32, 64 and 96.
    // nMax must be at least 3, because a smaller one makes the step 0 and the loop endless.
    const int nStep = (m_axis.nMax + 1) / 4;
    for (int v = 0; v <= m_axis.nMax; v += nStep)
    {
        const int y = (m_axis.nTop - v) / m_axis.nPerPixel;
        pDC->MoveTo(rcClip.left, y);
        pDC->LineTo(rcClip.right, y);
    }
    // The old pen goes back before the local pens are destroyed, since a GDI object must not be
    // deleted while a device context has it selected.
    pDC->SelectObject(pOldPen);
}

void CControllerView::DrawValues(CDC* pDC)
{
    CTrkEvtSelection* pSelection = GetEventSelection();
    // The value one row below the pane; lower ones are skipped, as their bars lie wholly out of
    // sight. With nTop 127, 50 rows and one value per pixel it is 127 - 51 = 76. The wheel is
    // exempt, because its bars start at the centre and one for a low value can cross the pane from
    // above.
    const int nLowest = std::max(0, m_axis.nTop - (m_cy + 1) * m_axis.nPerPixel);
    const bool bWheel = m_filter.kind == ControllerKind::Wheel;
    // Bars stand on the wheel's centre or on the row of value 0, which the clip box may cut.
    const int nBase = bWheel ? m_axis.CentreRow() : m_axis.BottomRow();
    CShadeOverlay shade;
    shade.Create(pDC, 8, 8, 0, 0, CShadeOverlay::kFineDots, 0, RGB(0, 0, 0));
    CPen marker(PS_SOLID, 0, GetSysColor(COLOR_WINDOWTEXT));
    CBrush markerFill(GetSysColor(COLOR_WINDOWTEXT));
    CPen* pOldPen = pDC->SelectObject(&marker);
    CBrush* pOldBrush = pDC->SelectObject(&markerFill);
    std::unique_ptr<CPen> pTrackPen;
    int nPenTrack = -1;
    CValueScanRange range;
    range.nFrom = m_nLeft;
    range.nTo = TicksAtX(m_cx) - 1;
    ScanValues(GetSeq(), m_pFrame->GetTracks(), range, [&](const CScannedValue& value) {
        int nValue = 0;
        if (!m_filter.GetValue(*value.pEvent, &nValue) || (!bWheel && nValue < nLowest))
            return true;
        const int x = XOfTicks(value.nTime);
        // A value above the visible top has a negative row; the clamp lets its bar run to the
        // pane's upper edge.
        const int y = std::max(0, m_axis.RowOf(nValue));
        // A value on the base row would have no bar to show, so it gets a dot five pixels across
        // with a white centre.
        if (y == nBase)
        {
            pDC->SelectObject(&marker);
            pDC->Ellipse(x - 2, y - 2, x + 3, y + 3);
            pDC->SetPixel(x, y, RGB(0xFF, 0xFF, 0xFF));
        }
        else
        {
            // The pen is kept until the track changes. The marker pen is selected before the
            // replacement, because assigning pTrackPen deletes the old pen, which may still be
            // selected.
            if (!pTrackPen || nPenTrack != value.nTrack)
            {
                pDC->SelectObject(&marker);
                pTrackPen = std::make_unique<CPen>(PS_SOLID, 0, m_pFrame->GetTrackDrawColor(value.nTrack));
                nPenTrack = value.nTrack;
            }
            pDC->SelectObject(pTrackPen.get());
            // Lines leave out their last pixel: one more toward the value includes it.
            const int nEnd = y < nBase ? y - 1 : y + 1;
            for (int dx = 0; dx < 2; ++dx)
            {
                pDC->MoveTo(x + dx, nBase);
                pDC->LineTo(x + dx, nEnd);
            }
        }
        if (pSelection && pSelection->IsEventSelected(value.pStream, value.nIndex))
        {
            // The shading covers the bar on whichever side of the base it lies. The bottom of a
            // CRect is exclusive, hence the 1: a value on row 20 over a base on row 127 shades
            // from 20 to 128.
            const CRect rc(x, std::min(y, nBase), x + 2, std::max(y, nBase) + 1);
            shade.Draw(pDC, &rc);
        }
        return true;
    });
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void CControllerView::OnDraw(CDC* pDC)
{
    if (!m_pFrame)
        return;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    pDC->SetBkColor(GetAppColor(kColorWindowBackground));
    pDC->SetTextColor(GetAppColor(kColorWindowText));
    const int nBottom = std::min(static_cast<int>(rcClip.bottom), m_axis.BottomRow());
    // A clip box wholly below the row of value 0 has no rules or bars to draw. The now line is
    // handled outside this test because it runs the full height of the pane.
    if (rcClip.top < nBottom)
    {
        DrawRules(pDC, rcClip, nBottom);
        if (!m_pFrame->GetTracks().GetShown().empty())
            DrawValues(pDC);
    }
    // The line inverts what lies under it, so it has to come after the rules and bars. A full
    // paint then leaves one line at m_nNow, which is the state SetNowTime starts from.
    if (IsNowVisible(m_nNow))
        DrawNowLine(pDC, m_nNow);
}

bool CControllerView::IsNowVisible(int nTicks) const
{
    return nTicks >= m_nLeft && nTicks < TicksAtX(m_cx);
}

// R2_NOT inverts the pixels, so drawing twice at the same x restores them. The same call therefore
// both shows and removes the line.
void CControllerView::DrawNowLine(CDC* pDC, int nTicks)
{
    CPen* pOldPen = static_cast<CPen*>(pDC->SelectStockObject(BLACK_PEN));
    const int nOldRop = pDC->SetROP2(R2_NOT);
    const int x = XOfTicks(nTicks);
    pDC->MoveTo(x, 0);
    pDC->LineTo(x, m_cy);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

// Keeps the inverted line in step with m_nNow: the old line is removed if it was in view, and the
// new one is drawn if it is. Times that fall on the same column are left alone, since inverting
// there again would erase the line. m_nNow changes last because the old position is needed for
// erasing, and it changes even when neither time is in view.
void CControllerView::SetNowTime(int nTicks)
{
    CClientDC dc(this);
    if (IsNowVisible(nTicks))
    {
        if (XOfTicks(nTicks) != XOfTicks(m_nNow) || !IsNowVisible(m_nNow))
        {
            if (IsNowVisible(m_nNow))
                DrawNowLine(&dc, m_nNow);
            DrawNowLine(&dc, nTicks);
        }
    }
    else if (IsNowVisible(m_nNow))
    {
        DrawNowLine(&dc, m_nNow);
    }
    m_nNow = nTicks;
}

// A second call with the same two points removes the line again; CommitLine uses this to clear the
// last preview.
void CControllerView::InvertLine(CPoint from, CPoint to)
{
    CClientDC dc(this);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    const int nOldRop = dc.SetROP2(R2_NOT);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldPen);
}

// The scale pane is a sibling window, found by its class on each call, so no pointer to it has to
// be kept valid. Before the window exists the method does nothing.
void CControllerView::InvalidateBoth()
{
    if (!m_hWnd)
        return;
    Invalidate();
    CWnd* pParent = GetParent();
    for (CWnd* pSibling = pParent ? pParent->GetWindow(GW_CHILD) : nullptr; pSibling;
         pSibling = pSibling->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<CControllerLabelView*>(pSibling))
            pSibling->Invalidate();
}

// --- Scrolling -------------------------------------------------------------------------------

void CControllerView::UpdateVerticalScrollBar()
{
    if (!m_hWnd)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS | SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = m_axis.nMax;
    // The bar works in values, not pixels: 50 rows at 2 values per pixel make a page of 100.
    // Positions grow downward while values grow upward, so the position is the distance from the
    // maximum: nMax 127 with nTop 100 gives 27.
    info.nPage = static_cast<UINT>(m_cy * m_axis.nPerPixel);
    info.nPos = m_axis.nMax - m_axis.nTop;
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_VERT))
        pBar->SetScrollInfo(&info, TRUE);
}

// Answers whether the request would move the view, and moves it only when bDoScroll is set. A
// direction whose byte is kNoScroll keeps its position. FALSE means that both positions stay as
// they were, for instance at the end of the range.
BOOL CControllerView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    CTimeRulerView* pRuler = GetRuler();
    int nLeft = m_nLeft;
    if (pRuler && LOBYTE(nScrollCode) != kNoScroll)
        pRuler->ComputeHorzScroll(LOBYTE(nScrollCode), static_cast<int>(nPos), TRUE, nLeft);
    int nTop = m_axis.nTop;
    if (HIBYTE(nScrollCode) != kNoScroll)
        nTop = m_axis.Scrolled(HIBYTE(nScrollCode), static_cast<int>(nPos), m_cy);
    if (nLeft == m_nLeft && nTop == m_axis.nTop)
        return FALSE;
    if (!bDoScroll)
        return TRUE;
    // Moving to a later time shifts the picture left, so dx is old minus new. Raising the top
    // value shifts it down: nTop from 100 to 110 at one value per pixel gives dy 10. At 2 values
    // per pixel, 100 to 101 gives dy 0 although the top has changed, which is one reason for the
    // full repaint below.
    const int dx = pRuler ? pRuler->TicksToWidth(m_nLeft) - pRuler->TicksToWidth(nLeft) : 0;
    const int dy = nTop / m_axis.nPerPixel - m_axis.nTop / m_axis.nPerPixel;
    const bool bTopChanged = nTop != m_axis.nTop;
    // The new positions are stored before the window scrolls, because UpdateWindow paints the
    // uncovered strip at once and OnDraw reads both of them.
    m_nLeft = nLeft;
    m_axis.nTop = nTop;
    ScrollWindow(dx, dy);
    UpdateWindow();
    if (dx != 0)
        if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
            pBar->SetScrollPos(m_nLeft, TRUE);
    // The scale pane depends on the top value but not on time, so a purely horizontal scroll
    // leaves it alone.
    if (bTopChanged)
    {
        UpdateVerticalScrollBar();
        InvalidateBoth();
    }
    return TRUE;
}

void CControllerView::ScrollColumn(UINT nCode, UINT nPos)
{
    // The ruler, the note pane and this pane share the time axis: all of them move.
    int nRow = 0;
    int nCol = 0;
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
    // Outside a splitter this pane scrolls by itself. Inside one, the loop below reaches this pane
    // too, as a member of its own column.
    if (!pSplitter || !pSplitter->IsChildPane(this, &nRow, &nCol))
    {
        OnScroll(MAKEWORD(nCode, kNoScroll), nPos, TRUE);
        return;
    }
    for (int row = 0; row < pSplitter->GetRowCount(); ++row)
        if (auto* pView = dynamic_cast<CView*>(pSplitter->GetPane(row, nCol)))
            pView->OnScroll(MAKEWORD(nCode, kNoScroll), nPos, TRUE);
}

// Compares the positions before and after, because ScrollColumn returns nothing. False tells the
// caller that this pane did not move. kNoScroll as an argument skips that direction.
bool CControllerView::ScrollStep(int nHorz, int nVert)
{
    const int nOldLeft = m_nLeft;
    const int nOldTop = m_axis.nTop;
    if (nHorz != kNoScroll)
        ScrollColumn(static_cast<UINT>(nHorz), 0);
    if (nVert != kNoScroll)
        OnScroll(MAKEWORD(kNoScroll, nVert), 0, TRUE);
    return m_nLeft != nOldLeft || m_axis.nTop != nOldTop;
}

void CControllerView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_HORZ, nSBCode, nPos, pScrollBar);
}

void CControllerView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    ScrollFromBar(SB_VERT, nSBCode, nPos, pScrollBar);
}

// --- Hints and set-up ----------------------------------------------------------------------

void CControllerView::OnInitialUpdate()
{
    // The frame has to come first: the ruler, the three boxes and the current track are all
    // reached through it and are null without it.
    m_pFrame = dynamic_cast<CPianoRollViewFrame*>(GetParentFrame());
    CSeq* pSeq = GetSeq();
    m_nNow = pSeq ? pSeq->GetNowTicks() : 0;
    // The note pane's time axis: both start where the ruler starts.
    if (CTimeRulerView* pRuler = GetRuler())
        m_nLeft = pRuler->GetStart();
    m_pTool = CreateValueTool(kToolDraw);
    SetKind(ControllerKind::Velocity);
    CTrack* pTrack = GetCurrentTrack();
    const int nChannel = pTrack ? pTrack->GetProps().GetChannel() : 0;
    // The pane opens on the track's own channel. A track channel of -1 becomes 0 here, so the view
    // does not start with all channels.
    m_filter.nChannel = nChannel == -1 ? 0 : nChannel;
    // The lists take their selections from the filter, so they are filled once its kind and
    // channel are settled.
    FillKindList();
    FillNumberList();
    FillChannelList();
    CView::OnInitialUpdate();
}

void CControllerView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // For the two hints below, pHint carries a number and not an object, so it must not be
    // dereferenced: a time in ticks for one, a track index or -1 for the other.
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    if (std::find(std::begin(kIgnoredHints), std::end(kIgnoredHints), lHint) != std::end(kIgnoredHints))
        return;
    if (lHint == kHintNowTime)
    {
        SetNowTime(static_cast<int>(nObject));
        return;
    }
    if (lHint == CBaseDocument::kHintTrackOutput)
    {
        // -1 applies whatever the current track is. This hint refreshes the number list alone; the
        // drawn values stay as they are.
        if (nObject == -1 || (m_pFrame && nObject == m_pFrame->GetTracks().GetCurrent()))
            FillNumberList();
        return;
    }
    Invalidate();
}

void CControllerView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    m_cx = cx;
    m_cy = cy;
    // The bar's page is computed from m_cy, so it is updated after the new height is stored.
    UpdateVerticalScrollBar();
}

// --- Mouse and keys ----------------------------------------------------------------------------

void CControllerView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pFrame || !m_pFrame->HasEditableCurrentTrack())
    {
        WarningBeep();
        WarningBoxById(IDS_PR_MASKED_CURRENT_TRACK);
        return;
    }
    if (m_pTool)
        m_pTool->OnButtonDown(this, nFlags, point.x, point.y);
}

void CControllerView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_pFrame || !m_pFrame->HasEditableCurrentTrack())
    {
        WarningBeep();
        return;
    }
    if (m_pTool)
        m_pTool->OnThirdButton(this, nFlags, point.x, point.y);
}

void CControllerView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pTool)
        m_pTool->OnMouseMove(this, nFlags, point.x, point.y);
}

void CControllerView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pTool)
        m_pTool->OnButtonUp(this, nFlags, point.x, point.y);
    if (m_pFrame && m_pFrame->GetOwner())
        m_pFrame->GetOwner()->SetFocus();
}

void CControllerView::OnTimer(UINT_PTR nIDEvent)
{
    if (m_pTool)
        m_pTool->OnTimer(this, nIDEvent);
}

void CControllerView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The capture shows that a gesture is running. Sending WM_CANCELMODE puts Escape on the same
    // path as a cancel from the system; at other times the key goes to the base class.
    if (nChar == VK_ESCAPE && GetCapture() == this)
    {
        SendMessage(WM_CANCELMODE);
        return;
    }
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CControllerView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tool is cancelled before the default handling, which releases the mouse capture, so that
    // it can still undo its gesture while it holds the mouse.
    if (message == WM_CANCELMODE && m_pTool)
    {
        m_pTool->Cancel(this);
        if (m_pFrame && m_pFrame->GetOwner())
            m_pFrame->GetOwner()->SetFocus();
    }
    return CView::WindowProc(message, wParam, lParam);
}

// --- Edits -----------------------------------------------------------------------------------

void CControllerView::RemoveValues(CTrack* pTrack, int nFrom, int nTo) const
{
    // Changes the given track directly. ReplaceValues and EraseValues both pass the copy they got
    // from CUndoDupeAndSwap, not the current track itself.
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s)
    {
        CStream* pStream = streams.GetAt(s);
        // Indexes are collected first, so that no stream changes while it is being scanned. They
        // are then removed from the back: of 3, 5 and 8, taking 8 first leaves the other two
        // valid, while taking 3 first would move 5 to 4.
        std::vector<int> doomed;
        ScanClipValues(pStream, nFrom, nTo, [&](const CScannedValue& value) {
            if (m_filter.Matches(*value.pEvent))
                doomed.push_back(value.nIndex);
            return true;
        });
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            pStream->RemoveEvents(*it, 1);
    }
}

// Removes the matching values from nFrom to nTo and inserts one event for each stroke point,
// working in a copy of the track that the undo action hands out. The target stream is found or
// created before the copy is made, so that the copy contains it as well.
void CControllerView::ReplaceValues(int nFrom, int nTo, const std::vector<CStrokePoint>& points)
{
    CTrack* pTrack = GetCurrentTrack();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pTrack || !pDoc || points.empty())
        return;
    const CXTime fromTime(pTrack->GetTimeBase(), nFrom);
    CStream* pTarget = pTrack->GetOrCreateStreamAt(fromTime, CStream::kClassMidi);
    if (!pTarget)
    {
        // A track without a clip here gets one spanning the edit.
        pTarget = CStream::Create(pTrack, 0, TRUE);
        if (!pTarget)
            return;
        // Both ends belong to the edit, hence the 1 in the length: 480 to 959 makes a clip of 480
        // ticks.
        pTarget->SetOwnStart(fromTime);
        pTarget->SetLength(CXTime(pTrack->GetTimeBase(), nTo - nFrom + 1));
    }
    const CWArray<CStream*>& streams = pTrack->GetStreamArray();
    // pTarget belongs to the original track, but the events must go into the copy. The position in
    // the stream array links the two, so the copy has to keep the streams in the same order.
    int nTargetIndex = -1;
    for (int s = 0; s < streams.GetCount(); ++s)
        if (streams.GetAt(s) == pTarget)
            nTargetIndex = s;
    CTrack* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::Create(IDS_PR_DRAW_CONTROLLERS, pDoc->GetCommandSelection(), pTrack, &pCopy);
    if (!pAction)
        return;
    CWaitCursor wait;
    CWArray<CStream*>& copies = pCopy->GetStreamArray();
    CStream* pWorking = nTargetIndex >= 0 && nTargetIndex < copies.GetCount() ? copies.GetAt(nTargetIndex) : nullptr;
    if (!pWorking)
    {
        // Until Commit succeeds the action belongs to this method, so each failing way out deletes
        // it. After a successful Commit it must not be deleted here.
        delete pAction;
        return;
    }
    RemoveValues(pCopy, nFrom, nTo);
    CEvent event;
    event.SetKind(EventKindByte(m_filter.kind), 0);
    event.SetChannel(GetDrawChannel());
    if (m_filter.kind >= ControllerKind::Controller)
        event.SetControlNum(m_filter.nNumber);
    for (const CStrokePoint& point : points)
    {
        const int nTime = TicksAtX(point.x);
        const int nValue = m_axis.StrokeValue(point.nRow);
        event.SetTimeFromTickValue(nTime);
        switch (m_filter.kind)
        {
        case ControllerKind::Wheel: event.SetWheelValue(nValue); break;
        case ControllerKind::ChannelAftertouch: event.SetPressure(nValue); break;
        default: event.SetControlValue(nValue, FALSE); break;
        }
        // The place is looked up for each point, because earlier inserts have shifted the indexes.
        if (!pWorking->InsertEventAt(pWorking->FindEventAtTick(nTime, FALSE), event))
        {
            delete pAction;
            WarningBoxById(IDS_EVENT_OUT_OF_MEMORY);
            return;
        }
    }
    // The target may be the nearest clip after the stroke's start, whose window (which hides
    // no event there) opens to take the stroke.
    OpenClipWindowTo(pWorking, nFrom);
    if (!pAction->Commit())
        delete pAction;
}

// Sets the velocity of notes from nFrom to nTo, where rowAt turns a note's x into a row and a
// negative row leaves the note as it is. The changed notes are gathered as copies first and
// applied afterwards, so the scan does not run over a stream that is being modified.
void CControllerView::SetVelocities(int nFrom, int nTo, const std::function<int(int x)>& rowAt)
{
    CTrack* pTrack = GetCurrentTrack();
    CBaseDocument* pDoc = GetBaseDocument();
    if (!pTrack || !pDoc)
        return;
    auto pComposite = std::make_unique<CUndoComposite>(IDS_PR_DRAW_VELOCITIES);
    struct CChange
    {
        CStream* pStream;
        int nIndex;
        CEvent event;
    };
    std::vector<CChange> changes;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s)
    {
        if (!streams.GetAt(s)->IsKind(CStream::kClassMidi))
            continue;
        ScanClipValues(streams.GetAt(s), nFrom, nTo, [&](const CScannedValue& value) {
            if (value.pEvent->GetKind() != CEvent::Note)
                return true;
            const int nRow = rowAt(XOfTicks(value.nTime));
            if (nRow < 0)
                return true;
            CEvent note;
            value.pStream->GetEventAbs(note, value.nIndex);
            note.SetVelocity(m_axis.StrokeValue(nRow));
            changes.push_back(CChange{value.pStream, value.nIndex, note});
            return true;
        });
    }
    for (const CChange& change : changes)
    {
        int nNewIndex = 0;
        CModifyEvent* pModify =
            CModifyEvent::Create(change.pStream, change.nIndex, change.pStream, change.event, this, FALSE, &nNewIndex, nullptr);
        // A part that the composite accepts belongs to it; a refused one is still owned here and
        // is deleted.
        if (pModify && !pComposite->Add(pModify))
            delete pModify;
    }
    // The same holds for the whole: once the undo list has taken the composite, release gives up
    // the pointer's claim so that it is not deleted twice. If the list refuses it, the unique_ptr
    // destroys it.
    if (pDoc->GetUndoList().Add(pComposite.get()))
        pComposite.release();
}

void CControllerView::CommitStroke(const std::vector<int>& columns, int nLeft, int nRight)
{
    const int nFrom = TicksAtX(nLeft);
    const int nTo = TicksAtX(nRight);
    // Velocity is stored in notes that already exist, so a stroke changes those. For the other
    // kinds the stroke's events take the place of the old ones.
    if (m_filter.kind != ControllerKind::Velocity)
    {
        ReplaceValues(nFrom, nTo, StrokeColumns(columns, nLeft, nRight));
        return;
    }
    SetVelocities(nFrom, nTo, [&](int x) {
        // columns holds the row plus one, so 41 means row 40 and 0 becomes -1, which SetVelocities
        // skips. The bounds test comes first, because a note's rounded x may fall just outside the
        // stroke or the vector.
        if (x < nLeft || x > nRight || x >= static_cast<int>(columns.size()))
            return -1;
        return columns[static_cast<size_t>(x)] - 1;
    });
}

// Clears the last preview before editing; a null pLast means there is none to clear. The line may
// run either way: pressed at 90 and released at 30, it covers columns 30 to 90, so the tick range
// is in order, while the line functions receive the ends as drawn and keep the slope.
void CControllerView::CommitLine(CPoint press, const CPoint* pLast, int x, int y)
{
    if (pLast)
        InvertLine(press, *pLast);
    const int nLeft = std::min(static_cast<int>(press.x), x);
    const int nRight = std::max(static_cast<int>(press.x), x);
    const int nFrom = TicksAtX(nLeft);
    const int nTo = TicksAtX(nRight);
    if (m_filter.kind != ControllerKind::Velocity)
    {
        ReplaceValues(nFrom, nTo, LineColumns(press.x, press.y, x, y));
        return;
    }
    SetVelocities(nFrom, nTo, [&](int nX) { return LineRow(press.x, press.y, x, y, nX); });
}

void CControllerView::EraseValues(int nFrom, int nTo)
{
    CTrack* pTrack = GetCurrentTrack();
    CBaseDocument* pDoc = GetBaseDocument();
    // A track without streams has nothing to erase, so it returns before an undo action is
    // created.
    if (!pTrack || !pDoc || pTrack->GetStreamArray().GetCount() == 0)
        return;
    CTrack* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::Create(IDS_PR_ERASE_CONTROLLERS, pDoc->GetCommandSelection(), pTrack, &pCopy);
    if (!pAction)
        return;
    CWaitCursor wait;
    RemoveValues(pCopy, nFrom, nTo);
    if (!pAction->Commit())
        delete pAction;
}

// A plain click makes the value the whole selection, while a toggling click adds or removes just
// that one. Clearing can change the look of values anywhere in the pane and needs a full repaint;
// otherwise the one event's rectangle is enough. A hit without a stream changes nothing.
void CControllerView::ClickValue(const CValueHit& hit, bool bToggle)
{
    CTrkEvtSelection* pSelection = GetEventSelection();
    if (!pSelection || !hit.pStream)
        return;
    if (bToggle && pSelection->IsEventSelected(hit.pStream, hit.nIndex))
    {
        pSelection->DeselectEvent(hit.pStream, hit.nIndex);
    }
    else
    {
        if (!bToggle)
        {
            pSelection->Clear();
            Invalidate();
        }
        pSelection->SelectEvent(hit.pStream, hit.nIndex);
    }
    InvalidateEvent(hit.pStream, hit.nIndex);
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}

void CControllerView::SelectInBand(const CRect& band, bool bCtrl, bool bKeep)
{
    CTrkEvtSelection* pSelection = GetEventSelection();
    if (!pSelection || !m_pFrame)
        return;
    if (!bKeep)
    {
        pSelection->Clear();
        Invalidate();
    }
    const int nFrom = TicksAtX(band.left);
    const int nTo = TicksAtX(band.right);
    // Rows grow downward, so the band's bottom edge gives the low value. The clamp to nTop keeps
    // values scrolled out above the pane from being chosen: with nTop 100 at one value per pixel,
    // a band reaching y = -20 gives 120 and is cut to 100.
    const int nLow = std::clamp(m_axis.ValueAtY(band.bottom), 0, m_axis.nTop);
    const int nHigh = std::clamp(m_axis.ValueAtY(band.top), 0, m_axis.nTop);
    CValueScanRange range;
    range.nFrom = nFrom;
    range.nTo = nTo;
    range.bLastFirst = false;
    range.bShownOnly = false;
    range.bSkipMasked = true;
    ScanValues(GetSeq(), m_pFrame->GetTracks(), range, [&](const CScannedValue& value) {
        int nValue = 0;
        if (!m_filter.GetValue(*value.pEvent, &nValue) || nValue < nLow || nValue > nHigh)
            return true;
        // Without bKeep the selection was cleared above, so values in the band are simply
        // selected. With bKeep, bCtrl decides what happens to one already selected: it is dropped
        // when set and stays when not.
        if (!pSelection->IsEventSelected(value.pStream, value.nIndex))
            pSelection->SelectEvent(value.pStream, value.nIndex);
        else if (bCtrl)
            pSelection->DeselectEvent(value.pStream, value.nIndex);
        InvalidateEvent(value.pStream, value.nIndex);
        return true;
    });
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}

// --- The scale pane ------------------------------------------------------------------------------

CControllerView* CControllerLabelView::GetValuePane() const
{
    // Looks the pane up among the siblings on each call. Null means there is none, and OnDraw then
    // leaves the background bare.
    CWnd* pParent = GetParent();
    for (CWnd* pSibling = pParent ? pParent->GetWindow(GW_CHILD) : nullptr; pSibling;
         pSibling = pSibling->GetWindow(GW_HWNDNEXT))
        if (auto* pPane = dynamic_cast<CControllerView*>(pSibling))
            return pPane;
    return nullptr;
}

void CControllerLabelView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    Invalidate();
}

BOOL CControllerLabelView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CControllerLabelView::OnDraw(CDC* pDC)
{
    const CControllerView* pPane = GetValuePane();
    if (!pPane)
        return;
    const CValueAxis& axis = pPane->GetAxis();
    // Wheel labels are signed around the centre: a stored value of kWheelCentre reads 0, and a
    // stored 0 reads minus kWheelCentre.
    const int nShift = axis.kind == ControllerKind::Wheel ? kWheelCentre : 0;
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    // The floor of 8 keeps the label rectangles from collapsing when the font's line height is 0
    // or very small.
    const int nLine = std::max(8, g_nFontLineHeight);
    const auto label = [&](int nValue, int nTop) {
        CString strText;
        strText.Format("%d ", nValue - nShift);
        CRect rc(rcClient.left, nTop, rcClient.right, nTop + nLine);
        pDC->DrawText(strText, &rc, DT_RIGHT | DT_SINGLELINE | DT_TOP);
    };
    // Uses the same step as DrawRules, so the inner labels sit centred on its rules: 32, 64 and 96
    // for nMax 127. The two end labels are placed separately: the maximum hangs below its row and
    // 0 stands above its own, which keeps both within the range's rows.
    const int nStep = (axis.nMax + 1) / 4;
    for (int v = nStep; v < axis.nMax; v += nStep)
        label(v, (axis.nTop - v) / axis.nPerPixel - nLine / 2);
    label(axis.nMax, (axis.nTop - axis.nMax) / axis.nPerPixel);
    label(0, axis.nTop / axis.nPerPixel - nLine);
    pDC->SelectObject(pOldFont);
}
