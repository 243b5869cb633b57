/*
 * Declares the concrete object behind the IAudConfig interface. It adds no data member of its own,
 * so a value set through one object lives in the stored configuration rather than in that object.
 * Many settings come as a getter and a setter, where the getter hands its figure back through a
 * pointer and keeps the return value for success or failure. Each call takes the lock for itself,
 * so a read followed by a write is two separate steps, and another thread may change the setting
 * in between.
 */
#pragma once
// The engine's IAudConfig: the figures of the device the transport plays through, and the
// stored configuration of AudSettings.h, which each call reads or changes under its lock.
// AudGetAudioConfig hands out one object per call; tests derive from it to record or refuse
// what the options ask of it.
// Thread: any; reference-counted, freed by its last Release.
#include "platform/audioengine/AudioEngine.h"

// The class is left open to derivation and its methods are virtual through the interface, so a
// derived class can replace a single one and inherit the rest.
class CAudConfigObject : public CUnknownImpl<IAudConfig>
{
public:
    // These return the figure itself as a plain int, with no HRESULT beside it to report a
    // failure.
    int GetHardwareOutputCount() override;
    int GetMaxAuxBusCount() override;
    int GetAuxBusCount() override;
    int GetMaxVirtualBusCount() override;
    int GetVirtualBusCount() override;
    HRESULT GetBufferFigures(int* pnBuffers, int* pnMsecPerBuffer) override;
    void SetTimeCriticalLatency(int nMsec) override;
    int GetTimeCriticalLatency() override;
    HRESULT VetEffect(REFCLSID clsid) override;
    HRESULT GetRecordingDeviceCount(int* pnCount) override;
    HRESULT GetPlaybackDeviceCount(int* pnCount) override;
    // Devices, drivers and profiles are numbered by separate parameters that are all plain ints,
    // so the compiler will not catch one passed for another. This call and its neighbours lead
    // from a device to its driver or its profile.
    HRESULT GetPlaybackDeviceDriver(int nDevice, int* pnDriver) override;
    HRESULT GetRecordingDeviceDriver(int nDevice, int* pnDriver) override;
    HRESULT GetPlaybackDeviceProfile(int nDevice, int* pnProfile) override;
    HRESULT GetOutputDriverName(int nDriver, char* pszName, int nChars) override;
    HRESULT GetInputDriverName(int nDriver, char* pszName, int nChars) override;
    HRESULT GetPlaybackDevice(int* pnDevice) override;
    HRESULT SetPlaybackDevice(int nDevice) override;
    HRESULT GetRecordingDevice(int* pnDevice) override;
    HRESULT SetRecordingDevice(int nDevice) override;
    HRESULT GetMaxBusCount(int* pnMax) override;
    HRESULT GetBusCount(int* pnCount) override;
    HRESULT SetBusCount(int nCount) override;
    HRESULT GetMaxMainCount(int* pnMax) override;
    HRESULT GetMainCount(int* pnCount) override;
    HRESULT SetMainCount(int nCount) override;
    HRESULT GetSampleRateCount(int* pnCount) override;
    // The caller owns the array and passes its capacity in nMax.
    HRESULT GetSampleRates(int* pnRates, int nMax, int* pnCount) override;
    HRESULT GetDefaultSampleRate(int* pnRate) override;
    HRESULT SetDefaultSampleRate(int nRate) override;
    HRESULT SetDriverBitDepth(int nBits) override;
    HRESULT SetFileBitDepth(int nBits) override;
    HRESULT GetBufferCountRange(int* pnMin, int* pnMax) override;
    HRESULT GetDeviceBufferCount(int nDevice, int* pnBuffers) override;
    HRESULT SetDeviceBufferCount(int nDevice, int nBuffers) override;
    HRESULT GetDeviceLatencyRange(int nDevice, int nRate, int* pnMin, int* pnMax) override;
    HRESULT GetDeviceLatency(int nDevice, int* pnMsec) override;
    HRESULT SetDeviceLatency(int nDevice, int nMsec) override;
    HRESULT GetInputDriverCount(int* pnCount) override;
    HRESULT GetOutputDriverCount(int* pnCount) override;
    HRESULT IsInputDriverEnabled(int nDriver, BOOL* pbEnabled) override;
    HRESULT EnableInputDriver(int nDriver, BOOL bEnabled) override;
    HRESULT IsOutputDriverEnabled(int nDriver, BOOL* pbEnabled) override;
    HRESULT EnableOutputDriver(int nDriver, BOOL bEnabled) override;
    HRESULT IsInputMonitored(int nDevice, BOOL* pbMonitored) override;
    HRESULT SetInputMonitored(int nDevice, BOOL bMonitored) override;
    HRESULT GetDataFolder(char* pszFolder, int nChars) override;
    HRESULT SetDataFolder(const char* pszFolder) override;
    HRESULT GetPictureFolder(char* pszFolder, int nChars) override;
    HRESULT SetPictureFolder(const char* pszFolder) override;
    HRESULT GetReadCaching(BOOL* pbOn) override;
    HRESULT SetReadCaching(BOOL bOn) override;
    HRESULT GetWriteCaching(BOOL* pbOn) override;
    HRESULT SetWriteCaching(BOOL bOn) override;
    HRESULT GetManageImports(BOOL* pbOn) override;
    HRESULT SetManageImports(BOOL bOn) override;
    HRESULT GetIoBufferKb(int* pnKb) override;
    HRESULT SetIoBufferKb(int nKb) override;
    HRESULT GetDither(BOOL* pbOn) override;
    HRESULT SetDither(BOOL bOn) override;
    HRESULT GetCutTailsAtStop(BOOL* pbOn) override;
    HRESULT SetCutTailsAtStop(BOOL bOn) override;
    HRESULT GetSyncMode(int* pnMode) override;
    HRESULT SetSyncMode(int nMode) override;
    HRESULT GetDmaBufferRange(int* pnMin, int* pnMax) override;
    HRESULT GetProfileCount(int* pnCount) override;
    HRESULT GetProfileName(int nProfile, char* pszName, int nChars) override;
    // The size is looked up by four values together: profile, rate, bit depth and mono or stereo.
    // The rate is given as an index, so a caller passes a position such as 0 or 1, not 44100. The
    // setter below takes the same four, so both must be called with matching values to reach one
    // figure.
    HRESULT GetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int* pnFrames) override;
    HRESULT SetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int nFrames) override;
    HRESULT GetAccessMode(int nProfile, int* pnMode) override;
    HRESULT SetAccessMode(int nProfile, int nMode) override;
    HRESULT GetAcceleration(int nProfile, BOOL* pbOn) override;
    HRESULT SetAcceleration(int nProfile, BOOL bOn) override;
    HRESULT GetHighBitFormat(int nProfile, int* pnFormat) override;
    HRESULT SetHighBitFormat(int nProfile, int nFormat) override;
    HRESULT Commit() override;
    // HWND__ is the structure behind the Windows HWND type, so callers pass an HWND without a
    // cast.
    HRESULT RunWaveProfiler(HWND__* hOwner) override;

protected:
    // Protected, so outside code can neither delete the object nor place one on the stack, which
    // would bypass the reference count. Derived classes can still reach it.
    ~CAudConfigObject() override = default;
};
