/*
 * Stores envelope segments on a tape and plays them back window by window as discrete values.
 * AddSegments trims what is already rendered and splices the new batch in; Render places the
 * tape's cursor, then RenderFromCursor walks the segments, emitting boundary values itself and
 * leaving the points between to SampleSegment. Segments are timed in 100-ns units and windows in
 * ticks, so the two meet through ToTick and ToRefTime. Three values carry over between windows:
 * the last emitted tick anchors the sampling grid, the last value decides the thinning, and the
 * last rendered time limits what AddSegments trims.
 */
#include "automation/EnvelopeDecimator.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineIni.h"
#include "foundation/SaturatingCast.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/TimeServer.h"
#include "model/TrackEngineLink.h"

namespace {

// A batch's end: its last record's end, or its start for a jump.
LONGLONG SegmentEnd(const MP_ENVELOPE_SEGMENT& segment)
{
    return segment.iCurve == static_cast<MP_CURVE_TYPE>(kShapeJump) ? segment.rtStart : segment.rtEnd;
}

}   // namespace

HRESULT CEnvelopeDecimatorTape::Insert(const MP_ENVELOPE_SEGMENT* pSegments, int nCount)
{
    if (nCount <= 0 || !pSegments)
        return E_INVALIDARG;
    // Taken before the removal, because RemoveSpan starts at this same index and the batch has to
    // fill the gap it leaves. With 0..10, 10..20 and 20..30 stored, a batch 10..20 gives index 1,
    // removes that one segment and goes in at 1.
    const int nAt = m_segments.empty() ? 0 : SpanStart(pSegments[0].rtStart);
    RemoveSpan(pSegments[0].rtStart, SegmentEnd(pSegments[nCount - 1]));
    std::vector<MP_ENVELOPE_SEGMENT> batch(pSegments, pSegments + nCount);
    for (MP_ENVELOPE_SEGMENT& segment : batch) {
        if (segment.iCurve == static_cast<MP_CURVE_TYPE>(kShapeJump)) {
            segment.rtEnd = segment.rtStart;
            segment.valEnd = segment.valStart;
        }
    }
    m_segments.insert(m_segments.begin() + std::min(nAt, GetCount()), batch.begin(), batch.end());
    return S_OK;
}

int CEnvelopeDecimatorTape::SpanStart(LONGLONG nFrom) const
{
    int nFirst = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_segments[static_cast<size_t>(i)].rtStart <= nFrom)
            nFirst = i;
    }
    return nFirst;
}

void CEnvelopeDecimatorTape::RemoveSpan(LONGLONG nFrom, LONGLONG nTo)
{
    if (m_segments.empty())
        return;
    const int nFirst = SpanStart(nFrom);
    int nLast = GetCount() - 1;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_segments[static_cast<size_t>(i)].rtEnd >= nTo) {
            nLast = i;
            break;
        }
    }
    // Overlapping stored segments could name an end before the start: remove at least the start.
    RemoveRun(nFirst, std::max(nFirst, nLast));
}

void CEnvelopeDecimatorTape::RemoveRun(int nFirst, int nLast)
{
    m_segments.erase(m_segments.begin() + nFirst, m_segments.begin() + nLast + 1);
    // A cursor behind the run keeps its segment: removing 2..4 moves cursor 6 to 3. A cursor
    // inside the run has lost its segment and returns to 0, from where Render seeks again if that
    // segment ends before its window.
    if (m_nCursor > nLast)
        m_nCursor -= nLast - nFirst + 1;
    else if (m_nCursor >= nFirst)
        m_nCursor = 0;
}

void CEnvelopeDecimatorTape::TrimBefore(LONGLONG nTime)
{
    int nCount = 0;
    // Counts only the leading run, so a segment ending exactly at nTime stays, as does everything
    // after it.
    while (nCount < GetCount() && m_segments[static_cast<size_t>(nCount)].rtEnd < nTime)
        ++nCount;
    if (nCount > 0)
        RemoveRun(0, nCount - 1);
}

void CEnvelopeDecimatorTape::Seek(LONGLONG nTime)
{
    m_nCursor = 0;
    while (m_nCursor < GetCount() && m_segments[static_cast<size_t>(m_nCursor)].rtEnd < nTime)
        ++m_nCursor;
}

int CEnvelopeDecimatorTape::Current(MP_ENVELOPE_SEGMENT* pSegment) const
{
    if (m_nCursor >= GetCount())
        return 1;
    *pSegment = m_segments[static_cast<size_t>(m_nCursor)];
    return 0;
}

HRESULT CEnvelopeDecimatorTape::Next()
{
    if (m_nCursor >= GetCount())
        return E_FAIL;
    ++m_nCursor;
    return m_nCursor >= GetCount() ? 1 : 0;
}

CDecimationSettings::CDecimationSettings()
    // The INI layer hands a negative number over as its two's complement.
    : nMaxLevels(ClampLevels(static_cast<int>(ReadEngineIniInt("DecimationMaxLevels", 128)))),
      nTickStep(TickStepOf(static_cast<int>(ReadEngineIniInt("DecimationMaxFrequency", 25))))
{
}

int CDecimationSettings::ClampLevels(long long nLevels)
{
    // The default of 128 levels gives a level step of 1/128, about 0.0078; the lower bound also
    // keeps the constructor's division away from zero.
    return static_cast<int>(std::clamp(nLevels, 32LL, 16384LL));
}

int CDecimationSettings::TickStepOf(long long nFrequency)
{
    // Clamping comes before the division, so zero or a negative frequency cannot divide by zero.
    // The default 25 gives 40 ticks; the limits 20 and 200 give 50 and 5.
    return static_cast<int>(1000 / std::clamp(nFrequency, 20LL, 200LL));
}

namespace {
CEngineIniSnapshot<CDecimationSettings> g_decimationSettings;
}

CEnvelopeSegmentDecimator::CEnvelopeSegmentDecimator()
{
    const CDecimationSettings settings = g_decimationSettings.Get();
    m_nTickStep = settings.nTickStep;
    m_dLevelStep = 1.0 / settings.nMaxLevels;
}

void CEnvelopeSegmentDecimator::Emit(double, LONG, BOOL)
{
}

void CEnvelopeSegmentDecimator::SetRenderTimeBase(ITimeConvert* pTime)
{
    // Render holds this lock for its whole run, so the time base cannot change in the middle of a
    // window. The caller keeps pTime alive until it is replaced.
    std::lock_guard lock(m_lock);
    m_pRenderTime = pTime;
}

ITimeConvert* CEnvelopeSegmentDecimator::GetRenderTimeBase()
{
    if (m_pRenderTime)
        return m_pRenderTime;
    CSeq* pSeq = GetEnginePlaySequence();
    return pSeq ? pSeq->GetTimeServer() : nullptr;
}

LONG CEnvelopeSegmentDecimator::PlayTickOf(LONGLONG nTime)
{
    CSeq* pSeq = GetEnginePlaySequence();
    ITimeServer* pServer = pSeq ? pSeq->GetTimeServer() : nullptr;
    if (!pServer)
        return -1;
    return RoundUTicksToTicks(pServer->SecondsToUTicks(static_cast<double>(nTime) * 1e-7, 0.0));
}

LONG CEnvelopeSegmentDecimator::ToTick(ITimeConvert* pTime, LONGLONG nRefTime) const
{
    return RoundUTicksToTicks(pTime->SecondsToUTicks(static_cast<double>(nRefTime) * 1e-7, 0.0));
}

LONGLONG CEnvelopeSegmentDecimator::ToRefTime(ITimeConvert* pTime, LONG nTick) const
{
    const double dSeconds = pTime->UTicksToSeconds(CXTime::TicksToUTicks(nTick), 0);
    // Rounds to the nearest 100-ns unit: half a second becomes 5,000,000.
    return SaturatingCast<LONGLONG>(std::round(dSeconds * 1e7));
}

HRESULT CEnvelopeSegmentDecimator::AddSegments(int nCount, const MP_ENVELOPE_SEGMENT* pSegments)
{
    if (nCount <= 0 || !pSegments)
        return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    // A batch that begins before the rendered position means that stretch will be played again.
    // Going back to 0 keeps the trim below from dropping stored segments between the batch's start
    // and the old position.
    if (m_nLastRenderedTime > pSegments[0].rtStart)
        m_nLastRenderedTime = 0;
    m_tape.TrimBefore(m_nLastRenderedTime);
    return m_tape.Insert(pSegments, nCount);
}

HRESULT CEnvelopeSegmentDecimator::Flush(LONGLONG nFrom, LONGLONG nTo)
{
    std::lock_guard lock(m_lock);
    m_dLastValue = 0.5;
    m_nLastEmittedTick = 0;
    m_nLastRenderedTime = 0;
    if (m_tape.IsEmpty())
        return S_FALSE;
    m_tape.RemoveSpan(nFrom, nTo);
    return S_OK;
}

double CEnvelopeSegmentDecimator::EvaluateSegment(const MP_ENVELOPE_SEGMENT& segment, LONG nTick)
{
    ITimeConvert* pTime = GetRenderTimeBase();
    if (!pTime)
        return 0.0;
    const double dStart = segment.valStart;
    const double dEnd = segment.valEnd;
    const LONGLONG nLength = segment.rtEnd - segment.rtStart;
    // Avoids dividing by zero below; a stored jump has no length, so it ends here too.
    if (nLength == 0)
        return dEnd;
    // f is the fraction of the segment passed at nTick. From 0.2 to 0.8 at f = 0.5, linear gives
    // 0.5, the slow curve 0.35 and the fast curve 0.65.
    const double f = static_cast<double>(ToRefTime(pTime, nTick) - segment.rtStart) / static_cast<double>(nLength);
    switch (static_cast<int>(segment.iCurve)) {
    case kShapeLinear:
        return dStart + (dEnd - dStart) * f;
    case kShapeSlowCurve:
        return dStart + (dEnd - dStart) * f * f;
    case kShapeFastCurve:
        return dEnd - (dEnd - dStart) * (f - 1) * (f - 1);
    default:
        return 0.0;
    }
}

HRESULT CEnvelopeSegmentDecimator::Render(LONG nFrom, LONG nTo)
{
    if (nFrom >= nTo)
        return S_FALSE;
    std::lock_guard lock(m_lock);
    ITimeConvert* pTime = GetRenderTimeBase();
    if (!pTime)
        return E_UNEXPECTED;
    if (m_tape.IsEmpty()) {
        // Makes the next adjoining window seek, since its nFrom equals this tick, so segments
        // added in the meantime are looked up from the start of the tape.
        m_nLastEmittedTick = nTo;
        return S_OK;
    }
    // A new start or a jump back.
    if (m_nLastEmittedTick >= nFrom)
        m_tape.Seek(ToRefTime(pTime, nFrom));
    MP_ENVELOPE_SEGMENT segment;
    // Seeks at most once more, when the current segment ends before the window. Seek compares
    // times while this test compares rounded ticks, so a sought segment may still round to before
    // nFrom; bSought accepts it instead of looping forever.
    for (bool bSought = false;; bSought = true) {
        if (m_tape.Current(&segment) != 0 || ToTick(pTime, segment.rtStart) >= nTo)
            return S_OK;
        if (bSought || ToTick(pTime, segment.rtEnd) >= nFrom)
            break;
        m_tape.Seek(ToRefTime(pTime, nFrom));
    }
    RenderFromCursor(pTime, nFrom, nTo);
    return S_OK;
}

void CEnvelopeSegmentDecimator::RenderFromCursor(ITimeConvert* pTime, LONG nFrom, LONG nTo)
{
    MP_ENVELOPE_SEGMENT segment;
    while (m_tape.Current(&segment) == 0) {
        const LONG nStart = ToTick(pTime, segment.rtStart);
        const LONG nEnd = ToTick(pTime, segment.rtEnd);
        // Sets the origin of the sampling grid for a segment already running when the window
        // opens: the later of the last emitted tick and the segment's start, or nFrom after a new
        // start or jump back. A start inside the window replaces it below.
        m_nLastEmittedTick = m_nLastEmittedTick < nFrom ? std::max(m_nLastEmittedTick, nStart) : nFrom;
        if (InRange(nFrom, nTo, nStart)) {
            Emit(segment.valStart, nStart, TRUE);
            m_nLastEmittedTick = nStart;
            m_dLastValue = segment.valStart;
            m_nLastRenderedTime = segment.rtStart;
        } else if (nStart >= nTo) {
            return;
        }
        const int nShape = static_cast<int>(segment.iCurve);
        if (nShape != kShapeJump && nShape != kShapeSCurve) {
            SampleSegment(segment, nFrom, nTo, nEnd);
            // The segment goes on beyond this window, so the cursor stays on it and the next
            // Render continues from here.
            if (!InRange(nFrom, nTo, nEnd))
                return;
            Emit(segment.valEnd, nEnd, TRUE);
            m_dLastValue = segment.valEnd;
            m_nLastRenderedTime = segment.rtEnd;
        }
        if (m_tape.Next() != 0)
            return;
    }
}

void CEnvelopeSegmentDecimator::SampleSegment(const MP_ENVELOPE_SEGMENT& segment, LONG nFrom, LONG nTo, LONG nEnd)
{
    // The grid runs from the last emitted tick; grid points before the window are skipped
    // without evaluating them, and none after it is visited.
    long long w = m_nLastEmittedTick;
    // Rounds the distance up to whole steps, so the grid keeps its phase across windows. From tick
    // 40 with a step of 40 and nFrom 100, it adds 80 and starts at 120. The 64-bit type keeps the
    // sums from overflowing near the largest tick.
    if (w < nFrom)
        w += (nFrom - w + m_nTickStep - 1) / m_nTickStep * m_nTickStep;
    const long long nLast = std::min<long long>(nEnd, static_cast<long long>(nTo) - 1);
    for (; w <= nLast; w += m_nTickStep) {
        const double v = EvaluateSegment(segment, static_cast<LONG>(w));
        // Compares with the last emitted value, not the previous sample, so slow movement adds up
        // until it shows: at a level step of 0.0078, samples rising by 0.003 each emit on every
        // third one.
        if (std::fabs(v - m_dLastValue) > m_dLevelStep) {
            Emit(v, static_cast<LONG>(w), FALSE);
            m_dLastValue = v;
            m_nLastEmittedTick = static_cast<LONG>(w);
        }
    }
}
