/*
 * Pulls a time to a line of a musical or absolute-time grid, or to the nearest point of a stored
 * list. SnapUTicks is the centre: it picks the rule by mode, and the tick form and the
 * distance-limited forms go through it. The point modes look only at the stored list, so the
 * points have to be built after the mode is set. The song is asked from the document at each use,
 * and its time server ties uticks to samples and reference time. Zero crossings and the settings
 * dialog stand apart from this path.
 */
#include "uikit/SnapGrid.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "uikit/SeqDocument.h"
#include "uikit/ZeroCrossing.h"

namespace {

SnapDialogHook g_pfnSnapDialog = nullptr;

// A time value can be made in seconds only through a sample count: 100-nanosecond units are
// samples at this rate.
constexpr int kRefTimeRate = 10000000;

// The measure a tick lies in: its start and the next measure's start.
struct CMeasureSpan
{
    int nStart;
    int nNext;
};

// Beat 1 with 0 ticks is the measure's start. In 4/4 with 960 ticks a quarter, tick 5000 gives the
// span 3840 to 7680.
CMeasureSpan MeasureAt(const CMeterMap& meters, int nTicks)
{
    const int nStart = meters.MbtToTicks(meters.MeasureAtTick(nTicks), 1, 0);
    return {nStart, meters.NextMeasureStart(nStart)};
}

CXTime UTicksOn(ITimeServer* pServer, LONGLONG nUTicks)
{
    CXTime time(pServer, 0);
    time.SetUTicks(nUTicks);
    return time;
}

} // namespace

void SetSnapDialogHook(SnapDialogHook pfnHook)
{
    g_pfnSnapDialog = pfnHook;
}

// The two offers only reach the dialog. A new grid is enabled but has resolution -1, so it snaps
// nothing until a resolution above 1 is set.
CSnapGrid::CSnapGrid(BOOL bOfferNone, BOOL bOfferEvents) : m_bOfferNone(bOfferNone), m_bOfferEvents(bOfferEvents)
{
}

CSnapGrid::~CSnapGrid() = default;

// Also null for a song without a time server, so code that gets a song here uses its time server
// untested.
CSeq* CSnapGrid::GetSeq() const
{
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    return pSeq && pSeq->GetTimeServer() ? pSeq : nullptr;
}

// Points of the old mode must not serve the new one; the list stays empty until BuildPoints, or
// RefreshPoints for markers, fills it.
void CSnapGrid::SetMode(int nMode)
{
    m_nMode = nMode;
    m_points.RemoveAll();
}

// The allocation can fail without an exception. The option then stays on with a null buffer, and
// SnapToZeroCrossing returns its input.
void CSnapGrid::SetZeroCrossing(BOOL bOn)
{
    m_bZeroCrossing = bOn;
    if (!bOn)
        m_pZeroBuffer.reset();
    else if (!m_pZeroBuffer)
        m_pZeroBuffer.reset(new (std::nothrow) LONG[kZeroCrossingBufferValues]);
}

// The track is stored before the points are built, because BuildTrackPoints reads m_nPointsTrack;
// OnTrackChanged compares with it later.
void CSnapGrid::BuildPoints(int nTrack)
{
    m_bPointsBuilt = TRUE;
    m_nPointsTrack = nTrack;
    if (m_nMode == kModeMarkers)
        BuildMarkerPoints();
    else if (m_nMode == kModeEvents || m_nMode == kModeClips)
        BuildTrackPoints(m_nMode == kModeClips);
    else
        m_points.RemoveAll();
}

void CSnapGrid::RefreshPoints()
{
    if (m_nMode == kModeMarkers)
        BuildMarkerPoints();
    else
        m_points.RemoveAll();
}

void CSnapGrid::OnTrackChanged(int nTrack)
{
    if (m_bPointsBuilt && nTrack != m_nPointsTrack && (m_nMode == kModeEvents || m_nMode == kModeClips))
        BuildPoints(nTrack);
}

void CSnapGrid::BuildMarkerPoints()
{
    m_points.RemoveAll();
    CSeq* pSeq = GetSeq();
    const CMarkerList* pMarkers = pSeq ? pSeq->GetMarkerList() : nullptr;
    if (!pMarkers)
        return;
    for (int i = 0; i < pMarkers->GetCount(); ++i)
        m_points.Add(UTicksOn(pSeq->GetTimeServer(), pMarkers->GetMarkerUTicks(pMarkers->GetMarker(i))));
    m_points.Sort();
}

void CSnapGrid::BuildTrackPoints(bool bClips)
{
    m_points.RemoveAll();
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(m_nPointsTrack) : nullptr;
    if (!pTrack)
        return;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int nStream = 0; nStream < streams.GetCount(); ++nStream) {
        CStream* pStream = streams.GetAt(nStream);
        if (bClips) {
            m_points.Add(pStream->GetClipStart());
            m_points.Add(pStream->GetClipEnd());
            continue;
        }
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CXTime time(pStream->GetTimeBase(), 0);
            const CEvent* pEvent = pStream->GetEventAbsTime(i, time);
            m_points.Add(time);
            // These kinds have a length and give their end as well: a note at tick 960 lasting 480
            // adds 960 and 1440. Other kinds add their start alone.
            const int nKind = pEvent->GetKind();
            if (nKind == CEvent::Note || nKind == CEvent::Audio || nKind == CEvent::Hairpin
                || nKind == CEvent::Shape) {
                time.AddInPlace(pEvent->GetDurationTime(pStream->GetTimeBase(), TRUE));
                m_points.Add(time);
            }
        }
    }
    // Starts and ends arrive mixed, stream after stream, so the list is in time order only from
    // here on.
    m_points.Sort();
}

// The song test comes first because the helpers use GetSeq() without a test. The resolution counts
// in the marker, event and clip modes too: at 1 or less they only round to a sample.
LONGLONG CSnapGrid::SnapUTicks(LONGLONG nUTicks)
{
    if (!GetSeq())
        return nUTicks;
    if (!m_bEnabled || m_nResolution <= 1)
        return RoundToSample(nUTicks);
    switch (m_nMode) {
    case kModeMusical:
        return SnapMusical(nUTicks);
    case kModeSamples:
    case kModeSeconds:
    case kModeFrames:
        return SnapAbsolute(nUTicks);
    case kModeMarkers:
    case kModeEvents:
    case kModeClips:
        return SnapToPoint(nUTicks);
    default:
        return nUTicks;
    }
}

LONGLONG CSnapGrid::RoundToSample(LONGLONG nUTicks) const
{
    CXTime time = UTicksOn(GetSeq()->GetTimeServer(), nUTicks);
    time.SetSamples(time.GetSamples(nullptr, 0), 0);
    return time.GetTicks();
}

LONGLONG CSnapGrid::SnapMusical(LONGLONG nUTicks) const
{
    const CMeterMap* pMeters = GetSeq()->GetMeterMap();
    if (!pMeters)
        return nUTicks;
    const LONGLONG nTicks = std::max(0, RoundUTicksToTicks(nUTicks));
    const CMeasureSpan measure = MeasureAt(*pMeters, static_cast<int>(nTicks));
    const LONGLONG nStep = m_nResolution == kMeasure ? measure.nNext - measure.nStart : m_nResolution;
    if (nStep <= 0)
        return nTicks * CXTime::kUTicksPerTick;
    // Halfway goes to the later line; a grid that does not divide the measure ends at the next
    // measure start.
    const LONGLONG nLine = measure.nStart + nStep * ((nStep / 2 + nTicks - measure.nStart) / nStep);
    return std::min<LONGLONG>(nLine, measure.nNext) * CXTime::kUTicksPerTick;
}

LONGLONG CSnapGrid::SnapAbsolute(LONGLONG nUTicks) const
{
    if (m_nAbsStep <= 1)
        return nUTicks;
    ITimeServer* pServer = GetSeq()->GetTimeServer();
    const LONGLONG nRefTime = UTicksOn(pServer, nUTicks).GetRefTime();
    // With a step of 10000000 units, one second, a time of 1.6 s gives 1.6 + 0.5 = 2.1, truncated
    // to 2 steps.
    const LONGLONG nSteps = TruncateToLongLong(static_cast<double>(nRefTime) / static_cast<double>(m_nAbsStep) + 0.5);
    CXTime snapped(pServer, 0);
    snapped.SetSamples(nSteps * m_nAbsStep, kRefTimeRate);
    return snapped.GetTicks();
}

LONGLONG CSnapGrid::SnapToPoint(LONGLONG nUTicks) const
{
    const LONGLONG nPoint = m_points.FindNearest(UTicksOn(GetSeq()->GetTimeServer(), nUTicks)).GetTicks();
    return std::max<LONGLONG>(nPoint, 0);
}

int CSnapGrid::SnapTicks(int nTicks)
{
    // Returns before SnapUTicks, which would move the time to a sample even with snapping off.
    if (!m_bEnabled || m_nResolution <= 1)
        return nTicks;
    return RoundUTicksToTicks(SnapUTicks(CXTime::TicksToUTicks(nTicks)));
}

int CSnapGrid::SnapTicksWithin(int nTicks, int nCount, int nUnit)
{
    const int nSnapped = SnapTicks(nTicks);
    // Widened before the subtraction, so ticks far apart cannot overflow an int. With nCount 5 and
    // nUnit 20, a move of 100 ticks is accepted and one of 101 is not.
    const LONGLONG nDistance = std::llabs(static_cast<LONGLONG>(nSnapped) - nTicks);
    return nDistance <= static_cast<LONGLONG>(nCount) * nUnit ? nSnapped : nTicks;
}

LONGLONG CSnapGrid::SnapUTicksWithin(LONGLONG nUTicks, int nCount, LONGLONG nUnit)
{
    const LONGLONG nSnapped = SnapUTicks(nUTicks);
    if (std::llabs(nSnapped - nUTicks) <= nCount * nUnit)
        return nSnapped;
    // Asks for the song again because RoundToSample cannot work without one.
    return GetSeq() ? RoundToSample(nUTicks) : nUTicks;
}

int CSnapGrid::GetStepTicksAt(int nTicks)
{
    CSeq* pSeq = GetSeq();
    const CMeterMap* pMeters = pSeq ? pSeq->GetMeterMap() : nullptr;
    if (!m_bEnabled || m_nResolution <= 1 || !pMeters)
        return 0;
    const CMeasureSpan measure = MeasureAt(*pMeters, std::max(nTicks, 0));
    const int nLength = measure.nNext - measure.nStart;
    // kMeasure is far longer than an ordinary measure, so the minimum turns it into the measure's
    // own length, such as 3840.
    if (m_nMode == kModeMusical)
        return std::min(m_nResolution, nLength);
    CXTime step(pSeq->GetTimeServer(), 0);
    step.SetSamples(m_nAbsStep, kRefTimeRate);
    return std::min(step.GetRoundedTicks(), nLength);
}

LONGLONG CSnapGrid::SnapToZeroCrossing(const CAudEvent* pEvent, LONGLONG nPos)
{
    if (!m_bZeroCrossing || !m_pZeroBuffer || !pEvent)
        return nPos;
    const int nChannels = pEvent->GetInterleave();
    LONGLONG nFrom = 0;
    LONGLONG nTo = 0;
    GetZeroCrossingWindow(nPos, pEvent->GetDuration(), nChannels, nFrom, nTo);
    if (nFrom >= nTo || !pEvent->GetWaveDataLong(nFrom, nTo, m_pZeroBuffer.get()))
        return nPos;
    const int nFound = FindZeroCrossing(m_pZeroBuffer.get(), static_cast<int>(nTo - nFrom), nChannels,
                                        static_cast<int>(nPos - nFrom));
    // The index found counts from the start of the window, so nFrom is added back; a negative
    // index means no crossing.
    return nFound < 0 ? nPos : nFrom + nFound;
}

BOOL CSnapGrid::EditSettings(int nFirstRow, int nLastRow, int* pMoveFlag, const POINT* pPosition)
{
    if (!g_pfnSnapDialog)
        return FALSE;
    CSnapDialogRequest request;
    request.bOfferNone = m_bOfferNone;
    request.bOfferEvents = m_bOfferEvents;
    request.nFirstRow = nFirstRow;
    request.nLastRow = nLastRow;
    request.pMoveFlag = pMoveFlag;
    request.pPosition = pPosition;
    request.pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    request.nResolution = m_nResolution;
    request.nMode = m_nMode;
    request.nAbsStep = m_nAbsStep;
    request.bZeroCrossing = m_bZeroCrossing;
    // The dialog works on a copy, so the grid keeps its settings when it is cancelled.
    if (!g_pfnSnapDialog(request))
        return FALSE;
    m_nResolution = request.nResolution;
    // The setter empties the snap points even when the mode is unchanged, so they have to be built
    // again after OK.
    SetMode(request.nMode);
    m_nAbsStep = request.nAbsStep;
    SetZeroCrossing(request.bZeroCrossing);
    return TRUE;
}
