/*
 * Gives a song its clock: it keeps the now position, the sample rate and the resolution, and
 * converts between seconds, uticks, milliseconds, ticks and samples. Conversions that depend on
 * tempo go through the tempo map the server owns beside its meter map. The now position is an
 * atomic utick count, which RefreshNow overwrites with the driver's position while the engine
 * plays this very server; otherwise the last stored value stands. The factories turn a failed
 * allocation into null.
 */
#include "model/TimeServer.h"

#include <climits>
#include <cmath>
#include <new>

#include "foundation/XTime.h"
#include "model/CallbackTimers.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "model/ITimeEngineLink.h"
#include "model/TimeForm.h"
#include "model/TimeRules.h"

namespace {

constexpr LONGLONG kRefTimeDay = 864000000000;   // 24 hours in 100-nanosecond units

// Passes on ownership as a raw pointer. Null becomes bad_alloc, so no constructor finishes with a
// map missing.
template <class T>
T* Required(std::unique_ptr<T> p)
{
    if (!p)
        throw std::bad_alloc();
    return p.release();
}

}   // namespace

CTimeServer::CTimeServer()
{
    m_pMeterMap.reset(Required(CMeterMap::Create(this)));
    m_pTempoMap.reset(Required(CTempoMap::Create(this)));
}

// A CTimeServer source refreshes its now when asked, so a copy made during playback starts at the
// live position. The rate is set before the maps are cloned, because the tempo map takes its
// sample rate from the server it is bound to.
CTimeServer::CTimeServer(ITimeServer& source)
{
    LONGLONG nNow = 0;
    source.GetNowUTicks(&nNow);
    m_nNow.store(nNow, std::memory_order_relaxed);
    m_nResolution = source.GetResolution();
    m_dRate = source.GetSampleRate();
    m_pMeterMap.reset(Required(source.GetMeterMap()->Clone(this)));
    m_pTempoMap.reset(Required(source.GetTempoMap()->Clone(this)));
}

CTimeServer::~CTimeServer()
{
    m_pMeterMap.reset();
    m_pTempoMap.reset();
}

// Both ends of the span are converted from time zero and subtracted, since the tempo may change
// between them. With 120 BPM from tick 0 and 60 BPM from tick 960 (0.5 s), 1 s from origin 0.5 s
// gives 1920 - 960 = 960 ticks, but 1 s from zero gives 1440, each times 65536.
LONGLONG CTimeServer::SecondsToUTicks(double dSeconds, double dOriginSeconds)
{
    // The uticks from time zero to s seconds, rounded half away from zero.
    auto uticksAt = [this](double s) -> LONGLONG {
        const CTempoEntry& e = m_pTempoMap->GetEntry(m_pTempoMap->IndexAtSeconds(s));
        const double dSinceEntry = s * 1000000.0 - e.dMicroseconds;
        const double w = dSinceEntry / static_cast<double>(CTempoMap::MicrosecondsPerQuarter(e.nTempo)) *
                         kUTicksPerQuarter;
        const LONGLONG nWhole = dSinceEntry > 0.0 ? TruncateToLongLong(w + 0.5) : -TruncateToLongLong(0.5 - w);
        return static_cast<LONGLONG>(e.nTick) * CXTime::kUTicksPerTick + nWhole;
    };
    LONGLONG n = uticksAt(dSeconds + dOriginSeconds);
    if (dOriginSeconds != 0.0)
        n -= uticksAt(dOriginSeconds);
    return n;
}

double CTimeServer::UTicksToSeconds(LONGLONG nUTicks, LONGLONG nOriginUTicks)
{
    auto secondsAt = [this](LONGLONG t) -> double {
        const CTempoEntry& e = m_pTempoMap->GetEntry(m_pTempoMap->IndexAtTick(RoundUTicksToTicks(t)));
        // The entry's own start plus the rest at its tempo: tick 1920 with 60 BPM from tick 960 at
        // 0.5 s gives 0.5 + 1.0 = 1.5 s.
        return e.dSeconds + static_cast<double>(CTempoMap::MicrosecondsPerQuarter(e.nTempo)) * 0.000001 *
                                static_cast<double>(t - static_cast<LONGLONG>(e.nTick) * CXTime::kUTicksPerTick) *
                                (1.0 / kUTicksPerQuarter);
    };
    double d = secondsAt(nUTicks + nOriginUTicks);
    if (nOriginUTicks != 0)
        d -= secondsAt(nOriginUTicks);
    return d;
}

LONGLONG CTimeServer::RefreshNow()
{
    ITimeEngineLink* pLink = GetTimeEngineLink();
    if (pLink && pLink->GetPlayingTimeServer() == this)
        m_nNow.store(static_cast<LONGLONG>(pLink->GetDriverPosition()) * CXTime::kUTicksPerTick,
                     std::memory_order_relaxed);
    return m_nNow.load(std::memory_order_relaxed);
}

HRESULT CTimeServer::GetNowRefTime(LONGLONG* pRefTime)
{
    if (!pRefTime)
        return E_POINTER;
    *pRefTime = SecondsToRefTime(UTicksToSeconds(SignExtendUTicks(RefreshNow()), 0));
    return S_OK;
}

HRESULT CTimeServer::GetNowUTicks(LONGLONG* pUTicks)
{
    if (!pUTicks)
        return E_POINTER;
    *pUTicks = RefreshNow();
    return S_OK;
}

HRESULT CTimeServer::SetSampleRate(double dRate)
{
    // Written as a negated range so that NaN is refused too. The bounds keep WholeRate's cast
    // within int and its result at least 1.
    if (!(dRate >= 1.0 && dRate <= 2147483647.0))
        return E_INVALIDARG;
    m_dRate = dRate;
    return S_OK;
}

double CTimeServer::GetSampleRate()
{
    return m_dRate;
}

int CTimeServer::WholeRate() const
{
    return static_cast<int>(m_dRate);
}

LONG CTimeServer::RefTimeToSamples(LONGLONG nRefTime)
{
    return RefTimeToSampleCount(nRefTime, WholeRate(), TRUE);
}

HRESULT CTimeServer::SetCallbackTimer(ICallbackTimerClient* pClient, DWORD dwKey, LONG nDelayMs)
{
    return CCallbackTimers::GetInstance().Set(pClient, dwKey, nDelayMs);
}

HRESULT CTimeServer::SetResolution(int nResolution)
{
    // Accepts multiples of 24 from 48 to 960: 480 passes, 100 leaves a remainder of 4 and is
    // refused.
    if (nResolution % 24 != 0 || nResolution < 48 || nResolution > 960)
        return E_INVALIDARG;
    m_nResolution = nResolution;
    return S_OK;
}

int CTimeServer::GetResolution()
{
    return m_nResolution;
}

CTempoMap* CTimeServer::GetTempoMap()
{
    return m_pTempoMap.get();
}

CMeterMap* CTimeServer::GetMeterMap()
{
    return m_pMeterMap.get();
}

HRESULT CTimeServer::SetNowSeconds(double dSeconds)
{
    // Lasts only until the next RefreshNow if the engine is playing this server.
    m_nNow.store(SignExtendUTicks(SecondsToUTicks(dSeconds, 0.0)), std::memory_order_relaxed);
    return S_OK;
}

LONG CTimeServer::TicksToMilliseconds(LONG nTicks)
{
    return m_pTempoMap->TicksToTime(nTicks, 1000);
}

LONG CTimeServer::MillisecondsToTicks(LONG nMilliseconds)
{
    return m_pTempoMap->TimeToTicks(nMilliseconds, 1000);
}

LONG CTimeServer::GetTicksPerQuarter()
{
    // Fixed, whatever SetResolution stored.
    return CXTime::kTicksPerQuarter;
}

int CTimeServer::GetTempoIndexAt(LONG nTicks)
{
    return m_pTempoMap->IndexAtTick(nTicks);
}

int CTimeServer::GetTempoCount()
{
    return m_pTempoMap->GetCount();
}

HRESULT CTimeServer::GetTempoAt(int nIndex, LONG* pTick, LONG* pTempo)
{
    // The index is tested before the pointers, and on either failure nothing is written.
    if (nIndex < 0 || nIndex >= m_pTempoMap->GetCount())
        return E_INVALIDARG;
    if (!pTick || !pTempo)
        return E_POINTER;
    const CTempoEntry& e = m_pTempoMap->GetEntry(nIndex);
    *pTick = e.nTick;
    *pTempo = e.nTempo;
    return S_OK;
}

ITimeServer* NewTimeServer()
{
    try {
        return new CTimeServer();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ITimeServer* NewTimeServerForSeq(ITimeServer* pSeqServer)
{
    if (!pSeqServer)
        return nullptr;
    try {
        return new CTimeServer(*pSeqServer);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

LONG RefTimeToSampleCount(LONGLONG nRefTime, int nRate, BOOL bRound)
{
    // From 24 hours on the result is the maximum at any rate, which also bounds the product below.
    if (nRefTime >= kRefTimeDay)
        return INT_MAX;
    if (!bRound) {
        // In 128 bits: rate x time passes 64 bits for high rates near the 24-hour cap.
        const __int128 n = static_cast<__int128>(nRate) * nRefTime / 10000000;
        if (n > INT_MAX)
            return INT_MAX;
        return n < INT_MIN ? INT_MIN : static_cast<LONG>(n);
    }
    const double d = static_cast<double>(nRefTime) * nRate * 0.0000001 + 0.5;
    // Clamped before the cast, which is undefined out of range. At 48000 the count passes 32 bits
    // after about 12.4 hours, well before the day limit.
    if (d > 2147483647.0)
        return INT_MAX;
    return d <= -2147483648.0 ? INT_MIN : static_cast<LONG>(d);
}
