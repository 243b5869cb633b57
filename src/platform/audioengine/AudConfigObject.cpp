/*
 * Gives callers the audio configuration as an object without state of its own. Most methods go
 * through a few helpers that lock the shared settings record, turn a driver or device number into
 * a driver entry and run a small function on it. Setters check their value first and change the
 * record in memory; Commit saves it. The engine's current bus counts come from the AUD.INI cache
 * instead, and buffer figures from the streamer. VetEffect and RunWaveProfiler do real work: one
 * tries an effect, the other starts devices to find their smallest buffers.
 */
#include "platform/audioengine/AudConfigObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <strings.h>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/base/Com.h"

namespace {

// Shared by all configuration objects and kept outside the settings record; being atomic, it needs
// no settings lock.
std::atomic<int> g_nTimeCriticalLatency{0};

constexpr int kOutputBuffers = 2;
constexpr int kRateCount = static_cast<int>(CAudSettings::kSampleRates.size());

// Copies text into a caller's buffer of nChars bytes, terminator included, and cuts what does not
// fit. A cut text still answers S_OK.
HRESULT CopyText(const CString& strText, char* pszOut, int nChars)
{
    if (!pszOut)
        return E_POINTER;
    if (nChars <= 0)
        return E_INVALIDARG;
    // One byte is reserved for the terminator: with nChars 5 at most 4 bytes of text are copied,
    // and with nChars 1 the result is empty.
    const std::size_t nCopy = std::min<std::size_t>(std::strlen(strText), static_cast<std::size_t>(nChars - 1));
    std::memcpy(pszOut, static_cast<const char*>(strText), nCopy);
    pszOut[nCopy] = '\0';
    return S_OK;
}

// Holds the null check for the getters, so they can pass the caller's pointer through unchecked
// and get E_POINTER back.
template <class T>
HRESULT WriteOut(T* pOut, T value)
{
    if (!pOut)
        return E_POINTER;
    *pOut = value;
    return S_OK;
}

// Both ends belong to the range; when nMax is below nMin nothing is within it.
bool IsWithin(int nValue, int nMin, int nMax)
{
    return nValue >= nMin && nValue <= nMax;
}

// The lock lives until fn has returned, so the reference fn receives must not be kept beyond it.
// Slow work such as opening a device belongs outside.
template <class TFn>
HRESULT WithSettings(TFn fn)
{
    auto lock = AudLockSettings();
    return fn(AudGetSettingsLocked());
}

template <class TFn>
HRESULT OnDriver(int nDriver, TFn fn)
{
    return WithSettings([&](CAudSettings& s) {
        // With no drivers the upper bound is -1, so every number is refused before the list is
        // indexed.
        return IsWithin(nDriver, 0, static_cast<int>(s.drivers.size()) - 1) ? fn(s.drivers[nDriver]) : E_INVALIDARG;
    });
}

// Takes a playback device number, which is not an index into drivers: PlaybackDriver translates
// it. Lookup and use happen under the same lock, so the index still fits the list when fn runs.
template <class TFn>
HRESULT OnDevice(int nDevice, TFn fn)
{
    return WithSettings([&](CAudSettings& s) {
        const int nDriver = s.PlaybackDriver(nDevice);
        return nDriver < 0 ? E_INVALIDARG : fn(s.drivers[nDriver]);
    });
}

// The counterpart of OnDevice for recording device numbers, which are translated separately; the
// same number may lead to another driver there.
template <class TFn>
HRESULT OnRecordingDevice(int nDevice, TFn fn)
{
    return WithSettings([&](CAudSettings& s) {
        const int nDriver = s.RecordingDriver(nDevice);
        return nDriver < 0 ? E_INVALIDARG : fn(s.drivers[nDriver]);
    });
}

// Hands fn a reference to one cell of a driver's buffer size table, which both the getter and the
// setter use.
template <class TFn>
HRESULT OnDmaSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, TFn fn)
{
    // The table has cells for just these two depths, so another depth is refused rather than
    // mapped to one of them.
    if (!IsWithin(nRateIndex, 0, kRateCount - 1) || (nBits != 16 && nBits != 24))
        return E_INVALIDARG;
    return OnDriver(nProfile, [&](CAudDriverSettings& d) {
        // Rate index 0 at 24 bits mono is dmaSizes[0][1][1]; the same at 16 bits stereo is
        // dmaSizes[0][0][0].
        return fn(d.dmaSizes[nRateIndex][nBits == 24 ? 1 : 0][bMono ? 1 : 0]);
    });
}

template <class T>
HRESULT GetInt(T CAudSettings::*pMember, T* pOut)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pOut, s.*pMember); });
}

// The value arrives as an int and is cast to the member's type after the range check, so one
// helper serves both numbers and flags.
template <class T>
HRESULT SetInt(T CAudSettings::*pMember, int nValue, int nMin, int nMax)
{
    if (!IsWithin(nValue, nMin, nMax))
        return E_INVALIDARG;
    return WithSettings([&](CAudSettings& s) {
        s.*pMember = static_cast<T>(nValue);
        return S_OK;
    });
}

HRESULT SetText(CString CAudSettings::*pMember, const char* pszText)
{
    // Null is refused, but an empty text is stored like any other.
    if (!pszText)
        return E_POINTER;
    return WithSettings([&](CAudSettings& s) {
        s.*pMember = pszText;
        return S_OK;
    });
}

int RateIndex(int nRate)
{
    // The declaration as a pointer relies on the array's iterators being plain pointers.
    const auto* pRate = std::find(CAudSettings::kSampleRates.begin(), CAudSettings::kSampleRates.end(), nRate);
    return pRate == CAudSettings::kSampleRates.end() ? -1
                                                      : static_cast<int>(pRate - CAudSettings::kSampleRates.begin());
}

// A client that takes the device's buffers and plays silence: the profiler only asks whether
// a device starts.
class CSilentClient final : public IAudDeviceClient
{
public:
    void Process(const float*, float* pOut, int nFrames) override
    {
        std::fill_n(pOut, static_cast<std::size_t>(nFrames) * m_nOutputs, 0.0f);
    }
    void OnDeviceDropout() override {}
    // Has to be set to the device's output count before Start, since Process fills nFrames times
    // this many floats: 512 frames on 2 outputs make 1024.
    int m_nOutputs = 2;
};

} // namespace

int CAudConfigObject::GetHardwareOutputCount()
{
    return CAudStreamer::Get().GetDeviceInfo().nOutputs;
}

int CAudConfigObject::GetMaxAuxBusCount()
{
    return CAudBusCounts::kMaxAuxBuses;
}

int CAudConfigObject::GetAuxBusCount()
{
    // This is the cached count from AUD.INI, whereas GetBusCount reads nBuses of the settings
    // record. SetBusCount alone does not change this answer.
    return AudGetBusCounts().nAuxBuses;
}

int CAudConfigObject::GetMaxVirtualBusCount()
{
    return CAudBusCounts::kMaxVirtualBuses;
}

int CAudConfigObject::GetVirtualBusCount()
{
    // Likewise differs from GetMainCount, which reads nMains of the settings record.
    return AudGetBusCounts().nVirtualBuses;
}

HRESULT CAudConfigObject::GetBufferFigures(int* pnBuffers, int* pnMsecPerBuffer)
{
    // Both pointers are checked before either is written, so a failure leaves the caller's values
    // as they were.
    if (!pnBuffers || !pnMsecPerBuffer)
        return E_POINTER;
    *pnBuffers = kOutputBuffers;
    *pnMsecPerBuffer = CAudStreamer::Get().GetMsecPerBuffer();
    return S_OK;
}

void CAudConfigObject::SetTimeCriticalLatency(int nMsec)
{
    g_nTimeCriticalLatency = nMsec;
}

int CAudConfigObject::GetTimeCriticalLatency()
{
    return g_nTimeCriticalLatency;
}

HRESULT CAudConfigObject::GetRecordingDeviceCount(int* pnCount)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnCount, s.RecordingDeviceCount()); });
}

HRESULT CAudConfigObject::GetPlaybackDeviceCount(int* pnCount)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnCount, s.PlaybackDeviceCount()); });
}

HRESULT CAudConfigObject::GetPlaybackDeviceDriver(int nDevice, int* pnDriver)
{
    return WithSettings([&](CAudSettings& s) {
        const int nDriver = s.PlaybackDriver(nDevice);
        // The device number is judged first: a wrong number with a null pointer answers
        // E_INVALIDARG, not E_POINTER.
        return nDriver < 0 ? E_INVALIDARG : WriteOut(pnDriver, nDriver);
    });
}

HRESULT CAudConfigObject::GetRecordingDeviceDriver(int nDevice, int* pnDriver)
{
    return WithSettings([&](CAudSettings& s) {
        const int nDriver = s.RecordingDriver(nDevice);
        return nDriver < 0 ? E_INVALIDARG : WriteOut(pnDriver, nDriver);
    });
}

// Profiles are numbered as the output drivers.
HRESULT CAudConfigObject::GetPlaybackDeviceProfile(int nDevice, int* pnProfile)
{
    return GetPlaybackDeviceDriver(nDevice, pnProfile);
}

HRESULT CAudConfigObject::GetOutputDriverName(int nDriver, char* pszName, int nChars)
{
    return OnDriver(nDriver, [&](CAudDriverSettings& d) { return CopyText(d.strDescription, pszName, nChars); });
}

HRESULT CAudConfigObject::GetInputDriverName(int nDriver, char* pszName, int nChars)
{
    // Inputs and outputs share one driver list, so a number means the same driver in both.
    return GetOutputDriverName(nDriver, pszName, nChars);
}

HRESULT CAudConfigObject::GetPlaybackDevice(int* pnDevice)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnDevice, s.PlaybackDevice()); });
}

HRESULT CAudConfigObject::SetPlaybackDevice(int nDevice)
{
    return WithSettings([&](CAudSettings& s) {
        // -1 selects no device at all, stored as a reserved name; it must be caught before the
        // lookup, which refuses negative results.
        if (nDevice == -1) {
            s.strPlaybackDriver = kAudNoDevice;
            return S_OK;
        }
        const int nDriver = s.PlaybackDriver(nDevice);
        if (nDriver < 0)
            return E_INVALIDARG;
        // The driver's name is stored rather than its number, so the choice does not depend on its
        // place in the list.
        s.strPlaybackDriver = s.drivers[nDriver].strName;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetRecordingDevice(int* pnDevice)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnDevice, s.RecordingDevice()); });
}

HRESULT CAudConfigObject::SetRecordingDevice(int nDevice)
{
    return WithSettings([&](CAudSettings& s) {
        if (nDevice == -1) {
            s.strRecordingDriver = kAudNoDevice;
            return S_OK;
        }
        // The number is one of the recording devices here, not the one SetPlaybackDevice would
        // take.
        const int nDriver = s.RecordingDriver(nDevice);
        if (nDriver < 0)
            return E_INVALIDARG;
        s.strRecordingDriver = s.drivers[nDriver].strName;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetMaxBusCount(int* pnMax)
{
    return WriteOut(pnMax, CAudBusCounts::kMaxAuxBuses);
}

HRESULT CAudConfigObject::GetBusCount(int* pnCount)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnCount, s.nBuses); });
}

HRESULT CAudConfigObject::SetBusCount(int nCount)
{
    // Zero buses is a valid setting; the upper end is the same maximum that GetMaxBusCount
    // reports.
    return SetInt(&CAudSettings::nBuses, nCount, 0, CAudBusCounts::kMaxAuxBuses);
}

HRESULT CAudConfigObject::GetMaxMainCount(int* pnMax)
{
    return WriteOut(pnMax, CAudBusCounts::kMaxVirtualBuses);
}

HRESULT CAudConfigObject::GetMainCount(int* pnCount)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnCount, s.nMains); });
}

HRESULT CAudConfigObject::SetMainCount(int nCount)
{
    return SetInt(&CAudSettings::nMains, nCount, 0, CAudBusCounts::kMaxVirtualBuses);
}

HRESULT CAudConfigObject::GetSampleRateCount(int* pnCount)
{
    return WriteOut(pnCount, kRateCount);
}

HRESULT CAudConfigObject::GetSampleRates(int* pnRates, int nMax, int* pnCount)
{
    if (!pnRates || !pnCount)
        return E_POINTER;
    // A room of 0 or less copies nothing and still succeeds with a count of 0; a larger room than
    // needed is cut to the number of rates.
    const int nCount = std::clamp(nMax, 0, kRateCount);
    std::copy_n(CAudSettings::kSampleRates.begin(), nCount, pnRates);
    *pnCount = nCount;
    return S_OK;
}

HRESULT CAudConfigObject::GetDefaultSampleRate(int* pnRate)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnRate, s.nDefaultSampleRate); });
}

HRESULT CAudConfigObject::SetDefaultSampleRate(int nRate)
{
    // Just the listed rates are accepted. The table is constant, so the search needs no lock.
    if (RateIndex(nRate) < 0)
        return E_INVALIDARG;
    return WithSettings([&](CAudSettings& s) {
        s.nDefaultSampleRate = nRate;
        return S_OK;
    });
}

HRESULT CAudConfigObject::SetDriverBitDepth(int nBits)
{
    // Every depth from 16 to 24 passes, 20 for example, unlike SetFileBitDepth.
    return SetInt(&CAudSettings::nDriverBits, nBits, 16, 24);
}

HRESULT CAudConfigObject::SetFileBitDepth(int nBits)
{
    // The range check in SetInt would let 20 through, so the two allowed depths are tested first.
    return nBits == 16 || nBits == 24 ? SetInt(&CAudSettings::nFileBits, nBits, 16, 24) : E_INVALIDARG;
}

HRESULT CAudConfigObject::GetBufferCountRange(int* pnMin, int* pnMax)
{
    if (!pnMin || !pnMax)
        return E_POINTER;
    *pnMin = CAudSettings::kMinBuffers;
    *pnMax = CAudSettings::kMaxBuffers;
    return S_OK;
}

HRESULT CAudConfigObject::GetDeviceBufferCount(int nDevice, int* pnBuffers)
{
    return OnDevice(nDevice, [&](CAudDriverSettings& d) { return WriteOut(pnBuffers, d.nBuffers); });
}

HRESULT CAudConfigObject::SetDeviceBufferCount(int nDevice, int nBuffers)
{
    // Checked before the device is looked up, so a bad count is refused whatever the device.
    if (!IsWithin(nBuffers, CAudSettings::kMinBuffers, CAudSettings::kMaxBuffers))
        return E_INVALIDARG;
    return OnDevice(nDevice, [&](CAudDriverSettings& d) {
        d.nBuffers = nBuffers;
        return S_OK;
    });
}

// No back-end tells its buffer limits, so every device takes the engine's range.
HRESULT CAudConfigObject::GetDeviceLatencyRange(int nDevice, int nRate, int* pnMin, int* pnMax)
{
    if (!pnMin || !pnMax)
        return E_POINTER;
    // The rate has to be positive but does not influence the range returned.
    if (nRate <= 0)
        return E_INVALIDARG;
    // The driver entry itself is not used; going through OnDevice makes an unknown device number
    // fail.
    return OnDevice(nDevice, [&](CAudDriverSettings&) {
        *pnMin = CAudSettings::kMinLatencyMsec;
        *pnMax = CAudSettings::kMaxLatencyMsec;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetDeviceLatency(int nDevice, int* pnMsec)
{
    return OnDevice(nDevice, [&](CAudDriverSettings& d) { return WriteOut(pnMsec, d.nLatencyMsec); });
}

HRESULT CAudConfigObject::SetDeviceLatency(int nDevice, int nMsec)
{
    // The limits are the ones GetDeviceLatencyRange reports, both included.
    if (!IsWithin(nMsec, CAudSettings::kMinLatencyMsec, CAudSettings::kMaxLatencyMsec))
        return E_INVALIDARG;
    return OnDevice(nDevice, [&](CAudDriverSettings& d) {
        d.nLatencyMsec = nMsec;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetInputDriverCount(int* pnCount)
{
    return GetOutputDriverCount(pnCount);
}

HRESULT CAudConfigObject::GetOutputDriverCount(int* pnCount)
{
    return WithSettings([&](CAudSettings& s) { return WriteOut(pnCount, static_cast<int>(s.drivers.size())); });
}

HRESULT CAudConfigObject::IsInputDriverEnabled(int nDriver, BOOL* pbEnabled)
{
    return OnDriver(nDriver, [&](CAudDriverSettings& d) { return WriteOut(pbEnabled, d.bInputEnabled); });
}

HRESULT CAudConfigObject::EnableInputDriver(int nDriver, BOOL bEnabled)
{
    return OnDriver(nDriver, [&](CAudDriverSettings& d) {
        // Any nonzero value is stored as TRUE, so the flag holds just 0 or 1.
        d.bInputEnabled = bEnabled ? TRUE : FALSE;
        return S_OK;
    });
}

HRESULT CAudConfigObject::IsOutputDriverEnabled(int nDriver, BOOL* pbEnabled)
{
    return OnDriver(nDriver, [&](CAudDriverSettings& d) { return WriteOut(pbEnabled, d.bOutputEnabled); });
}

HRESULT CAudConfigObject::EnableOutputDriver(int nDriver, BOOL bEnabled)
{
    return OnDriver(nDriver, [&](CAudDriverSettings& d) {
        d.bOutputEnabled = bEnabled ? TRUE : FALSE;
        return S_OK;
    });
}

HRESULT CAudConfigObject::IsInputMonitored(int nDevice, BOOL* pbMonitored)
{
    // Takes a recording device number, while IsInputDriverEnabled takes a driver index.
    return OnRecordingDevice(nDevice, [&](CAudDriverSettings& d) { return WriteOut(pbMonitored, d.bMonitored); });
}

HRESULT CAudConfigObject::SetInputMonitored(int nDevice, BOOL bMonitored)
{
    return OnRecordingDevice(nDevice, [&](CAudDriverSettings& d) {
        d.bMonitored = bMonitored ? TRUE : FALSE;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetDataFolder(char* pszFolder, int nChars)
{
    return WithSettings([&](CAudSettings& s) { return CopyText(s.strDataFolder, pszFolder, nChars); });
}

HRESULT CAudConfigObject::SetDataFolder(const char* pszFolder)
{
    // The folder is stored as given; this call does not look whether it exists.
    return SetText(&CAudSettings::strDataFolder, pszFolder);
}

HRESULT CAudConfigObject::GetPictureFolder(char* pszFolder, int nChars)
{
    return WithSettings([&](CAudSettings& s) { return CopyText(s.strPictureFolder, pszFolder, nChars); });
}

HRESULT CAudConfigObject::SetPictureFolder(const char* pszFolder)
{
    return SetText(&CAudSettings::strPictureFolder, pszFolder);
}

HRESULT CAudConfigObject::GetReadCaching(BOOL* pbOn)
{
    return GetInt(&CAudSettings::bReadCaching, pbOn);
}

HRESULT CAudConfigObject::SetReadCaching(BOOL bOn)
{
    // The flag is reduced to 0 or 1 before the range check; a BOOL of 2 passed on directly would
    // be refused.
    return SetInt(&CAudSettings::bReadCaching, bOn ? 1 : 0, 0, 1);
}

HRESULT CAudConfigObject::GetWriteCaching(BOOL* pbOn)
{
    return GetInt(&CAudSettings::bWriteCaching, pbOn);
}

HRESULT CAudConfigObject::SetWriteCaching(BOOL bOn)
{
    return SetInt(&CAudSettings::bWriteCaching, bOn ? 1 : 0, 0, 1);
}

HRESULT CAudConfigObject::GetManageImports(BOOL* pbOn)
{
    return GetInt(&CAudSettings::bManageImports, pbOn);
}

HRESULT CAudConfigObject::SetManageImports(BOOL bOn)
{
    return SetInt(&CAudSettings::bManageImports, bOn ? 1 : 0, 0, 1);
}

HRESULT CAudConfigObject::GetIoBufferKb(int* pnKb)
{
    return GetInt(&CAudSettings::nIoBufferKb, pnKb);
}

HRESULT CAudConfigObject::SetIoBufferKb(int nKb)
{
    // The bounds are the whole int range, so the check in SetInt lets every value through.
    return SetInt(&CAudSettings::nIoBufferKb, nKb, INT32_MIN, INT32_MAX);
}

HRESULT CAudConfigObject::GetDither(BOOL* pbOn)
{
    return GetInt(&CAudSettings::bDither, pbOn);
}

HRESULT CAudConfigObject::SetDither(BOOL bOn)
{
    return SetInt(&CAudSettings::bDither, bOn ? 1 : 0, 0, 1);
}

HRESULT CAudConfigObject::GetCutTailsAtStop(BOOL* pbOn)
{
    return GetInt(&CAudSettings::bCutTailsAtStop, pbOn);
}

HRESULT CAudConfigObject::SetCutTailsAtStop(BOOL bOn)
{
    return SetInt(&CAudSettings::bCutTailsAtStop, bOn ? 1 : 0, 0, 1);
}

HRESULT CAudConfigObject::GetSyncMode(int* pnMode)
{
    return GetInt(&CAudSettings::nSyncMode, pnMode);
}

HRESULT CAudConfigObject::SetSyncMode(int nMode)
{
    // Two modes are accepted, 0 and 1; anything else leaves the stored mode alone.
    return SetInt(&CAudSettings::nSyncMode, nMode, 0, 1);
}

HRESULT CAudConfigObject::GetDmaBufferRange(int* pnMin, int* pnMax)
{
    if (!pnMin || !pnMax)
        return E_POINTER;
    *pnMin = CAudSettings::kMinDmaFrames;
    *pnMax = CAudSettings::kMaxDmaFrames;
    return S_OK;
}

HRESULT CAudConfigObject::GetProfileCount(int* pnCount)
{
    // A profile belongs to each driver, so the count is the length of the driver list.
    return GetOutputDriverCount(pnCount);
}

HRESULT CAudConfigObject::GetProfileName(int nProfile, char* pszName, int nChars)
{
    return GetOutputDriverName(nProfile, pszName, nChars);
}

HRESULT CAudConfigObject::GetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int* pnFrames)
{
    return OnDmaSize(nProfile, nRateIndex, nBits, bMono, [&](int& nFrames) { return WriteOut(pnFrames, nFrames); });
}

HRESULT CAudConfigObject::SetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int nFrames)
{
    // The size is checked first; OnDmaSize then checks the rate index, the depth and the profile
    // before the cell is written.
    if (!IsWithin(nFrames, CAudSettings::kMinDmaFrames, CAudSettings::kMaxDmaFrames))
        return E_INVALIDARG;
    return OnDmaSize(nProfile, nRateIndex, nBits, bMono, [&](int& nStored) {
        nStored = nFrames;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetAccessMode(int nProfile, int* pnMode)
{
    return OnDriver(nProfile, [&](CAudDriverSettings& d) { return WriteOut(pnMode, d.nAccessMode); });
}

HRESULT CAudConfigObject::SetAccessMode(int nProfile, int nMode)
{
    // Modes count from 1 here, so 0 is refused.
    if (!IsWithin(nMode, 1, 2))
        return E_INVALIDARG;
    return OnDriver(nProfile, [&](CAudDriverSettings& d) {
        d.nAccessMode = nMode;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetAcceleration(int nProfile, BOOL* pbOn)
{
    return OnDriver(nProfile, [&](CAudDriverSettings& d) { return WriteOut(pbOn, d.bAcceleration); });
}

HRESULT CAudConfigObject::SetAcceleration(int nProfile, BOOL bOn)
{
    return OnDriver(nProfile, [&](CAudDriverSettings& d) {
        d.bAcceleration = bOn ? TRUE : FALSE;
        return S_OK;
    });
}

HRESULT CAudConfigObject::GetHighBitFormat(int nProfile, int* pnFormat)
{
    return OnDriver(nProfile, [&](CAudDriverSettings& d) { return WriteOut(pnFormat, d.nHighBitFormat); });
}

HRESULT CAudConfigObject::SetHighBitFormat(int nProfile, int nFormat)
{
    // Five formats, 0 to 4, are accepted.
    if (!IsWithin(nFormat, 0, 4))
        return E_INVALIDARG;
    return OnDriver(nProfile, [&](CAudDriverSettings& d) {
        d.nHighBitFormat = nFormat;
        return S_OK;
    });
}

HRESULT CAudConfigObject::Commit()
{
    // Saving happens under the lock, so setters that go through WithSettings cannot change the
    // record halfway through. A failed save becomes E_FAIL and the values in memory stay.
    return WithSettings([](CAudSettings& s) { return s.Save() ? S_OK : E_FAIL; });
}

// Tries an effect by creating it, asking for its block interface and letting it process one block
// of silence. The first failing step gives the result.
HRESULT CAudConfigObject::VetEffect(REFCLSID clsid)
{
    constexpr int kRate = 48000;
    constexpr int kFrames = 512;
    void* pv = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, &pv);
    if (FAILED(hr))
        return hr;
    auto* pFilter = static_cast<IBaseFilter*>(pv);
    // Cleared so that the pointer to the filter is not mistaken for the interface asked for next.
    pv = nullptr;
    hr = pFilter->QueryInterface(IID_IFxBlockProcess, &pv);
    // Released before hr is tested, so the failure path does not leak it; on success the queried
    // interface holds its own reference to the object.
    pFilter->Release();
    if (FAILED(hr))
        return hr;
    auto* pProcess = static_cast<IFxBlockProcess*>(pv);
    // Two floats per frame: 2 * 512 = 1024 samples, a little under 11 ms at 48000.
    std::vector<float> silence(2 * kFrames, 0.0f);
    hr = pProcess->Process(silence.data(), kFrames, kRate);
    pProcess->Release();
    // Success codes other than S_OK are folded into S_OK.
    return FAILED(hr) ? hr : S_OK;
}

// The profiler's devices are opened without the settings' lock: a device may take its time.
HRESULT CAudConfigObject::RunWaveProfiler(HWND__*)
{
    // Names are copied under the lock, because references into the driver list could go stale once
    // it is released.
    std::vector<CString> enabled;
    WithSettings([&](CAudSettings& s) {
        for (const CAudDriverSettings& driver : s.drivers)
            if (driver.bOutputEnabled)
                enabled.push_back(driver.strName);
        return S_OK;
    });
    for (const CString& strDriver : enabled) {
        std::unique_ptr<CAudDevice> pDevice = AudCreateDeviceFor(strDriver);
        CSilentClient client;
        client.m_nOutputs = std::max(1, pDevice->GetInfo().nOutputs);
        // 0 marks a rate at which no length started; it stays 0 until a start succeeds.
        std::vector<int> smallest(kRateCount, 0);
        for (int r = 0; r < kRateCount; ++r)
            for (int nFrames = CAudSettings::kMinDmaFrames; nFrames <= CAudSettings::kMaxDmaFrames; nFrames *= 2) {
                // Lengths are tried upwards by doubling, so the first that starts is the smallest
                // of those tried. A failed start moves on to the next length.
                if (!pDevice->Start(CAudSettings::kSampleRates[r], nFrames, &client))
                    continue;
                // The device may have chosen another length than the one asked for.
                const int nChosen = pDevice->GetBufferFrames();
                // The length is read before stopping, while the device still runs with it.
                // Stopping also frees the device for the next rate.
                pDevice->Stop();
                // A length of 0 or less falls back to the one asked for. The clamp keeps the
                // result in the range SetDmaBufferSize accepts, even if the device chose a length
                // outside it.
                smallest[r] = std::clamp(nChosen > 0 ? nChosen : nFrames, CAudSettings::kMinDmaFrames,
                                         CAudSettings::kMaxDmaFrames);
                break;
            }
        // The lock is taken again just to store the results, which stay in memory until Commit.
        WithSettings([&](CAudSettings& s) {
            for (CAudDriverSettings& driver : s.drivers) {
                // The driver is found again by name, ignoring case, since its place may have
                // changed in the meantime; one that is gone is skipped.
                if (strcasecmp(driver.strName, strDriver) != 0)
                    continue;
                // One measured length fills the cells for both depths, mono and stereo alike.
                // Rates without a result keep their earlier sizes.
                for (int r = 0; r < kRateCount; ++r)
                    if (smallest[r] > 0)
                        for (auto& layouts : driver.dmaSizes[r])
                            layouts.fill(smallest[r]);
            }
            return S_OK;
        });
    }
    // The result is S_OK even when no device started or no output driver is enabled.
    return S_OK;
}

// Makes a new object per call, which the caller releases. Several objects agree with each other
// because the settings they work on are shared.
HRESULT AudGetAudioConfig(IAudConfig** ppConfig)
{
    if (!ppConfig)
        return E_POINTER;
    *ppConfig = new (std::nothrow) CAudConfigObject;
    return *ppConfig ? S_OK : E_OUTOFMEMORY;
}
