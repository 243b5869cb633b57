// The engine's IAudConfig: the figures of the device the transport plays through, and the
// stored configuration of AudSettings.h, which each call reads or changes under its lock.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include <strings.h>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Com.h"

namespace {

std::atomic<int> g_nTimeCriticalLatency{0};

constexpr int kOutputBuffers = 2;
constexpr int kRateCount = static_cast<int>(CAudSettings::kSampleRates.size());

HRESULT CopyText(const CString& strText, char* pszOut, int nChars)
{
    if (!pszOut)
        return E_POINTER;
    if (nChars <= 0)
        return E_INVALIDARG;
    const std::size_t nCopy = std::min<std::size_t>(std::strlen(strText), static_cast<std::size_t>(nChars - 1));
    std::memcpy(pszOut, static_cast<const char*>(strText), nCopy);
    pszOut[nCopy] = '\0';
    return S_OK;
}

template <class T>
HRESULT Put(T* pOut, T value)
{
    if (!pOut)
        return E_POINTER;
    *pOut = value;
    return S_OK;
}

bool InRange(int nValue, int nMin, int nMax)
{
    return nValue >= nMin && nValue <= nMax;
}

class CDeviceAudConfig final : public CUnknownImpl<IAudConfig>
{
public:
    int GetHardwareOutputCount() override { return CAudStreamer::Get().GetDeviceInfo().nOutputs; }
    int GetMaxAuxBusCount() override { return CAudBusCounts::kMaxAuxBuses; }
    int GetAuxBusCount() override { return AudGetBusCounts().nAuxBuses; }
    int GetMaxVirtualBusCount() override { return CAudBusCounts::kMaxVirtualBuses; }
    int GetVirtualBusCount() override { return AudGetBusCounts().nVirtualBuses; }
    HRESULT GetBufferFigures(int* pnBuffers, int* pnMsecPerBuffer) override
    {
        if (!pnBuffers || !pnMsecPerBuffer)
            return E_POINTER;
        *pnBuffers = kOutputBuffers;
        *pnMsecPerBuffer = CAudStreamer::Get().GetMsecPerBuffer();
        return S_OK;
    }
    void SetTimeCriticalLatency(int nMsec) override { g_nTimeCriticalLatency = nMsec; }
    int GetTimeCriticalLatency() override { return g_nTimeCriticalLatency; }
    HRESULT VetEffect(REFCLSID clsid) override;

    HRESULT GetRecordingDeviceCount(int* pnCount) override
    {
        return Read([&](CAudSettings& s) { return Put(pnCount, s.RecordingDeviceCount()); });
    }
    HRESULT GetPlaybackDeviceCount(int* pnCount) override
    {
        return Read([&](CAudSettings& s) { return Put(pnCount, s.PlaybackDeviceCount()); });
    }
    HRESULT GetPlaybackDeviceDriver(int nDevice, int* pnDriver) override
    {
        return Read([&](CAudSettings& s) {
            const int nDriver = s.PlaybackDriver(nDevice);
            return nDriver < 0 ? E_INVALIDARG : Put(pnDriver, nDriver);
        });
    }
    HRESULT GetRecordingDeviceDriver(int nDevice, int* pnDriver) override
    {
        return Read([&](CAudSettings& s) {
            const int nDriver = s.RecordingDriver(nDevice);
            return nDriver < 0 ? E_INVALIDARG : Put(pnDriver, nDriver);
        });
    }
    // Profiles are numbered as the output drivers.
    HRESULT GetPlaybackDeviceProfile(int nDevice, int* pnProfile) override
    {
        return GetPlaybackDeviceDriver(nDevice, pnProfile);
    }
    HRESULT GetOutputDriverName(int nDriver, char* pszName, int nChars) override
    {
        return OnDriver(nDriver, [&](CAudDriverSettings& d) { return CopyText(d.strDescription, pszName, nChars); });
    }
    HRESULT GetInputDriverName(int nDriver, char* pszName, int nChars) override
    {
        return GetOutputDriverName(nDriver, pszName, nChars);
    }
    HRESULT GetPlaybackDevice(int* pnDevice) override
    {
        return Read([&](CAudSettings& s) { return Put(pnDevice, s.PlaybackDevice()); });
    }
    HRESULT SetPlaybackDevice(int nDevice) override
    {
        return Read([&](CAudSettings& s) {
            if (nDevice == -1) {
                s.strPlaybackDriver = kAudNoDevice;
                return S_OK;
            }
            const int nDriver = s.PlaybackDriver(nDevice);
            if (nDriver < 0)
                return E_INVALIDARG;
            s.strPlaybackDriver = s.drivers[nDriver].strName;
            return S_OK;
        });
    }
    HRESULT GetRecordingDevice(int* pnDevice) override
    {
        return Read([&](CAudSettings& s) { return Put(pnDevice, s.RecordingDevice()); });
    }
    HRESULT SetRecordingDevice(int nDevice) override
    {
        return Read([&](CAudSettings& s) {
            if (nDevice == -1) {
                s.strRecordingDriver = kAudNoDevice;
                return S_OK;
            }
            const int nDriver = s.RecordingDriver(nDevice);
            if (nDriver < 0)
                return E_INVALIDARG;
            s.strRecordingDriver = s.drivers[nDriver].strName;
            return S_OK;
        });
    }
    HRESULT GetMaxBusCount(int* pnMax) override { return Put(pnMax, CAudBusCounts::kMaxAuxBuses); }
    HRESULT GetBusCount(int* pnCount) override
    {
        return Read([&](CAudSettings& s) { return Put(pnCount, s.nBuses); });
    }
    HRESULT SetBusCount(int nCount) override
    {
        return SetInt(&CAudSettings::nBuses, nCount, 0, CAudBusCounts::kMaxAuxBuses);
    }
    HRESULT GetMaxMainCount(int* pnMax) override { return Put(pnMax, CAudBusCounts::kMaxVirtualBuses); }
    HRESULT GetMainCount(int* pnCount) override
    {
        return Read([&](CAudSettings& s) { return Put(pnCount, s.nMains); });
    }
    HRESULT SetMainCount(int nCount) override
    {
        return SetInt(&CAudSettings::nMains, nCount, 0, CAudBusCounts::kMaxVirtualBuses);
    }
    HRESULT GetSampleRateCount(int* pnCount) override { return Put(pnCount, kRateCount); }
    HRESULT GetSampleRates(int* pnRates, int nMax, int* pnCount) override
    {
        if (!pnRates || !pnCount)
            return E_POINTER;
        const int nCount = std::clamp(nMax, 0, kRateCount);
        std::copy_n(CAudSettings::kSampleRates.begin(), nCount, pnRates);
        *pnCount = nCount;
        return S_OK;
    }
    HRESULT GetDefaultSampleRate(int* pnRate) override
    {
        return Read([&](CAudSettings& s) { return Put(pnRate, s.nDefaultSampleRate); });
    }
    HRESULT SetDefaultSampleRate(int nRate) override
    {
        if (RateIndex(nRate) < 0)
            return E_INVALIDARG;
        return Read([&](CAudSettings& s) {
            s.nDefaultSampleRate = nRate;
            return S_OK;
        });
    }
    HRESULT SetDriverBitDepth(int nBits) override { return SetInt(&CAudSettings::nDriverBits, nBits, 16, 24); }
    HRESULT SetFileBitDepth(int nBits) override
    {
        return nBits == 16 || nBits == 24 ? SetInt(&CAudSettings::nFileBits, nBits, 16, 24) : E_INVALIDARG;
    }
    HRESULT GetBufferCountRange(int* pnMin, int* pnMax) override
    {
        if (!pnMin || !pnMax)
            return E_POINTER;
        *pnMin = CAudSettings::kMinBuffers;
        *pnMax = CAudSettings::kMaxBuffers;
        return S_OK;
    }
    HRESULT GetDeviceBufferCount(int nDevice, int* pnBuffers) override
    {
        return OnDevice(nDevice, [&](CAudDriverSettings& d) { return Put(pnBuffers, d.nBuffers); });
    }
    HRESULT SetDeviceBufferCount(int nDevice, int nBuffers) override
    {
        if (!InRange(nBuffers, CAudSettings::kMinBuffers, CAudSettings::kMaxBuffers))
            return E_INVALIDARG;
        return OnDevice(nDevice, [&](CAudDriverSettings& d) {
            d.nBuffers = nBuffers;
            return S_OK;
        });
    }
    // No back-end tells its buffer limits, so every device takes the engine's range.
    HRESULT GetDeviceLatencyRange(int nDevice, int nRate, int* pnMin, int* pnMax) override
    {
        if (!pnMin || !pnMax)
            return E_POINTER;
        if (nRate <= 0)
            return E_INVALIDARG;
        return OnDevice(nDevice, [&](CAudDriverSettings&) {
            *pnMin = CAudSettings::kMinLatencyMsec;
            *pnMax = CAudSettings::kMaxLatencyMsec;
            return S_OK;
        });
    }
    HRESULT GetDeviceLatency(int nDevice, int* pnMsec) override
    {
        return OnDevice(nDevice, [&](CAudDriverSettings& d) { return Put(pnMsec, d.nLatencyMsec); });
    }
    HRESULT SetDeviceLatency(int nDevice, int nMsec) override
    {
        if (!InRange(nMsec, CAudSettings::kMinLatencyMsec, CAudSettings::kMaxLatencyMsec))
            return E_INVALIDARG;
        return OnDevice(nDevice, [&](CAudDriverSettings& d) {
            d.nLatencyMsec = nMsec;
            return S_OK;
        });
    }
    HRESULT GetInputDriverCount(int* pnCount) override { return GetOutputDriverCount(pnCount); }
    HRESULT GetOutputDriverCount(int* pnCount) override
    {
        return Read([&](CAudSettings& s) { return Put(pnCount, static_cast<int>(s.drivers.size())); });
    }
    HRESULT IsInputDriverEnabled(int nDriver, BOOL* pbEnabled) override
    {
        return OnDriver(nDriver, [&](CAudDriverSettings& d) { return Put(pbEnabled, d.bInputEnabled); });
    }
    HRESULT EnableInputDriver(int nDriver, BOOL bEnabled) override
    {
        return OnDriver(nDriver, [&](CAudDriverSettings& d) {
            d.bInputEnabled = bEnabled ? TRUE : FALSE;
            return S_OK;
        });
    }
    HRESULT IsOutputDriverEnabled(int nDriver, BOOL* pbEnabled) override
    {
        return OnDriver(nDriver, [&](CAudDriverSettings& d) { return Put(pbEnabled, d.bOutputEnabled); });
    }
    HRESULT EnableOutputDriver(int nDriver, BOOL bEnabled) override
    {
        return OnDriver(nDriver, [&](CAudDriverSettings& d) {
            d.bOutputEnabled = bEnabled ? TRUE : FALSE;
            return S_OK;
        });
    }
    HRESULT IsInputMonitored(int nDevice, BOOL* pbMonitored) override
    {
        return OnRecordingDevice(nDevice, [&](CAudDriverSettings& d) { return Put(pbMonitored, d.bMonitored); });
    }
    HRESULT SetInputMonitored(int nDevice, BOOL bMonitored) override
    {
        return OnRecordingDevice(nDevice, [&](CAudDriverSettings& d) {
            d.bMonitored = bMonitored ? TRUE : FALSE;
            return S_OK;
        });
    }
    HRESULT GetDataFolder(char* pszFolder, int nChars) override
    {
        return Read([&](CAudSettings& s) { return CopyText(s.strDataFolder, pszFolder, nChars); });
    }
    HRESULT SetDataFolder(const char* pszFolder) override { return SetText(&CAudSettings::strDataFolder, pszFolder); }
    HRESULT GetPictureFolder(char* pszFolder, int nChars) override
    {
        return Read([&](CAudSettings& s) { return CopyText(s.strPictureFolder, pszFolder, nChars); });
    }
    HRESULT SetPictureFolder(const char* pszFolder) override
    {
        return SetText(&CAudSettings::strPictureFolder, pszFolder);
    }
    HRESULT GetReadCaching(BOOL* pbOn) override { return GetInt(&CAudSettings::bReadCaching, pbOn); }
    HRESULT SetReadCaching(BOOL bOn) override { return SetInt(&CAudSettings::bReadCaching, bOn ? 1 : 0, 0, 1); }
    HRESULT GetWriteCaching(BOOL* pbOn) override { return GetInt(&CAudSettings::bWriteCaching, pbOn); }
    HRESULT SetWriteCaching(BOOL bOn) override { return SetInt(&CAudSettings::bWriteCaching, bOn ? 1 : 0, 0, 1); }
    HRESULT GetManageImports(BOOL* pbOn) override { return GetInt(&CAudSettings::bManageImports, pbOn); }
    HRESULT SetManageImports(BOOL bOn) override { return SetInt(&CAudSettings::bManageImports, bOn ? 1 : 0, 0, 1); }
    HRESULT GetIoBufferKb(int* pnKb) override { return GetInt(&CAudSettings::nIoBufferKb, pnKb); }
    HRESULT SetIoBufferKb(int nKb) override { return SetInt(&CAudSettings::nIoBufferKb, nKb, INT32_MIN, INT32_MAX); }
    HRESULT GetDither(BOOL* pbOn) override { return GetInt(&CAudSettings::bDither, pbOn); }
    HRESULT SetDither(BOOL bOn) override { return SetInt(&CAudSettings::bDither, bOn ? 1 : 0, 0, 1); }
    HRESULT GetCutTailsAtStop(BOOL* pbOn) override { return GetInt(&CAudSettings::bCutTailsAtStop, pbOn); }
    HRESULT SetCutTailsAtStop(BOOL bOn) override { return SetInt(&CAudSettings::bCutTailsAtStop, bOn ? 1 : 0, 0, 1); }
    HRESULT GetSyncMode(int* pnMode) override { return GetInt(&CAudSettings::nSyncMode, pnMode); }
    HRESULT SetSyncMode(int nMode) override { return SetInt(&CAudSettings::nSyncMode, nMode, 0, 1); }
    HRESULT GetDmaBufferRange(int* pnMin, int* pnMax) override
    {
        if (!pnMin || !pnMax)
            return E_POINTER;
        *pnMin = CAudSettings::kMinDmaFrames;
        *pnMax = CAudSettings::kMaxDmaFrames;
        return S_OK;
    }
    HRESULT GetProfileCount(int* pnCount) override { return GetOutputDriverCount(pnCount); }
    HRESULT GetProfileName(int nProfile, char* pszName, int nChars) override
    {
        return GetOutputDriverName(nProfile, pszName, nChars);
    }
    HRESULT GetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int* pnFrames) override
    {
        return OnDmaSize(nProfile, nRateIndex, nBits, bMono, [&](int& nFrames) { return Put(pnFrames, nFrames); });
    }
    HRESULT SetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int nFrames) override
    {
        if (!InRange(nFrames, CAudSettings::kMinDmaFrames, CAudSettings::kMaxDmaFrames))
            return E_INVALIDARG;
        return OnDmaSize(nProfile, nRateIndex, nBits, bMono, [&](int& nStored) {
            nStored = nFrames;
            return S_OK;
        });
    }
    HRESULT GetAccessMode(int nProfile, int* pnMode) override
    {
        return OnDriver(nProfile, [&](CAudDriverSettings& d) { return Put(pnMode, d.nAccessMode); });
    }
    HRESULT SetAccessMode(int nProfile, int nMode) override
    {
        if (!InRange(nMode, 1, 2))
            return E_INVALIDARG;
        return OnDriver(nProfile, [&](CAudDriverSettings& d) {
            d.nAccessMode = nMode;
            return S_OK;
        });
    }
    HRESULT GetAcceleration(int nProfile, BOOL* pbOn) override
    {
        return OnDriver(nProfile, [&](CAudDriverSettings& d) { return Put(pbOn, d.bAcceleration); });
    }
    HRESULT SetAcceleration(int nProfile, BOOL bOn) override
    {
        return OnDriver(nProfile, [&](CAudDriverSettings& d) {
            d.bAcceleration = bOn ? TRUE : FALSE;
            return S_OK;
        });
    }
    HRESULT GetHighBitFormat(int nProfile, int* pnFormat) override
    {
        return OnDriver(nProfile, [&](CAudDriverSettings& d) { return Put(pnFormat, d.nHighBitFormat); });
    }
    HRESULT SetHighBitFormat(int nProfile, int nFormat) override
    {
        if (!InRange(nFormat, 0, 4))
            return E_INVALIDARG;
        return OnDriver(nProfile, [&](CAudDriverSettings& d) {
            d.nHighBitFormat = nFormat;
            return S_OK;
        });
    }
    HRESULT Commit() override
    {
        return Read([](CAudSettings& s) { return s.Save() ? S_OK : E_FAIL; });
    }
    HRESULT RunWaveProfiler(HWND__* hOwner) override;

private:
    ~CDeviceAudConfig() override = default;

    template <class TFn>
    static HRESULT Read(TFn fn)
    {
        auto lock = AudLockSettings();
        return fn(AudGetSettingsLocked());
    }
    template <class TFn>
    static HRESULT OnDriver(int nDriver, TFn fn)
    {
        return Read([&](CAudSettings& s) {
            return InRange(nDriver, 0, static_cast<int>(s.drivers.size()) - 1) ? fn(s.drivers[nDriver]) : E_INVALIDARG;
        });
    }
    template <class TFn>
    static HRESULT OnDevice(int nDevice, TFn fn)
    {
        return Read([&](CAudSettings& s) {
            const int nDriver = s.PlaybackDriver(nDevice);
            return nDriver < 0 ? E_INVALIDARG : fn(s.drivers[nDriver]);
        });
    }
    template <class TFn>
    static HRESULT OnRecordingDevice(int nDevice, TFn fn)
    {
        return Read([&](CAudSettings& s) {
            const int nDriver = s.RecordingDriver(nDevice);
            return nDriver < 0 ? E_INVALIDARG : fn(s.drivers[nDriver]);
        });
    }
    template <class TFn>
    static HRESULT OnDmaSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, TFn fn)
    {
        if (!InRange(nRateIndex, 0, kRateCount - 1) || (nBits != 16 && nBits != 24))
            return E_INVALIDARG;
        return OnDriver(nProfile, [&](CAudDriverSettings& d) {
            return fn(d.dmaSizes[nRateIndex][nBits == 24 ? 1 : 0][bMono ? 1 : 0]);
        });
    }
    template <class T>
    static HRESULT GetInt(T CAudSettings::*pMember, T* pOut)
    {
        return Read([&](CAudSettings& s) { return Put(pOut, s.*pMember); });
    }
    template <class T>
    static HRESULT SetInt(T CAudSettings::*pMember, int nValue, int nMin, int nMax)
    {
        if (!InRange(nValue, nMin, nMax))
            return E_INVALIDARG;
        return Read([&](CAudSettings& s) {
            s.*pMember = static_cast<T>(nValue);
            return S_OK;
        });
    }
    static HRESULT SetText(CString CAudSettings::*pMember, const char* pszText)
    {
        if (!pszText)
            return E_POINTER;
        return Read([&](CAudSettings& s) {
            s.*pMember = pszText;
            return S_OK;
        });
    }
    static int RateIndex(int nRate)
    {
        const auto* pRate = std::find(CAudSettings::kSampleRates.begin(), CAudSettings::kSampleRates.end(), nRate);
        return pRate == CAudSettings::kSampleRates.end() ? -1
                                                          : static_cast<int>(pRate - CAudSettings::kSampleRates.begin());
    }
};

HRESULT CDeviceAudConfig::VetEffect(REFCLSID clsid)
{
    constexpr int kRate = 48000;
    constexpr int kFrames = 512;
    void* pv = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, &pv);
    if (FAILED(hr))
        return hr;
    auto* pFilter = static_cast<IBaseFilter*>(pv);
    pv = nullptr;
    hr = pFilter->QueryInterface(IID_IFxBlockProcess, &pv);
    pFilter->Release();
    if (FAILED(hr))
        return hr;
    auto* pProcess = static_cast<IFxBlockProcess*>(pv);
    std::vector<float> silence(2 * kFrames, 0.0f);
    hr = pProcess->Process(silence.data(), kFrames, kRate);
    pProcess->Release();
    return FAILED(hr) ? hr : S_OK;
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
    int m_nOutputs = 2;
};

// The profiler's devices are opened without the settings' lock: a device may take its time.
HRESULT CDeviceAudConfig::RunWaveProfiler(HWND__*)
{
    std::vector<CString> enabled;
    Read([&](CAudSettings& s) {
        for (const CAudDriverSettings& driver : s.drivers)
            if (driver.bOutputEnabled)
                enabled.push_back(driver.strName);
        return S_OK;
    });
    for (const CString& strDriver : enabled) {
        std::unique_ptr<CAudDevice> pDevice = AudCreateDeviceFor(strDriver);
        CSilentClient client;
        client.m_nOutputs = std::max(1, pDevice->GetInfo().nOutputs);
        std::vector<int> smallest(kRateCount, 0);
        for (int r = 0; r < kRateCount; ++r)
            for (int nFrames = CAudSettings::kMinDmaFrames; nFrames <= CAudSettings::kMaxDmaFrames; nFrames *= 2) {
                if (!pDevice->Start(CAudSettings::kSampleRates[r], nFrames, &client))
                    continue;
                // The device may have chosen another length than the one asked for.
                const int nChosen = pDevice->GetBufferFrames();
                pDevice->Stop();
                smallest[r] = std::clamp(nChosen > 0 ? nChosen : nFrames, CAudSettings::kMinDmaFrames,
                                         CAudSettings::kMaxDmaFrames);
                break;
            }
        Read([&](CAudSettings& s) {
            for (CAudDriverSettings& driver : s.drivers) {
                if (strcasecmp(driver.strName, strDriver) != 0)
                    continue;
                for (int r = 0; r < kRateCount; ++r)
                    if (smallest[r] > 0)
                        for (auto& layouts : driver.dmaSizes[r])
                            layouts.fill(smallest[r]);
            }
            return S_OK;
        });
    }
    return S_OK;
}

} // namespace

HRESULT AudGetAudioConfig(IAudConfig** ppConfig)
{
    if (!ppConfig)
        return E_POINTER;
    *ppConfig = new (std::nothrow) CDeviceAudConfig;
    return *ppConfig ? S_OK : E_OUTOFMEMORY;
}
