// Envelope automation of a stream: binding its envelope connection to a parameter, answering
// the audio engine's playback queries, and recording automation.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "foundation/ParamFormat.h"
#include "model/Clip.h"
#include "model/DocParams.h"
#include "model/EnvelopeRange.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/TimeConvert.h"

// The points recorded since recording began.
struct CEnvelopeRecording
{
    std::vector<CStream::NotifyData> points;
};

// A recording that has ended, with what writing it needs, waiting for the user-interface thread.
struct CEnvelopeTake
{
    std::vector<CStream::NotifyData> points;
    int nMode = 0;
    LONGLONG rtPunchIn = 0;
    LONGLONG rtPunchOut = 0;
    LONGLONG rtNow = 0;
    LONGLONG nLoopFrom = 0;   // the transport's loop, in samples
    LONGLONG nLoopThru = 0;
    bool bTouchGestures = false;   // windows closed by gestures give the old envelope back
};

namespace {

constexpr GUID kFxLoopTargetKind = {0xB7BDD964, 0x001C, 0x11D4,
                                    {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kEngineTargetKind = {0xB7BDD965, 0x001C, 0x11D4,
                                    {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// The object of a track's own mixer parameters, and three of them that follow the output bus.
constexpr GUID kTrackMixerObject = {0xB7BDD966, 0x001C, 0x11D4,
                                    {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kBusParam = {0xB7BDD951, 0x001C, 0x11D4,
                            {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// The time the value query answers for an empty envelope: 24 hours.
constexpr LONGLONG kDayRefTime = 864000000000LL;
constexpr LONGLONG kNoPunch = std::numeric_limits<LONGLONG>::max();
constexpr int kTouchRecordMode = 0;
// Two normalised values this close are one value: far below the finest step any output has.
constexpr double kSameValue = 1e-9;
constexpr DWORD kTransportPunchFlag = 1;
constexpr DWORD kGesturePunchFlag = 2;

std::mutex g_takesLock;   // guards g_takes, held only to add, take or drop entries
std::vector<std::pair<CStream*, CEnvelopeTake>> g_takes;
std::atomic<CStream::EnvelopeRecordedHook> g_pfnRecorded{nullptr};

bool IsMark(double dValue)
{
    return dValue < 0.0;
}

bool SameValue(double a, double b)
{
    return std::abs(a - b) <= kSameValue;
}

// The first value among nCount recorded points (markers skipped); null when there is none.
const CStream::NotifyData* FirstValue(const CStream::NotifyData* pPoints, int nCount)
{
    const CStream::NotifyData* pEnd = pPoints + nCount;
    const CStream::NotifyData* pFound =
        std::find_if(pPoints, pEnd, [](const CStream::NotifyData& point) { return !IsMark(point.dValue); });
    return pFound == pEnd ? nullptr : pFound;
}

// rt (100-nanosecond units) as a seconds-form time on pConverter.
CXTime RefTimeAt(ITimeConvert* pConverter, LONGLONG rt)
{
    CXTime time(pConverter, 0);
    time.SetSamples(rt, static_cast<int>(CXTime::kRefTimePerSecond));
    return time;
}

CXTime SamplesAt(ITimeConvert* pConverter, LONGLONG nSamples)
{
    CXTime time(pConverter, 0);
    time.SetSamples(nSamples, 0);
    return time;
}

LONGLONG SamplesToRefTime(ITimeConvert* pConverter, LONGLONG nSamples)
{
    return SamplesAt(pConverter, nSamples).GetRefTime();
}

}  // namespace

// Binding --------------------------------------------------------------------------------

HRESULT CStream::AssignEnvelopeTarget(REFGUID kind, int nIndex, REFGUID id, REFGUID param,
                                      int nParamValue, REFGUID object, REFGUID objectValue)
{
    const bool bTrack = kind == kTrackOwnerClass;
    const bool bClip = kind == kClipOwnerClass;
    if (!bTrack && !bClip && kind != kFxLoopTargetKind && kind != kEngineTargetKind)
        return E_FAIL;
    IParamConnection* pConnection = GetParamConnection();
    if (!pConnection)
        return E_OUTOFMEMORY;
    if (FAILED(pConnection->EnableEdit(TRUE))) {
        pConnection->Release();
        return E_FAIL;
    }
    pConnection->SetKind(&kStreamEnvelopeOwner);
    CTrack* pTrack = GetTrack();
    GUID targetId = id;
    if (bTrack && pTrack)
        nIndex = pTrack->GetNumber();
    else if (bClip)
        targetId = GetClipGuid();
    pConnection->SetTarget(&kind, nIndex, &targetId);
    pConnection->SetClass(&object, &objectValue);

    if (pTrack && pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived()) {
        if (bClip) {
            GUID current{};
            int nCurrent = 0;
            CSeq* pSeq = GetSeq();
            if (SUCCEEDED(pConnection->GetParamId(&current, &nCurrent)) &&
                current == PARAMKIND_VelocityOffset && m_pClip && pSeq)
                m_pClip->CreateParams(pSeq->GetAudDocument());
        } else if (bTrack && object == kTrackMixerObject &&
                   (param == PARAMKIND_AudioVolume || param == PARAMKIND_AudioPan || param == kBusParam)) {
            nParamValue = LookUpVirtualBus(pTrack->GetProps().GetPort());
        } else if (kind == kFxLoopTargetKind && object == kTrackMixerObject &&
                   (param == PARAMKIND_AudioVolume || param == PARAMKIND_AudioPan)) {
            // A loop's return level and balance take the number the loop gives them.
            IFxLoop* pLoop = nullptr;
            CSeq* pSeq = GetSeq();
            if (pSeq && pSeq->GetFxLoop(nIndex, &pLoop, nullptr) && pLoop) {
                nParamValue = pLoop->GetReturnParamValue();
                pLoop->Release();
            }
        }
    }
    pConnection->SetParamId(&param, nParamValue);
    pConnection->EnableEdit(FALSE);
    const HRESULT hr = pConnection->Connect();
    pConnection->Release();
    return hr;
}

HRESULT CStream::RebindEnvelopeTarget()
{
    if (!m_pEnvelope)
        return S_OK;
    GUID owner{};
    if (FAILED(m_pEnvelope->GetKind(&owner)) || owner != kStreamEnvelopeOwner)
        return S_FALSE;
    DetachParamConnection();
    GUID kind{};
    GUID id{};
    int nIndex = 0;
    GUID object{};
    GUID objectValue{};
    GUID param{};
    int nParamValue = 0;
    m_pEnvelope->GetTarget(&kind, &nIndex, &id);
    m_pEnvelope->GetClass(&object, &objectValue);
    m_pEnvelope->GetParamId(&param, &nParamValue);
    return AssignEnvelopeTarget(kind, nIndex, id, param, nParamValue, object, objectValue);
}

// Playback -------------------------------------------------------------------------------

HRESULT CStream::OnEnvelopeRestart(DWORD)
{
    m_bEnvelopeDiscontinuity = TRUE;
    m_nPendingPunch = 0;
    return S_OK;
}

HRESULT CStream::OnEnvelopeFlush()
{
    m_bEnvelopeDiscontinuity = TRUE;
    m_rtLastWindowEnd = 0;
    return S_OK;
}

CEnvelopeNodeTable::CKey CStream::EnvelopeTableKey()
{
    CSeq* pSeq = GetSeq();
    ITimeServer* pServer = pSeq ? pSeq->GetTimeServer() : nullptr;
    if (!pServer || static_cast<ITimeConvert*>(pServer) != GetTimeBase())
        return {};
    // The edit count first: a change made while the table is built counts after it.
    const unsigned nEdits = GetEnvelopeEditCount();
    return {nEdits, GetTimeBase(), pServer->GetTempoMap()->GetLastChange()};
}

HRESULT CStream::GetEnvelopeValueAt(LONGLONG* pTime, double* pValue)
{
    if (!pTime || !pValue)
        return E_POINTER;
    if (m_bEnvelopeTableBusy.test_and_set(std::memory_order_acquire))
        return WalkEnvelopeValueAt(pTime, pValue);
    const CEnvelopeNodeTable::CKey key = EnvelopeTableKey();
    if (key.pConverter && !m_envelopeTable.IsBuiltFor(key))
        m_envelopeTable.Build(*this, key);
    if (!key.pConverter || !m_envelopeTable.Answers(key)) {
        m_bEnvelopeTableBusy.clear(std::memory_order_release);
        return WalkEnvelopeValueAt(pTime, pValue);
    }
    // The time as RefTimeAt reads it, without the time value's reference to the converter,
    // which costs more than the rest of the read.
    const double dSeconds = static_cast<double>(*pTime) / static_cast<double>(CXTime::kRefTimePerSecond);
    const LONGLONG nTime = SignExtendUTicks(key.pConverter->SecondsToUTicks(dSeconds, 0.0));
    int nHint = m_nEnvelopeHint.load(std::memory_order_relaxed);
    const HRESULT hr = m_envelopeTable.ValueAt(dSeconds, nTime, pTime, pValue, nHint);
    m_bEnvelopeTableBusy.clear(std::memory_order_release);
    m_nEnvelopeHint.store(nHint, std::memory_order_relaxed);
    return hr;
}

HRESULT CStream::WalkEnvelopeValueAt(LONGLONG* pTime, double* pValue)
{
    if (!pTime || !pValue)
        return E_POINTER;
    ITimeConvert* pConverter = GetTimeBase();
    const int nCount = GetEventCount();
    if (nCount == 0) {
        *pValue = 0.0;
        *pTime = kDayRefTime;
        return 2;
    }
    const CXTime t = RefTimeAt(pConverter, *pTime);
    CXTime nodeStart(pConverter, 0);
    // Playback reads forward: from the node found last time, past those that ended before the
    // time; a time further back takes the search from the first node.
    int nCovering = std::clamp(m_nEnvelopeHint.load(std::memory_order_relaxed), 0, nCount - 1);
    const LONGLONG nTime = t.GetTicks();
    while (nCovering + 1 < nCount && !ReachesTime(nCovering, nTime))
        ++nCovering;
    if (IsFirstCovering(nCovering, nTime) || CountEventsInRange(t, t, TRUE, &nCovering) > 0) {
        m_nEnvelopeHint.store(nCovering, std::memory_order_relaxed);
        if (const CShapeEvent* pNode = GetEventAbsTime(nCovering, nodeStart)->GetShapeEvent()) {
            const CXTime duration = pNode->GetEffectiveDuration();
            const double dDuration = duration.GetAbsolute(&nodeStart);
            if (pNode->GetEffectiveShape() == kShapeJump || dDuration <= 0.0) {
                *pValue = pNode->m_dStartValue;
                *pTime = nodeStart.GetRefTime();
                return S_OK;
            }
            const double f = std::clamp(
                (t.GetAbsolute() - nodeStart.GetAbsolute()) / dDuration, 0.0, 1.0);
            EvaluateShapeSegment(pValue, f, pNode->GetEffectiveShape(), 0.0, 1.0,
                                 pNode->m_dStartValue, pNode->m_dEndValue);
            return S_OK;
        }
    }
    // Between nodes the last one before the time holds its final value. Before the first node
    // and past the last one the first node's start value is reported with 1, so the engine
    // knows no node lies ahead.
    const int nBefore = IndexFromTime(t, TRUE);
    if (nBefore < nCount - 1) {
        if (const CShapeEvent* pNode = GetEventAbsTime(nBefore, nodeStart)->GetShapeEvent()) {
            *pValue = pNode->GetEffectiveEndValue();
            nodeStart.AddInPlace(pNode->GetEffectiveDuration());
            *pTime = nodeStart.GetRefTime();
            return S_OK;
        }
    }
    const CShapeEvent* pFirst = GetEventAbsTime(0, nodeStart)->GetShapeEvent();
    *pValue = pFirst ? pFirst->m_dStartValue : 0.0;
    *pTime = nodeStart.GetRefTime();
    return 1;
}

// Recording ------------------------------------------------------------------------------

void CStream::SetEnvelopeRecordedHook(EnvelopeRecordedHook pfn)
{
    g_pfnRecorded.store(pfn, std::memory_order_release);
}

HRESULT CStream::BeginEnvelopeRecording()
{
    GUID owner{};
    GUID kind{};
    int nIndex = 0;
    if (!m_pEnvelope || FAILED(m_pEnvelope->GetKind(&owner)) || owner == kUnboundEnvelopeOwner ||
        FAILED(m_pEnvelope->GetTarget(&kind, &nIndex, nullptr)) ||
        (kind != kTrackOwnerClass && kind != kEngineTargetKind && kind != kFxLoopTargetKind))
        return S_FALSE;
    if (!m_pRecorded)
        m_pRecorded = new (std::nothrow) CEnvelopeRecording;
    if (!m_pRecorded)
        return S_FALSE;
    m_nRecordState = 0;
    m_pRecorded->points.clear();
    m_pRecorded->points.reserve(1000);
    m_rtPunchIn = m_rtPunchOut = kNoPunch;
    m_dLastValueTime = -1.0;
    m_bTouched = FALSE;
    m_bTouchGestures = FALSE;
    LONG nMode = 0;
    CSeq* pSeq = GetSeq();
    IAutomationDoc* pDoc = nullptr;
    if (pSeq && pSeq->GetAudDocument() &&
        SUCCEEDED(pSeq->GetAudDocument()->GetAutomationDocument(&pDoc))) {
        pDoc->GetRecordMode(&nMode);
        pDoc->Release();
    }
    m_nRecordMode = nMode;
    m_nRecordState = 1;
    if (m_nPendingPunch != 0) {
        --m_nPendingPunch;
        PunchInEnvelope(0, 1);
    }
    return S_OK;
}

HRESULT CStream::PunchInEnvelope(LONGLONG rtTime, DWORD dwFlags)
{
    const bool bTransport = (dwFlags & 1) != 0;
    if (bTransport) {
        m_nPendingPunch = 1;
        rtTime = 0;
    }
    if (m_nRecordState != 1)
        return S_OK;
    if (m_nRecordMode == kTouchRecordMode && (dwFlags & (kTransportPunchFlag | kGesturePunchFlag))) {
        // The transport's punch only keeps the pass open; a gesture writes.
        if (dwFlags & kGesturePunchFlag)
            OpenTouchGesture();
        return S_OK;
    }
    if (m_nRecordMode == 1 && !m_bTouched) {
        if (!(dwFlags & 2))
            return S_OK;
        CSeq* pSeq = GetSeq();
        if (bTransport && pSeq)
            rtTime = pSeq->GetNowTime().GetRefTime();
        m_rtPunchIn = rtTime;
        m_nRecordState = 2;
        RecordEnvelopeValue(kPunchInMark);
    } else if (bTransport) {
        if (m_nRecordMode != 2)
            m_rtPunchIn = 0;
        m_nRecordState = 2;
        RecordEnvelopeValue(kPunchInMark);
    } else {
        m_rtPunchIn = rtTime;
        m_nRecordState = 2;
    }
    return S_OK;
}

HRESULT CStream::PunchOutEnvelope(LONGLONG rtTime, DWORD dwFlags)
{
    const bool bTransport = (dwFlags & 1) != 0;
    if (bTransport) {
        if (m_nPendingPunch == 0)
            return S_OK;
        m_nPendingPunch = 0;
    }
    if (m_nRecordState != 2)
        return S_OK;
    if (m_nRecordMode == kTouchRecordMode && (dwFlags & (kTransportPunchFlag | kGesturePunchFlag))) {
        // A gesture still held when the transport stops ends with it.
        CloseTouchGesture();
        return S_OK;
    }
    if (m_nRecordMode == 1 && !m_bTouched) {
        if (!(dwFlags & 2))
            return S_OK;
        m_rtPunchOut = rtTime;
        RecordEnvelopeValue(kPunchOutMark);
        m_bTouched = TRUE;
        if (m_nPendingPunch == 0)
            m_nRecordState = 1;
        return S_OK;
    }
    if (bTransport) {
        if (m_nRecordMode != 2)
            m_rtPunchOut = kDayRefTime;
        RecordEnvelopeValue(kPunchOutMark);
    } else {
        m_rtPunchOut = rtTime;
    }
    m_nRecordState = 1;
    return S_OK;
}

void CStream::AppendRecordedPoint(LONGLONG rtTime, double dValue)
{
    m_pRecorded->points.push_back(NotifyData{rtTime, dValue});
}

void CStream::OpenTouchGesture()
{
    CSeq* pSeq = GetSeq();
    if (!m_pRecorded || !pSeq)
        return;
    const CXTime now = pSeq->GetNowTime();
    // The window stays open to the whole song: a gesture held across a loop wrap goes on
    // recording in the next pass.
    m_rtPunchIn = 0;
    m_rtPunchOut = kNoPunch;
    m_nRecordState = 2;
    m_bTouchGestures = TRUE;
    AppendRecordedPoint(now.GetRefTime(), kPunchInMark);
    AppendRecordedPoint(now.GetRefTime(), ReadParameterValue());
    m_dLastValueTime = now.GetAbsolute();
}

void CStream::CloseTouchGesture()
{
    CSeq* pSeq = GetSeq();
    m_nRecordState = 1;
    if (!m_pRecorded || !pSeq)
        return;
    // Not through RecordEnvelopeValue: its rule that a punch-out within one sample undoes the
    // punch-in would drop a gesture of one instant.
    AppendRecordedPoint(pSeq->GetNowTime().GetRefTime(), kPunchOutMark);
}

bool CStream::EnvelopeValueBefore(LONGLONG rtTime, double* pValue)
{
    const int nCount = GetEventCount();
    if (nCount == 0)
        return false;
    LONGLONG rt = rtTime;
    if (GetEnvelopeValueAt(&rt, pValue) == S_OK)
        return true;
    // Before the first node its start value holds, past the last one that node's end value.
    ITimeConvert* pConverter = GetTimeBase();
    CXTime firstStart(pConverter, 0);
    const CShapeEvent* pFirst = GetEventAbsTime(0, firstStart)->GetShapeEvent();
    if (pFirst && rtTime < firstStart.GetRefTime()) {
        *pValue = pFirst->m_dStartValue;
        return true;
    }
    CXTime lastStart(pConverter, 0);
    const CShapeEvent* pLast = GetEventAbsTime(nCount - 1, lastStart)->GetShapeEvent();
    if (!pLast)
        return false;
    *pValue = pLast->GetEffectiveEndValue();
    return true;
}

double CStream::ReadParameterValue()
{
    double dValue = 0.0;
    IAutomationParam* pParam = nullptr;
    if (m_pEnvelope && SUCCEEDED(m_pEnvelope->GetParam(&pParam)) && pParam) {
        pParam->GetValue(&dValue);
        pParam->Release();
    }
    return dValue;
}

HRESULT CStream::RecordEnvelopeValue(double dValue)
{
    CSeq* pSeq = GetSeq();
    if (m_nRecordState != 2 || !m_pRecorded || !pSeq)
        return S_OK;
    ITimeConvert* pConverter = GetTimeBase();
    const CXTime now = pSeq->GetNowTime();
    const LONGLONG t = now.GetRefTime();
    const double s = now.GetAbsolute();
    const double dRate = pConverter ? pConverter->GetSampleRate() : 0.0;
    const double dSample = dRate > 0.0 ? 1.0 / dRate : 0.0;
    if (t < m_rtPunchIn || t > m_rtPunchOut)
        return S_OK;
    std::vector<NotifyData>& points = m_pRecorded->points;

    // Playback jumped back to the loop start: the pass so far ends at the loop end and the
    // next one starts at the loop start, each its own segment.
    if (!points.empty() && s < m_dLastValueTime && points.back().dValue != kPunchOutMark) {
        CAudDocument* pDoc = pSeq->GetAudDocument();
        const bool bLoop = pDoc && pDoc->GetLoopStart() >= 0 && pDoc->GetLoopEnd() >= 0;
        AppendRecordedPoint(bLoop ? SamplesToRefTime(pConverter, pDoc->GetLoopEnd())
                                  : points.back().rtTime,
                            kPunchOutMark);
        AppendRecordedPoint(bLoop ? SamplesToRefTime(pConverter, pDoc->GetLoopStart()) : t,
                            kPunchInMark);
    }

    if (IsMark(dValue) && !points.empty() && s >= m_dLastValueTime &&
        s <= m_dLastValueTime + dSample) {
        // A punch undone within one sample: the point before it goes, and with it the punch
        // it followed, so that no empty window is left.
        const bool bWasMark = IsMark(points.back().dValue);
        points.pop_back();
        if (bWasMark)
            return S_OK;
        if (!points.empty() && IsMark(points.back().dValue) && points.back().dValue != dValue) {
            points.pop_back();
            return S_OK;
        }
    }
    if (dValue == kPunchInMark) {
        AppendRecordedPoint(t, kPunchInMark);
        AppendRecordedPoint(t, ReadParameterValue());
        m_dLastValueTime = s;
    } else if (dValue == kPunchOutMark) {
        AppendRecordedPoint(t, ReadParameterValue());
        AppendRecordedPoint(t, kPunchOutMark);
        m_dLastValueTime = s;
    } else if (!IsMark(dValue)) {
        if (s >= m_dLastValueTime && s <= m_dLastValueTime + dSample) {
            // Inside a touch gesture the latest value of one instant is the one it leaves.
            if (m_bTouchGestures && !IsMark(points.back().dValue))
                points.back().dValue = dValue;
            return S_OK;
        }
        AppendRecordedPoint(t, dValue);
        m_dLastValueTime = s;
    }
    return S_OK;
}

HRESULT CStream::EndEnvelopeRecording()
{
    if (m_nRecordState == 0)
        return S_FALSE;
    if (m_nRecordMode == kTouchRecordMode && m_nRecordState == 2 && m_bTouchGestures)
        CloseTouchGesture();
    else if (m_nPendingPunch != 0)
        RecordEnvelopeValue(kPunchOutMark);
    m_nPendingPunch = 0;
    m_nRecordState = 0;
    if (!m_pRecorded || m_pRecorded->points.empty())
        return S_FALSE;
    if (m_nRecordMode < 0 || m_nRecordMode > 2) {
        m_pRecorded->points = std::vector<NotifyData>();
        return E_UNEXPECTED;
    }
    CEnvelopeTake take;
    take.points = std::move(m_pRecorded->points);
    m_pRecorded->points = std::vector<NotifyData>();
    take.nMode = m_nRecordMode;
    take.rtPunchIn = m_rtPunchIn;
    take.rtPunchOut = m_rtPunchOut;
    take.bTouchGestures = m_bTouchGestures != FALSE;
    CSeq* pSeq = GetSeq();
    take.rtNow = pSeq ? pSeq->GetNowTime().GetRefTime() : 0;
    take.nLoopFrom = CAudTransport::m_lLoopFrom;
    take.nLoopThru = CAudTransport::m_lLoopThru;
    {
        std::lock_guard<std::mutex> lock(g_takesLock);
        g_takes.emplace_back(this, std::move(take));
    }
    if (const EnvelopeRecordedHook pfn = g_pfnRecorded.load(std::memory_order_acquire))
        pfn();
    return S_OK;
}

void CStream::ReleaseEnvelopeRecording()
{
    {
        std::lock_guard<std::mutex> lock(g_takesLock);
        std::erase_if(g_takes, [this](const auto& entry) { return entry.first == this; });
    }
    delete m_pRecorded;
    m_pRecorded = nullptr;
}

int CStream::WriteRecordedEnvelopes()
{
    std::vector<std::pair<CStream*, CEnvelopeTake>> takes;
    {
        std::lock_guard<std::mutex> lock(g_takesLock);
        takes.swap(g_takes);
    }
    for (auto& [pStream, take] : takes)
        pStream->WriteTake(take);
    return static_cast<int>(takes.size());
}

void CStream::WriteTake(const CEnvelopeTake& take)
{
    ITimeConvert* pConverter = GetTimeBase();
    const std::vector<NotifyData>& points = take.points;
    const int nPoints = static_cast<int>(points.size());
    auto at = [pConverter](LONGLONG rt) { return RefTimeAt(pConverter, rt); };

    // A run is a pass of the transport: a point earlier than its run's first point starts the
    // next one.
    std::vector<std::pair<int, int>> runs;   // first index, count
    int nRunFirst = 0;
    for (int j = 1; j < nPoints; ++j) {
        if (points[j].rtTime < points[nRunFirst].rtTime) {
            runs.emplace_back(nRunFirst, j - nRunFirst);
            nRunFirst = j;
        }
    }
    runs.emplace_back(nRunFirst, nPoints - nRunFirst);

    int nMode = take.nMode;
    const int nRuns = static_cast<int>(runs.size());
    for (int r = 0; r < nRuns; ++r) {
        const auto [nFirst, nCount] = runs[r];
        const int nEnd = nFirst + nCount;
        const int nLast = nEnd - 1;
        if (nMode == 0) {
            int j = nFirst;
            while (j < nEnd) {
                const CXTime from = r > 0 && points[j].dValue != kPunchInMark
                                        ? SamplesAt(pConverter, take.nLoopFrom)
                                        : at(points[j].rtTime);
                int k = j;
                while (k < nEnd && points[k].dValue != kPunchOutMark)
                    ++k;
                CXTime to(pConverter, 0);
                if (k < nEnd) {
                    to = at(points[k].rtTime);
                } else {
                    k = nLast;
                    to = r == 0 ? at(points[nLast].rtTime) : SamplesAt(pConverter, take.nLoopThru);
                }
                // After a touch gesture the envelope goes on as it was.
                double dValueAfter = 0.0;
                const bool bGivesBack =
                    take.bTouchGestures && EnvelopeValueBefore(to.GetRefTime(), &dValueAfter);
                WriteRecordedRun(&points[j], k - j + 1, from, to, bGivesBack ? &dValueAfter : nullptr);
                j = k + 1;
            }
        } else if (nMode == 1) {
            // The point after the run opens the next pass, earlier in time; the run then ends
            // at its own last point, as the last run does.
            LONGLONG rtTo = points[nLast].rtTime;
            if (r + 1 < nRuns && points[nEnd].rtTime >= points[nFirst].rtTime)
                rtTo = points[nEnd].rtTime;
            WriteRecordedRun(&points[nFirst], nCount, at(points[nFirst].rtTime), at(rtTo));
            nMode = 0;
        } else if (r == nRuns - 1) {
            LONGLONG rtTo = take.rtPunchOut;
            if (nRuns == 1 && take.rtNow < rtTo)
                rtTo = take.rtNow;
            if (rtTo == kNoPunch)
                rtTo = points[nLast].rtTime;
            WriteRecordedRun(&points[nFirst], nCount, at(take.rtPunchIn), at(rtTo));
        }
    }
    SortChildren();
}

void CStream::MoveEnvelopeStartToZero()
{
    const CXTime start = GetStart();
    if (start.IsZero())
        return;
    ITimeConvert* pConverter = GetTimeBase();
    OffsetEventTimes(start.GetTicks());
    SetStart(CXTime(pConverter, 0));
    CXTime end(pConverter, 0);
    GetEventsEndTime(end, FALSE);
    SetLength(CXTime::Subtract(end, GetClipStart()));
}

HRESULT CStream::WriteRecordedRun(const NotifyData* pPoints, int nCount, const CXTime& from,
                                  const CXTime& to, const double* pValueAfter)
{
    ITimeConvert* pConverter = GetTimeBase();
    const LONGLONG rtFrom = from.GetRefTime();
    const LONGLONG rtTo = to.GetRefTime();
    if (rtFrom == rtTo) {
        const NotifyData* pLast = nullptr;   // the instant's value is the last one recorded
        for (int j = 0; j < nCount; ++j) {
            if (pPoints[j].rtTime != rtFrom)
                return E_UNEXPECTED;
            if (!IsMark(pPoints[j].dValue))
                pLast = &pPoints[j];
        }
        if (!pLast)
            return S_OK;
        MoveEnvelopeStartToZero();
        return WriteRecordedInstant(from, pLast->dValue);
    }
    const int k = CutEnvelopeRange(from, to);
    // Recorded envelopes always start at zero.
    MoveEnvelopeStartToZero();

    CXTime nodeStart(pConverter, 0);
    // Continuity with the node before: when it ends exactly where the run starts, on the run's
    // first value, that value is not inserted again. A first value that differs from it is
    // the start of what was recorded and goes in.
    bool bSkipFirst = false;
    if (k > 0) {
        if (const CShapeEvent* pBefore = GetEventAbsTime(k - 1, nodeStart)->GetShapeEvent()) {
            nodeStart.AddInPlace(pBefore->GetEffectiveDuration());
            const NotifyData* pFirst = FirstValue(pPoints, nCount);
            bSkipFirst = nodeStart.GetRefTime() == rtFrom && pFirst &&
                         SameValue(pBefore->GetEffectiveEndValue(), pFirst->dValue);
        }
    }
    // Continuity with the node after: when it starts exactly where the run ends, the run ends
    // on its start value.
    bool bNodeAtTo = false;
    double dValueAtTo = 0.0;
    if (k < GetEventCount()) {
        if (const CShapeEvent* pAfter = GetEventAbsTime(k, nodeStart)->GetShapeEvent()) {
            bNodeAtTo = nodeStart.GetRefTime() == rtTo;
            dValueAtTo = pAfter->m_dStartValue;
        }
    }

    // Recorded nodes go in as they come, not merged into their neighbours: the segment fit
    // below resolves them.
    CShapeInsertScope unmerged;
    int nInserted = 0;
    double dLastValue = 0.0;
    LONGLONG rtLastInserted = 0;
    for (int j = 0; j < nCount; ++j) {
        const NotifyData& point = pPoints[j];
        if (point.rtTime < rtFrom || point.rtTime > rtTo)
            return E_UNEXPECTED;
        if (IsMark(point.dValue))
            continue;
        dLastValue = point.dValue;
        if (bSkipFirst) {
            bSkipFirst = false;
            continue;
        }
        CShapeEvent node(pConverter);
        node.m_start = RefTimeAt(pConverter, point.rtTime);
        node.m_nShape = kShapeJump;
        node.m_dStartValue = node.m_dEndValue = point.dValue;
        CEvent event;
        event.InitShape(&node);
        if (!InsertEvent(k + nInserted, event))
            return E_OUTOFMEMORY;
        ++nInserted;
        rtLastInserted = point.rtTime;
    }
    if (nInserted > 0 && rtLastInserted < rtTo) {
        // The value after the run comes back at its end.
        CShapeEvent node(pConverter);
        node.m_start = to;
        node.m_start.ConvertToMusical();
        node.m_nShape = kShapeJump;
        node.m_dStartValue = node.m_dEndValue =
            bNodeAtTo ? dValueAtTo : (pValueAfter ? *pValueAfter : dLastValue);
        CEvent event;
        event.InitShape(&node);
        if (!InsertEvent(k + nInserted, event))
            return E_OUTOFMEMORY;
        ++nInserted;
    } else if (nInserted > 0 && bNodeAtTo) {
        CEvent last(*GetChild(k + nInserted - 1));
        CShapeEvent* pNode = last.GetShapeEvent();
        pNode->m_dStartValue = pNode->m_dEndValue = dValueAtTo;
        ReplaceEvent(k + nInserted - 1, last);
    }
    const bool bGrewAtEnd = nInserted > 0 && k + nInserted == GetEventCount();
    if (nInserted > 0)
        FitShapeSegments(k, nInserted);
    if (bGrewAtEnd) {
        // The envelope grew at its end: the clip window follows.
        CXTime end(pConverter, 0);
        GetEventsEndTime(end, FALSE);
        SetLength(CXTime::Subtract(end, GetClipStart()));
    }
    return S_OK;
}

HRESULT CStream::WriteRecordedInstant(const CXTime& at, double dValue)
{
    ITimeConvert* pConverter = GetTimeBase();
    const LONGLONG rtAt = at.GetRefTime();
    // The node that starts at the instant, else a segment that passes through it.
    int nStartsThere = -1;
    int nPassesThrough = -1;
    for (int i = 0; i < GetEventCount() && nStartsThere < 0; ++i) {
        CXTime nodeStart(pConverter, 0);
        const CShapeEvent* pNode = GetEventAbsTime(i, nodeStart)->GetShapeEvent();
        if (!pNode)
            continue;
        const LONGLONG rtStart = nodeStart.GetRefTime();
        if (rtStart > rtAt)
            break;
        nodeStart.AddInPlace(pNode->GetEffectiveDuration());
        if (rtStart == rtAt)
            nStartsThere = i;
        else if (pNode->GetEffectiveShape() != kShapeJump && nodeStart.GetRefTime() > rtAt)
            nPassesThrough = i;
    }
    auto setValues = [this](int nIndex, const double* pStart, const double* pEnd) {
        CEvent event(*GetChild(nIndex));
        CShapeEvent* pNode = event.GetShapeEvent();
        if (pStart)
            pNode->m_dStartValue = *pStart;
        if (pEnd)
            pNode->m_dEndValue = *pEnd;
        return ReplaceEvent(nIndex, event) ? S_OK : E_OUTOFMEMORY;
    };

    if (nStartsThere >= 0) {
        const CShapeEvent* pNode = GetChild(nStartsThere)->GetShapeEvent();
        if (SameValue(pNode->m_dStartValue, dValue))
            return S_OK;
        const bool bJump = pNode->GetEffectiveShape() == kShapeJump;
        return setValues(nStartsThere, &dValue, bJump ? &dValue : nullptr);
    }
    if (nPassesThrough >= 0) {
        LONGLONG rt = rtAt;
        double dCurve = 0.0;
        if (GetEnvelopeValueAt(&rt, &dCurve) == S_OK && SameValue(dCurve, dValue))
            return S_OK;
        // Split at the instant; the two parts meet at the value, as a node added there does.
        const int nSecond = CutEnvelopeRange(at, at);
        if (nSecond <= 0 || nSecond >= GetEventCount())
            return E_UNEXPECTED;
        const HRESULT hr = setValues(nSecond - 1, nullptr, &dValue);
        return FAILED(hr) ? hr : setValues(nSecond, &dValue, nullptr);
    }
    // On a hold, or with no node before it: a jump node holds the value until the next node.
    CShapeEvent node(pConverter);
    node.m_start = at;
    node.m_nShape = kShapeJump;
    node.m_dStartValue = node.m_dEndValue = dValue;
    CEvent event;
    event.InitShape(&node);
    CShapeInsertScope unmerged;
    const int nIndex = FindEventAtTime(at, FALSE);
    if (!InsertEvent(nIndex, event))
        return E_OUTOFMEMORY;
    if (nIndex == GetEventCount() - 1) {
        // The envelope grew at its end: the clip window follows.
        CXTime end(pConverter, 0);
        GetEventsEndTime(end, FALSE);
        SetLength(CXTime::Subtract(end, GetClipStart()));
    }
    return S_OK;
}
