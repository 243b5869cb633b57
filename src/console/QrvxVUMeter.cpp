/*
 * Meters the channels of a hardware source: linear levels come in, decibel records with a held and
 * falling peak go out. The constructor sizes one array element per channel and resets them; after
 * that GetLevels is the call that reads the source, and GetPeaks reports the maxima those reads
 * have gathered. Internal levels stay linear while the last output is kept in decibels, so the two
 * must not be mixed. One mutex guards the state, and methods ending in Locked expect the caller to
 * hold it.
 */
#include "console/QrvxVUMeter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/base/Clock.h"
#include "platform/hwmixer/QrvxInterfaces.h"

namespace {

constexpr DWORD kDefaultSampleRate = 44100;
constexpr DWORD kPropertyBufferBytes = 512;
constexpr WORD kWaveFormatIeeeFloat = 3;

// The sign is dropped, and values below 1e-30 give kNoSignal, which keeps zero away from the
// logarithm. 0.5 gives about -6 dB.
float ToDB(float fLinear)
{
    const float fAbs = std::fabs(fLinear);
    return fAbs < 1e-30f ? CQrvxVUMeter::kNoSignal : 20.0f * std::log10(fAbs);
}

// Works on a copy and leaves fPeak as it was passed in.
CVULevel NoSignalRecord(CVULevel record)
{
    record.nReserved1 = -1;
    record.nReserved2 = -1;
    record.fLevel = CQrvxVUMeter::kNoSignal;
    record.fLevel2 = CQrvxVUMeter::kNoSignal;
    return record;
}

}   // namespace

CQrvxVUMeter::CQrvxVUMeter(IQrvxSystem* pSystem, IQrvxMeterSource* pSource)
{
    if (!pSystem || !pSource)
        return;
    m_pSystem = pSystem;
    m_pSystem->AddRef();
    m_pSource = pSource;
    m_pSource->AddRef();
    // The order matters: BuildMediaType creates the arrays, and Reset does nothing until they
    // exist.
    BuildMediaType();
    Reset();
    m_nFlags = kFlagMetering;
}

CQrvxVUMeter::~CQrvxVUMeter()
{
    {
        std::lock_guard lock(m_cs);
        m_bHasBuffers = false;
    }
    if (m_pSource)
        m_pSource->Release();
    if (m_pSystem)
        m_pSystem->Release();
}

void CQrvxVUMeter::BuildMediaType()
{
    int nChannels = 0;
    if (FAILED(m_pSource->GetChannelCount(&nChannels)))
        nChannels = 0;
    // Cut to 16 bits so that the count agrees with the WORD in the format. A failed query gives 0
    // channels, hence empty arrays.
    m_nChannels = nChannels & 0xFFFF;
    // Stays in force when the system has no property interface or the property call fails.
    DWORD dwRate = kDefaultSampleRate;
    IQrvxProperties* pProperties = nullptr;
    if (SUCCEEDED(m_pSystem->QueryInterface(IID_IQrvxProperties, reinterpret_cast<void**>(&pProperties)))) {
        BYTE buffer[kPropertyBufferBytes] = {};
        DWORD cbReturned = 0;
        if (SUCCEEDED(pProperties->Get(QRVXPROPSETID_System, QRVXPROPERTY_SampleRate, nullptr, 0, buffer,
                                       sizeof buffer, &cbReturned)))
            std::memcpy(&dwRate, buffer, sizeof dwRate);
        pProperties->Release();
    }
    m_format.wFormatTag = kWaveFormatIeeeFloat;
    m_format.nChannels = static_cast<WORD>(m_nChannels);
    m_format.nSamplesPerSec = dwRate;
    // Four bytes per float sample: two channels at 44100 Hz give blocks of 8 bytes and 352800
    // bytes a second.
    m_format.nBlockAlign = static_cast<WORD>(m_nChannels * 4);
    m_format.nAvgBytesPerSec = dwRate * static_cast<DWORD>(m_nChannels) * 4;
    m_format.wBitsPerSample = 32;
    m_format.cbSize = 0;
    m_bHasFormat = true;
    const auto n = static_cast<std::size_t>(m_nChannels);
    // All six arrays get the same length, so an index below m_nChannels is valid in each of them.
    m_raw.assign(n, 0.0f);
    m_current.assign(n, CVULevel());
    m_previous.assign(n, CVULevel());
    m_lastOut.assign(n, CVULevel());
    m_peaks.assign(n, CVULevel());
    m_hold.assign(n, CHold());
    m_bHasBuffers = true;
}

HRESULT CQrvxVUMeter::SetFlags(int nFlags)
{
    if (nFlags & kFlagRefused)
        return E_INVALIDARG;
    std::lock_guard lock(m_cs);
    m_nFlags = nFlags;
    return S_OK;
}

HRESULT CQrvxVUMeter::GetFlags(int* pnFlags)
{
    if (!pnFlags)
        return E_POINTER;
    std::lock_guard lock(m_cs);
    *pnFlags = m_nFlags;
    return S_OK;
}

HRESULT CQrvxVUMeter::SetThreshold(float fDB)
{
    std::lock_guard lock(m_cs);
    // Stored as a linear amplitude because GetLevels compares it with linear differences: -40 dB
    // becomes 0.01. kNoSignal becomes 0, which selects the exact comparison there.
    m_fThreshold = fDB == kNoSignal ? 0.0f : std::pow(10.0f, fDB * 0.05f);
    return S_OK;
}

HRESULT CQrvxVUMeter::GetThreshold(float* pfDB)
{
    if (!pfDB)
        return E_POINTER;
    std::lock_guard lock(m_cs);
    *pfDB = ToDB(m_fThreshold);
    return S_OK;
}

HRESULT CQrvxVUMeter::SetHoldTime(int nMsec)
{
    std::lock_guard lock(m_cs);
    m_nHoldTime = nMsec;
    return S_OK;
}

HRESULT CQrvxVUMeter::SetFallbackRate(int nMsecPerDB)
{
    // The rate is a divisor in ApplyPeakHoldLocked, so zero must not get in.
    if (nMsecPerDB <= 0)
        return E_INVALIDARG;
    std::lock_guard lock(m_cs);
    m_nFallbackRate = nMsecPerDB;
    return S_OK;
}

HRESULT CQrvxVUMeter::GetFormat(CAudWaveFormat* pFormat)
{
    if (!pFormat)
        return E_POINTER;
    std::lock_guard lock(m_cs);
    if (!m_bHasFormat)
        return E_ACCESSDENIED;
    *pFormat = m_format;
    return S_OK;
}

// Expects record.fLevel in decibels. A level at or above the last peak becomes the new peak and
// restarts the hold; otherwise the peak stays, or falls once the hold time is over if
// kFlagPeakFallback is set. The unsigned tick difference stays right when GetTickCount wraps
// round.
void CQrvxVUMeter::ApplyPeakHoldLocked(int nChannel, CVULevel& record, DWORD dwNow)
{
    const auto j = static_cast<std::size_t>(nChannel);
    CHold& hold = m_hold[j];
    if (record.fLevel >= m_lastOut[j].fPeak) {
        record.fPeak = record.fLevel;
        hold.fPeakDB = record.fLevel;
        hold.dwTick = dwNow;
    } else if ((m_nFlags & kFlagPeakFallback) && dwNow - hold.dwTick > static_cast<DWORD>(m_nHoldTime)) {
        // The fall is measured from the held peak, not from the previous output, so it does not
        // depend on how often levels are read. With a peak of -6 dB, a hold of 1000 ms and 20 ms
        // per dB, 1400 ms give 400 / 20 = 20 dB, so -26 dB.
        const float fFallen = static_cast<float>(dwNow - hold.dwTick - static_cast<DWORD>(m_nHoldTime)) /
                              static_cast<float>(m_nFallbackRate);
        record.fPeak = std::max(hold.fPeakDB - fFallen, kNoSignal);
    } else {
        record.fPeak = m_lastOut[j].fPeak;
    }
}

// S_OK means that at least one channel changed. S_FALSE with metering on means none did, though
// the records are still filled; with metering off or no buffers they are left alone.
HRESULT CQrvxVUMeter::GetLevels(int nCount, CVULevel* pLevels)
{
    if (!pLevels)
        return E_INVALIDARG;
    std::lock_guard lock(m_cs);
    if (!(m_nFlags & kFlagMetering) || !m_bHasBuffers)
        return S_FALSE;
    // Asks for no more values than m_raw holds, and for none when nCount is negative.
    const int nRead = std::min(std::max(nCount, 0), m_nChannels);
    int nReturned = 0;
    const HRESULT hr = m_pSource->ReadLevels(nRead, m_raw.data(), &nReturned);
    if (FAILED(hr))
        return hr;
    for (std::size_t j = 0; j < m_raw.size(); ++j) {
        const float fLevel = m_raw[j];
        CVULevel& current = m_current[j];
        current.nReserved1 = -1;
        current.nReserved2 = -1;
        current.fLevel = fLevel;
        current.fLevel2 = kNoSignal;
        current.fPeak = fLevel;
        // Raised before the threshold test, so a peak counts even when the output holds still.
        m_peaks[j].fLevel = std::max(m_peaks[j].fLevel, fLevel);
        ++m_llUpdates;
    }
    const DWORD dwNow = GetTickCount();
    bool bChanged = false;
    for (int j = 0; j < nCount; ++j) {
        CVULevel& out = pLevels[j];
        if (j >= m_nChannels) {
            out = NoSignalRecord(out);
            continue;
        }
        const auto i = static_cast<std::size_t>(j);
        const float fLevel = m_current[i].fLevel;
        const float fDelta = std::fabs(fLevel - m_previous[i].fLevel);
        // With threshold 0.01 a move from 0.5 to 0.505 repeats the last output, and 0.52 is let
        // through. m_previous moves only on an accepted change, so a slow drift adds up until it
        // passes. Levels above kClipLevel skip this test.
        const bool bWithin = m_fThreshold == 0 ? fLevel == m_previous[i].fLevel : fDelta <= m_fThreshold;
        if (!(fLevel > kClipLevel) && bWithin) {
            out = m_lastOut[i];
            ApplyPeakHoldLocked(j, out, dwNow);
            continue;
        }
        bChanged = true;
        out = m_current[i];
        // Copied while still linear, before the conversion to decibels, because the next
        // comparison is linear.
        m_previous[i] = m_current[i];
        out.fLevel = ToDB(out.fLevel);
        out.fPeak = ToDB(out.fPeak);
        ApplyPeakHoldLocked(j, out, dwNow);
        m_lastOut[i] = out;
    }
    return bChanged ? S_OK : S_FALSE;
}

HRESULT CQrvxVUMeter::GetPeaks(int nCount, CVULevel* pLevels)
{
    if (!pLevels)
        return E_INVALIDARG;
    std::lock_guard lock(m_cs);
    if (!(m_nFlags & kFlagMetering) || !m_bHasBuffers)
        return S_FALSE;
    for (int j = 0; j < nCount; ++j) {
        if (j >= m_nChannels) {
            pLevels[j] = NoSignalRecord(pLevels[j]);
            continue;
        }
        // The conversion is done on the caller's copy; m_peaks must stay linear for the next
        // maximum.
        pLevels[j] = m_peaks[static_cast<std::size_t>(j)];
        pLevels[j].fLevel = ToDB(pLevels[j].fLevel);
    }
    return S_OK;
}

HRESULT CQrvxVUMeter::Reset()
{
    std::lock_guard lock(m_cs);
    if (!m_bHasBuffers)
        return S_FALSE;
    m_llUpdates = 0;
    for (std::size_t j = 0; j < m_current.size(); ++j) {
        for (CVULevel* p : {&m_current[j], &m_previous[j], &m_lastOut[j]}) {
            p->nReserved1 = -1;
            p->nReserved2 = -1;
        }
        // FLT_MIN is not equal to 0, so with threshold 0 even a silent first read counts as a
        // change.
        m_previous[j].fLevel = FLT_MIN;
        m_previous[j].fLevel2 = FLT_MIN;
        m_lastOut[j].fLevel = kNoSignal;
        m_lastOut[j].fLevel2 = kNoSignal;
        m_lastOut[j].fPeak = kNoSignal;
    }
    // The lock is already held here, hence the Locked form and not ResetPeaks.
    return ResetPeaksLocked();
}

HRESULT CQrvxVUMeter::ResetPeaks()
{
    std::lock_guard lock(m_cs);
    return ResetPeaksLocked();
}

HRESULT CQrvxVUMeter::ResetPeaksLocked()
{
    if (!m_bHasBuffers)
        return S_FALSE;
    for (CVULevel& peak : m_peaks) {
        peak.nReserved1 = -1;
        peak.nReserved2 = -1;
        // Below the 1e-30 limit of ToDB, so GetPeaks gives kNoSignal until a read raises it.
        peak.fLevel = FLT_MIN;
        peak.fLevel2 = 0;
    }
    return S_OK;
}
