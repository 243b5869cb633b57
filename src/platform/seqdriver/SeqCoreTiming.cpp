// The driver's clock and its play buffers: tempo and position, the service pass that plays
// what falls due (notes, their note-offs, MIDI clock and time code, the metronome, loops), and
// the timing thread that runs it.
#include "platform/seqdriver/SeqCore.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/MidiBytes.h"
#include "platform/base/ProgramLog.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/GmSynth.h"
#include "platform/seqdriver/SeqCoreParts.h"

namespace
{
// Mute, muted by solo, muted for scrubbing.
constexpr BYTE kMuteBits = 0x01 | 0x04 | 0x10;
// How long before a due time the timing thread stops sleeping and spins (microseconds).
constexpr LONGLONG kSpinWindow = 200;
// Incoming time code that pauses longer than this (microseconds) has stopped.
constexpr LONGLONG kMtcTimeout = 250000;

// Tells an x86 processor that this is a spin loop; elsewhere it does nothing.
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
    // The exchange lets exactly one caller see false, even if several threads get here together.
    if (!bSaid.exchange(true))
        ProgramLog("sequencer timing thread: real-time priority refused (%s); running on without it",
                   std::strerror(nError));
}
}

// ---- time --------------------------------------------------------------------------------

LONGLONG CSeqCore::NowLocked() const
{
    // Following the audio clock, the time is the engine's last written value plus the system time
    // elapsed since: 5000000 written at system time 4990000 reads as 5003000 at 4993000.
    const LONGLONG llNow = m_clock.Now();
    if (m_nClockMode == SEQ_CLOCK_AUDIO && m_bAudioClock)
        return m_llAudioClock + (llNow - m_llAudioClockAt);
    return llNow;
}

double CSeqCore::MicrosecondsPerTick() const
{
    // A tempo measured from incoming MIDI clock takes precedence once there is one. Otherwise the
    // tempo is in hundredths of a beat per minute: 6.0e9 / (12000 * 960) = 520.83. The lower
    // bounds of 1 keep the divisor from being zero.
    if (m_nClockMode == SEQ_CLOCK_MIDI && m_dExternalUsPerTick > 0)
        return m_dExternalUsPerTick;
    return 6.0e9 / (static_cast<double>(std::max<LONG>(m_nTempo100, 1)) *
                    std::max<LONG>(m_nTicksPerQuarter, 1));
}

// Ticks and times are converted along a straight line through the anchor, so this holds only while
// the tempo stays as it is: 960 ticks after the anchor at 120 beats a minute is 500000
// microseconds later.
LONGLONG CSeqCore::TickToTime(LONG nTick) const
{
    return m_llAnchorTime +
           std::llround(static_cast<double>(nTick - m_nAnchorTick) * MicrosecondsPerTick());
}

// Like TickToTime, but the maximum value means not due yet. An arriving clock moves the anchor on
// and so releases the next 40 ticks.
LONGLONG CSeqCore::DueOfTick(LONG nTick) const
{
    // Following MIDI clock, a tick past the next clock waits for the master to send it.
    if (m_nClockMode == SEQ_CLOCK_MIDI && nTick >= m_nAnchorTick + kTicksPerClock)
        return std::numeric_limits<LONGLONG>::max();
    return TickToTime(nTick);
}

// Rounds down to the tick already reached: 1000 microseconds past the anchor at 520.83 per tick is
// tick 1. The 1e-9 keeps a quotient that floating point leaves just under a whole number from
// falling to the tick before.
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

// The anchor is the tick and time that the conversions start from. It has to move before the tempo
// changes, or time already played would be converted at the new tempo.
void CSeqCore::AnchorLocked(LONG nTick, LONGLONG llTime)
{
    m_nAnchorTick = nTick;
    m_llAnchorTime = llTime;
}

// With an external master, running is not enough: the clock stands still until the master's
// messages have locked it.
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
    // The frame rate is used as a divisor in the time code arithmetic, so it must stay above zero.
    if (m_smpte.nFramesPerSecond <= 0)
        m_smpte.nFramesPerSecond = 30;
    m_bLocked = m_bSyncPending = m_bMasterStopped = m_bHaveLockTarget = false;
    // A tempo measured from an earlier master must not carry over.
    m_dExternalUsPerTick = 0;
    return 1;
}

DWORD CSeqCore::SetTempo(LONG nTempo100)
{
    std::lock_guard lock(m_mutex);
    if (nTempo100 <= 0)
        return 0;
    // Ten seconds at 120 beats a minute is tick 19200. Without a new anchor, a change to 60 would
    // turn the same ten seconds into tick 9600 and the song would jump back.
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
    // A value of zero or less leaves the old one in place and still reports success; the meter
    // setters below do the same.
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
    // The levels the engine sets for the start go out again even when unchanged: the song's own
    // controllers may have moved the channels since they last went out. One not sent yet stays.
    for (CTrackState& track : m_tracks) {
        if (!track.bVolumePending)
            track.nVolume = -1;
        if (!track.bPanPending)
            track.nPan = -1;
    }
    // Standing still, there is nothing to flush or refill: the new position is simply published.
    if (!m_bRunning) {
        SharedStore<LONG>(m_pTiming, kPositionOffset, nTick);
        return 1;
    }
    // A relocation while running (the engine follows an external master): the engine refills
    // buffer A before it sets the driver active again, and playing resumes from there.
    FlushNoteOffsLocked();
    m_nPlaying = 0;
    m_nEntry = 0;
    // Following MIDI clock or time code, the anchor is left for the master's messages to set.
    if (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO)
        AnchorLocked(nTick, NowLocked());
    return 1;
}

DWORD CSeqCore::Run(LONG nTick)
{
    std::lock_guard lock(m_mutex);
    // Anchoring the start tick at the present time makes it due at once. One time value serves the
    // whole start, so the anchor, the pulse grid and the sync output agree.
    const LONGLONG llNow = NowLocked();
    m_nLocateTick = nTick;
    AnchorLocked(nTick, llNow);
    m_bRunning = true;
    m_bMasterStopped = false;
    if (m_pSynth)
        m_pSynth->BeginCapture(llNow);
    // The shared word is 0 for no buffer yet, 1 for buffer A and 2 for B, while m_nPlaying counts
    // them 0 and 1.
    const WORD wPlaying = SharedLoad<WORD>(m_pTiming, kPlayingOffset);
    m_nPlaying = wPlaying == 0 || wPlaying == 1 ? 0 : 1;
    if (wPlaying == 0)
        SharedStore<WORD>(m_pTiming, kPlayingOffset, 1);
    m_nEntry = 0;
    SharedStore<LONG>(m_pTiming, kPositionOffset, nTick);
    if (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO) {
        // The pulse grid follows the song's MIDI clocks.
        const LONG nFirst = (nTick + kTicksPerClock - 1) / kTicksPerClock * kTicksPerClock;
        // The start is rounded up to a multiple of 40 ticks: from tick 50 the first pulse falls on
        // 80, from tick 40 on 40 itself.
        m_dNextPulse = static_cast<double>(TickToTime(nFirst));
        m_bPulsing = true;
        m_bCountingIn = false;
        if (m_nSyncDevice >= 0 && m_bClockOut) {
            // From the top a start is enough. Elsewhere the receiver needs the position before the
            // continue: tick 3840 / 240 = 16 sixteenths, sent as F2 10 00.
            if (nTick == 0) {
                SendShortLocked(m_nSyncDevice, 0xFA, 0, 0, llNow);
            } else {
                const LONG nBeats = nTick / (m_nTicksPerQuarter / 4);
                SendShortLocked(m_nSyncDevice, 0xF2, nBeats & 0x7F, (nBeats >> 7) & 0x7F, llNow);
                SendShortLocked(m_nSyncDevice, 0xFB, 0, 0, llNow);
            }
        }
        if (m_nSyncDevice >= 0 && m_bMtcOut) {
            // Outgoing time code runs on elapsed time from this base, which is the start tick
            // converted at the present tempo.
            m_dMtcBaseUs = static_cast<double>(nTick) * MicrosecondsPerTick();
            m_llMtcBaseTime = llNow;
            m_llNextQuarterFrame = llNow;
            m_nQuarterFramePiece = 0;
            const LONG fps = m_smpte.nFramesPerSecond;
            const LONG nFrame = m_smpte.nOffsetFrames +
                                static_cast<LONG>(m_dMtcBaseUs * fps / 1e6);
            // The full-frame message lets a receiver locate at once instead of gathering eight
            // quarter frames. Frame 111696 at 30 a second is 01:02:03:06; the rate bits share the
            // byte with the hour.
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
    // Read before m_bRunning is cleared, since the clock would then count as stopped. If the
    // master has already stopped, the old locate tick stays.
    if (ClockRunningLocked())
        m_nLocateTick = TimeToTick(llNow);
    m_bRunning = false;
    // Pulses go on after a stop only for a count-in that is still under way.
    m_bPulsing = m_bCountingIn;
    m_bLocked = m_bSyncPending = m_bHaveLockTarget = false;
    FlushNoteOffsLocked();
    if (m_pSynth)
        m_pSynth->EndCapture(llNow);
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
    // Gates the reading of the play buffers only. Queued note-offs, pulses and the position carry
    // on while inactive.
    m_bActive = bActive != 0;
    Wake();
    return 1;
}

DWORD CSeqCore::SetLoop(LONG bOn, LONG nStartTick, LONG nEndTick)
{
    std::lock_guard lock(m_mutex);
    // An empty or reversed range turns the loop off; it could otherwise wrap without end.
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

// Idle means no note-off is waiting and neither ready buffer has entries left to send. Entries
// already played are discounted just for the buffer being played.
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
    // The ready flag hands a buffer over: while it is set the driver may read it, and
    // ReleaseBufferLocked clears it to give the buffer back.
    PlayBuffer* pBuffer = m_pBuffers[m_nPlaying].get();
    return SharedLoad<WORD>(pBuffer, kReadyOffset) ? pBuffer : nullptr;
}

// Finds the earliest thing to do without changing any state. llDue is meaningful only when the
// result is not None.
CSeqCore::EDue CSeqCore::NextDueLocked(LONGLONG& llDue) const
{
    EDue due = EDue::None;
    auto offer = [&](EDue kind, LONGLONG llTime) {
        // The strict comparison lets the kind offered first win a tie, so the order of the offers
        // below matters. A note-off goes out before a new note at the same time, which it would
        // otherwise cut off, and the wrap comes before entries on the loop end.
        if (due == EDue::None || llTime < llDue) {
            due = kind;
            llDue = llTime;
        }
    };
    // Offered whether or not the clock runs, so that notes played while stopped end too.
    if (!m_noteOffs.empty())
        offer(EDue::NoteOff, m_noteOffs.top().llDue);
    if (ClockRunningLocked()) {
        if (m_bLoop)
            offer(EDue::Wrap, DueOfTick(m_nLoopEnd));
        if (m_bActive)
            if (const PlayBuffer* pBuffer = PlayingBufferLocked()) {
                // The buffer is given up at its end tick and not after its last entry. When it
                // reaches the loop end, no boundary is offered because the wrap releases it.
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
    // Following MIDI clock, the pulse is called as the master's clock comes in.
    if (m_bPulsing && (ClockRunningLocked() || m_bCountingIn) &&
        m_nClockMode != SEQ_CLOCK_MIDI)
        offer(EDue::Pulse, std::llround(m_dNextPulse));
    return due;
}

// Plays everything due up to llUntil in order of time and then publishes the position. The caller
// holds the lock.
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
    // The next due time is worked out afresh after each step, because the step may have changed
    // the tempo, the anchor, the buffer or the queue of note-offs.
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
        // An anchor later than llUntil would give a position before it, and one at or past the
        // loop end would show a tick that the loop never plays.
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
        // Copied before the pop, which destroys the element that top() refers to.
        const CNoteOff off = m_noteOffs.top();
        m_noteOffs.pop();
        SendLocked(off.nDevice, off.bytes, 3, off.llDue);
        break;
    }
    case EDue::Entry: {
        const PlayBuffer& buffer = *m_pBuffers[m_nPlaying];
        // The index moves on before the entry is played, so that a skipped entry is not offered
        // again.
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
        // Pulses carry on past the count-in only if the song's clock is already running.
        m_bPulsing = ClockRunningLocked();
        break;
    case EDue::QuarterFrame: QuarterFrameLocked(llDue); break;
    case EDue::None: break;
    }
}

// Gives the finished buffer back to the engine and turns to the other one. The event is set last,
// so the engine wakes to find the flag cleared and the new buffer number in place.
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
    // The loop start is anchored at the time the wrap was due, not when it was serviced, so a late
    // pass adds no drift to the loop.
    AnchorLocked(m_nLoopStart, llTime);
    const LONG nFirst =
        (m_nLoopStart + kTicksPerClock - 1) / kTicksPerClock * kTicksPerClock;
    // The pulse grid starts again as in Run: a loop start of 100 puts the first pulse on tick 120.
    m_dNextPulse = static_cast<double>(TickToTime(nFirst));
    if (m_bMetronome)
        m_nMetronomeClock = m_metronome.nClocksAtLoopStart;
    if (m_bMtcOut) {
        m_dMtcBaseUs = static_cast<double>(m_nLoopStart) * MicrosecondsPerTick();
        m_llMtcBaseTime = llTime;
    }
    // Tells the engine, in order with the recorded input, that a new pass has begun.
    PushRingLocked(static_cast<DWORD>(m_nLoopStart), kRingLoopPass << 28);
}

void CSeqCore::PulseLocked(LONGLONG llTime)
{
    // Advances from the previous unrounded due time. At 120 beats a minute a pulse lasts 20833.33
    // microseconds, and dropping the fraction would lose 8 microseconds a beat.
    m_dNextPulse += kTicksPerClock * MicrosecondsPerTick();
    if (m_bClockOut && m_nSyncDevice >= 0 && ClockRunningLocked() &&
        (m_nClockMode == SEQ_CLOCK_INTERNAL || m_nClockMode == SEQ_CLOCK_AUDIO))
        SendShortLocked(m_nSyncDevice, 0xF8, 0, 0, llTime);
    if (!m_bMetronome)
        return;
    const LONG nMeasure = std::max<LONG>(m_nClocksPerBeat * m_nBeatsPerMeasure, 1);
    // The meter may have changed since the last pulse, so the count is brought back into the
    // measure first. With 24 clocks and 4 beats it runs from 0 to 95 and a beat falls on 0, 24, 48
    // and 72.
    m_nMetronomeClock %= nMeasure;
    if (m_nMetronomeClock % std::max<LONG>(m_nClocksPerBeat, 1) == 0 && m_metronome.bMidiNote) {
        const int nDevice = OutputFromHandle(static_cast<DWORD>(m_metronome.hDevice));
        if (nDevice >= 0) {
            const bool bFirst = m_nMetronomeClock == 0 && m_metronome.bAccentFirstBeat;
            const BYTE status = kMidiNoteOn | MidiChannelOf(m_metronome.nChannel);
            const BYTE key = Clamp7(bFirst ? m_metronome.nFirstBeatKey : m_metronome.nOtherBeatKey);
            SendShortLocked(nDevice, status, key,
                            Clamp7(bFirst ? m_metronome.nFirstBeatVelocity
                                          : m_metronome.nOtherBeatVelocity),
                            llTime);
            const LONG nClocks = std::max<LONG>(m_metronome.nNoteLength, 1);
            // The length of the click is given in MIDI clocks. Its note-off joins the common
            // queue, so stopping the song ends the click as well.
            m_noteOffs.push({llTime + std::llround(nClocks * kTicksPerClock * MicrosecondsPerTick()),
                             m_nNoteOffOrder++, nDevice,
                             {static_cast<BYTE>(kMidiNoteOff | MidiChannelOf(status)), key, 0}});
        }
    }
    m_nMetronomeClock = (m_nMetronomeClock + 1) % nMeasure;
}

void CSeqCore::QuarterFrameLocked(LONGLONG llTime)
{
    const LONG fps = m_smpte.nFramesPerSecond;
    // The frame is fixed for all eight pieces. They take two frames to send, and reading the time
    // for each would mix digits of different frames.
    if (m_nQuarterFramePiece == 0) {
        const double dSongUs = m_dMtcBaseUs + static_cast<double>(llTime - m_llMtcBaseTime);
        m_nMtcFrame = m_smpte.nOffsetFrames + static_cast<LONG>(dSongUs * fps / 1e6);
    }
    const LONG f = m_nMtcFrame;
    // Low then high nibble of frames, seconds, minutes and hours, with the rate bits in the last
    // piece. 01:02:03:06 is sent as 6, 0, 3, 0, 2, 0, 1 and the rate.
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
    // Four messages a frame: 8333 microseconds apart at 30 frames. The fraction dropped does not
    // build up in the time sent, because piece 0 reads the elapsed time again.
    m_llNextQuarterFrame = llTime + 1000000 / (fps * 4);
}

// Plays one entry. With bNow set, as PlayNow calls it, the entry's own tick is ignored and
// everything is reckoned from llDue.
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
        // For a note, dwExtra is the length in ticks. TickToTime is used rather than DueOfTick, so
        // following MIDI clock a note-off gets a real time even beyond the next clock.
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
        // The channel sits above bit 16 and the parameter number in the low 14 bits, with the
        // 14-bit value in dwExtra. The controllers go out in the order given, since the number
        // must be selected before its value is set.
        const BYTE status = kMidiController | MidiChannelOf(static_cast<int>(entry.dwMessage >> 16));
        const int nNumber = entry.dwMessage & 0x3FFF;
        const int nValue = static_cast<int>(entry.dwExtra & 0x3FFF);
        for (const CMidiControl& control : ParameterNumberControls(dwType == kPlayRpn, nNumber, nValue))
            TrackMessageLocked(nTrack, nDevice, status, control.nNumber, control.nValue, llDue, llDue, true);
        break;
    }
    case kPlayTempo:
        // Following MIDI clock, the master's tempo counts and tempo entries are skipped. Otherwise
        // the anchor moves to the tick of the change before the new tempo is stored.
        if (m_nClockMode != SEQ_CLOCK_MIDI && (entry.dwMessage & 0x0FFFFFFF) > 0) {
            AnchorLocked(bNow ? TimeToTick(llDue) : entry.nTick, llDue);
            m_nTempo100 = static_cast<LONG>(entry.dwMessage & 0x0FFFFFFF);
        }
        break;
    case kPlayMeter:
        // A zero byte leaves that half of the meter as it was.
        if (entry.dwMessage & 0xFF)
            m_nClocksPerBeat = entry.dwMessage & 0xFF;
        if ((entry.dwMessage >> 8) & 0xFF)
            m_nBeatsPerMeasure = (entry.dwMessage >> 8) & 0xFF;
        break;
    default: break;   // plug-in events are the engine's own business
    }
}

// Applies the state of the track to a message on its way out: mute, pending volume and pan, key
// and velocity offsets. A track number outside 0..2047 has no state, and its message goes out
// unchanged. A negative llOffDue means no note-off is queued.
void CSeqCore::TrackMessageLocked(int nTrack, int nDevice, BYTE status, BYTE d1, BYTE d2,
                                  LONGLONG llDue, LONGLONG llOffDue, bool bApplyMute)
{
    CTrackState* pTrack = nTrack >= 0 && nTrack < kTrackCount ? &m_tracks[nTrack] : nullptr;
    const BYTE kind = static_cast<BYTE>(MidiKindOf(status));
    if (pTrack) {
        // Noted before the mute test, so a muted track still has its device and channel up to
        // date.
        if (kind != kMidiSystem) {
            pTrack->nDevice = nDevice;
            pTrack->nChannel = MidiChannelOf(status);
        }
        // Leaving here keeps a pending volume or pan for the first message after unmuting. Queued
        // note-offs do not pass this way, so muting leaves no note hanging.
        if (bApplyMute && (pTrack->bFlags & kMuteBits))
            return;
        if (kind != kMidiSystem) {
            // A volume or pan set since the track last played goes out before its next message.
            if (pTrack->bVolumePending) {
                SendShortLocked(nDevice, kMidiController | MidiChannelOf(status), 7, Clamp7(pTrack->nVolume), llDue);
                pTrack->bVolumePending = false;
            }
            if (pTrack->bPanPending) {
                SendShortLocked(nDevice, kMidiController | MidiChannelOf(status), 10, Clamp7(pTrack->nPan), llDue);
                pTrack->bPanPending = false;
            }
        }
    }
    if (pTrack && (kind == kMidiNoteOff || kind == kMidiNoteOn || kind == kMidiKeyAftertouch))
        d1 = static_cast<BYTE>(TransposeKey(d1, pTrack->nKeyOffset));
    if (kind == kMidiNoteOn && d2 > 0) {
        // Kept at 1 or more, because velocity 0 would turn the note-on into a note-off.
        d2 = static_cast<BYTE>(std::clamp(d2 + (pTrack ? pTrack->nVelocityOffset : 0), 1, 127));
        SendShortLocked(nDevice, status, d1, d2, llDue);
        // The note-off stores the transposed key, so a later change of the key offset cannot
        // separate it from its note. It is never due before the note itself.
        if (llOffDue >= 0)
            m_noteOffs.push({std::max(llOffDue, llDue), m_nNoteOffOrder++, nDevice,
                             {static_cast<BYTE>(kMidiNoteOff | MidiChannelOf(status)), d1, 0}});
        return;
    }
    SendShortLocked(nDevice, status, d1, d2, llDue);
}

// nDevice must be a valid index, so callers test the result of OutputFromHandle first. Messages
// for a closed output are dropped silently.
void CSeqCore::SendLocked(int nDevice, const BYTE* pData, std::size_t nLength, LONGLONG llDue)
{
    CDevice& dev = m_outputs[nDevice];
    if (!dev.bOpen)
        return;
    dev.pBackend->Send(dev.nIndex, pData, nLength, llDue, NowLocked());
    NoteActivityLocked(2);
}

void CSeqCore::SendShortLocked(int nDevice, BYTE status, BYTE d1, BYTE d2, LONGLONG llDue)
{
    const BYTE bytes[3] = {status, d1, d2};
    // The length comes from the status: 1 byte for 0xF8, 2 for 0xF1, 3 for 0xF2.
    SendLocked(nDevice, bytes, 1 + DataLength(status), llDue);
}

// Ends the sounding notes at once instead of at their due times, for use when the timeline they
// were reckoned on is given up.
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
        // Copied out because the caller's untyped memory may not be aligned for a PlayEntry.
        std::memcpy(&entry, p + i * sizeof(PlayEntry), sizeof entry);
        PlayEntryLocked(entry, llNow, true);
    }
    // The new note-offs may be due before the time the thread is sleeping towards.
    Wake();
    return 1;
}

// ---- the timing thread -------------------------------------------------------------------

void CSeqCore::Wake()
{
    m_wake.notify_all();
}

void CSeqCore::AdvanceClockForTesting(LONGLONG llMicroseconds)
{
    std::lock_guard lock(m_mutex);
    // The target is worked out first because ServiceLocked moves a stepped clock to each due time
    // as it goes.
    const LONGLONG llUntil = m_clock.Now() + llMicroseconds;
    ServiceLocked(NowLocked() + llMicroseconds);
    m_clock.Set(llUntil);
}

void CSeqCore::TimingThread()
{
    // A timer slack of 1 nanosecond keeps the kernel from delaying the wake-ups to group them with
    // others.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 40;
    const int nError = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    m_bRealTime = nError == 0;
    if (nError != 0)
        ReportNoRealTime(nError);

    std::unique_lock lock(m_mutex);
    while (!m_bStopThread) {
        // While the audio engine holds its clock no time can be read, so the thread waits without
        // a deadline until it is woken.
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
            // The lock is released while spinning so that other calls can get in. They may change
            // what is due, so the loop then starts over instead of playing the event found
            // earlier.
            lock.unlock();
            while (m_clock.Now() < llUntil)
                CpuRelax();
            lock.lock();
            continue;
        }
        LONGLONG llWake = -1;
        if (due != EDue::None)
            llWake = llDue - kSpinWindow;
        // The engine marks a buffer ready in shared memory without waking this thread, so while
        // playing it looks again after at most a millisecond.
        if ((ClockRunningLocked() || m_bCountingIn) &&
            (llWake < 0 || llWake > llNow + kPollInterval))
            llWake = llNow + kPollInterval;
        // Nothing is due and nothing is running: sleep until Wake is called.
        if (llWake < 0) {
            m_wake.wait(lock);
            continue;
        }
        const auto tp = std::chrono::steady_clock::time_point(
            std::chrono::microseconds(m_clock.ToSteadyMicroseconds(llWake + llToSystem)));
        // Waiting releases the lock. An early or spurious wake-up does no harm, because the loop
        // works everything out again.
        m_wake.wait_until(lock, tp);
    }
}
