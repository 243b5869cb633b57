#pragma once
// The audio engine's library-level calls: opening and closing the engine, what hardware and
// configuration it offers, and the last failure of any engine call. The transport plays
// through the machine's audio output or, where there is none, the null device (AudDevice.h);
// the configuration reports that device's outputs and buffers with the bus counts of AUD.INI
// (AudConfig.h); there is no kernel streaming, and opening always succeeds.
// Thread: open and close on the user-interface thread; the last error is per process and
// guarded, so any thread may set or read it.
#include "platform/base/CString.h"
#include "platform/base/Unknown.h"

// Statuses of AudOpen: 0 and 3 are success; 9 to 12 are failures that leave the program
// running without audio (no library, bad library, hardware, out of memory).
constexpr int AUD_OPEN_OK = 0;

// Opens the engine with the driver mode and the values the application passes through, and
// clears the last error. Answers AUD_OPEN_OK.
int AudOpen(int nMode, int nArg2, int nTrackLimit, int nArg4, int nArg5);
// Closes the engine: the transport stops and lets go of its play document and its device.
// Closing a closed engine does nothing.
void AudClose();

// Whether kernel-streaming audio drivers are present: never, on this platform.
BOOL AudInitializeKS();
// The engine's object that the sequencer driver is advised with; null when the engine has
// none (this build), which the caller treats as "nothing to hand over".
IUnknown* AudGetCoreAdvise();
// Whether an audio output is there to keep the audio clock: always, since the null device
// stands in where the machine has no audio hardware.
BOOL AudIsHardwareInstalled();

// The audio configuration: counts of hardware outputs, auxiliary buses (FX loops) and
// virtual main buses, and the output buffer figures of the current device.
struct IAudConfig;
struct HWND__;
inline constexpr IID IID_IAudConfig = {0xF32056C5, 0x985B, 0x4AAB,
                                       {0xAD, 0xE2, 0x61, 0x0F, 0x6F, 0x3A, 0x53, 0x4C}};
template <> inline constexpr IID IidOf<IAudConfig> = IID_IAudConfig;

struct IAudConfig : IUnknown
{
    virtual int GetHardwareOutputCount() = 0;
    virtual int GetMaxAuxBusCount() = 0;
    virtual int GetAuxBusCount() = 0;
    virtual int GetMaxVirtualBusCount() = 0;
    virtual int GetVirtualBusCount() = 0;
    // The number of output buffers and the milliseconds per buffer of the current device.
    virtual HRESULT GetBufferFigures(int* pnBuffers, int* pnMsecPerBuffer) = 0;
    // The time-critical latency in milliseconds that the application sets at start-up; one
    // value for the process, 0 until set.
    virtual void SetTimeCriticalLatency(int nMsec) = 0;
    virtual int GetTimeCriticalLatency() = 0;
    // Whether the effect class may go into a chain: an object of it is made, must answer
    // IBaseFilter and IFxBlockProcess, and runs one block of silence at 48 kHz. S_OK, or
    // the failure that refused it (REGDB_E_CLASSNOTREG, E_NOINTERFACE, the block's result).
    virtual HRESULT VetEffect(REFCLSID clsid) = 0;

    // The stored configuration the audio options edit (AudSettings.h). Drivers are the audio
    // systems the machine offers, then the null device, each an output and an input driver
    // that can be enabled; the playback devices are the enabled output drivers in driver
    // order, the recording devices the enabled input drivers. Every call answers S_OK,
    // E_POINTER for a missing out pointer or E_INVALIDARG for an index or value out of range
    // (nothing changed). Values take effect as each call says; Commit writes them to AUD.INI.
    virtual HRESULT GetRecordingDeviceCount(int* pnCount) = 0;
    virtual HRESULT GetPlaybackDeviceCount(int* pnCount) = 0;
    virtual HRESULT GetPlaybackDeviceDriver(int nDevice, int* pnDriver) = 0;
    virtual HRESULT GetRecordingDeviceDriver(int nDevice, int* pnDriver) = 0;
    virtual HRESULT GetPlaybackDeviceProfile(int nDevice, int* pnProfile) = 0;
    // Names fill nChars bytes with the final zero (cut to fit).
    virtual HRESULT GetOutputDriverName(int nDriver, char* pszName, int nChars) = 0;
    virtual HRESULT GetInputDriverName(int nDriver, char* pszName, int nChars) = 0;
    // -1: none. The playback device is the one the transport plays through from its next start.
    virtual HRESULT GetPlaybackDevice(int* pnDevice) = 0;
    virtual HRESULT SetPlaybackDevice(int nDevice) = 0;
    virtual HRESULT GetRecordingDevice(int* pnDevice) = 0;
    virtual HRESULT SetRecordingDevice(int nDevice) = 0;
    // Aux buses and virtual main buses as stored: the engine opens with them the next time.
    virtual HRESULT GetMaxBusCount(int* pnMax) = 0;
    virtual HRESULT GetBusCount(int* pnCount) = 0;
    virtual HRESULT SetBusCount(int nCount) = 0;
    virtual HRESULT GetMaxMainCount(int* pnMax) = 0;
    virtual HRESULT GetMainCount(int* pnCount) = 0;
    virtual HRESULT SetMainCount(int nCount) = 0;
    virtual HRESULT GetSampleRateCount(int* pnCount) = 0;
    // Up to nMax rates in Hz, ascending; *pnCount gets how many were written.
    virtual HRESULT GetSampleRates(int* pnRates, int nMax, int* pnCount) = 0;
    // The rate of new projects.
    virtual HRESULT GetDefaultSampleRate(int* pnRate) = 0;
    virtual HRESULT SetDefaultSampleRate(int nRate) = 0;
    virtual HRESULT SetDriverBitDepth(int nBits) = 0;
    virtual HRESULT SetFileBitDepth(int nBits) = 0;
    virtual HRESULT GetBufferCountRange(int* pnMin, int* pnMax) = 0;
    virtual HRESULT GetDeviceBufferCount(int nDevice, int* pnBuffers) = 0;
    virtual HRESULT SetDeviceBufferCount(int nDevice, int nBuffers) = 0;
    // Milliseconds of mixing latency the device takes at nRate.
    virtual HRESULT GetDeviceLatencyRange(int nDevice, int nRate, int* pnMin, int* pnMax) = 0;
    virtual HRESULT GetDeviceLatency(int nDevice, int* pnMsec) = 0;
    virtual HRESULT SetDeviceLatency(int nDevice, int nMsec) = 0;
    virtual HRESULT GetInputDriverCount(int* pnCount) = 0;
    virtual HRESULT GetOutputDriverCount(int* pnCount) = 0;
    virtual HRESULT IsInputDriverEnabled(int nDriver, BOOL* pbEnabled) = 0;
    virtual HRESULT EnableInputDriver(int nDriver, BOOL bEnabled) = 0;
    virtual HRESULT IsOutputDriverEnabled(int nDriver, BOOL* pbEnabled) = 0;
    virtual HRESULT EnableOutputDriver(int nDriver, BOOL bEnabled) = 0;
    // Per recording device.
    virtual HRESULT IsInputMonitored(int nDevice, BOOL* pbMonitored) = 0;
    virtual HRESULT SetInputMonitored(int nDevice, BOOL bMonitored) = 0;
    // The file system: folders fill nChars bytes with the final zero.
    virtual HRESULT GetDataFolder(char* pszFolder, int nChars) = 0;
    virtual HRESULT SetDataFolder(const char* pszFolder) = 0;
    virtual HRESULT GetPictureFolder(char* pszFolder, int nChars) = 0;
    virtual HRESULT SetPictureFolder(const char* pszFolder) = 0;
    virtual HRESULT GetReadCaching(BOOL* pbOn) = 0;
    virtual HRESULT SetReadCaching(BOOL bOn) = 0;
    virtual HRESULT GetWriteCaching(BOOL* pbOn) = 0;
    virtual HRESULT SetWriteCaching(BOOL bOn) = 0;
    virtual HRESULT GetManageImports(BOOL* pbOn) = 0;
    virtual HRESULT SetManageImports(BOOL bOn) = 0;
    virtual HRESULT GetIoBufferKb(int* pnKb) = 0;
    virtual HRESULT SetIoBufferKb(int nKb) = 0;
    virtual HRESULT GetDither(BOOL* pbOn) = 0;
    virtual HRESULT SetDither(BOOL bOn) = 0;
    // Whether effects are cut at a stop: the opposite of playing their tails after it.
    virtual HRESULT GetCutTailsAtStop(BOOL* pbOn) = 0;
    virtual HRESULT SetCutTailsAtStop(BOOL bOn) = 0;
    // 0 or 1.
    virtual HRESULT GetSyncMode(int* pnMode) = 0;
    virtual HRESULT SetSyncMode(int nMode) = 0;
    // Driver profiles, one per output driver: DMA buffer sizes in frames by rate index (of
    // GetSampleRates), bits (16 or 24) and mono (1) or stereo (0); access mode 1 mono, 2
    // stereo; acceleration; how streams over 16 bits are laid out (0..4).
    virtual HRESULT GetDmaBufferRange(int* pnMin, int* pnMax) = 0;
    virtual HRESULT GetProfileCount(int* pnCount) = 0;
    virtual HRESULT GetProfileName(int nProfile, char* pszName, int nChars) = 0;
    virtual HRESULT GetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int* pnFrames) = 0;
    virtual HRESULT SetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int nFrames) = 0;
    virtual HRESULT GetAccessMode(int nProfile, int* pnMode) = 0;
    virtual HRESULT SetAccessMode(int nProfile, int nMode) = 0;
    virtual HRESULT GetAcceleration(int nProfile, BOOL* pbOn) = 0;
    virtual HRESULT SetAcceleration(int nProfile, BOOL bOn) = 0;
    virtual HRESULT GetHighBitFormat(int nProfile, int* pnFormat) = 0;
    virtual HRESULT SetHighBitFormat(int nProfile, int nFormat) = 0;
    // Writes the configuration to AUD.INI in one atomic replacement; E_FAIL when it cannot.
    virtual HRESULT Commit() = 0;
    // Opens each enabled output driver at each rate and DMA size and keeps in its profile the
    // smallest size that runs. hOwner is the window that waits (it may be null).
    virtual HRESULT RunWaveProfiler(HWND__* hOwner) = 0;

protected:
    ~IAudConfig() = default;
};

// *ppConfig gets the configuration with a reference the caller releases: S_OK, E_POINTER or
// E_OUTOFMEMORY (with a null pointer).
HRESULT AudGetAudioConfig(IAudConfig** ppConfig);

// The meters of the playing engine, 0 while stopped; 1.0 and above mean overload. The
// processor meter is the time the last mix took over the time of the audio it made; the disk
// meter the share of the play queue the device had used up before the last top-up.
float AudGetProcessorMeter();
float AudGetDiskMeter();

// Engine statuses that the program tells apart (the rest only pass through to messages).
constexpr int AUD_ERR_NONE = 0;
constexpr int AUD_ERR_CANCELLED = 4;            // the user cancelled a long operation
constexpr int AUD_ERR_DEVICE = 11;              // the audio device would not open: played silently
constexpr int AUD_ERR_MISSING_AUDIO = 14;       // a referenced audio file was not found
constexpr int AUD_ERR_READ = 15;                // stored audio data could not be read
constexpr int AUD_ERR_INCOMPATIBLE_FORMAT = 16; // a wave's format does not suit the project
constexpr int AUD_ERR_WRITE = 17;               // writing audio data failed
constexpr int AUD_ERR_PROCESS = 20;             // processing refused its arguments or failed
constexpr int AUD_ERR_DETAIL_DISK_FULL = 262;   // detail of AUD_ERR_WRITE: the disk is full

// The last failure of an engine call: its status (AUD_ERR_NONE when none), detail number,
// result code and text. Each out pointer may be null. Returns the status.
int AudGetLastError(int* pnDetail = nullptr, HRESULT* phr = nullptr, CString* pstrText = nullptr);
// Engine calls record their failures here; callers clear it before a batch of calls whose
// failures they read afterwards.
void AudSetLastError(int nStatus, int nDetail, HRESULT hr, const CString& strText);
// Records a failure of a call that reads or writes the file pszPath, as "path: why", and
// returns FALSE for the caller to return.
BOOL AudSetFileError(int nStatus, const char* pszPath, const char* pszWhy);
void AudClearLastError();

// Result codes the engine reports in the media-filter range (0x80040200 to 0x80040265) when an
// effect or converter in its filter chain refuses the audio it is given.
constexpr HRESULT AUD_E_NO_ACCEPTABLE_FORMAT = static_cast<HRESULT>(0x80040207);
constexpr HRESULT AUD_E_FORMAT_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022A);
// A text for an engine result code, cut to at most nMaxChars characters (whole characters of
// the UTF-8 text): the engine's own text for its media-filter codes, else the code in hex.
CString AudGetDXErrorText(HRESULT hr, int nMaxChars = 80);
