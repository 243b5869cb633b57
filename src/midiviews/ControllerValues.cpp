/*
 * Maps controller values, note velocities and wheel positions onto the pixel rows of a value pane,
 * and finds the events to show there. A filter decides which events belong to the chosen kind and
 * reads their values, while an axis converts between values and rows around a scrollable top
 * value. Mouse strokes and lines are reduced to the columns where the row changes, and the axis
 * turns each row back into a value. Scanning walks tracks, then clips, then events, handing every
 * event in range to a visitor that does its own filtering and can stop the walk.
 */
#include "midiviews/ControllerValues.h"

#include <algorithm>

#include "foundation/XTime.h"
#include "midiviews/PianoRollTracks.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

bool IsFourteenBit(ControllerKind kind)
{
    return kind == ControllerKind::Wheel || kind == ControllerKind::Rpn || kind == ControllerKind::Nrpn;
}

}  // namespace

int ControllerMax(ControllerKind kind)
{
    return IsFourteenBit(kind) ? 16383 : 127;
}

// Dividing the 14-bit range by 128 makes it about as tall as a 7-bit one, at one value per pixel.
int ControllerValuesPerPixel(ControllerKind kind)
{
    return IsFourteenBit(kind) ? 128 : 1;
}

bool CControllerFilter::Matches(const CEvent& event) const
{
    // Velocity is decided before the channel test, so notes match whatever nChannel holds. For the
    // other kinds, -1 accepts any channel.
    if (kind == ControllerKind::Velocity)
        return event.GetKind() == CEvent::Note;
    if (!event.IsChannelEvent() || (nChannel != -1 && event.GetChannel() != nChannel))
        return false;
    switch (kind)
    {
    case ControllerKind::Wheel: return event.GetKind() == CEvent::Wheel;
    case ControllerKind::ChannelAftertouch: return event.GetKind() == CEvent::ChanAft;
    case ControllerKind::Controller: return event.GetKind() == CEvent::Control && event.GetControlNum() == nNumber;
    case ControllerKind::Rpn: return event.GetKind() == CEvent::Rpn && event.GetControlNum() == nNumber;
    case ControllerKind::Nrpn: return event.GetKind() == CEvent::Nrpn && event.GetControlNum() == nNumber;
    default: return false;
    }
}

// Leaves *pValue at 0 when the event does not match, so only the return value tells a real 0 from
// no match.
bool CControllerFilter::GetValue(const CEvent& event, int* pValue) const
{
    *pValue = 0;
    if (!Matches(event))
        return false;
    switch (kind)
    {
    case ControllerKind::Velocity: *pValue = event.GetVelocity(); break;
    case ControllerKind::Wheel: *pValue = event.GetWheelValue(); break;
    case ControllerKind::ChannelAftertouch: *pValue = event.GetPressure(); break;
    default: *pValue = event.GetControlValue(); break;
    }
    return true;
}

CValueAxis CValueAxis::For(ControllerKind kind)
{
    CValueAxis axis;
    axis.kind = kind;
    axis.nMax = ControllerMax(kind);
    axis.nTop = axis.nMax;
    axis.nPerPixel = ControllerValuesPerPixel(kind);
    return axis;
}

// With nTop at 16383 and 128 values per pixel, values 16320 to 16383 land on row 0 and 16192 to
// 16319 on row 1. Half a pixel is taken off first so that a value goes to the nearest row. Values
// above nTop can give negative rows.
int CValueAxis::RowOf(int nValue) const
{
    if (nPerPixel == 1)
        return nTop - nValue;
    // Floor division: a value just below the top rounds to row 0, not row 1.
    const int nOffset = nTop - nPerPixel / 2 - nValue;
    return (nOffset >= 0 ? nOffset / nPerPixel : -((-nOffset + nPerPixel - 1) / nPerPixel)) + 1;
}

int CValueAxis::ValueAtY(int y) const
{
    return std::clamp(nTop - nPerPixel * y, 0, nMax);
}

// The bottom row is exclusive. Drawing gives a bar down to the bottom row, or for the wheel one
// between the centre row and the value on either side; hit testing takes just the row of the value
// itself.
void CValueAxis::EventRows(int nValue, bool bForHit, int* pTop, int* pBottom) const
{
    const int nRow = RowOf(nValue);
    if (bForHit)
    {
        *pTop = nRow;
        *pBottom = nRow + 1;
    }
    else if (kind == ControllerKind::Wheel)
    {
        *pTop = std::min(nRow, CentreRow());
        *pBottom = std::max(nRow, CentreRow()) + 1;
    }
    else
    {
        *pTop = nRow;
        *pBottom = BottomRow() + 1;
    }
}

int CValueAxis::Scrolled(int nCode, int nPos, int nHeight) const
{
    const int nPage = nHeight * nPerPixel;
    // Lowest top value that scrolling down aims for. The cap at nMax also keeps the clamp below
    // valid when the pane is taller than the range. With 7-bit values and a height of 100 it is
    // 101, so paging down from 110 stops at 101.
    const int nLow = std::min(nPage + 1, nMax);
    switch (nCode)
    {
    case 0: return nTop < nMax ? nTop + 1 : nTop;
    case 1: return nTop > nLow ? nTop - 1 : nTop;
    case 2: return std::min(nTop + nPage, nMax);
    case 3: return nTop <= nLow ? nTop : std::max(nTop - nPage, nLow);
    case 4:
    // The scroll position runs opposite to the value: position 0 puts nMax at the top.
    case 5: return std::clamp(nMax - nPos, nLow, nMax);
    case 6: return nMax;
    case 7: return nTop < nLow ? nTop : nLow;
    default: return nTop;
    }
}

int CValueAxis::StrokeValue(int nRow) const
{
    const int nValue = nTop - nPerPixel * nRow;
    // Velocity stops at 1 because a MIDI note-on with velocity 0 means note-off.
    if (kind == ControllerKind::Velocity)
        return std::clamp(nValue, 1, 127);
    // The extra 1 lets the wheel hit its exact centre: from a top of 16383, row 64 gives 8191 + 1
    // = 8192. Row 0 would give 16384, hence the upper clamp.
    if (kind == ControllerKind::Wheel)
        return std::clamp(nValue + 1, 0, 16383);
    return std::max(nValue, 0);
}

// Buffer entries hold row + 1, with 0 for an untouched column. Untouched columns do not reset
// nLast, so {0, 5, 5, 0, 5, 7} yields just column 1 at row 4 and column 5 at row 6.
std::vector<CStrokePoint> StrokeColumns(const std::vector<int>& buffer, int nLeft, int nRight)
{
    std::vector<CStrokePoint> points;
    int nLast = 0;
    for (int x = std::max(nLeft, 0); x <= nRight && x < static_cast<int>(buffer.size()); ++x)
    {
        const int nEntry = buffer[static_cast<size_t>(x)];
        if (nEntry == 0 || nEntry == nLast)
            continue;
        points.push_back(CStrokePoint{x, nEntry - 1});
        nLast = nEntry;
    }
    return points;
}

void FillStrokeGap(std::vector<int>& buffer, int nLastX, int x)
{
    const int nFrom = std::min(nLastX, x);
    const int nTo = std::max(nLastX, x);
    if (nFrom < 0 || nTo >= static_cast<int>(buffer.size()))
        return;
    // The gap takes the entry of its left column whichever way the mouse moved; both end columns
    // keep their own.
    const int nEntry = buffer[static_cast<size_t>(nFrom)];
    for (int c = nFrom + 1; c < nTo; ++c)
        buffer[static_cast<size_t>(c)] = nEntry;
}

int LineRow(int x0, int nRow0, int x1, int nRow1, int x)
{
    // Equal columns must return here, or the division below would be by zero.
    if (x0 == x1 || nRow0 == nRow1)
        return nRow0;
    return nRow0 + (nRow1 - nRow0) * (x - x0) / (x1 - x0);
}

// Runs left to right even if the line was drawn the other way. From (0, 0) to (4, 2) it keeps
// columns 0, 2 and 4, where rows 0, 1 and 2 begin.
std::vector<CStrokePoint> LineColumns(int x0, int nRow0, int x1, int nRow1)
{
    std::vector<CStrokePoint> points;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
    {
        const int nRow = LineRow(x0, nRow0, x1, nRow1, x);
        if (points.empty() || points.back().nRow != nRow)
            points.push_back(CStrokePoint{x, nRow});
    }
    return points;
}

// Returns false only when the visitor asked to stop. Both range ends are inclusive and compared in
// rounded ticks, whereas the clip test uses the unrounded time. The visitor gets a reference to a
// local, so it must copy what it wants to keep.
bool ScanClipValues(CStream* pStream, int nFrom, int nTo, const std::function<bool(const CScannedValue&)>& visit)
{
    CXTime clipFrom;
    CXTime clipThru;
    pStream->GetTimeRange(clipFrom, clipThru, 1);
    const int nCount = pStream->GetEventCount();
    for (int i = pStream->FindEventAtTick(std::max(nFrom, 0), FALSE); i < nCount; ++i)
    {
        LONGLONG nUTicks = 0;
        const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nUTicks);
        const int nTime = RoundUTicksToTicks(nUTicks);
        // Ending here relies on events being stored in time order.
        if (nTime > nTo)
            break;
        if (!pEvent || nTime < nFrom)
            continue;
        CXTime time(clipFrom);
        time.SetUTicks(nUTicks);
        if (!pStream->IsTimeInClip(time))
            continue;
        CScannedValue value;
        value.pStream = pStream;
        value.nIndex = i;
        value.nTime = nTime;
        value.pEvent = pEvent;
        CTrack* pTrack = pStream->GetTrack();
        value.nTrack = pTrack ? pTrack->GetNumber() : -1;
        if (!visit(value))
            return false;
    }
    return true;
}

void ScanValues(CSeq* pSeq, const CPianoRollTracks& tracks, const CValueScanRange& range,
                const std::function<bool(const CScannedValue&)>& visit)
{
    if (!pSeq)
        return;
    std::vector<int> list = tracks.GetList();
    // Reverses the order of tracks only; clips and events within a track are still visited
    // forwards.
    if (range.bLastFirst)
        std::reverse(list.begin(), list.end());
    for (int nTrack : list)
    {
        if ((range.bShownOnly && !tracks.IsShown(nTrack)) || (range.bSkipMasked && tracks.IsMasked(nTrack)))
            continue;
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            continue;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s)
            if (streams.GetAt(s)->IsKind(CStream::kClassMidi) &&
                !ScanClipValues(streams.GetAt(s), range.nFrom, range.nTo, visit))
                return;
    }
}

// Only ever moves the clip start earlier, and never before the stream's own start. With the clip
// starting at 960 and the stream at 480, tick 600 opens it to 600 and tick 100 to 480.
void OpenClipWindowTo(CStream* pStream, int nTick)
{
    const CXTime time(pStream->GetTimeBase(), nTick);
    if (pStream->GetClipStart().GetTicks() <= time.GetTicks())
        return;
    const CXTime start = pStream->GetStart();
    pStream->TrimClipStart(start.GetTicks() > time.GetTicks() ? start : time);
}
