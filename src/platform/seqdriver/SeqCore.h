#pragma once
// The driver behind ISeqCore: one timing engine over every MIDI back end the machine has. It
// plays the engine's two play buffers at their ticks (note-offs from the durations, the
// per-track flags, volume, pan and key and velocity offsets applied), loops with a loop-pass
// mark in the input ring, runs the metronome and the count-in, sends MIDI clock and MIDI time
// code, follows incoming MIDI clock and MIDI time code, echoes input (MIDI thru), buffers
// system exclusive both ways, keeps the clock registers the audio engine reads and writes, and
// sets the engine's pump and input events.
// Thread: every ISeqCore operation, the back ends' input and the timing thread take m_mutex
// (recursive, because the engine's callback may call back in); it is held for one service pass
// or one operation, never while waiting. The object owns its back ends and the shared blocks.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/MidiBackend.h"
#include "platform/seqdriver/SeqClock.h"
#include "platform/seqdriver/SeqShared.h"

class CAlsaMidi;
class CGmSynth;
class CVirtualMidi;

struct CSeqCoreOptions
{
    // A clock that stands still until AdvanceClockForTesting moves it; no timing thread runs
    // and each step plays what falls due, in time order, at its own time.
    bool bSteppedClock = false;
    int nVirtualOutputs = 1;
    int nVirtualInputs = 1;
    // The virtual devices' manufacturer and product ids, by index (tests give them); a device
    // past the end reports none.
    std::vector<CMidiDeviceIds> virtualOutputIds;
    std::vector<CMidiDeviceIds> virtualInputIds;
    // Null: no ALSA back end. Otherwise the sequencer to open ("default").
    const char* pszAlsaSequencer = "default";
    // Whether the built-in synth is offered, and whether it plays live when opened.
    bool bSynth = true;
    bool bSynthLive = true;
    std::string strSoundFont;   // empty: the General MIDI SoundFont the setup installs
};

// What SeqCoreGetObject starts with: every back end the machine has, the built-in synth unless
// the registry value "Core" of the program's machine-wide key selects the kernel-streaming
// mode (2000), which lists no software synth.
CSeqCoreOptions SeqCoreOptionsFromSettings();

// MIDI thru as the driver applies it: nDevice is the echo output's index in the device list
// (-1 none), nChannel -1 keeps the input's channel.
struct CSeqThruSettings
{
    LONG nMode = 0;
    int nDevice = -1;
    LONG nChannel = 0;
    LONG nKeyOffset = 0;
    LONG nVelocityOffset = 0;
};

class CSeqCore final : public ISeqCore, private IMidiInputSink
{
public:
    explicit CSeqCore(const CSeqCoreOptions& options);
    ~CSeqCore();

    DWORD Open(SeqCallbackProc pfnCallback, HANDLE hPumpEvent, HANDLE hInputEvent) override;
    DWORD Close() override;
    DWORD GetTimingBlock() override;
    DWORD GetInputRing() override;
    DWORD OpenOutput(DWORD* phDevice, WORD wDeviceIndex) override;
    DWORD CloseOutput(DWORD hDevice) override;
    DWORD SendShortMsg(DWORD hDevice, DWORD dwMessage) override;
    DWORD DeviceCommand(DWORD hDevice) override;
    DWORD CachePatches(DWORD hDevice, LONG nBank, WORD* pPatches, LONG nMode) override;
    DWORD CacheDrumPatches(DWORD hDevice, LONG nPatch, WORD* pKeys, LONG nMode) override;
    DWORD OpenInput(DWORD* phDevice, DWORD dwDeviceIndex) override;
    DWORD CloseInput(DWORD hDevice) override;
    DWORD StartInput(DWORD hDevice) override;
    DWORD StopInput(DWORD hDevice) override;
    DWORD GetMidiActivity() override;
    DWORD SetClockMode(LONG nKind, const SeqSmpteDescription* pSmpte) override;
    DWORD Locate(LONG nTick) override;
    DWORD Run(LONG nTick) override;
    DWORD Stop() override;
    DWORD AckSync() override;
    DWORD GetSyncPosition(LONG* pnTick) override;
    DWORD IsSyncLocked() override;
    DWORD IsFinished() override;
    DWORD GetQuarterFrames() override;
    DWORD IsOutputIdle() override;
    DWORD SetActive(LONG bActive) override;
    DWORD SetTrackFlags(LONG nTrack, LONG nSet, LONG nClear) override;
    DWORD SetTrackVolume(LONG nTrack, LONG nValue) override;
    DWORD SetTrackKeyOffset(LONG nTrack, LONG nOffset) override;
    DWORD SetTrackPan(LONG nTrack, LONG nValue) override;
    DWORD SetTrackVelocityOffset(LONG nTrack, LONG nOffset) override;
    DWORD SendTrackNote(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey) override;
    DWORD SendTrackKeyAftertouch(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey) override;
    DWORD SendTrackController(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override;
    DWORD SendTrackRpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override;
    DWORD SendTrackNrpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override;
    DWORD SendTrackWheel(LONG nTrack, LONG nValue, LONG nChannel) override;
    DWORD SendTrackChannelAftertouch(LONG nTrack, LONG nValue, LONG nChannel) override;
    DWORD SetTempo(LONG nTempo100) override;
    DWORD SetTimerResolution(LONG nSetting) override;
    DWORD SetTicksPerQuarter(LONG nTicks) override;
    DWORD SetLocateTime(DWORD dwTimeLow) override;
    DWORD SetBeatsPerMeasure(LONG nBeats) override;
    DWORD SetClocksPerBeat(LONG nClocks) override;
    DWORD StartMetronome(LONG nClocksIntoMeasure, const SeqMetronomeBlock* pBlock) override;
    DWORD StopMetronome() override;
    DWORD SetCountIn(LONG nTicks) override;
    LONG GetCountInRemaining() override;
    DWORD ReadClock0() override;
    DWORD ReadClock1() override;
    DWORD ReadClock2() override;
    DWORD SetAudioActive(LONG bActive) override;
    DWORD GetTimeMasterCookie() override;
    DWORD GetTimeAdviseCookie() override;
    DWORD SetSampleRate(LONG nRate) override;
    DWORD SetCoreAdvise(void* pAdvise) override;
    DWORD HoldAudioClock() override;
    DWORD WriteClock0(DWORD dwValue) override;
    DWORD WriteClock1(DWORD dwValue) override;
    DWORD WriteClock3(DWORD dwValue) override;
    DWORD WriteClock2(DWORD dwValue) override;
    DWORD ReleaseAudioClock() override;
    DWORD SetSyncOutput(LONG bClock, LONG bMtc, DWORD hDevice) override;
    DWORD SetRecordFilter(DWORD dwEvents, DWORD dwChannels) override;
    DWORD SetThru(LONG nMode, DWORD hEcho, LONG nChannel, LONG nKeyOffset, LONG nVelocityOffset,
                  DWORD hLocalOn, LONG nExcludedChannel) override;
    DWORD SetLoop(LONG bOn, LONG nStartTick, LONG nEndTick) override;
    DWORD GetLastNote(LONG* pnKey) override;
    DWORD SetQuarterFrameNotify(void* hWnd, UINT uMessage) override;
    DWORD AllocSysxRecvBuffers(LONG nCount) override;
    DWORD AddSysxRecvBuffers(LONG nPerPort, DWORD dwDeviceIndex, LONG nFlags) override;
    DWORD RemoveSysxRecvBuffers(DWORD dwDeviceIndex) override;
    DWORD FreeSysxRecvBuffers() override;
    DWORD GetSysxMessage(BYTE* pBuffer, WORD wSize, LONG nFlags) override;
    DWORD AllocSysxEchoBuffers(LONG nOutputs, LONG nPerPort) override;
    LONG AddSysxEchoBuffers(LONG nPerPort, DWORD hDevice, LONG nFlags) override;
    DWORD FreeSysxEchoBuffers() override;
    DWORD SendSysx(DWORD hDevice, const BYTE* pData, DWORD dwLength) override;
    void* MapHandle(DWORD dwHandle, DWORD dwSize, LONG nFlags) override;
    DWORD PlayNow(LONG nCount, const void* pEntries) override;
    DWORD GetDataSelector() override;
    DWORD GetFarClockEntriesRead() override;
    DWORD GetFarClockEntriesWrite() override;

    // The platform device list: virtual ports, then ALSA ports, then the built-in synth.
    int GetOutputDeviceCount() const;
    bool GetOutputDevice(int nIndex, std::string& strName, WORD& wTechnology) const;
    int GetInputDeviceCount() const;
    bool GetInputDevice(int nIndex, std::string& strName) const;
    // A device's ids; none for an index past the list.
    CMidiDeviceIds GetOutputDeviceIds(int nIndex) const;
    CMidiDeviceIds GetInputDeviceIds(int nIndex) const;

    // The thru settings SetThru last handed over, as the echo of input uses them.
    CSeqThruSettings GetThru() const;

    bool HasAlsa() const { return m_pAlsa != nullptr; }
    CVirtualMidi& GetVirtual() { return *m_pVirtual; }
    CGmSynth* GetSynth() { return m_pSynth.get(); }
    const CSeqClock& GetClock() const { return m_clock; }
    // Stepped clock only: moves the clock by llMicroseconds, playing what falls due.
    void AdvanceClockForTesting(LONGLONG llMicroseconds);
    // Whether the timing thread got real-time priority (false on a stepped clock).
    bool IsRealTime() const { return m_bRealTime; }

private:
    struct CDevice
    {
        CMidiBackend* pBackend = nullptr;
        int nIndex = 0;            // within its back end
        std::string strName;
        CMidiDeviceIds ids;
        WORD wTechnology = 0;
        bool bOpen = false;
        bool bStarted = false;     // inputs
        bool bInSysx = false;      // inputs: inside a system-exclusive message
        std::vector<BYTE> sysx;    // inputs: its bytes not yet handed on
        BYTE bRunning = 0;         // inputs: running status
        std::vector<BYTE> pending; // inputs: short message being gathered
        int nSysxBuffers = 0;      // inputs: receive buffers; outputs: echo on when above 0
    };
    struct CTrackState
    {
        BYTE bFlags = 0;
        int nVolume = -1;
        int nPan = -1;
        bool bVolumePending = false;
        bool bPanPending = false;
        int nKeyOffset = 0;
        int nVelocityOffset = 0;
        int nDevice = -1;          // output device index the track last played through
        int nChannel = -1;
    };
    struct CNoteOff
    {
        LONGLONG llDue;
        unsigned long long nOrder;
        int nDevice;
        BYTE bytes[3];
        bool operator>(const CNoteOff& o) const
        {
            return llDue != o.llDue ? llDue > o.llDue : nOrder > o.nOrder;
        }
    };
    struct CSysxPiece { int nDevice; std::vector<BYTE> bytes; };
    enum class EDue { None, NoteOff, Boundary, Wrap, Pulse, Entry, CountInEnd, QuarterFrame };

    // All of these: caller holds m_mutex.
    LONGLONG NowLocked() const;
    double MicrosecondsPerTick() const;
    LONGLONG TickToTime(LONG nTick) const;
    LONGLONG DueOfTick(LONG nTick) const;
    LONG TimeToTick(LONGLONG llTime) const;
    void AnchorLocked(LONG nTick, LONGLONG llTime);
    bool ClockRunningLocked() const;
    PlayBuffer* PlayingBufferLocked() const;
    EDue NextDueLocked(LONGLONG& llDue) const;
    void ServiceLocked(LONGLONG llUntil);
    void HandleLocked(EDue due, LONGLONG llDue);
    void ReleaseBufferLocked();
    void WrapLocked(LONGLONG llTime);
    void PulseLocked(LONGLONG llTime);
    void QuarterFrameLocked(LONGLONG llTime);
    void PlayEntryLocked(const PlayEntry& entry, LONGLONG llDue, bool bNow);
    void TrackMessageLocked(int nTrack, int nDevice, BYTE status, BYTE d1, BYTE d2,
                            LONGLONG llDue, LONGLONG llOffDue, bool bApplyMute);
    void SendLocked(int nDevice, const BYTE* pData, std::size_t nLength, LONGLONG llDue);
    void SendShortLocked(int nDevice, BYTE status, BYTE d1, BYTE d2, LONGLONG llDue);
    void FlushNoteOffsLocked();
    DWORD SendTrackLocked(LONG nTrack, LONG nChannel, BYTE kind, int d1, int d2);
    // The four controllers of an RPN (bRegistered) or NRPN through the track's output.
    DWORD SendTrackParameterLocked(bool bRegistered, LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber);
    void PushRingLocked(DWORD dwTime, DWORD dwMessage);
    // Adds 1 (input) or 2 (output) to the activity GetMidiActivity reports.
    void NoteActivityLocked(DWORD dwKind);
    LONG RingTickLocked(LONGLONG llTime) const;
    void ShortInputLocked(int nInput, const BYTE* pMsg, std::size_t nLength, LONGLONG llTime);
    void SysxInputLocked(int nInput, LONGLONG llTime);
    void MtcPositionLocked(LONG nFrames, LONGLONG llTime);
    int OutputFromHandle(DWORD hDevice) const;
    int InputFromHandle(DWORD hDevice) const;
    void Wake();
    void TimingThread();

    void OnMidiInput(CMidiBackend* pBackend, int nInput, const BYTE* pData, std::size_t nLength,
                     LONGLONG llTime) override;

    CSeqClock m_clock;
    std::unique_ptr<CVirtualMidi> m_pVirtual;
    std::unique_ptr<CAlsaMidi> m_pAlsa;
    std::unique_ptr<CGmSynth> m_pSynth;

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_wake;                     // the timing thread waits on it
    std::vector<CDevice> m_outputs;                         // fixed after construction
    std::vector<CDevice> m_inputs;
    std::vector<CTrackState> m_tracks;

    // Shared blocks; the timing block sits 2 bytes into its allocation so that its position
    // word is 4-byte aligned.
    std::unique_ptr<DWORD[]> m_timingStorage;
    TimingBlock* m_pTiming = nullptr;
    std::unique_ptr<PlayBuffer> m_pBuffers[2];
    std::unique_ptr<InputRing> m_pRing;

    SeqCallbackProc m_pfnCallback = nullptr;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
    bool m_bOpen = false;

    // Time and position.
    LONG m_nClockMode = SEQ_CLOCK_INTERNAL;
    SeqSmpteDescription m_smpte{30, 0, 0, 0x60};
    LONG m_nTempo100 = 12000;
    LONG m_nTicksPerQuarter = 960;
    double m_dExternalUsPerTick = 0;   // MIDI clock sync: measured from the incoming clocks
    LONG m_nBeatsPerMeasure = 4;
    LONG m_nClocksPerBeat = 24;
    LONG m_nLocateTick = 0;
    LONG m_nAnchorTick = 0;
    LONGLONG m_llAnchorTime = 0;
    bool m_bRunning = false;           // Run until Stop
    bool m_bActive = true;
    int m_nPlaying = 0;                // buffer being played: 0 A, 1 B
    int m_nEntry = 0;                  // next entry of that buffer
    bool m_bLoop = false;
    LONG m_nLoopStart = 0;
    LONG m_nLoopEnd = 0;
    std::priority_queue<CNoteOff, std::vector<CNoteOff>, std::greater<CNoteOff>> m_noteOffs;
    unsigned long long m_nNoteOffOrder = 0;

    // Metronome, count-in and the 24-a-quarter pulse that drives them and MIDI clock out.
    bool m_bMetronome = false;
    SeqMetronomeBlock m_metronome{};
    LONG m_nMetronomeClock = 0;
    bool m_bPulsing = false;
    double m_dNextPulse = 0;
    LONG m_nCountIn = 0;
    bool m_bCountingIn = false;
    LONGLONG m_llCountInStart = 0;

    // Sync output.
    bool m_bClockOut = false;
    bool m_bMtcOut = false;
    int m_nSyncDevice = -1;
    LONGLONG m_llNextQuarterFrame = 0;
    int m_nQuarterFramePiece = 0;
    LONG m_nMtcFrame = 0;              // time code being sent, frames since 00:00:00:00
    double m_dMtcBaseUs = 0;           // song time at m_llMtcBaseTime
    LONGLONG m_llMtcBaseTime = 0;

    // Sync input.
    bool m_bLocked = false;
    bool m_bSyncPending = false;
    bool m_bMasterStopped = false;
    LONG m_nSyncPosition = 0;
    LONGLONG m_llLastClockIn = -1;
    BYTE m_mtcPieces[8]{};
    LONG m_nQuarterFrames = 0;         // incoming time code in quarter frames, offset removed
    bool m_bHaveLockTarget = false;    // a lock point has been asked of the engine
    LONG m_nLockFrame = 0;             // its time code, frames, offset removed
    LONGLONG m_llLastMtcIn = 0;
    LONG m_nLockTick = 0;
    void* m_hQuarterFrameWnd = nullptr;
    UINT m_uQuarterFrameMsg = 0;

    // Input.
    DWORD m_dwRecordEvents = 0xFFFFFFFF;
    DWORD m_dwRecordChannels = 0xFFFFFFFF;
    CSeqThruSettings m_thru;
    bool m_bLastNote = false;
    LONG m_nLastNote = 0;
    DWORD m_dwActivity = 0;
    bool m_bSysxReceive = false;       // receive buffers allocated
    LONG m_nSysxCapacity = 0;
    std::deque<CSysxPiece> m_sysxPieces;
    bool m_bSysxEcho = false;

    // Clock registers: the audio engine's clock while it drives time.
    bool m_bAudioClock = false;        // the audio engine has written the clock
    bool m_bAudioClockHeld = false;    // between HoldAudioClock and ReleaseAudioClock
    LONGLONG m_llAudioClock = 0;       // what it wrote, microseconds
    LONGLONG m_llAudioClockAt = 0;     // when, on m_clock
    LONG m_bAudioActive = 0;
    LONG m_nSampleRate = 0;
    LONG m_nTimerSetting = 0;
    DWORD m_dwLocateTime = 0;
    void* m_pCoreAdvise = nullptr;

    bool m_bStopThread = false;
    std::atomic<bool> m_bRealTime{false};
    std::thread m_thread;
};
