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
