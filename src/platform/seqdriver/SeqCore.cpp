// The driver's devices and their opening, the engine's per-track state, the metronome, the
// clock registers and the sync settings. Its clock and play buffers are in SeqCoreTiming.cpp,
// its input in SeqCoreInput.cpp.
#include "platform/seqdriver/SeqCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/base/MidiBytes.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/AlsaMidi.h"
#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/SeqCoreParts.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace
{
constexpr DWORD kTimingHandle = 0x5E000001;
constexpr DWORD kBufferHandleA = 0x5E000002;
constexpr DWORD kBufferHandleB = 0x5E000003;
constexpr DWORD kRingHandle = 0x5E000004;
// A device handle is its base plus the index in m_outputs or m_inputs, so 0x00010002 is output 2
// and 0x00020000 is input 0. No valid handle is 0, which leaves 0 free to mean no device.
constexpr DWORD kOutputHandleBase = 0x00010000;
constexpr DWORD kInputHandleBase = 0x00020000;

// Atomic because the window layer may install the hook while another thread is about to post
// through it.
std::atomic<SeqPostMessageProc> g_pfnPost{nullptr};
}

void SetSeqCorePostMessage(SeqPostMessageProc pfnPost)
{
    g_pfnPost = pfnPost;
}

HANDLE GetSeqCoreActivityEvent()
{
    // The function-local static is created exactly once, even when several threads make the first
    // call together.
    static const HANDLE s_hActivity = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    return s_hActivity;
}

// Builds the back ends, joins their devices into the two lists, makes the shared blocks and starts
// the timing thread last, because that thread uses all of them.
CSeqCore::CSeqCore(const CSeqCoreOptions& options)
    : m_clock(options.bSteppedClock), m_tracks(kTrackCount)
{
    m_pVirtual = std::make_unique<CVirtualMidi>(options.nVirtualOutputs, options.nVirtualInputs,
                                                static_cast<IMidiInputSink&>(*this),
                                                options.virtualOutputIds, options.virtualInputIds);
    if (options.pszAlsaSequencer)
        m_pAlsa = CAlsaMidi::Create(options.pszAlsaSequencer, *this, m_clock);
    if (options.bSynth)
        m_pSynth = std::make_unique<CGmSynth>(options.bSynthLive,
                                              options.strSoundFont.empty()
                                                  ? CGmSynth::DefaultSoundFont()
                                                  : options.strSoundFont);
    // This order fixes the device numbers the engine sees. If the virtual ports give two outputs,
    // list index 2 is output 0 of the next back end present; a back end that was not created takes
    // no numbers.
    for (CMidiBackend* pBackend : {static_cast<CMidiBackend*>(m_pVirtual.get()),
                                   static_cast<CMidiBackend*>(m_pAlsa.get()),
                                   static_cast<CMidiBackend*>(m_pSynth.get())}) {
        if (!pBackend)
            continue;
        for (int i = 0; i < pBackend->GetOutputCount(); ++i) {
            CDevice dev;
            dev.pBackend = pBackend;
            dev.nIndex = i;
            dev.strName = pBackend->GetOutputName(i);
            dev.wTechnology = pBackend->GetOutputTechnology(i);
            dev.ids = pBackend->GetOutputIds(i);
            m_outputs.push_back(std::move(dev));
        }
        for (int i = 0; i < pBackend->GetInputCount(); ++i) {
            CDevice dev;
            dev.pBackend = pBackend;
            dev.nIndex = i;
            dev.strName = pBackend->GetInputName(i);
            dev.ids = pBackend->GetInputIds(i);
            m_inputs.push_back(std::move(dev));
        }
    }

    m_timingStorage = std::make_unique<DWORD[]>(8);
    // The block begins two bytes into DWORD-aligned storage, so a field at offset 2 inside it
    // falls on a DWORD boundary. The eight DWORDs leave it 30 bytes. Free the memory through
    // m_timingStorage, not through m_pTiming.
    m_pTiming = reinterpret_cast<TimingBlock*>(reinterpret_cast<BYTE*>(m_timingStorage.get()) + 2);
    // The engine finds the play buffers through these two handles, which MapHandle turns into
    // pointers.
    m_pTiming->hBufferA = kBufferHandleA;
    m_pTiming->hBufferB = kBufferHandleB;
    m_pBuffers[0] = std::make_unique<PlayBuffer>();
    m_pBuffers[1] = std::make_unique<PlayBuffer>();
    m_pRing = std::make_unique<InputRing>();

    // A stepped clock gets no thread, so time-driven work then happens only when a caller drives
    // it.
    if (!m_clock.IsStepped())
        m_thread = std::thread(&CSeqCore::TimingThread, this);
}

// Shuts down in a fixed order: devices are closed first, then the timing thread is stopped and
// joined, and only then does the ALSA back end go.
CSeqCore::~CSeqCore()
{
    Close();
    {
        // The flag changes under the mutex so that a waiter testing it under the same lock cannot
        // miss the notification that follows.
        std::lock_guard lock(m_mutex);
        m_bStopThread = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_pAlsa.reset();   // its input thread calls into this object
}

// ---- device list -------------------------------------------------------------------------

int CSeqCore::GetOutputDeviceCount() const
{
    return static_cast<int>(m_outputs.size());
}

bool CSeqCore::GetOutputDevice(int nIndex, std::string& strName, WORD& wTechnology) const
{
    if (nIndex < 0 || nIndex >= GetOutputDeviceCount())
        return false;
    strName = m_outputs[nIndex].strName;
    wTechnology = m_outputs[nIndex].wTechnology;
    return true;
}

int CSeqCore::GetInputDeviceCount() const
{
    return static_cast<int>(m_inputs.size());
}

bool CSeqCore::GetInputDevice(int nIndex, std::string& strName) const
{
    if (nIndex < 0 || nIndex >= GetInputDeviceCount())
        return false;
    strName = m_inputs[nIndex].strName;
    return true;
}

CMidiDeviceIds CSeqCore::GetOutputDeviceIds(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetOutputDeviceCount() ? m_outputs[nIndex].ids : CMidiDeviceIds();
}

CMidiDeviceIds CSeqCore::GetInputDeviceIds(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetInputDeviceCount() ? m_inputs[nIndex].ids : CMidiDeviceIds();
}

// Turns a handle into an index in m_outputs, or -1 when the device is not open. A handle kept
// after CloseOutput therefore stops working, but becomes valid again once the same device is
// reopened, since the number depends only on the index.
int CSeqCore::OutputFromHandle(DWORD hDevice) const
{
    const int n = static_cast<int>(hDevice - kOutputHandleBase);
    if (hDevice < kOutputHandleBase || n >= GetOutputDeviceCount() || !m_outputs[n].bOpen)
        return -1;
    return n;
}

int CSeqCore::InputFromHandle(DWORD hDevice) const
{
    const int n = static_cast<int>(hDevice - kInputHandleBase);
    if (hDevice < kInputHandleBase || n >= GetInputDeviceCount() || !m_inputs[n].bOpen)
        return -1;
    return n;
}

// ---- opening -----------------------------------------------------------------------------

DWORD CSeqCore::Open(SeqCallbackProc pfnCallback, HANDLE hPumpEvent, HANDLE hInputEvent)
{
    std::lock_guard lock(m_mutex);
    m_pfnCallback = pfnCallback;
    m_hPump = hPumpEvent;
    m_hInput = hInputEvent;
    m_bOpen = true;
    return 1;
}

// Ends playback, releases held notes, closes the devices and forgets the engine's callback and
// events. Stop locks for itself as a public operation, so m_mutex has to allow the same thread to
// lock it again.
DWORD CSeqCore::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_bRunning)
        Stop();
    // Must come before the outputs close, or the pending note-offs would have no open device to go
    // to and notes could hang.
    FlushNoteOffsLocked();
    for (CDevice& dev : m_inputs)
        if (dev.bOpen) {
            dev.pBackend->StopInput(dev.nIndex);
            dev.pBackend->CloseInput(dev.nIndex);
            dev.bOpen = dev.bStarted = false;
        }
    for (CDevice& dev : m_outputs)
        if (dev.bOpen) {
            dev.pBackend->CloseOutput(dev.nIndex);
            dev.bOpen = false;
        }
    // From here on the driver no longer holds the engine's callback or events, so the caller may
    // dispose of them after Close returns.
    m_pfnCallback = nullptr;
    m_hPump = m_hInput = nullptr;
    m_bOpen = false;
    return 0;
}

DWORD CSeqCore::GetTimingBlock()
{
    return kTimingHandle;
}

DWORD CSeqCore::GetInputRing()
{
    return kRingHandle;
}

// The blocks are made in the constructor and stay the property of this object, so the caller must
// not free what it gets. A request for less than the full block succeeds, and the flags are
// ignored.
void* CSeqCore::MapHandle(DWORD dwHandle, DWORD dwSize, LONG)
{
    switch (dwHandle) {
    case kTimingHandle: return dwSize <= sizeof(TimingBlock) ? m_pTiming : nullptr;
    case kBufferHandleA: return dwSize <= sizeof(PlayBuffer) ? m_pBuffers[0].get() : nullptr;
    case kBufferHandleB: return dwSize <= sizeof(PlayBuffer) ? m_pBuffers[1].get() : nullptr;
    case kRingHandle: return dwSize <= sizeof(InputRing) ? m_pRing.get() : nullptr;
    default: return nullptr;
    }
}

// The engine's index counts through the whole list, while the back end is given its own
// dev.nIndex. The handle is written only on success, so on any error *phDevice keeps its old
// value; phDevice must not be null.
DWORD CSeqCore::OpenOutput(DWORD* phDevice, WORD wDeviceIndex)
{
    std::lock_guard lock(m_mutex);
    if (wDeviceIndex >= m_outputs.size())
        return SEQ_ERR_BADDEVICEID;
    CDevice& dev = m_outputs[wDeviceIndex];
    if (dev.bOpen)
        return SEQ_ERR_ALLOCATED;
    // bOpen is set only after the back end agrees, so a failed attempt can be repeated.
    if (!dev.pBackend->OpenOutput(dev.nIndex))
        return SEQ_ERR_ERROR;
    dev.bOpen = true;
    *phDevice = kOutputHandleBase + wDeviceIndex;
    return SEQ_OK;
}

// Closes one output and removes every reference this object holds to it by index. The references
// must go because a later OpenOutput of the same device would otherwise bring the old routing back
// to life.
DWORD CSeqCore::CloseOutput(DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    // Notes still held for it are released before it goes.
    std::vector<CNoteOff> keep;
    // The queue only gives access to its top, so it is emptied completely: entries for this device
    // are sent now, ahead of their due time, and the others are collected and pushed back
    // afterwards.
    while (!m_noteOffs.empty()) {
        CNoteOff off = m_noteOffs.top();
        m_noteOffs.pop();
        if (off.nDevice == n)
            SendLocked(n, off.bytes, 3, off.llDue);
        else
            keep.push_back(off);
    }
    for (const CNoteOff& off : keep)
        m_noteOffs.push(off);
    CDevice& dev = m_outputs[n];
    dev.pBackend->CloseOutput(dev.nIndex);
    dev.bOpen = false;
    dev.nSysxBuffers = 0;
    if (m_nSyncDevice == n)
        m_nSyncDevice = -1;
    if (m_thru.nDevice == n)
        m_thru.nDevice = -1;
    // Tracks that last played here lose their device, and SendTrackLocked refuses them until one
    // is assigned again.
    for (CTrackState& track : m_tracks)
        if (track.nDevice == n)
            track.nDevice = -1;
    return SEQ_OK;
}

DWORD CSeqCore::SendShortMsg(DWORD hDevice, DWORD dwMessage)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    // The lowest byte goes first: 0x007F3C90 becomes 90 3C 7F, a note-on for key 60 at velocity
    // 127. The status byte decides how many of the three are sent, so a program change goes out as
    // two.
    const BYTE bytes[3] = {static_cast<BYTE>(dwMessage), static_cast<BYTE>(dwMessage >> 8),
                           static_cast<BYTE>(dwMessage >> 16)};
    SendLocked(n, bytes, 1 + DataLength(bytes[0]), NowLocked());
    return SEQ_OK;
}

DWORD CSeqCore::DeviceCommand(DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    return OutputFromHandle(hDevice) < 0 ? SEQ_ERR_BADHANDLE : SEQ_OK;
}

DWORD CSeqCore::CachePatches(DWORD, LONG, WORD*, LONG)
{
    return SEQ_ERR_NOTSUPPORTED;
}

DWORD CSeqCore::CacheDrumPatches(DWORD, LONG, WORD*, LONG)
{
    return SEQ_ERR_NOTSUPPORTED;
}

// Works like OpenOutput, but an opened input delivers nothing until StartInput is called.
DWORD CSeqCore::OpenInput(DWORD* phDevice, DWORD dwDeviceIndex)
{
    std::lock_guard lock(m_mutex);
    if (dwDeviceIndex >= m_inputs.size())
        return SEQ_ERR_BADDEVICEID;
    CDevice& dev = m_inputs[dwDeviceIndex];
    if (dev.bOpen)
        return SEQ_ERR_ALLOCATED;
    if (!dev.pBackend->OpenInput(dev.nIndex))
        return SEQ_ERR_ERROR;
    dev.bOpen = true;
    *phDevice = kInputHandleBase + dwDeviceIndex;
    return SEQ_OK;
}

DWORD CSeqCore::CloseInput(DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    const int n = InputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    CDevice& dev = m_inputs[n];
    dev.pBackend->CloseInput(dev.nIndex);
    dev.bOpen = dev.bStarted = false;
    // Data gathered so far is dropped, so a message cut off by closing is not continued with bytes
    // that arrive after the device is reopened.
    dev.sysx.clear();
    dev.pending.clear();
    dev.bRunning = 0;
    return SEQ_OK;
}

DWORD CSeqCore::StartInput(DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    const int n = InputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    if (!m_inputs[n].pBackend->StartInput(m_inputs[n].nIndex))
        return SEQ_ERR_ERROR;
    // Set only once the back end has started, so the flag never claims input that was refused.
    m_inputs[n].bStarted = true;
    return SEQ_OK;
}

DWORD CSeqCore::StopInput(DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    const int n = InputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    m_inputs[n].pBackend->StopInput(m_inputs[n].nIndex);
    m_inputs[n].bStarted = false;
    return SEQ_OK;
}

// Reading and clearing happen under one lock, so activity from another thread lands either in this
// answer or in the next one. Clearing also arms the activity event again, because
// NoteActivityLocked sets it only when the value was zero.
DWORD CSeqCore::GetMidiActivity()
{
    std::lock_guard lock(m_mutex);
    const DWORD dw = m_dwActivity;
    m_dwActivity = 0;
    return dw;
}

void CSeqCore::NoteActivityLocked(DWORD dwKind)
{
    // Only the first since the last query: the watcher asks at once and polls while it lasts.
    if (m_dwActivity == 0)
        SetEvent(GetSeqCoreActivityEvent());
    // The kinds are combined bit by bit: input (1) followed by output (2) reads as 3. This must
    // follow the test above, which needs the value from before this activity.
    m_dwActivity |= dwKind;
}

// ---- tracks ------------------------------------------------------------------------------

DWORD CSeqCore::SetTrackFlags(LONG nTrack, LONG nSet, LONG nClear)
{
    std::lock_guard lock(m_mutex);
    if (nTrack < 0 || nTrack >= kTrackCount)
        return 0;
    CTrackState& track = m_tracks[nTrack];
    // Clearing comes before setting, so a bit named in both masks ends up set. Flags 0x05 with
    // clear 0x01 and set 0x02 become 0x06. Only the low eight bits are kept.
    track.bFlags = static_cast<BYTE>((track.bFlags & ~nClear) | nSet);
    return 1;
}

// Sends nothing itself: the new value is stored and marked pending. A value outside 0..127 or
// equal to the current one changes nothing, yet the answer is still 1 because the track is valid.
DWORD CSeqCore::SetTrackVolume(LONG nTrack, LONG nValue)
{
    std::lock_guard lock(m_mutex);
    if (nTrack < 0 || nTrack >= kTrackCount)
        return 0;
    CTrackState& track = m_tracks[nTrack];
    if (nValue >= 0 && nValue <= 127 && nValue != track.nVolume) {
        track.nVolume = nValue;
        track.bVolumePending = true;
    }
    return 1;
}

DWORD CSeqCore::SetTrackPan(LONG nTrack, LONG nValue)
{
    std::lock_guard lock(m_mutex);
    if (nTrack < 0 || nTrack >= kTrackCount)
        return 0;
    CTrackState& track = m_tracks[nTrack];
    // The same rule as for volume: an unchanged or out-of-range value does not mark the pan as
    // pending.
    if (nValue >= 0 && nValue <= 127 && nValue != track.nPan) {
        track.nPan = nValue;
        track.bPanPending = true;
    }
    return 1;
}

DWORD CSeqCore::SetTrackKeyOffset(LONG nTrack, LONG nOffset)
{
    std::lock_guard lock(m_mutex);
    if (nTrack < 0 || nTrack >= kTrackCount)
        return 0;
    m_tracks[nTrack].nKeyOffset = std::clamp<LONG>(nOffset, -127, 127);
    return 1;
}

DWORD CSeqCore::SetTrackVelocityOffset(LONG nTrack, LONG nOffset)
{
    std::lock_guard lock(m_mutex);
    if (nTrack < 0 || nTrack >= kTrackCount)
        return 0;
    m_tracks[nTrack].nVelocityOffset = std::clamp<LONG>(nOffset, -127, 127);
    return 1;
}

// Common path of the SendTrack operations; the caller holds m_mutex. It fails when the track has
// no device, or when a negative nChannel falls back on a track channel that is itself outside
// 0..15.
DWORD CSeqCore::SendTrackLocked(LONG nTrack, LONG nChannel, BYTE kind, int d1, int d2)
{
    if (nTrack < 0 || nTrack >= kTrackCount)
        return SEQ_ERR_ERROR;
    const CTrackState& track = m_tracks[nTrack];
    const LONG nChan = nChannel < 0 ? track.nChannel : nChannel;
    if (track.nDevice < 0 || nChan < 0 || nChan > 15)
        return SEQ_ERR_ERROR;
    const LONGLONG llNow = NowLocked();
    // The status byte joins kind and channel, so a controller message (0xB0) on channel 3 is 0xB3.
    // Both data values are limited to seven bits, since a larger one would be read as a status
    // byte.
    TrackMessageLocked(nTrack, track.nDevice, static_cast<BYTE>(kind | nChan), Clamp7(d1),
                       Clamp7(d2), llNow, -1, false);
    return SEQ_OK;
}

DWORD CSeqCore::SendTrackNote(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey)
{
    std::lock_guard lock(m_mutex);
    // The key is the first data byte and the velocity the second, the reverse of the parameter
    // order. By the MIDI rules a velocity of 0 releases the key.
    return SendTrackLocked(nTrack, nChannel, kMidiNoteOn, nKey, nValue);
}

DWORD CSeqCore::SendTrackKeyAftertouch(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey)
{
    std::lock_guard lock(m_mutex);
    return SendTrackLocked(nTrack, nChannel, kMidiKeyAftertouch, nKey, nValue);
}

DWORD CSeqCore::SendTrackController(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    std::lock_guard lock(m_mutex);
    return SendTrackLocked(nTrack, nChannel, kMidiController, nNumber, nValue);
}

DWORD CSeqCore::SendTrackRpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    std::lock_guard lock(m_mutex);
    return SendTrackParameterLocked(true, nTrack, nValue, nChannel, nNumber);
}

DWORD CSeqCore::SendTrackNrpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    std::lock_guard lock(m_mutex);
    return SendTrackParameterLocked(false, nTrack, nValue, nChannel, nNumber);
}

// Sends a parameter change as a run of controller messages in the order given, since data entry
// acts on whichever parameter number was selected last. The lock held by the callers keeps other
// threads' messages from falling in between.
DWORD CSeqCore::SendTrackParameterLocked(bool bRegistered, LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    DWORD dw = SEQ_ERR_ERROR;
    for (const CMidiControl& control : ParameterNumberControls(bRegistered, nNumber, nValue)) {
        dw = SendTrackLocked(nTrack, nChannel, kMidiController, control.nNumber, control.nValue);
        if (dw != SEQ_OK)
            break;   // the track cannot send: none of the rest would go either
    }
    return dw;
}

DWORD CSeqCore::SendTrackWheel(LONG nTrack, LONG nValue, LONG nChannel)
{
    std::lock_guard lock(m_mutex);
    // Moves the signed bend into the 14-bit range 0..16383 with 8192 as the centre, then sends the
    // low seven bits first. A bend of 0 becomes 0x2000, sent as 0 and 64; -8192 gives 0 and 0, and
    // 8191 gives 127 and 127.
    const int n = std::clamp<LONG>(nValue, -8192, 8191) + 0x2000;
    return SendTrackLocked(nTrack, nChannel, kMidiWheel, n & 0x7F, n >> 7);
}

DWORD CSeqCore::SendTrackChannelAftertouch(LONG nTrack, LONG nValue, LONG nChannel)
{
    std::lock_guard lock(m_mutex);
    // Channel aftertouch has a single data byte, so the 0 only fills the unused second place.
    return SendTrackLocked(nTrack, nChannel, kMidiChannelAftertouch, nValue, 0);
}

// ---- metronome and count-in --------------------------------------------------------------

DWORD CSeqCore::StartMetronome(LONG nClocksIntoMeasure, const SeqMetronomeBlock* pBlock)
{
    std::lock_guard lock(m_mutex);
    if (pBlock)
        m_metronome = *pBlock;
    m_bMetronome = true;
    m_nMetronomeClock = std::max<LONG>(nClocksIntoMeasure, 0);
    if (m_nCountIn > 0 && !ClockRunningLocked()) {
        const LONGLONG llNow = NowLocked();
        m_bCountingIn = true;
        m_llCountInStart = llNow;
        // The first pulse is due immediately, so the count-in begins without a gap.
        m_dNextPulse = static_cast<double>(llNow);
        m_bPulsing = true;
    }
    Wake();
    return 1;
}

DWORD CSeqCore::StopMetronome()
{
    std::lock_guard lock(m_mutex);
    m_bMetronome = false;
    return 1;
}

DWORD CSeqCore::SetCountIn(LONG nTicks)
{
    std::lock_guard lock(m_mutex);
    m_nCountIn = std::max<LONG>(nTicks, 0);
    // A new length cancels a count-in under way; it takes effect at the next StartMetronome.
    m_bCountingIn = false;
    return 1;
}

LONG CSeqCore::GetCountInRemaining()
{
    std::lock_guard lock(m_mutex);
    // With a live clock, work that is already due is done first, so the answer reflects the
    // present moment and not the timing thread's last pass.
    if (!m_clock.IsStepped())
        ServiceLocked(NowLocked());
    if (!m_bCountingIn)
        return 0;
    const double dDone =
        static_cast<double>(NowLocked() - m_llCountInStart) / MicrosecondsPerTick();
    // Only whole elapsed ticks count. With 960 ticks of count-in and 1000 microseconds a tick,
    // 250000 microseconds leave 710. The small addition keeps a division that lands just under a
    // whole number from losing a tick.
    return std::max<LONG>(m_nCountIn - static_cast<LONG>(std::floor(dDone + 1e-9)), 0);
}

// ---- clock registers ---------------------------------------------------------------------

DWORD CSeqCore::ReadClock0()
{
    std::lock_guard lock(m_mutex);
    // Only the low 32 bits fit, so the count wraps about every 71.6 minutes and readers must
    // compare readings by unsigned difference.
    return static_cast<DWORD>(NowLocked());
}

DWORD CSeqCore::ReadClock1()
{
    return static_cast<DWORD>(kPollInterval);
}

DWORD CSeqCore::ReadClock2()
{
    return 1;   // one clock a microsecond
}

DWORD CSeqCore::SetAudioActive(LONG bActive)
{
    std::lock_guard lock(m_mutex);
    m_bAudioActive = bActive;
    return 1;
}

DWORD CSeqCore::GetTimeMasterCookie()
{
    return 1;
}

DWORD CSeqCore::GetTimeAdviseCookie()
{
    return 2;
}

DWORD CSeqCore::SetSampleRate(LONG nRate)
{
    std::lock_guard lock(m_mutex);
    m_nSampleRate = nRate;
    return 1;
}

DWORD CSeqCore::SetCoreAdvise(void* pAdvise)
{
    std::lock_guard lock(m_mutex);
    m_pCoreAdvise = pAdvise;
    return 1;
}

DWORD CSeqCore::HoldAudioClock()
{
    std::lock_guard lock(m_mutex);
    m_bAudioClockHeld = true;
    return 1;
}

DWORD CSeqCore::ReleaseAudioClock()
{
    std::lock_guard lock(m_mutex);
    m_bAudioClockHeld = false;
    Wake();
    return 1;
}

// Extends the 32-bit count to 64 bits and stores it with the driver time at which it arrived, so
// that the count can be carried forward between writes.
DWORD CSeqCore::WriteClock0(DWORD dwValue)
{
    std::lock_guard lock(m_mutex);
    // The audio engine's clock count, in microseconds; it may have wrapped past 32 bits, so
    // it is placed nearest the count it replaces.
    const LONGLONG llNow = m_clock.Now();
    // The old count is first brought up to the present by adding the driver time passed since the
    // last write. Without a previous write it is 0, and the value is then taken as it is.
    const LONGLONG llOld = m_bAudioClock ? m_llAudioClock + (llNow - m_llAudioClockAt) : 0;
    const LONGLONG llHigh = llOld & ~0xFFFFFFFFLL;
    LONGLONG llNew = llHigh | dwValue;
    // A gap of more than half the 32-bit range means the value belongs to a neighbouring wrap. Old
    // 0xFFFFFF00 and value 0x10 give 0x100000010; old 0x100000010 and value 0xFFFFFFF0 give
    // 0xFFFFFFF0. The test on llHigh keeps the result from going negative.
    if (llNew - llOld > 0x80000000LL && llHigh > 0)
        llNew -= 0x100000000LL;
    else if (llOld - llNew > 0x80000000LL)
        llNew += 0x100000000LL;
    m_llAudioClock = llNew;
    m_llAudioClockAt = llNow;
    m_bAudioClock = true;
    // The time may have moved forward, so events that lay ahead may be due now.
    Wake();
    return 1;
}

DWORD CSeqCore::WriteClock1(DWORD dwValue)
{
    std::lock_guard lock(m_mutex);
    m_bAudioClock = false;   // the audio engine starts: its count begins again
    // WriteClock0 takes the lock a second time on this thread, which relies on m_mutex being
    // recursive.
    return WriteClock0(dwValue);
}

DWORD CSeqCore::WriteClock2(DWORD dwValue)
{
    return WriteClock1(dwValue);
}

DWORD CSeqCore::WriteClock3(DWORD dwValue)
{
    // The audio jumped back: playback follows from the time it names.
    std::lock_guard lock(m_mutex);
    // Forgetting the old count stops WriteClock0 from reading a long jump back as a wrap forward.
    m_bAudioClock = false;
    WriteClock0(dwValue);
    // Has to follow the write, because the loop is wrapped at the new time.
    if (m_bRunning && m_nClockMode == SEQ_CLOCK_AUDIO && m_bLoop)
        WrapLocked(NowLocked());
    return 1;
}

DWORD CSeqCore::GetDataSelector()
{
    return 0;
}

DWORD CSeqCore::GetFarClockEntriesRead()
{
    return 0;
}

DWORD CSeqCore::GetFarClockEntriesWrite()
{
    return 0;
}

// ---- sync --------------------------------------------------------------------------------

DWORD CSeqCore::SetSyncOutput(LONG bClock, LONG bMtc, DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    m_bClockOut = bClock != 0;
    m_bMtcOut = bMtc != 0;
    // The device must already be open: an unknown or closed handle gives -1, the same as no
    // device. CloseOutput also resets this, so the call has to be repeated after reopening.
    m_nSyncDevice = hDevice ? OutputFromHandle(hDevice) : -1;
    return 1;
}

// Clears only the pending mark; the position stays readable through GetSyncPosition, which writes
// it whether or not a sync is pending.
DWORD CSeqCore::AckSync()
{
    std::lock_guard lock(m_mutex);
    m_bSyncPending = false;
    return 1;
}

DWORD CSeqCore::GetSyncPosition(LONG* pnTick)
{
    std::lock_guard lock(m_mutex);
    if (pnTick)
        *pnTick = m_nSyncPosition;
    return m_bSyncPending;
}

DWORD CSeqCore::IsSyncLocked()
{
    std::lock_guard lock(m_mutex);
    return m_bLocked;
}

DWORD CSeqCore::GetQuarterFrames()
{
    std::lock_guard lock(m_mutex);
    // Time code before the offset makes the count negative, and it then comes out as a large
    // unsigned value: -4 reads as 0xFFFFFFFC.
    return static_cast<DWORD>(m_nQuarterFrames);
}

DWORD CSeqCore::SetQuarterFrameNotify(void* hWnd, UINT uMessage)
{
    std::lock_guard lock(m_mutex);
    m_hQuarterFrameWnd = hWnd;
    m_uQuarterFrameMsg = uMessage;
    return 1;
}

// Takes one complete time-code position and moves the sync through its states: no target, waiting
// for a lock point, and locked. The caller holds m_mutex, and both the post hook and the engine's
// callback run under it, so neither may wait for another thread that needs the driver.
void CSeqCore::MtcPositionLocked(LONG nFrames, LONGLONG llTime)
{
    const LONG fps = m_smpte.nFramesPerSecond;
    const LONG nRelative = nFrames - m_smpte.nOffsetFrames;
    // Counted and posted before the mode is checked, so the display value follows incoming time
    // code even when another clock drives playback. With an offset of 90000, frame 90050 gives 50
    // frames and 200 quarter frames.
    m_nQuarterFrames = nRelative * 4;
    m_llLastMtcIn = llTime;
    if (m_hQuarterFrameWnd && g_pfnPost.load())
        g_pfnPost.load()(m_hQuarterFrameWnd, m_uQuarterFrameMsg, 0, m_nQuarterFrames);
    if (m_nClockMode != SEQ_CLOCK_SMPTE || !m_bRunning)
        return;
    const double dUsPerFrame = 1e6 / fps;
    // Converts a frame to a tick by its distance from the lock point. With the lock at frame 50
    // and tick 960, 25 frames a second and 1000 microseconds a tick, frame 60 is 400000
    // microseconds later and gives tick 1360.
    auto tickAt = [&](LONG nFrame) {
        return m_nLockTick +
               static_cast<LONG>((nFrame - m_nLockFrame) * dUsPerFrame / MicrosecondsPerTick());
    };
    if (m_bLocked) {
        // Follow the master: the song stands where its time code says, unless it jumped.
        const LONG nTick = tickAt(nRelative);
        // A difference of up to a quarter note counts as drift and is corrected by anchoring
        // again. Anything larger is a jump: the lock and its target are dropped, and the code
        // below asks for a new one.
        if (std::abs(nTick - TimeToTick(llTime)) <= m_nTicksPerQuarter) {
            AnchorLocked(nTick, llTime);
            return;
        }
        m_bLocked = false;
        m_bHaveLockTarget = false;
    }
    if (m_bHaveLockTarget) {
        // The lock point may be passed by up to a second and still locks, since the anchor uses
        // the tick of the frame that really arrived and so loses no time.
        if (nRelative >= m_nLockFrame && nRelative - m_nLockFrame < fps) {
            m_bLocked = true;
            m_bMasterStopped = false;
            AnchorLocked(tickAt(nRelative), llTime);
            return;
        }
        // A target less than four seconds ahead is still awaited. One further away, or passed by a
        // second or more, means the master has moved, so a new target is requested.
        if (nRelative < m_nLockFrame && m_nLockFrame - nRelative < 4 * fps)
            return;   // still running up to the lock point
    }
    // Ask the engine for the next beat boundary after this time code.
    LONG nLockFrames = nRelative + 1;
    LONG nTick = 0;
    // The frame count goes in and comes back relative to the offset, as the comparisons with
    // nRelative need. Without a callback the target is simply the next frame at tick 0.
    if (m_pfnCallback)
        m_pfnCallback(1, reinterpret_cast<DWORD_PTR>(&nLockFrames),
                      reinterpret_cast<DWORD_PTR>(&nTick));
    m_nLockFrame = nLockFrames;
    m_nLockTick = nTick;
    m_nSyncPosition = nTick;
    m_bHaveLockTarget = true;
    // GetSyncPosition reports the new start tick as pending until AckSync is called.
    m_bSyncPending = true;
}
