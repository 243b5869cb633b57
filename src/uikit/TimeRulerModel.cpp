/*
 * Does the arithmetic of the time rulers without touching a window: zoom steps, conversion between
 * time and pixels, scrolling, hit tests, dragging, and the layout of measure, beat, sample and
 * SMPTE marks. Times and limits come in as plain numbers, and positions or lists of marks go back
 * to be drawn. BuildSamplesPerPixel has to run before SamplesPerPixelAt, which looks up its table
 * by tempo entry. A drag goes from BeginRange or Press through Move to End. MeasuresPerCell yields
 * a cell size that LayoutMeasureCells can use.
 */
#include "uikit/TimeRulerModel.h"

#include <algorithm>
#include <cmath>

#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"

int RulerZoomIn(int nZoom, int nMaximum, bool bShift)
{
    if (nZoom >= nMaximum)
        return nZoom;
    if (bShift)
        return nMaximum;
    const float fNext = std::min(static_cast<float>(nMaximum), static_cast<float>(nZoom) * kRulerZoomInFactor);
    // Rounding up lets a small zoom grow even when the factor adds less than one whole step. The
    // maximum is applied before, so the result stays within it.
    return static_cast<int>(std::ceil(fNext));
}

int RulerZoomOut(int nZoom, bool bShift)
{
    if (nZoom <= 1)
        return nZoom;
    if (bShift)
        return 1;
    const float fNext = std::max(1.0f, static_cast<float>(nZoom) * kRulerZoomOutFactor);
    // Rounding down is the counterpart of RulerZoomIn: a small zoom still shrinks, and the floor
    // of 1.0 keeps the result at 1 or more.
    return static_cast<int>(std::floor(fNext));
}

float RulerZoomIn(float fZoom, float fMaximum, bool bShift)
{
    if (fZoom >= fMaximum)
        return fZoom;
    return bShift ? fMaximum : std::min(fMaximum, fZoom * kRulerZoomInFactor);
}

float RulerZoomOut(float fZoom, bool bShift)
{
    if (fZoom <= 1.0f)
        return fZoom;
    return bShift ? 1.0f : std::max(1.0f, fZoom * kRulerZoomOutFactor);
}

// The zoom is the width of a quarter note in pixels: at zoom 40, 480 ticks are 20 pixels wide.
int CTickRulerScale::TicksToWidth(int nTicks) const
{
    return MulDivTrunc(nTicks, nZoom, CXTime::kTicksPerQuarter);
}

// Divides by the zoom, which therefore must not be 0.
int CTickRulerScale::WidthToTicks(int nPixels) const
{
    return MulDivTrunc(nPixels, CXTime::kTicksPerQuarter, nZoom);
}

int ClampPixel16(LONGLONG nPixels)
{
    return static_cast<int>(std::clamp<LONGLONG>(nPixels, -32768, 32767));
}

namespace {

// Truncation of a product that may lie far outside 64 bits at the largest zooms.
int ClampTruncated(double dPixels)
{
    // The limits are tested on the double because converting one that does not fit an int is
    // undefined.
    if (dPixels >= 32767.0)
        return 32767;
    if (dPixels <= -32768.0)
        return -32768;
    return static_cast<int>(dPixels);
}

}  // namespace

// Sets the zoom and the factor derived from it together. TicksToPixels and WidthToTicks use the
// first, the utick conversions the second, so changing only one would make them disagree.
void CUTickRulerScale::SetZoom(float fZoom)
{
    m_fZoom = fZoom;
    m_dPixelsPerUTick = static_cast<double>(fZoom) * static_cast<double>(kPixelsPerUTickAtZoom1);
}

int CUTickRulerScale::TimeToPixel(LONGLONG nUTicks) const
{
    return ClampTruncated(static_cast<double>(nUTicks) * m_dPixelsPerUTick);
}

// For times from zero on this is the nearest pixel: 10.6 becomes 11, where TimeToPixel gives 10.
int CUTickRulerScale::TimeToPixelRounded(LONGLONG nUTicks) const
{
    return ClampTruncated(static_cast<double>(nUTicks) * m_dPixelsPerUTick + 0.5);
}

// Not limited to 16 bits, unlike the two forms above, so distances between far positions stay
// true.
LONGLONG CUTickRulerScale::TimeToPixel64(LONGLONG nUTicks) const
{
    return std::llround(static_cast<double>(nUTicks) * m_dPixelsPerUTick);
}

LONGLONG CUTickRulerScale::PixelToTime(LONGLONG nPixels) const
{
    return static_cast<LONGLONG>(static_cast<double>(nPixels) / m_dPixelsPerUTick + 0.5);
}

// At zoom 40, 1000 ticks are 41.67 pixels, which gives 42; WidthToTicks turns 42 into 1008, so a
// round trip is not exact.
int CUTickRulerScale::TicksToPixels(int nTicks) const
{
    const double dPixels = std::floor(static_cast<double>(m_fZoom) * nTicks / CXTime::kTicksPerQuarter + 0.5);
    return dPixels >= 32768.0 ? 32767 : static_cast<int>(dPixels);
}

int CUTickRulerScale::WidthToTicks(int nPixels) const
{
    return static_cast<int>(std::floor(static_cast<double>(nPixels) * CXTime::kTicksPerQuarter / m_fZoom + 0.5));
}

namespace {

// A line or page on from nStart, no further than the limit; a start past it (the view follows
// the now time past the song's end) stays.
LONGLONG ForwardWithin(LONGLONG nStart, LONGLONG nStep, LONGLONG nLimit)
{
    // With a limit of 1000 and a step of 200, a start of 900 moves to 1000 and one of 1200 stays.
    return std::min(nStart + nStep, std::max(nStart, nLimit));
}

} // namespace

// Answers whether the scroll would change the start; with bApply false nStart is left alone, so a
// caller can ask first. Only the low byte of nCode selects the action, and an unlisted code
// changes nothing unless the start is negative.
bool ComputeRulerScroll(int nCode, LONGLONG nThumb, const CRulerScrollLengths& lengths, bool bApply,
                        LONGLONG& nStart)
{
    LONGLONG nNew = nStart;
    switch (nCode & 0xFF)
    {
    case 0:
        nNew = std::max<LONGLONG>(0, nStart - lengths.nLine);
        break;
    case 1:
        nNew = ForwardWithin(nStart, lengths.nLine, lengths.nLimit);
        break;
    case 2:
        nNew = nStart >= lengths.nPage ? nStart - lengths.nPage : 0;
        break;
    case 3:
        nNew = ForwardWithin(nStart, lengths.nPage, lengths.nLimit);
        break;
    case 4:
    case 5:
        nNew = nThumb;
        break;
    case 6:
        nNew = 0;
        break;
    case 7:
        nNew = lengths.nEnd;
        break;
    default:
        break;
    }
    // The thumb and end positions are taken as given above, so this is what keeps them from going
    // below zero.
    nNew = std::max<LONGLONG>(0, nNew);
    if (nNew == nStart)
        return false;
    if (bApply)
        nStart = nNew;
    return true;
}

// A line is a sixteenth of the window, at most a quarter note: in 800 pixels at 40 pixels a
// quarter, the sixteenth is 50 pixels, so the quarter is taken. Going to pixels and back makes the
// line a whole number of pixels before the factor applies.
LONGLONG UTickRulerScrollLine(const CUTickRulerScale& scale, int nClientWidth, int nLineFactor)
{
    const LONGLONG nLine = std::min(scale.PixelToTime(nClientWidth) / 16, kUTicksPerQuarter);
    return scale.PixelToTime(scale.TimeToPixel(nLine)) * nLineFactor;
}

namespace {

LONGLONG SamplesAtUTicks(ITimeServer* pServer, LONGLONG nUTicks)
{
    CXTime time(pServer, 0);
    time.SetUTicks(nUTicks);
    return time.GetSamples(nullptr, 0);
}

}  // namespace

// Gives one value for each tempo entry, at the entry's own index. The zoom enters the values, so
// the table must be built again when the zoom or the tempo map changes. Without a tempo map it is
// empty.
std::vector<float> BuildSamplesPerPixel(ITimeServer* pServer, float fZoom)
{
    std::vector<float> table;
    const CTempoMap* pMap = pServer ? pServer->GetTempoMap() : nullptr;
    if (!pMap)
        return table;
    const double dUTicksPerPixel = static_cast<double>(kUTicksPerQuarter) / fZoom;
    const int nCount = pMap->GetCount();
    table.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
    {
        const LONGLONG nAt = CXTime::TicksToUTicks(pMap->GetEntry(i).nTick);
        LONGLONG nSpan = kUTicksPerQuarter;
        if (i + 1 < nCount)
        {
            const LONGLONG nToNext = CXTime::TicksToUTicks(pMap->GetEntry(i + 1).nTick) - nAt;
            // Two entries on one tick leave no span to measure: such an entry is measured
            // over a quarter note like the last one, so the table holds no division by 0.
            if (nToNext > 0)
                nSpan = std::min(nToNext, kUTicksPerQuarter);
        }
        // Samples in the span divided by its width in pixels. At 120 quarters a minute and 48000
        // samples a second, a quarter has 24000 samples; 40 pixels wide, it gives 600 samples per
        // pixel.
        const double dSamples = static_cast<double>(SamplesAtUTicks(pServer, nAt + nSpan) - SamplesAtUTicks(pServer, nAt));
        table.push_back(static_cast<float>(dSamples / (static_cast<double>(nSpan) / dUTicksPerPixel)));
    }
    return table;
}

float SamplesPerPixelAt(const std::vector<float>& table, ITimeServer* pServer, int nTick)
{
    const CTempoMap* pMap = pServer ? pServer->GetTempoMap() : nullptr;
    if (!pMap)
        return 1.0f;
    // An index outside the table, as when entries were added after it was built, falls back to 1.
    const int nIndex = pMap->IndexAtTick(nTick);
    if (nIndex < 0 || nIndex >= static_cast<int>(table.size()))
        return 1.0f;
    return table[nIndex];
}

// Markers win over the loop, and the loop over the punch region. The marker list must be
// ascending, since the search stops at the first marker past t. A marker hit carries no index.
CRulerHit HitTestMarkerBand(const CRulerPoints& points, LONGLONG t, LONGLONG nTwoChars, LONGLONG nOneChar)
{
    CRulerHit hit;
    for (LONGLONG nMarker : points.markers)
    {
        if (nMarker > t)
            break;
        if (t <= nMarker + nTwoChars)
        {
            hit.nKind = CRulerHit::kMarker;
            return hit;
        }
    }
    if (points.bLoop)
    {
        // The start reacts only to its right, over two characters, while the end reacts half that
        // far to both sides. Where the two overlap the start wins.
        if (points.nLoopStart <= t && t <= points.nLoopStart + nTwoChars)
            hit.nPointEnd = 1;
        else if (std::llabs(t - points.nLoopEnd) <= nTwoChars / 2)
            hit.nPointEnd = 2;
        if (hit.nPointEnd)
        {
            hit.nKind = CRulerHit::kLoop;
            return hit;
        }
    }
    if (points.bPunch)
    {
        if (std::llabs(t - points.nPunchIn) <= nOneChar)
            hit.nPointEnd = 1;
        else if (std::llabs(t - points.nPunchOut) <= nOneChar)
            hit.nPointEnd = 2;
        if (hit.nPointEnd)
            hit.nKind = CRulerHit::kPunch;
    }
    return hit;
}

// For markers 10, 20, 20 and t = 20 the answer is 2, the last of the equals. The answer 0 also
// stands for a time before the first marker and for an empty list, so callers must tell these
// apart.
int MarkerAtOrBefore(const std::vector<LONGLONG>& markers, LONGLONG t)
{
    const auto it = std::upper_bound(markers.begin(), markers.end(), t);
    return it == markers.begin() ? 0 : static_cast<int>(it - markers.begin()) - 1;
}

namespace {

// Replaces from..thru by start..end when t lies inside it and it is the tighter range.
bool TakeTighterRange(LONGLONG nStart, LONGLONG nEnd, LONGLONG t, LONGLONG& nFrom, LONGLONG& nThru)
{
    if (!(nStart < t && t < nEnd))
        return false;
    // The start decides first: around t = 50, a range 40..200 replaces 0..100 although it ends
    // later. The end counts only when the starts are equal.
    if (!(nStart > nFrom || (nStart == nFrom && nEnd <= nThru)))
        return false;
    nFrom = nStart;
    nThru = nEnd;
    return true;
}

}  // namespace

// Starts from the whole song, narrows it to the gap between markers around t, then lets the loop
// and the punch region replace it in turn. With no markers and neither region around t it returns
// false and leaves nFrom and nThru untouched.
bool RangeBetweenMarkers(const CRulerPoints& points, LONGLONG t, LONGLONG nSongEnd, LONGLONG& nFrom,
                         LONGLONG& nThru)
{
    const std::vector<LONGLONG>& markers = points.markers;
    LONGLONG nRangeFrom = 0;
    LONGLONG nRangeThru = nSongEnd;
    if (!markers.empty())
    {
        const int i = MarkerAtOrBefore(markers, t);
        if (i == 0 && t < markers[0])
        {
            nRangeThru = markers[0];
        }
        else
        {
            nRangeFrom = markers[i];
            nRangeThru = i + 1 < static_cast<int>(markers.size()) ? markers[i + 1] : nSongEnd;
        }
        // A marker can lie past the song's end: marker 500 with song end 400 gives the empty range
        // 500..500, not a reversed one.
        nRangeThru = std::max(nRangeThru, nRangeFrom);
    }
    bool bApplies = !markers.empty();
    if (points.bLoop && TakeTighterRange(points.nLoopStart, points.nLoopEnd, t, nRangeFrom, nRangeThru))
        bApplies = true;
    if (points.bPunch && TakeTighterRange(points.nPunchIn, points.nPunchOut, t, nRangeFrom, nRangeThru))
        bApplies = true;
    if (!bApplies)
        return false;
    nFrom = nRangeFrom;
    nThru = nRangeThru;
    return true;
}

// Point 1 moves the start, any other value the end. A point dragged past its partner takes the
// partner along, so the range does not turn round.
void MoveRangePoint(int nPointEnd, LONGLONG t, LONGLONG nEndGap, LONGLONG& nStart, LONGLONG& nEnd)
{
    // In an empty range both points coincide, so the direction of the move decides which one is
    // dragged.
    if (nStart == nEnd)
        nPointEnd = t >= nStart ? 2 : 1;
    if (nPointEnd == 1)
    {
        nStart = t;
        if (nEnd < t)
            nEnd = t;
        return;
    }
    if (t > nStart)
    {
        // With start 100, gap 1 and t = 200 the end becomes 199.
        nEnd = t - nEndGap;
    }
    else
    {
        nEnd = t;
        if (t < nStart)
            nStart = t;
    }
}

void CRulerDrag::BeginRange(int nX)
{
    m_nMode = kRange;
    nAnchorX = nCurrentX = nX;
}

void CRulerDrag::Press(int nMode, int nX, int nPressedMarker, int nEnd)
{
    m_nMode = nMode;
    nPressX = nDragX = nX;
    nMarker = nPressedMarker;
    nPointEnd = nEnd;
}

// Returns true just once per press, on the move that reaches the threshold. After that the mode is
// no longer a pressed one, so later moves return false.
bool CRulerDrag::Move(int nX)
{
    if (m_nMode == kRange)
    {
        nCurrentX = nX;
        return false;
    }
    if (m_nMode != kMarkerPressed && m_nMode != kLoopPressed && m_nMode != kPunchPressed)
        return false;
    if (std::abs(nX - nPressX) < kRulerDragThreshold)
        return false;
    // Relies on each dragging mode having the value right after its pressed mode; keep that order
    // in the enumeration.
    ++m_nMode;
    return true;
}

void CRulerDrag::End()
{
    m_nMode = kNone;
    nPointEnd = 0;
}

int MeasuresPerCell(int nMeasureWidth, int nLabelWidth)
{
    const int p = std::max(1, nMeasureWidth);
    // For measures of 10 pixels and a label of 35 this gives 45 / 10 = 4, a cell of 40 pixels. The
    // result is at least 1, even for a width of 0.
    return std::max(1, (p + nLabelWidth) / p);
}

std::vector<CMeasureCell> LayoutMeasureCells(const CMeterMap& meter, int nStartTick, int nEndTick, int nPerCell,
                                             const TickToX& xOf)
{
    std::vector<CMeasureCell> cells;
    // Cells start at fixed measures, so labels do not change while scrolling: with 4 measures a
    // cell, a view starting in measure 7 begins at (6 / 4) * 4 + 1 = 5. nPerCell must not be 0.
    const int m0 = ((meter.MeasureAtTick(nStartTick) - 1) / nPerCell) * nPerCell + 1;
    if (m0 < 0 || meter.MbtToTicks(m0, 1, 0) < 0)
        return cells;
    for (int m = m0; meter.MbtToTicks(m, 1, 0) < nEndTick; m += nPerCell)
    {
        CMeasureCell cell;
        cell.nMeasure = m;
        cell.nLeft = xOf(meter.MbtToTicks(m, 1, 0));
        cell.nRight = xOf(meter.MbtToTicks(m + nPerCell, 1, 0));
        for (int inner = m + 1; inner < m + nPerCell; ++inner)
            cell.inner.push_back(xOf(meter.MbtToTicks(inner, 1, 0)));
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<CBeatLine> LayoutBeatLines(const CMeterMap& meter, int nStartTick, int nEndTick, const TickToX& xOf)
{
    std::vector<CBeatLine> lines;
    int nBeat = meter.PrevBeatStart(nStartTick);
    if (nBeat < 0)
        return lines;
    while (nBeat <= nEndTick)
    {
        const int nMeasure = meter.MeasureAtTick(nBeat);
        const bool bMeasureStart = meter.MbtToTicks(nMeasure, 1, 0) == nBeat;
        // The number 0 marks a beat that does not start a measure.
        lines.push_back(CBeatLine{xOf(nBeat), bMeasureStart ? nMeasure : 0});
        const int nNext = meter.NextBeatStart(nBeat);
        // Without this a meter map that returns no later beat would keep the loop running forever.
        if (nNext <= nBeat)
            break;
        nBeat = nNext;
    }
    return lines;
}

LONGLONG CSampleAxis::XOf(LONGLONG nSample) const
{
    return static_cast<LONGLONG>(static_cast<double>(nSample - nLeft) / dSamplesPerPixel);
}

namespace {

// Walks the tick positions from nFirst to s1 in steps of the short interval, keeping the
// spacing rules of long ticks, short ticks and labels.
void PlaceScaleMarks(const CSampleAxis& axis, LONGLONG nFirst, LONGLONG s1, int nLongGap, int nShortGap,
                     int nLabelGap, CScaleLayout& layout)
{
    // Far enough left that the first tick and the first label pass their gap tests.
    constexpr LONGLONG kFar = -(1LL << 40);
    LONGLONG nLastLong = kFar;
    LONGLONG nLastTick = kFar;
    LONGLONG nLastLabel = kFar;
    for (LONGLONG n = nFirst; n <= s1; n += layout.nShortEvery)
    {
        const LONGLONG x = axis.XOf(n);
        const bool bLong = n % layout.nLongEvery == 0;
        // A long tick is measured only against the last long one, so a nearby short tick cannot
        // push it out. A short tick keeps its distance from both kinds.
        if (bLong ? x >= nLastLong + nLongGap : x >= nLastTick + nShortGap)
        {
            layout.ticks.push_back(CScaleMark{x, n, bLong});
            nLastTick = x;
            if (bLong)
                nLastLong = x;
        }
        if (n % layout.nLabelEvery == 0 && x > nLastLabel + nLabelGap)
        {
            layout.labels.push_back(CScaleMark{x, n, bLong});
            nLastLabel = x;
        }
    }
}

}  // namespace

// Picks a power of ten for the long ticks. At 441 samples per pixel, n goes from 100 to 100000,
// about 227 pixels, with short ticks every 10000 and labels every 50000.
CScaleLayout LayoutSampleScale(const CSampleAxis& axis, LONGLONG s1, int nLongGap, int nCharWidth)
{
    CScaleLayout layout;
    double x = axis.dSamplesPerPixel * 10.0 * 0.1;
    LONGLONG n = x > 0.125 ? 100 : 10;
    while (x > 1.0)
    {
        n *= 10;
        x /= 10.0;
    }
    layout.nLongEvery = n;
    layout.nShortEvery = n < 10 ? 1 : n / 10;
    const double dSpan = static_cast<double>(n) / axis.dSamplesPerPixel;
    if (dSpan > 599)
        layout.nLabelEvery = layout.nShortEvery;
    else if (dSpan > 399)
        layout.nLabelEvery = 2 * layout.nShortEvery;
    else if (dSpan > 199)
        layout.nLabelEvery = n / 2;
    else
        layout.nLabelEvery = n;
    const LONGLONG s0 = axis.nLeft;
    // Starts at the multiple of n at or before the left edge, since the marks are found by
    // remainder: left 12345 with n = 10000 starts at 10000.
    PlaceScaleMarks(axis, s0 - s0 % n, s1, nLongGap, nCharWidth, nLongGap, layout);
    return layout;
}

CScaleLayout LayoutSmpteScale(const CSampleAxis& axis, LONGLONG s1, int nFrameRate, int nRate, int nMinGap,
                              int nLabelWidth, int nCharWidth)
{
    CScaleLayout layout;
    // The number of samples that the minimum gap covers; it selects the unit c (hour, minute,
    // second or frame) and then its multiple.
    const LONGLONG d = static_cast<LONGLONG>(nMinGap * (axis.dSamplesPerPixel * 10.0) / 10.0);
    const LONGLONG nSecond = nRate;
    LONGLONG c = nSecond;
    if (d >= 3600 * nSecond)
        c = 3600 * nSecond;
    else if (d >= 60 * nSecond)
        c = 60 * nSecond;
    else if (d < nSecond)
        c = nSecond / nFrameRate;
    LONGLONG e = 0;
    LONGLONG t = 0;
    // At 48000 samples a second, 30 frames, 100 samples per pixel and a gap of 100, d is 10000 and
    // c is 1600. As 5 * c = 8000 is below d, long ticks come every 8000 samples and short ones
    // every 1600.
    if (30 * c < d)
        e = 30 * c, t = 5 * c;
    else if (20 * c < d)
        e = 20 * c, t = 4 * c;
    else if (10 * c < d)
        e = 10 * c, t = 2 * c;
    else if (5 * c < d)
        e = 5 * c, t = c;
    else
        t = 2 * c < d ? c / 2 : c / 4, e = 4 * t;
    // A quarter of a very small unit truncates to 0. PlaceScaleMarks steps by the short interval
    // and divides by the others, so none may be 0.
    layout.nLongEvery = std::max<LONGLONG>(1, e);
    layout.nShortEvery = std::max<LONGLONG>(1, t);
    const double dSpan = static_cast<double>(layout.nLongEvery) / axis.dSamplesPerPixel;
    layout.nLabelEvery = dSpan < 250 ? layout.nLongEvery : std::max<LONGLONG>(1, layout.nLongEvery / 4);
    const LONGLONG s0 = axis.nLeft;
    PlaceScaleMarks(axis, s0 - s0 % layout.nLongEvery, s1, nLabelWidth, nCharWidth, nLabelWidth, layout);
    return layout;
}

LONGLONG SmpteLabelFrames(LONGLONG nSample, int nFrameRate, int nRate)
{
    // Half a frame is added because ticks lie on truncated frame lengths. At 44100 samples and 24
    // frames a frame is 1837 samples; sample 1837 alone would give 0, but (1837 + 918) * 24 /
    // 44100 gives 1.
    return (nSample + nRate / nFrameRate / 2) * nFrameRate / nRate;
}

CString SmpteScaleLabel(const CTempoMap& map, LONGLONG nSample, int nRate)
{
    const int nFrameRate = map.WholeFramesPerSecond();
    // The map's offset is added only to the text, so it shifts the labels' numbers and not the
    // marks.
    const int nFrames = static_cast<int>(SmpteLabelFrames(nSample, nFrameRate, nRate)) + map.GetSmpteOffset();
    int nHours = 0;
    int nMinutes = 0;
    int nSeconds = 0;
    int nFrame = 0;
    map.FramesToHmsf(nFrames, nHours, nMinutes, nSeconds, nFrame);
    CString text;
    text.Format("%02u:%02u:%02u:%02u", static_cast<unsigned>(nHours), static_cast<unsigned>(nMinutes),
                static_cast<unsigned>(nSeconds), static_cast<unsigned>(nFrame));
    return text;
}
