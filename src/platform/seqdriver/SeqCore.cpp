#include "platform/seqdriver/SeqCore.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/base/ProgramLog.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/AlsaMidi.h"
#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace
{
constexpr DWORD kTimingHandle = 0x5E000001;
constexpr DWORD kBufferHandleA = 0x5E000002;
constexpr DWORD kBufferHandleB = 0x5E000003;
constexpr DWORD kRingHandle = 0x5E000004;
constexpr DWORD kOutputHandleBase = 0x00010000;
constexpr DWORD kInputHandleBase = 0x00020000;
constexpr int kTrackCount = 2048;
// Mute, muted by solo, muted for scrubbing.
constexpr BYTE kMuteBits = 0x01 | 0x04 | 0x10;
constexpr LONG kTicksPerClock = 40;
constexpr std::size_t kSysxPiece = 256;
// While playing the timing thread looks at the shared blocks at least this often (microseconds).
constexpr LONGLONG kPollInterval = 1000;
// How long before a due time the timing thread stops sleeping and spins (microseconds).
constexpr LONGLONG kSpinWindow = 200;
// Incoming time code that pauses longer than this (microseconds) has stopped.
constexpr LONGLONG kMtcTimeout = 250000;

std::atomic<SeqPostMessageProc> g_pfnPost{nullptr};

int DataLength(BYTE status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    case 0xF0:
        if (status == 0xF1 || status == 0xF3)
            return 1;
        if (status == 0xF2)
            return 2;
        return 0;
    default: return 2;
    }
}

BYTE Clamp7(int n)
{
    return static_cast<BYTE>(std::clamp(n, 0, 127));
}

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Announced once per process: playback goes on with ordinary priority.
void ReportNoRealTime(int nError)
{
    static std::atomic<bool> bSaid{false};
    if (!bSaid.exchange(true))
        ProgramLog("sequencer timing thread: real-time priority refused (%s); running on without it",
                   std::strerror(nError));
}
}

void SetSeqCorePostMessage(SeqPostMessageProc pfnPost)
{
    g_pfnPost = pfnPost;
}

CSeqCore::CSeqCore(const CSeqCoreOptions& options)
    : m_clock(options.bSteppedClock), m_tracks(kTrackCount)
{
    m_pVirtual = std::make_unique<CVirtualMidi>(options.nVirtualOutputs, options.nVirtualInputs,
                                                static_cast<IMidiInputSink&>(*this));
    if (options.pszAlsaSequencer)
        m_pAlsa = CAlsaMidi::Create(options.pszAlsaSequencer, *this, m_clock);
    if (options.bSynth)
        m_pSynth = std::make_unique<CGmSynth>(options.bSynthLive,
                                              options.strSoundFont.empty()
                                                  ? CGmSynth::DefaultSoundFont()
                                                  : options.strSoundFont);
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
            m_outputs.push_back(std::move(dev));
        }
        for (int i = 0; i < pBackend->GetInputCount(); ++i) {
            CDevice dev;
            dev.pBackend = pBackend;
            dev.nIndex = i;
            dev.strName = pBackend->GetInputName(i);
            m_inputs.push_back(std::move(dev));
        }
    }

    m_timingStorage = std::make_unique<DWORD[]>(8);
    m_pTiming = reinterpret_cast<TimingBlock*>(reinterpret_cast<BYTE*>(m_timingStorage.get()) + 2);
    m_pTiming->hBufferA = kBufferHandleA;
    m_pTiming->hBufferB = kBufferHandleB;
    m_pBuffers[0] = std::make_unique<PlayBuffer>();
    m_pBuffers[1] = std::make_unique<PlayBuffer>();
    m_pRing = std::make_unique<InputRing>();

    if (!m_clock.IsStepped())
        m_thread = std::thread(&CSeqCore::TimingThread, this);
}

CSeqCore::~CSeqCore()
{
    Close();
    {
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

DWORD CSeqCore::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_bRunning)
        Stop();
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

DWORD CSeqCore::OpenOutput(DWORD* phDevice, WORD wDeviceIndex)
{
    std::lock_guard lock(m_mutex);
    if (wDeviceIndex >= m_outputs.size())
        return SEQ_ERR_BADDEVICEID;
    CDevice& dev = m_outputs[wDeviceIndex];
    if (dev.bOpen)
        return SEQ_ERR_ALLOCATED;
    if (!dev.pBackend->OpenOutput(dev.nIndex))
        return SEQ_ERR_ERROR;
    dev.bOpen = true;
    *phDevice = kOutputHandleBase + wDeviceIndex;
    return SEQ_OK;
}

DWORD CSeqCore::CloseOutput(DWORD hDevice)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    // Notes still held for it are released before it goes.
    std::vector<CNoteOff> keep;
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
    if (m_nThruDevice == n)
        m_nThruDevice = -1;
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

DWORD CSeqCore::GetMidiActivity()
{
    std::lock_guard lock(m_mutex);
    const DWORD dw = m_dwActivity;
    m_dwActivity = 0;
    return dw;
}

// ---- time --------------------------------------------------------------------------------

LONGLONG CSeqCore::NowLocked() const
{
    const LONGLONG llNow = m_clock.Now();
    if (m_nClockMode == SEQ_CLOCK_AUDIO && m_bAudioClock)
        return m_llAudioClock + (llNow - m_llAudioClockAt);
    return llNow;
}

double CSeqCore::MicrosecondsPerTick() const
{
    if (m_nClockMode == SEQ_CLOCK_MIDI && m_dExternalUsPerTick > 0)
        return m_dExternalUsPerTick;
    return 6.0e9 / (static_cast<double>(std::max<LONG>(m_nTempo100, 1)) *
                    std::max<LONG>(m_nTicksPerQuarter, 1));
}

LONGLONG CSeqCore::TickToTime(LONG nTick) const
{
    return m_llAnchorTime +
           std::llround(static_cast<double>(nTick - m_nAnchorTick) * MicrosecondsPerTick());
}

LONGLONG CSeqCore::DueOfTick(LONG nTick) const
{
    // Following MIDI clock, a tick past the next clock waits for the master to send it.
    if (m_nClockMode == SEQ_CLOCK_MIDI && nTick >= m_nAnchorTick + kTicksPerClock)
        return std::numeric_limits<LONGLONG>::max();
    return TickToTime(nTick);
}

LONG CSeqCore::TimeToTick(LONGLONG llTime) const
{
    LONG nTick = m_nAnchorTick + static_cast<LONG>(std::floor(
                                     static_cast<double>(llTime - m_llAnchorTime) /
                                         MicrosecondsPerTick() +
                                     1e-9));
    // Following MIDI clock, time never runs past the next clock the master has not sent yet.
    if (m_nClockMode == SEQ_CLOCK_MIDI)
        nTick = std::min(nTick, m_nAnchorTick + kTicksPerClock - 1);
    return nTick;
}

void CSeqCore::AnchorLocked(LONG nTick, LONGLONG llTime)
{
    m_nAnchorTick = nTick;
    m_llAnchorTime = llTime;
}

bool CSeqCore::ClockRunningLocked() const
{
    if (!m_bRunning || m_bMasterStopped)
        return false;
    if (m_nClockMode == SEQ_CLOCK_MIDI || m_nClockMode == SEQ_CLOCK_SMPTE)
        return m_bLocked;
    return true;
}

DWORD CSeqCore::SetClockMode(LONG nKind, const SeqSmpteDescription* pSmpte)
{
    std::lock_guard lock(m_mutex);
    m_nClockMode = nKind;
    if (pSmpte)
        m_smpte = *pSmpte;
    if (m_smpte.nFramesPerSecond <= 0)
        m_smpte.nFramesPerSecond = 30;
    m_bLocked = m_bSyncPending = m_bMasterStopped = m_bHaveLockTarget = false;
    m_dExternalUsPerTick = 0;
    return 1;
}

DWORD CSeqCore::SetTempo(LONG nTempo100)
{
    std::lock_guard lock(m_mutex);
    if (nTempo100 <= 0)
        return 0;
    if (m_bRunning) {
        const LONGLONG llNow = NowLocked();
        AnchorLocked(TimeToTick(llNow), llNow);
    }
    m_nTempo100 = nTempo100;
    Wake();
    return 1;
}

DWORD CSeqCore::SetTimerResolution(LONG nSetting)
{
    std::lock_guard lock(m_mutex);
    m_nTimerSetting = nSetting;
    return 1;
}

DWORD CSeqCore::SetTicksPerQuarter(LONG nTicks)
{
    std::lock_guard lock(m_mutex);
    if (nTicks > 0)
        m_nTicksPerQuarter = nTicks;
    return 1;
}

DWORD CSeqCore::SetLocateTime(DWORD dwTimeLow)
{
    std::lock_guard lock(m_mutex);
    m_dwLocateTime = dwTimeLow;
    return 1;
}

DWORD CSeqCore::SetBeatsPerMeasure(LONG nBeats)
{
    std::lock_guard lock(m_mutex);
    if (nBeats > 0)
        m_nBeatsPerMeasure = nBeats;
    return 1;
}

DWORD CSeqCore::SetClocksPerBeat(LONG nClocks)
{
    std::lock_guard lock(m_mutex);
    if (nClocks > 0)
        m_nClocksPerBeat = nClocks;
    return 1;
}

DWORD CSeqCore::Locate(LONG nTick)
{
    std::lock_guard lock(m_mutex);
    m_nLocateTick = nTick;
    if (!m_bRunning) {
        SharedStore<LONG>(m_pTiming, kPositionOffset, nTick);
        return 1;
    }
    // A relocation while running (the engine follows an external master): the engine refills
    // buffer A before it sets the driver active again, and playing resumes from there.
    FlushNoteOffsLocked();
    m_nPlaying = 0;
    m_nEntry = 0;
    if (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO)
        AnchorLocked(nTick, NowLocked());
    return 1;
}

DWORD CSeqCore::Run(LONG nTick)
{
    std::lock_guard lock(m_mutex);
    const LONGLONG llNow = NowLocked();
    m_nLocateTick = nTick;
    AnchorLocked(nTick, llNow);
    m_bRunning = true;
    m_bMasterStopped = false;
    const WORD wPlaying = SharedLoad<WORD>(m_pTiming, kPlayingOffset);
    m_nPlaying = wPlaying == 0 || wPlaying == 1 ? 0 : 1;
    if (wPlaying == 0)
        SharedStore<WORD>(m_pTiming, kPlayingOffset, 1);
    m_nEntry = 0;
    SharedStore<LONG>(m_pTiming, kPositionOffset, nTick);
    if (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO) {
        // The pulse grid follows the song's MIDI clocks.
        const LONG nFirst = (nTick + kTicksPerClock - 1) / kTicksPerClock * kTicksPerClock;
        m_dNextPulse = static_cast<double>(TickToTime(nFirst));
        m_bPulsing = true;
        m_bCountingIn = false;
        if (m_nSyncDevice >= 0 && m_bClockOut) {
            if (nTick == 0) {
                SendShortLocked(m_nSyncDevice, 0xFA, 0, 0, llNow);
            } else {
                const LONG nBeats = nTick / (m_nTicksPerQuarter / 4);
                SendShortLocked(m_nSyncDevice, 0xF2, nBeats & 0x7F, (nBeats >> 7) & 0x7F, llNow);
                SendShortLocked(m_nSyncDevice, 0xFB, 0, 0, llNow);
            }
        }
        if (m_nSyncDevice >= 0 && m_bMtcOut) {
            m_dMtcBaseUs = static_cast<double>(nTick) * MicrosecondsPerTick();
            m_llMtcBaseTime = llNow;
            m_llNextQuarterFrame = llNow;
            m_nQuarterFramePiece = 0;
            const LONG fps = m_smpte.nFramesPerSecond;
            const LONG nFrame = m_smpte.nOffsetFrames +
                                static_cast<LONG>(m_dMtcBaseUs * fps / 1e6);
            const BYTE full[10] = {0xF0, 0x7F, 0x7F, 0x01, 0x01,
                                   static_cast<BYTE>(((nFrame / (fps * 3600)) % 24) |
                                                     m_smpte.nMtcRateBits),
                                   static_cast<BYTE>((nFrame / (fps * 60)) % 60),
                                   static_cast<BYTE>((nFrame / fps) % 60),
                                   static_cast<BYTE>(nFrame % fps), 0xF7};
            SendLocked(m_nSyncDevice, full, sizeof full, llNow);
        }
    }
    Wake();
    return 1;
}

DWORD CSeqCore::Stop()
{
    std::lock_guard lock(m_mutex);
    if (!m_bRunning)
        return 1;
    const LONGLONG llNow = NowLocked();
    if (ClockRunningLocked())
        m_nLocateTick = TimeToTick(llNow);
    m_bRunning = false;
    m_bPulsing = m_bCountingIn;
    m_bLocked = m_bSyncPending = m_bHaveLockTarget = false;
    FlushNoteOffsLocked();
    if (m_nSyncDevice >= 0 && m_bClockOut &&
        (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO))
        SendShortLocked(m_nSyncDevice, 0xFC, 0, 0, llNow);
    SharedStore<LONG>(m_pTiming, kPositionOffset, m_nLocateTick);
    Wake();
    return 1;
}

DWORD CSeqCore::SetActive(LONG bActive)
{
    std::lock_guard lock(m_mutex);
    m_bActive = bActive != 0;
    Wake();
    return 1;
}

DWORD CSeqCore::SetLoop(LONG bOn, LONG nStartTick, LONG nEndTick)
{
    std::lock_guard lock(m_mutex);
    m_bLoop = bOn && nEndTick > nStartTick;
    m_nLoopStart = nStartTick;
    m_nLoopEnd = nEndTick;
    Wake();
    return 1;
}

DWORD CSeqCore::IsFinished()
{
    std::lock_guard lock(m_mutex);
    return !m_bRunning || m_bMasterStopped;
}

DWORD CSeqCore::IsOutputIdle()
{
    std::lock_guard lock(m_mutex);
    if (!m_noteOffs.empty())
        return 0;
    for (int i = 0; i < 2; ++i) {
        const PlayBuffer& buffer = *m_pBuffers[i];
        if (!SharedLoad<WORD>(&buffer, kReadyOffset))
            continue;
        const int nSent = m_bRunning && i == m_nPlaying ? m_nEntry : 0;
        if (nSent < buffer.header.wCount)
            return 0;
    }
    return 1;
}

// ---- the timing service ------------------------------------------------------------------

PlayBuffer* CSeqCore::PlayingBufferLocked() const
{
    PlayBuffer* pBuffer = m_pBuffers[m_nPlaying].get();
    return SharedLoad<WORD>(pBuffer, kReadyOffset) ? pBuffer : nullptr;
}

CSeqCore::EDue CSeqCore::NextDueLocked(LONGLONG& llDue) const
{
    EDue due = EDue::None;
    auto offer = [&](EDue kind, LONGLONG llTime) {
        if (due == EDue::None || llTime < llDue) {
            due = kind;
            llDue = llTime;
        }
    };
    if (!m_noteOffs.empty())
        offer(EDue::NoteOff, m_noteOffs.top().llDue);
    if (ClockRunningLocked()) {
        if (m_bLoop)
            offer(EDue::Wrap, DueOfTick(m_nLoopEnd));
        if (m_bActive)
            if (const PlayBuffer* pBuffer = PlayingBufferLocked()) {
                if (m_nEntry < pBuffer->header.wCount)
                    offer(EDue::Entry, DueOfTick(pBuffer->entries[m_nEntry].nTick));
                else if (!m_bLoop || pBuffer->header.nEndTick < m_nLoopEnd)
                    offer(EDue::Boundary, DueOfTick(pBuffer->header.nEndTick));
            }
        if (m_nSyncDevice >= 0 && m_bMtcOut &&
            (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO))
            offer(EDue::QuarterFrame, m_llNextQuarterFrame);
    }
    // The count-in ends before the pulse that falls on its end: that one is the song's.
    if (m_bCountingIn)
        offer(EDue::CountInEnd,
              m_llCountInStart + std::llround(m_nCountIn * MicrosecondsPerTick()));
    if (m_bPulsing && (ClockRunningLocked() || m_bCountingIn) &&
        m_nClockMode != SEQ_CLOCK_MIDI)
        offer(EDue::Pulse, std::llround(m_dNextPulse));
    return due;
}

void CSeqCore::ServiceLocked(LONGLONG llUntil)
{
    // Nothing plays while the audio engine sets its clock: the time would be half-written.
    if (m_bAudioClockHeld)
        return;
    // Time code that stops coming means the master has stopped.
    if (m_nClockMode == SEQ_CLOCK_SMPTE && m_bLocked && llUntil - m_llLastMtcIn > kMtcTimeout) {
        m_bLocked = false;
        m_bHaveLockTarget = false;
        m_bMasterStopped = true;
    }
    for (;;) {
        LONGLONG llDue = 0;
        const EDue due = NextDueLocked(llDue);
        if (due == EDue::None || llDue > llUntil)
            break;
        // Due times are on the driver's time, which following the audio clock leads the
        // stepped clock by what the audio engine last wrote.
        if (m_clock.IsStepped())
            m_clock.Set(llDue - (NowLocked() - m_clock.Now()));
        HandleLocked(due, llDue);
    }
    if (ClockRunningLocked()) {
        LONG nPosition = TimeToTick(std::max(llUntil, m_llAnchorTime));
        if (m_bLoop && nPosition >= m_nLoopEnd)
            nPosition = m_nLoopEnd - 1;
        SharedStore<LONG>(m_pTiming, kPositionOffset, nPosition);
    }
}

void CSeqCore::HandleLocked(EDue due, LONGLONG llDue)
{
    switch (due) {
    case EDue::NoteOff: {
        const CNoteOff off = m_noteOffs.top();
        m_noteOffs.pop();
        SendLocked(off.nDevice, off.bytes, 3, off.llDue);
        break;
    }
    case EDue::Entry: {
        const PlayBuffer& buffer = *m_pBuffers[m_nPlaying];
        const PlayEntry entry = buffer.entries[m_nEntry++];
        if (m_bLoop && entry.nTick >= m_nLoopEnd)
            break;   // past the loop end: the wrap comes first
        PlayEntryLocked(entry, llDue, false);
        break;
    }
    case EDue::Boundary: ReleaseBufferLocked(); break;
    case EDue::Wrap: WrapLocked(llDue); break;
    case EDue::Pulse: PulseLocked(llDue); break;
    case EDue::CountInEnd:
        m_bCountingIn = false;
        m_nCountIn = 0;
        m_bPulsing = ClockRunningLocked();
        break;
    case EDue::QuarterFrame: QuarterFrameLocked(llDue); break;
    case EDue::None: break;
    }
}

void CSeqCore::ReleaseBufferLocked()
{
    SharedStore<WORD>(m_pBuffers[m_nPlaying].get(), kReadyOffset, 0);
    m_nPlaying ^= 1;
    m_nEntry = 0;
    SharedStore<WORD>(m_pTiming, kPlayingOffset, m_nPlaying == 0 ? 1 : 2);
    if (m_hPump)
        SetEvent(m_hPump);
}

void CSeqCore::WrapLocked(LONGLONG llTime)
{
    // What is left of the buffer lies at or past the loop end; the after-wrap buffer follows.
    if (PlayingBufferLocked())
        ReleaseBufferLocked();
    AnchorLocked(m_nLoopStart, llTime);
    const LONG nFirst =
        (m_nLoopStart + kTicksPerClock - 1) / kTicksPerClock * kTicksPerClock;
    m_dNextPulse = static_cast<double>(TickToTime(nFirst));
    if (m_bMetronome)
        m_nMetronomeClock = m_metronome.nClocksAtLoopStart;
    if (m_bMtcOut) {
        m_dMtcBaseUs = static_cast<double>(m_nLoopStart) * MicrosecondsPerTick();
        m_llMtcBaseTime = llTime;
    }
    PushRingLocked(static_cast<DWORD>(m_nLoopStart), kRingLoopPass << 28);
}

void CSeqCore::PulseLocked(LONGLONG llTime)
{
    m_dNextPulse += kTicksPerClock * MicrosecondsPerTick();
    if (m_bClockOut && m_nSyncDevice >= 0 && ClockRunningLocked() &&
        (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO))
        SendShortLocked(m_nSyncDevice, 0xF8, 0, 0, llTime);
    if (!m_bMetronome)
        return;
    const LONG nMeasure = std::max<LONG>(m_nClocksPerBeat * m_nBeatsPerMeasure, 1);
    m_nMetronomeClock %= nMeasure;
    if (m_nMetronomeClock % std::max<LONG>(m_nClocksPerBeat, 1) == 0 && m_metronome.bMidiNote) {
        const int nDevice = OutputFromHandle(static_cast<DWORD>(m_metronome.hDevice));
        if (nDevice >= 0) {
            const bool bFirst = m_nMetronomeClock == 0 && m_metronome.bAccentFirstBeat;
            const BYTE status = 0x90 | (m_metronome.nChannel & 0x0F);
            const BYTE key = Clamp7(bFirst ? m_metronome.nFirstBeatKey : m_metronome.nOtherBeatKey);
            SendShortLocked(nDevice, status, key,
                            Clamp7(bFirst ? m_metronome.nFirstBeatVelocity
                                          : m_metronome.nOtherBeatVelocity),
                            llTime);
            const LONG nClocks = std::max<LONG>(m_metronome.nNoteLength, 1);
            m_noteOffs.push({llTime + std::llround(nClocks * kTicksPerClock * MicrosecondsPerTick()),
                             m_nNoteOffOrder++, nDevice,
                             {static_cast<BYTE>(0x80 | (status & 0x0F)), key, 0}});
        }
    }
    m_nMetronomeClock = (m_nMetronomeClock + 1) % nMeasure;
}

void CSeqCore::QuarterFrameLocked(LONGLONG llTime)
{
    const LONG fps = m_smpte.nFramesPerSecond;
    if (m_nQuarterFramePiece == 0) {
        const double dSongUs = m_dMtcBaseUs + static_cast<double>(llTime - m_llMtcBaseTime);
        m_nMtcFrame = m_smpte.nOffsetFrames + static_cast<LONG>(dSongUs * fps / 1e6);
    }
    const LONG f = m_nMtcFrame;
    const int values[8] = {f % fps & 0x0F,
                           f % fps >> 4,
                           (f / fps) % 60 & 0x0F,
                           (f / fps) % 60 >> 4,
                           (f / (fps * 60)) % 60 & 0x0F,
                           (f / (fps * 60)) % 60 >> 4,
                           (f / (fps * 3600)) % 24 & 0x0F,
                           ((f / (fps * 3600)) % 24 >> 4) | (m_smpte.nMtcRateBits >> 4)};
    const int nPiece = m_nQuarterFramePiece;
    SendShortLocked(m_nSyncDevice, 0xF1, static_cast<BYTE>(nPiece << 4 | values[nPiece]), 0,
                    llTime);
    m_nQuarterFramePiece = (nPiece + 1) % 8;
    m_llNextQuarterFrame = llTime + 1000000 / (fps * 4);
}

void CSeqCore::PlayEntryLocked(const PlayEntry& entry, LONGLONG llDue, bool bNow)
{
    const DWORD dwType = MessageType(entry.dwMessage);
    const int nTrack = entry.wTrack;
    switch (dwType) {
    case kPlayShortMsg: {
        const int nDevice = OutputFromHandle(entry.hDevice);
        if (nDevice < 0)
            return;
        const BYTE status = static_cast<BYTE>(entry.dwMessage);
        const BYTE d1 = static_cast<BYTE>(entry.dwMessage >> 8) & 0x7F;
        const BYTE d2 = static_cast<BYTE>(entry.dwMessage >> 16) & 0x7F;
        const LONGLONG llOff =
            bNow ? llDue + std::llround(entry.dwExtra * MicrosecondsPerTick())
                 : TickToTime(entry.nTick + static_cast<LONG>(entry.dwExtra));
        TrackMessageLocked(nTrack, nDevice, status, d1, d2, llDue, llOff, true);
        break;
    }
    case kPlayRpn:
    case kPlayNrpn: {
        const int nDevice = OutputFromHandle(entry.hDevice);
        if (nDevice < 0)
            return;
        const BYTE status = 0xB0 | ((entry.dwMessage >> 16) & 0x0F);
        const int nNumber = entry.dwMessage & 0x3FFF;
        const int nValue = static_cast<int>(entry.dwExtra & 0x3FFF);
        const BYTE msb = dwType == kPlayRpn ? 101 : 99;
        const BYTE cc[4][2] = {{msb, static_cast<BYTE>(nNumber >> 7)},
                               {static_cast<BYTE>(msb - 1), static_cast<BYTE>(nNumber & 0x7F)},
                               {6, static_cast<BYTE>(nValue >> 7)},
                               {38, static_cast<BYTE>(nValue & 0x7F)}};
        for (const auto& c : cc)
            TrackMessageLocked(nTrack, nDevice, status, c[0], c[1], llDue, llDue, true);
        break;
    }
    case kPlayTempo:
        if (m_nClockMode != SEQ_CLOCK_MIDI && (entry.dwMessage & 0x0FFFFFFF) > 0) {
            AnchorLocked(bNow ? TimeToTick(llDue) : entry.nTick, llDue);
            m_nTempo100 = static_cast<LONG>(entry.dwMessage & 0x0FFFFFFF);
        }
        break;
    case kPlayMeter:
        if (entry.dwMessage & 0xFF)
            m_nClocksPerBeat = entry.dwMessage & 0xFF;
        if ((entry.dwMessage >> 8) & 0xFF)
            m_nBeatsPerMeasure = (entry.dwMessage >> 8) & 0xFF;
        break;
    default: break;   // plug-in events are the engine's own business
    }
}

void CSeqCore::TrackMessageLocked(int nTrack, int nDevice, BYTE status, BYTE d1, BYTE d2,
                                  LONGLONG llDue, LONGLONG llOffDue, bool bApplyMute)
{
    CTrackState* pTrack = nTrack >= 0 && nTrack < kTrackCount ? &m_tracks[nTrack] : nullptr;
    const BYTE kind = status & 0xF0;
    if (pTrack) {
        if (kind != 0xF0) {
            pTrack->nDevice = nDevice;
            pTrack->nChannel = status & 0x0F;
        }
        if (bApplyMute && (pTrack->bFlags & kMuteBits))
            return;
        if (kind != 0xF0) {
            // A volume or pan set since the track last played goes out before its next message.
            if (pTrack->bVolumePending) {
                SendShortLocked(nDevice, 0xB0 | (status & 0x0F), 7, Clamp7(pTrack->nVolume), llDue);
                pTrack->bVolumePending = false;
            }
            if (pTrack->bPanPending) {
                SendShortLocked(nDevice, 0xB0 | (status & 0x0F), 10, Clamp7(pTrack->nPan), llDue);
                pTrack->bPanPending = false;
            }
        }
    }
    if (kind == 0x80 || kind == 0x90 || kind == 0xA0) {
        const int nKey = d1 + (pTrack ? pTrack->nKeyOffset : 0);
        if (nKey < 0 || nKey > 127)
            return;
        d1 = static_cast<BYTE>(nKey);
    }
    if (kind == 0x90 && d2 > 0) {
        d2 = static_cast<BYTE>(std::clamp(d2 + (pTrack ? pTrack->nVelocityOffset : 0), 1, 127));
        SendShortLocked(nDevice, status, d1, d2, llDue);
        if (llOffDue >= 0)
            m_noteOffs.push({std::max(llOffDue, llDue), m_nNoteOffOrder++, nDevice,
                             {static_cast<BYTE>(0x80 | (status & 0x0F)), d1, 0}});
        return;
    }
    SendShortLocked(nDevice, status, d1, d2, llDue);
}

void CSeqCore::SendLocked(int nDevice, const BYTE* pData, std::size_t nLength, LONGLONG llDue)
{
    CDevice& dev = m_outputs[nDevice];
    if (!dev.bOpen)
        return;
    dev.pBackend->Send(dev.nIndex, pData, nLength, llDue, NowLocked());
    m_dwActivity |= 2;
}

void CSeqCore::SendShortLocked(int nDevice, BYTE status, BYTE d1, BYTE d2, LONGLONG llDue)
{
    const BYTE bytes[3] = {status, d1, d2};
    SendLocked(nDevice, bytes, 1 + DataLength(status), llDue);
}

void CSeqCore::FlushNoteOffsLocked()
{
    const LONGLONG llNow = NowLocked();
    while (!m_noteOffs.empty()) {
        const CNoteOff off = m_noteOffs.top();
        m_noteOffs.pop();
        SendLocked(off.nDevice, off.bytes, 3, llNow);
    }
}

DWORD CSeqCore::PlayNow(LONG nCount, const void* pEntries)
{
    std::lock_guard lock(m_mutex);
    const BYTE* p = static_cast<const BYTE*>(pEntries);
    const LONGLONG llNow = NowLocked();
    for (LONG i = 0; i < nCount; ++i) {
        PlayEntry entry;
        std::memcpy(&entry, p + i * sizeof(PlayEntry), sizeof entry);
        PlayEntryLocked(entry, llNow, true);
    }
    Wake();
    return 1;
}

// ---- tracks ------------------------------------------------------------------------------

DWORD CSeqCore::SetTrackFlags(LONG nTrack, LONG nSet, LONG nClear)
{
    std::lock_guard lock(m_mutex);
    if (nTrack < 0 || nTrack >= kTrackCount)
        return 0;
    CTrackState& track = m_tracks[nTrack];
    track.bFlags = static_cast<BYTE>((track.bFlags & ~nClear) | nSet);
    return 1;
}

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

DWORD CSeqCore::SendTrackLocked(LONG nTrack, LONG nChannel, BYTE kind, int d1, int d2)
{
    if (nTrack < 0 || nTrack >= kTrackCount)
        return SEQ_ERR_ERROR;
    const CTrackState& track = m_tracks[nTrack];
    const LONG nChan = nChannel < 0 ? track.nChannel : nChannel;
    if (track.nDevice < 0 || nChan < 0 || nChan > 15)
        return SEQ_ERR_ERROR;
    const LONGLONG llNow = NowLocked();
    TrackMessageLocked(nTrack, track.nDevice, static_cast<BYTE>(kind | nChan), Clamp7(d1),
                       Clamp7(d2), llNow, -1, false);
    return SEQ_OK;
}

DWORD CSeqCore::SendTrackNote(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey)
{
    std::lock_guard lock(m_mutex);
    return SendTrackLocked(nTrack, nChannel, 0x90, nKey, nValue);
}

DWORD CSeqCore::SendTrackKeyAftertouch(LONG nTrack, LONG nValue, LONG nChannel, LONG nKey)
{
    std::lock_guard lock(m_mutex);
    return SendTrackLocked(nTrack, nChannel, 0xA0, nKey, nValue);
}

DWORD CSeqCore::SendTrackController(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    std::lock_guard lock(m_mutex);
    return SendTrackLocked(nTrack, nChannel, 0xB0, nNumber, nValue);
}

DWORD CSeqCore::SendTrackRpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    std::lock_guard lock(m_mutex);
    DWORD dw = SendTrackLocked(nTrack, nChannel, 0xB0, 101, (nNumber >> 7) & 0x7F);
    if (dw == SEQ_OK) {
        SendTrackLocked(nTrack, nChannel, 0xB0, 100, nNumber & 0x7F);
        SendTrackLocked(nTrack, nChannel, 0xB0, 6, (nValue >> 7) & 0x7F);
        dw = SendTrackLocked(nTrack, nChannel, 0xB0, 38, nValue & 0x7F);
    }
    return dw;
}

DWORD CSeqCore::SendTrackNrpn(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber)
{
    std::lock_guard lock(m_mutex);
    DWORD dw = SendTrackLocked(nTrack, nChannel, 0xB0, 99, (nNumber >> 7) & 0x7F);
    if (dw == SEQ_OK) {
        SendTrackLocked(nTrack, nChannel, 0xB0, 98, nNumber & 0x7F);
        SendTrackLocked(nTrack, nChannel, 0xB0, 6, (nValue >> 7) & 0x7F);
        dw = SendTrackLocked(nTrack, nChannel, 0xB0, 38, nValue & 0x7F);
    }
    return dw;
}

DWORD CSeqCore::SendTrackWheel(LONG nTrack, LONG nValue, LONG nChannel)
{
    std::lock_guard lock(m_mutex);
    const int n = std::clamp<LONG>(nValue, -8192, 8191) + 0x2000;
    return SendTrackLocked(nTrack, nChannel, 0xE0, n & 0x7F, n >> 7);
}

DWORD CSeqCore::SendTrackChannelAftertouch(LONG nTrack, LONG nValue, LONG nChannel)
{
    std::lock_guard lock(m_mutex);
    return SendTrackLocked(nTrack, nChannel, 0xD0, nValue, 0);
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
    m_bCountingIn = false;
    return 1;
}

LONG CSeqCore::GetCountInRemaining()
{
    std::lock_guard lock(m_mutex);
    if (!m_clock.IsStepped())
        ServiceLocked(NowLocked());
    if (!m_bCountingIn)
        return 0;
    const double dDone =
        static_cast<double>(NowLocked() - m_llCountInStart) / MicrosecondsPerTick();
    return std::max<LONG>(m_nCountIn - static_cast<LONG>(std::floor(dDone + 1e-9)), 0);
}

// ---- clock registers ---------------------------------------------------------------------

DWORD CSeqCore::ReadClock0()
{
    std::lock_guard lock(m_mutex);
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

DWORD CSeqCore::WriteClock0(DWORD dwValue)
{
    std::lock_guard lock(m_mutex);
    // The audio engine's clock count, in microseconds; it may have wrapped past 32 bits, so
    // it is placed nearest the count it replaces.
    const LONGLONG llNow = m_clock.Now();
    const LONGLONG llOld = m_bAudioClock ? m_llAudioClock + (llNow - m_llAudioClockAt) : 0;
    const LONGLONG llHigh = llOld & ~0xFFFFFFFFLL;
    LONGLONG llNew = llHigh | dwValue;
    if (llNew - llOld > 0x80000000LL && llHigh > 0)
        llNew -= 0x100000000LL;
    else if (llOld - llNew > 0x80000000LL)
        llNew += 0x100000000LL;
    m_llAudioClock = llNew;
    m_llAudioClockAt = llNow;
    m_bAudioClock = true;
    Wake();
    return 1;
}

DWORD CSeqCore::WriteClock1(DWORD dwValue)
{
    std::lock_guard lock(m_mutex);
    m_bAudioClock = false;   // the audio engine starts: its count begins again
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
    m_bAudioClock = false;
    WriteClock0(dwValue);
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
    m_nSyncDevice = hDevice ? OutputFromHandle(hDevice) : -1;
    return 1;
}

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
    return static_cast<DWORD>(m_nQuarterFrames);
}

DWORD CSeqCore::SetQuarterFrameNotify(void* hWnd, UINT uMessage)
{
    std::lock_guard lock(m_mutex);
    m_hQuarterFrameWnd = hWnd;
    m_uQuarterFrameMsg = uMessage;
    return 1;
}

void CSeqCore::MtcPositionLocked(LONG nFrames, LONGLONG llTime)
{
    const LONG fps = m_smpte.nFramesPerSecond;
    const LONG nRelative = nFrames - m_smpte.nOffsetFrames;
    m_nQuarterFrames = nRelative * 4;
    m_llLastMtcIn = llTime;
    if (m_hQuarterFrameWnd && g_pfnPost.load())
        g_pfnPost.load()(m_hQuarterFrameWnd, m_uQuarterFrameMsg, 0, m_nQuarterFrames);
    if (m_nClockMode != SEQ_CLOCK_SMPTE || !m_bRunning)
        return;
    const double dUsPerFrame = 1e6 / fps;
    auto tickAt = [&](LONG nFrame) {
        return m_nLockTick +
               static_cast<LONG>((nFrame - m_nLockFrame) * dUsPerFrame / MicrosecondsPerTick());
    };
    if (m_bLocked) {
        // Follow the master: the song stands where its time code says, unless it jumped.
        const LONG nTick = tickAt(nRelative);
        if (std::abs(nTick - TimeToTick(llTime)) <= m_nTicksPerQuarter) {
            AnchorLocked(nTick, llTime);
            return;
        }
        m_bLocked = false;
        m_bHaveLockTarget = false;
    }
    if (m_bHaveLockTarget) {
        if (nRelative >= m_nLockFrame && nRelative - m_nLockFrame < fps) {
            m_bLocked = true;
            m_bMasterStopped = false;
            AnchorLocked(tickAt(nRelative), llTime);
            return;
        }
        if (nRelative < m_nLockFrame && m_nLockFrame - nRelative < 4 * fps)
            return;   // still running up to the lock point
    }
    // Ask the engine for the next beat boundary after this time code.
    LONG nLockFrames = nRelative + 1;
    LONG nTick = 0;
    if (m_pfnCallback)
        m_pfnCallback(1, reinterpret_cast<DWORD_PTR>(&nLockFrames),
                      reinterpret_cast<DWORD_PTR>(&nTick));
    m_nLockFrame = nLockFrames;
    m_nLockTick = nTick;
    m_nSyncPosition = nTick;
    m_bHaveLockTarget = true;
    m_bSyncPending = true;
}

// ---- input -------------------------------------------------------------------------------

void CSeqCore::OnMidiInput(CMidiBackend* pBackend, int nInput, const BYTE* pData,
                           std::size_t nLength, LONGLONG llTime)
{
    std::lock_guard lock(m_mutex);
    int nDevice = -1;
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].pBackend == pBackend && m_inputs[i].nIndex == nInput)
            nDevice = static_cast<int>(i);
    if (nDevice < 0 || !m_inputs[nDevice].bStarted)
        return;
    if (m_clock.IsStepped()) {
        ServiceLocked(llTime);
        m_clock.Set(llTime);
    }
    m_dwActivity |= 1;
    CDevice& dev = m_inputs[nDevice];
    for (std::size_t i = 0; i < nLength; ++i) {
        const BYTE b = pData[i];
        if (b >= 0xF8) {
            ShortInputLocked(nDevice, &b, 1, llTime);   // real-time bytes may come anywhere
            continue;
        }
        if (b == 0xF0) {
            if (dev.bInSysx)
                SysxInputLocked(nDevice, llTime);
            dev.bInSysx = true;
            dev.sysx.assign(1, b);
            continue;
        }
        if (dev.bInSysx) {
            if (b < 0x80 || b == 0xF7) {
                dev.sysx.push_back(b);
                if (b == 0xF7)
                    dev.bInSysx = false;
                if (b == 0xF7 || dev.sysx.size() == kSysxPiece)
                    SysxInputLocked(nDevice, llTime);
                continue;
            }
            dev.bInSysx = false;   // cut short by another status byte
            SysxInputLocked(nDevice, llTime);
        }
        if (b >= 0x80) {
            dev.pending.assign(1, b);
            dev.bRunning = b < 0xF0 ? b : 0;
        } else if (dev.pending.empty()) {
            if (!dev.bRunning)
                continue;
            dev.pending.assign({dev.bRunning, b});
        } else {
            dev.pending.push_back(b);
        }
        if (static_cast<int>(dev.pending.size()) == 1 + DataLength(dev.pending[0])) {
            const std::vector<BYTE> msg = std::move(dev.pending);
            dev.pending.clear();
            ShortInputLocked(nDevice, msg.data(), msg.size(), llTime);
        }
    }
}

LONG CSeqCore::RingTickLocked(LONGLONG llTime) const
{
    if (!ClockRunningLocked())
        return m_nLocateTick;
    LONG nTick = TimeToTick(std::max(llTime, m_llAnchorTime));
    if (m_bLoop && nTick >= m_nLoopEnd)
        nTick = m_nLoopEnd - 1;
    return nTick;
}

void CSeqCore::ShortInputLocked(int nInput, const BYTE* pMsg, std::size_t nLength,
                                LONGLONG llTime)
{
    (void)nInput;
    const BYTE status = pMsg[0];
    if (status >= 0xF0) {
        if (m_nClockMode == SEQ_CLOCK_MIDI && m_bRunning) {
            switch (status) {
            case 0xF8:
                if (m_bLocked) {
                    if (m_llLastClockIn >= 0 && llTime > m_llLastClockIn)
                        m_dExternalUsPerTick =
                            static_cast<double>(llTime - m_llLastClockIn) / kTicksPerClock;
                    AnchorLocked(m_nAnchorTick + kTicksPerClock, llTime);
                    m_llLastClockIn = llTime;
                    PulseLocked(llTime);
                }
                break;
            case 0xFA:
                m_nSyncPosition = 0;
                [[fallthrough]];
            case 0xFB:
                m_bLocked = true;
                m_bMasterStopped = false;
                m_llLastClockIn = -1;
                // The first clock after a start marks the position itself.
                AnchorLocked(m_nSyncPosition - kTicksPerClock, llTime);
                break;
            case 0xFC:
                m_bMasterStopped = true;
                m_bLocked = false;
                break;
            case 0xF2:
                if (nLength == 3)
                    m_nSyncPosition = (pMsg[1] | pMsg[2] << 7) * (m_nTicksPerQuarter / 4);
                break;
            default: break;
            }
        } else if (m_nClockMode == SEQ_CLOCK_SMPTE && status == 0xF1 && nLength == 2) {
            const int nPiece = pMsg[1] >> 4;
            m_mtcPieces[nPiece] = pMsg[1] & 0x0F;
            m_nQuarterFrames += 1;
            if (nPiece == 7) {
                const LONG fps = m_smpte.nFramesPerSecond;
                const LONG h = (m_mtcPieces[6] | (m_mtcPieces[7] & 0x01) << 4);
                const LONG m = m_mtcPieces[4] | m_mtcPieces[5] << 4;
                const LONG s = m_mtcPieces[2] | m_mtcPieces[3] << 4;
                const LONG f = m_mtcPieces[0] | m_mtcPieces[1] << 4;
                // A full cycle of eight takes two frames: the time it names is two frames ago.
                MtcPositionLocked(((h * 60 + m) * 60 + s) * fps + f + 2, llTime);
            }
        }
        return;
    }
    // MIDI thru.
    if (m_nThruMode != 0 && m_nThruDevice >= 0) {
        BYTE out[3] = {status, nLength > 1 ? pMsg[1] : BYTE(0), nLength > 2 ? pMsg[2] : BYTE(0)};
        if (m_nThruChannel >= 0 && m_nThruChannel <= 15)
            out[0] = static_cast<BYTE>((status & 0xF0) | m_nThruChannel);
        const BYTE kind = status & 0xF0;
        bool bSend = true;
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0) {
            const int nKey = out[1] + m_nThruKeyOffset;
            bSend = nKey >= 0 && nKey <= 127;
            out[1] = static_cast<BYTE>(std::clamp(nKey, 0, 127));
            if (kind == 0x90 && out[2] > 0)
                out[2] = static_cast<BYTE>(std::clamp(out[2] + m_nThruVelocityOffset, 1, 127));
        }
        if (bSend)
            SendLocked(m_nThruDevice, out, nLength, llTime);
    }
    if ((status & 0xF0) == 0x90 && nLength == 3 && pMsg[2] > 0) {
        m_bLastNote = true;
        m_nLastNote = pMsg[1];
    }
    const int nKindBit = (status >> 4) - 8;
    if (!(m_dwRecordEvents & (1u << nKindBit)) || !(m_dwRecordChannels & (1u << (status & 0x0F))))
        return;
    DWORD dwMessage = status;
    if (nLength > 1)
        dwMessage |= static_cast<DWORD>(pMsg[1]) << 8;
    if (nLength > 2)
        dwMessage |= static_cast<DWORD>(pMsg[2]) << 16;
    PushRingLocked(static_cast<DWORD>(RingTickLocked(llTime)), dwMessage);
}

void CSeqCore::SysxInputLocked(int nInput, LONGLONG llTime)
{
    CDevice& dev = m_inputs[nInput];
    std::vector<BYTE> piece = std::move(dev.sysx);
    dev.sysx.clear();
    if (piece.empty())
        return;
    if (m_nClockMode == SEQ_CLOCK_SMPTE && piece.size() == 10 && piece[1] == 0x7F &&
        piece[3] == 0x01 && piece[4] == 0x01) {
        const LONG fps = m_smpte.nFramesPerSecond;
        MtcPositionLocked((((piece[5] & 0x1F) * 60 + piece[6]) * 60 + piece[7]) * fps + piece[8],
                          llTime);
        return;
    }
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        if (m_bSysxEcho && m_outputs[i].bOpen && m_outputs[i].nSysxBuffers > 0)
            SendLocked(static_cast<int>(i), piece.data(), piece.size(), llTime);
    if (!m_bSysxReceive || dev.nSysxBuffers <= 0)
        return;
    int nWaiting = 0;
    for (const CSysxPiece& p : m_sysxPieces)
        nWaiting += p.nDevice == nInput;
    if (nWaiting >= dev.nSysxBuffers)
        return;   // every buffer of this input is full: the piece is lost
    m_sysxPieces.push_back({nInput, std::move(piece)});
    PushRingLocked(static_cast<DWORD>(RingTickLocked(llTime)), kRingSysx << 28);
}

void CSeqCore::PushRingLocked(DWORD dwTime, DWORD dwMessage)
{
    InputRing* pRing = m_pRing.get();
    const WORD wWrite = SharedLoad<WORD>(pRing, kRingWriteOffset);
    const WORD wNext = static_cast<WORD>((wWrite + 1) % kInputRingEntries);
    if (wNext == SharedLoad<WORD>(pRing, kRingReadOffset))
        return;   // full: the engine has fallen behind
    pRing->entries[wWrite] = {dwTime, dwMessage};
    SharedStore<WORD>(pRing, kRingWriteOffset, wNext);
    if (m_hInput)
        SetEvent(m_hInput);
}

DWORD CSeqCore::SetRecordFilter(DWORD dwEvents, DWORD dwChannels)
{
    std::lock_guard lock(m_mutex);
    m_dwRecordEvents = dwEvents;
    m_dwRecordChannels = dwChannels;
    return 1;
}

DWORD CSeqCore::SetThru(LONG nMode, DWORD hEcho, LONG nChannel, LONG nKeyOffset,
                        LONG nVelocityOffset, DWORD, LONG)
{
    std::lock_guard lock(m_mutex);
    m_nThruMode = nMode;
    m_nThruDevice = hEcho ? OutputFromHandle(hEcho) : -1;
    m_nThruChannel = nChannel;
    m_nThruKeyOffset = nKeyOffset;
    m_nThruVelocityOffset = nVelocityOffset;
    return 1;
}

DWORD CSeqCore::GetLastNote(LONG* pnKey)
{
    std::lock_guard lock(m_mutex);
    if (!pnKey || !m_bLastNote) {
        m_bLastNote = false;
        return 0;
    }
    *pnKey = m_nLastNote;
    m_bLastNote = false;
    return 1;
}

// ---- system exclusive --------------------------------------------------------------------

DWORD CSeqCore::AllocSysxRecvBuffers(LONG nCount)
{
    std::lock_guard lock(m_mutex);
    if (nCount <= 0)
        return 0;
    m_bSysxReceive = true;
    m_nSysxCapacity = nCount;
    return 1;
}

DWORD CSeqCore::AddSysxRecvBuffers(LONG nPerPort, DWORD dwDeviceIndex, LONG)
{
    std::lock_guard lock(m_mutex);
    if (!m_bSysxReceive || dwDeviceIndex >= m_inputs.size() || nPerPort <= 0)
        return 0;
    m_inputs[dwDeviceIndex].nSysxBuffers = nPerPort;
    return 1;
}

DWORD CSeqCore::RemoveSysxRecvBuffers(DWORD dwDeviceIndex)
{
    std::lock_guard lock(m_mutex);
    if (dwDeviceIndex >= m_inputs.size())
        return 0;
    m_inputs[dwDeviceIndex].nSysxBuffers = 0;
    std::erase_if(m_sysxPieces, [&](const CSysxPiece& p) {
        return p.nDevice == static_cast<int>(dwDeviceIndex);
    });
    return 1;
}

DWORD CSeqCore::FreeSysxRecvBuffers()
{
    std::lock_guard lock(m_mutex);
    m_bSysxReceive = false;
    m_nSysxCapacity = 0;
    m_sysxPieces.clear();
    for (CDevice& dev : m_inputs)
        dev.nSysxBuffers = 0;
    return 1;
}

DWORD CSeqCore::GetSysxMessage(BYTE* pBuffer, WORD wSize, LONG)
{
    std::lock_guard lock(m_mutex);
    if (m_sysxPieces.empty() || !pBuffer)
        return 0;
    CSysxPiece piece = std::move(m_sysxPieces.front());
    m_sysxPieces.pop_front();
    const std::size_t n = std::min<std::size_t>(piece.bytes.size(), wSize);
    std::memcpy(pBuffer, piece.bytes.data(), n);
    return static_cast<DWORD>(n);
}

DWORD CSeqCore::AllocSysxEchoBuffers(LONG nOutputs, LONG nPerPort)
{
    std::lock_guard lock(m_mutex);
    if (nOutputs <= 0 || nPerPort <= 0)
        return 0;
    m_bSysxEcho = true;
    return 1;
}

LONG CSeqCore::AddSysxEchoBuffers(LONG nPerPort, DWORD hDevice, LONG)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (!m_bSysxEcho || n < 0 || nPerPort <= 0)
        return 0;
    m_outputs[n].nSysxBuffers = nPerPort;
    return nPerPort;
}

DWORD CSeqCore::FreeSysxEchoBuffers()
{
    std::lock_guard lock(m_mutex);
    m_bSysxEcho = false;
    for (CDevice& dev : m_outputs)
        dev.nSysxBuffers = 0;
    return 1;
}

DWORD CSeqCore::SendSysx(DWORD hDevice, const BYTE* pData, DWORD dwLength)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    if (!pData || dwLength == 0)
        return SEQ_OK;
    CDevice& dev = m_outputs[n];
    if (!dev.pBackend->Send(dev.nIndex, pData, dwLength, NowLocked(), NowLocked()))
        return SEQ_ERR_ERROR;
    m_dwActivity |= 2;
    return SEQ_OK;
}

// ---- the timing thread -------------------------------------------------------------------

void CSeqCore::Wake()
{
    m_wake.notify_all();
}

void CSeqCore::AdvanceClockForTesting(LONGLONG llMicroseconds)
{
    std::lock_guard lock(m_mutex);
    const LONGLONG llUntil = m_clock.Now() + llMicroseconds;
    ServiceLocked(NowLocked() + llMicroseconds);
    m_clock.Set(llUntil);
}

void CSeqCore::TimingThread()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 40;
    const int nError = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    m_bRealTime = nError == 0;
    if (nError != 0)
        ReportNoRealTime(nError);

    std::unique_lock lock(m_mutex);
    while (!m_bStopThread) {
        if (m_bAudioClockHeld) {
            m_wake.wait(lock);
            continue;
        }
        const LONGLONG llNow = NowLocked();
        ServiceLocked(llNow);
        LONGLONG llDue = 0;
        const EDue due = NextDueLocked(llDue);
        // Times below are on the system clock, also while the audio engine's clock leads.
        const LONGLONG llToSystem = m_clock.Now() - NowLocked();
        if (due != EDue::None && llDue - llNow <= kSpinWindow) {
            // Close to a due time the thread spins rather than sleeps: waking from a sleep
            // costs tens of microseconds on a busy machine.
            const LONGLONG llUntil = llDue + llToSystem;
            lock.unlock();
            while (m_clock.Now() < llUntil)
                CpuRelax();
            lock.lock();
            continue;
        }
        LONGLONG llWake = -1;
        if (due != EDue::None)
            llWake = llDue - kSpinWindow;
        if ((ClockRunningLocked() || m_bCountingIn) &&
            (llWake < 0 || llWake > llNow + kPollInterval))
            llWake = llNow + kPollInterval;
        if (llWake < 0) {
            m_wake.wait(lock);
            continue;
        }
        const auto tp = std::chrono::steady_clock::time_point(
            std::chrono::microseconds(m_clock.ToSteadyMicroseconds(llWake + llToSystem)));
        m_wake.wait_until(lock, tp);
    }
}
