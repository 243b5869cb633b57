#pragma once
// The sequencer driver object: everything the engine sends to or receives from MIDI devices,
// and the clock that plays the engine's play buffers, goes through one ISeqCore. The engine
// obtains it with SeqCoreGetObject, opens it with its callback and two events, and from then on
// exchanges the timing block, the two play buffers and the input ring with it as shared memory
// (SeqShared.h); the driver sets the pump event when it has played a buffer and the input event
// when the ring holds data.
// Operations are in the order the engine's table of slots gives them. Every operation answers a
// 32-bit value; "handle" is the driver's 32-bit number of an open device or a shared block.
// Thread: every operation may be called from any thread; the driver serialises them with its
// own timing thread. The object belongs to the driver library and lives until the process ends.
#include "platform/base/Types.h"

// The engine's callback. Message 1: a points to a SMPTE frame count and b to a tick (both
// LONG); the engine converts the frame count to the next beat boundary, stores that tick
// through b and its frame count back through a. Always answers 0.
using SeqCallbackProc = DWORD (*)(DWORD dwMessage, DWORD_PTR a, DWORD_PTR b);

// The four values handed with the SMPTE/MTC clock mode, in this order.
struct SeqSmpteDescription
{
    LONG nFramesPerSecond;   // 24, 25 or 30 (30 also for 29.97 drop frame)
    LONG bDropFrame;
    LONG nOffsetFrames;      // SMPTE time of tick 0, in frames
    LONG nMtcRateBits;       // 0x00, 0x20, 0x40 or 0x60
};

// What StartMetronome gets: eleven 32-bit values in this order.
struct SeqMetronomeBlock
{
    LONG bAccentFirstBeat;
    LONG bPcSpeaker;
    LONG bMidiNote;
    LONG nChannel;             // 0..15
    LONG nFirstBeatKey;
    LONG nOtherBeatKey;
    LONG nFirstBeatVelocity;
    LONG nOtherBeatVelocity;
    LONG nNoteLength;          // MIDI clocks (24 a quarter note)
    LONG nClocksAtLoopStart;   // MIDI clocks into the measure at the loop start
    LONG hDevice;              // output device handle, 0 = none
};

// Results the device operations share with the platform's multimedia calls.
constexpr DWORD SEQ_OK = 0;
constexpr DWORD SEQ_ERR_BADHANDLE = 5;      // no open device has this handle
constexpr DWORD SEQ_ERR_NOTSUPPORTED = 8;   // the device cannot do this (patch caching)
constexpr DWORD SEQ_ERR_BADDEVICEID = 2;    // no device has this index
constexpr DWORD SEQ_ERR_ALLOCATED = 4;      // the device is open already
constexpr DWORD SEQ_ERR_ERROR = 1;

// Clock kinds of SetClockMode.
constexpr LONG SEQ_CLOCK_INTERNAL = 0;
constexpr LONG SEQ_CLOCK_MIDI = 1;
constexpr LONG SEQ_CLOCK_SMPTE = 2;
constexpr LONG SEQ_CLOCK_AUDIO = 3;

class ISeqCore
{
public:
    // Nonzero when opened. The events stay the caller's; the driver only sets them.
    virtual DWORD Open(SeqCallbackProc pfnCallback, HANDLE hPumpEvent, HANDLE hInputEvent) = 0;
    virtual DWORD Close() = 0;
    virtual DWORD GetTimingBlock() = 0;
    virtual DWORD GetInputRing() = 0;
    // Low 16 bits 0 = opened; *phDevice receives the handle.
    virtual DWORD OpenOutput(DWORD* phDevice, WORD wDeviceIndex) = 0;
    virtual DWORD CloseOutput(DWORD hDevice) = 0;
    // dwMessage: status in bits 0-7, data 1 in 8-15, data 2 in 16-23. 0 = sent.
    virtual DWORD SendShortMsg(DWORD hDevice, DWORD dwMessage) = 0;
    virtual DWORD DeviceCommand(DWORD hDevice) = 0;
    virtual DWORD CachePatches(DWORD hDevice, LONG nBank, WORD* pPatches, LONG nMode) = 0;
    virtual DWORD CacheDrumPatches(DWORD hDevice, LONG nPatch, WORD* pKeys, LONG nMode) = 0;
    virtual DWORD OpenInput(DWORD* phDevice, DWORD dwDeviceIndex) = 0;
    virtual DWORD CloseInput(DWORD hDevice) = 0;
    virtual DWORD StartInput(DWORD hDevice) = 0;
    virtual DWORD StopInput(DWORD hDevice) = 0;
    // 0 none, 1 input, 2 output, 3 both since the last call.
    virtual DWORD GetMidiActivity() = 0;
    virtual DWORD SetClockMode(LONG nKind, const SeqSmpteDescription* pSmpte) = 0;
    virtual DWORD Locate(LONG nTick) = 0;
    virtual DWORD Run(LONG nTick) = 0;
    virtual DWORD Stop() = 0;
    virtual DWORD AckSync() = 0;
    virtual DWORD GetSyncPosition(LONG* pnTick) = 0;
    virtual DWORD IsSyncLocked() = 0;
    virtual DWORD IsFinished() = 0;
    virtual DWORD GetQuarterFrames() = 0;
    virtual DWORD IsOutputIdle() = 0;
    virtual DWORD SetActive(LONG bActive) = 0;
    virtual DWORD SetTrackFlags(LONG nTrack, LONG nSet, LONG nClear) = 0;
    virtual DWORD SetTrackVolume(LONG nTrack, LONG nValue) = 0;
    virtual DWORD SetTrackKeyOffset(LONG nTrack, LONG nOffset) = 0;
    virtual DWORD SetTrackPan(LONG nTrack, LONG nValue) = 0;
    virtual DWORD SetTrackVelocityOffset(LONG nTrack, LONG nOffset) = 0;
    // nChannel -1 = the channel the track last played on.
    virtual DWORD SendTrackNote(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey) = 0;
    virtual DWORD SendTrackKeyAftertouch(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey) = 0;
    virtual DWORD SendTrackController(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) = 0;
    virtual DWORD SendTrackRpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) = 0;
    virtual DWORD SendTrackNrpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) = 0;
    virtual DWORD SendTrackWheel(LONG nTrack, LONG nValue, LONG nChannel) = 0;
    virtual DWORD SendTrackChannelAftertouch(LONG nTrack, LONG nValue, LONG nChannel) = 0;
    // Tempo in hundredths of a beat per minute.
    virtual DWORD SetTempo(LONG nTempo100) = 0;
    virtual DWORD SetTimerResolution(LONG nSetting) = 0;
    virtual DWORD SetTicksPerQuarter(LONG nTicks) = 0;
    virtual DWORD SetLocateTime(DWORD dwTimeLow) = 0;
    virtual DWORD SetBeatsPerMeasure(LONG nBeats) = 0;
    virtual DWORD SetClocksPerBeat(LONG nClocks) = 0;
    virtual DWORD StartMetronome(LONG nClocksIntoMeasure, const SeqMetronomeBlock* pBlock) = 0;
    virtual DWORD StopMetronome() = 0;
    virtual DWORD SetCountIn(LONG nTicks) = 0;
    // Ticks of count-in still to go; 0 or less once it is over.
    virtual LONG GetCountInRemaining() = 0;
    // The clock registers by read selector: 0 the clock count, 1 its period, 2 its rate in
    // millions of clocks per second.
    virtual DWORD ReadClock0() = 0;
    virtual DWORD ReadClock1() = 0;
    virtual DWORD ReadClock2() = 0;
    virtual DWORD SetAudioActive(LONG bActive) = 0;
    virtual DWORD GetTimeMasterCookie() = 0;
    virtual DWORD GetTimeAdviseCookie() = 0;
    virtual DWORD SetSampleRate(LONG nRate) = 0;
    virtual DWORD SetCoreAdvise(void* pAdvise) = 0;
    virtual DWORD HoldAudioClock() = 0;
    // The audio engine sets the clock count by write selector (0 new time, 1 and 2 at its start,
    // 3 after it jumped back); the four slots are in the order 0, 1, 3, 2.
    virtual DWORD WriteClock0(DWORD dwValue) = 0;
    virtual DWORD WriteClock1(DWORD dwValue) = 0;
    virtual DWORD WriteClock3(DWORD dwValue) = 0;
    virtual DWORD WriteClock2(DWORD dwValue) = 0;
    virtual DWORD ReleaseAudioClock() = 0;
    // bClock: send MIDI clock; bMtc: send MIDI time code; hDevice: where (0 = nowhere).
    virtual DWORD SetSyncOutput(LONG bClock, LONG bMtc, DWORD hDevice) = 0;
    // dwEvents: bit n lets status 0x80 + 16n through; dwChannels: bit n lets channel n through.
    virtual DWORD SetRecordFilter(DWORD dwEvents, DWORD dwChannels) = 0;
    virtual DWORD SetThru(LONG nMode, DWORD hEcho, LONG nChannel, LONG nKeyOffset,
                          LONG nVelocityOffset, DWORD hLocalOn, LONG nExcludedChannel) = 0;
    virtual DWORD SetLoop(LONG bOn, LONG nStartTick, LONG nEndTick) = 0;
    // pnKey null: forgets the last note. Otherwise 1 and the key when a note-on came in since
    // the last call, else 0.
    virtual DWORD GetLastNote(LONG* pnKey) = 0;
    virtual DWORD SetQuarterFrameNotify(void* hWnd, UINT uMessage) = 0;
    // System-exclusive input: received messages wait in buffers of 256 bytes until taken.
    virtual DWORD AllocSysxRecvBuffers(LONG nCount) = 0;
    virtual DWORD AddSysxRecvBuffers(LONG nPerPort, DWORD dwDeviceIndex, LONG nFlags) = 0;
    virtual DWORD RemoveSysxRecvBuffers(DWORD dwDeviceIndex) = 0;
    virtual DWORD FreeSysxRecvBuffers() = 0;
    // Copies the oldest received message (or the next 256-byte piece of a longer one) and
    // answers its length; 0 when none waits.
    virtual DWORD GetSysxMessage(BYTE* pBuffer, WORD wSize, LONG nFlags) = 0;
    virtual DWORD AllocSysxEchoBuffers(LONG nOutputs, LONG nPerPort) = 0;
    // Above 0 when the device echoes received system exclusive from now on.
    virtual LONG AddSysxEchoBuffers(LONG nPerPort, DWORD hDevice, LONG nFlags) = 0;
    virtual DWORD FreeSysxEchoBuffers() = 0;
    // 0 = sent.
    virtual DWORD SendSysx(DWORD hDevice, const BYTE* pData, DWORD dwLength) = 0;
    // Pointer to the shared block of that handle, null when the handle is unknown or the block
    // is smaller than dwSize.
    virtual void* MapHandle(DWORD dwHandle, DWORD dwSize, LONG nFlags) = 0;
    // Plays entries of the play-buffer layout at once, each as if its tick were now.
    virtual DWORD PlayNow(LONG nCount, const void* pEntries) = 0;
    virtual DWORD GetDataSelector() = 0;
    // The far clock entry points of a 16-bit driver: none here, so 0.
    virtual DWORD GetFarClockEntriesRead() = 0;
    virtual DWORD GetFarClockEntriesWrite() = 0;

protected:
    ~ISeqCore() = default;
};

// The driver object, created at the first call: the virtual ports, the ALSA sequencer's ports
// when /dev/snd/seq can be opened, and the built-in General MIDI synth. Never null.
ISeqCore* SeqCoreGetObject();

// Where the driver posts SetQuarterFrameNotify's message; the window layer installs its
// PostMessage. Without one nothing is posted.
using SeqPostMessageProc = BOOL (*)(void* hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam);
void SetSeqCorePostMessage(SeqPostMessageProc pfnPost);

// Set when MIDI goes in or out while the driver's activity reads none (GetMidiActivity has
// taken what came before), so that a watcher waits for activity instead of polling for it.
// Auto-reset; one for the process, never closed.
HANDLE GetSeqCoreActivityEvent();
