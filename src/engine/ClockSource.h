#pragma once
// The clock sources: who drives time while a song plays. The driver's internal clock, incoming
// MIDI clock, incoming SMPTE/MIDI time code, or the audio engine. The transport picks one per
// attached sequence and attaches, starts, runs, services and stops it; each start resets the
// play buffers and fills the first one, each service fills the next. CTimeMaster,
// CRefTimeSource and CTimeAdvise are the callback objects handed to the audio engine.
// No play-synchronisation component exists on this platform, so the clocks run without one.
// Thread: Attach, Start, Run and Stop on the user-interface thread, Service on the play thread
// under its lock; the callback objects on the audio engine's threads.
// Ownership: one static instance of each clock; the driver and the play buffers are the
// engine's, installed with SetClockEngine.
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Types.h"

class CPlayBuffers;
class CPlayRenderer;
class CSeq;
class ISeqCore;

struct CClockEngine
{
    ISeqCore* pCore = nullptr;
    CPlayRenderer* pRenderer = nullptr;   // its play sequence is the one the clocks play
    CPlayBuffers* pBuffers = nullptr;
};

// Installed by the engine's start-up once the driver is open; a default record removes it.
void SetClockEngine(const CClockEngine& engine);

class CTimerManager
{
public:
    virtual ~CTimerManager() = default;

    virtual BOOL IsExternalSync() = 0;
    virtual BOOL CanLoop() = 0;
    virtual BOOL CanCountIn() = 0;
    virtual BOOL HasMetronome() { return 1; }
    virtual BOOL PreRollAfterSync() = 0;
    virtual void SetSampleRate(int) {}
    virtual BOOL IsFinished() = 0;
    // The driver's result of setting the clock mode.
    virtual DWORD Attach() = 0;
    virtual void Detach() {}
    // Locates the driver, prepares the audio, and fills the first play buffer at nTick.
    virtual void Start(int nTick);
    virtual void Run(int nTick) = 0;
    // 1, or 0 when the driver's stop word is set or the audio pump fails.
    virtual int Service();
    virtual void Stop();
    virtual BOOL StartRecord(BOOL bPlaying);
    virtual BOOL StopRecord(BOOL bPlaying);
    virtual void SetTimerResolution(int) {}

    BOOL DetectAudio();
    BOOL DetectVideo();
    void SetAudioActive(BOOL bActive);
    void StopMedia();
    // Maps the driver's shared blocks once per run, then clears the clock's flags.
    void LoadSyncSettings();
    LONG GetDriverPosition();
    BOOL IsStarted() const { return m_bStarted; }

protected:
    // The clock mode with the SMPTE description of the play sequence's tempo map.
    DWORD SetClockMode(LONG nKind);
    bool MediaTakesPart() const { return m_bAudioActive || m_bVideoActive; }

    BOOL m_bStarted = 0;
    BOOL m_bAudioActive = 0;
    BOOL m_bVideoActive = 0;
    BOOL m_bLoopBackPending = 0;
};

class CInternalTimerManager final : public CTimerManager
{
public:
    BOOL IsExternalSync() override { return 0; }
    BOOL CanLoop() override { return 1; }
    BOOL CanCountIn() override { return 1; }
    BOOL PreRollAfterSync() override { return 1; }
    BOOL IsFinished() override;
    DWORD Attach() override;
    void Run(int nTick) override;
    void SetTimerResolution(int nValue) override;
};

class CMidiTimerManager final : public CTimerManager
{
public:
    BOOL IsExternalSync() override { return 1; }
    BOOL CanLoop() override { return 0; }
    BOOL CanCountIn() override { return 0; }
    BOOL PreRollAfterSync() override { return 0; }
    BOOL IsFinished() override;
    DWORD Attach() override;
    void Run(int nTick) override;
};

class CSmpteTimerManager final : public CTimerManager
{
public:
    BOOL IsExternalSync() override { return 1; }
    BOOL CanLoop() override { return 0; }
    BOOL CanCountIn() override { return 0; }
    BOOL PreRollAfterSync() override { return 1; }
    BOOL IsFinished() override;
    DWORD Attach() override;
    void Run(int nTick) override;
    void Stop() override;
};

class CAudioTimerManager final : public CTimerManager
{
public:
    BOOL IsExternalSync() override { return 0; }
    BOOL CanLoop() override { return 1; }
    BOOL CanCountIn() override { return 1; }
    BOOL PreRollAfterSync() override { return 1; }
    void SetSampleRate(int nRate) override;
    BOOL IsFinished() override;
    DWORD Attach() override;
    void Run(int nTick) override;
    int Service() override;
    void Stop() override;
    BOOL StartRecord(BOOL bPlaying) override;
    BOOL StopRecord(BOOL bPlaying) override;

    int GetSampleRate() const { return m_nSampleRate; }
    void SetLastSampleTime(LONGLONG nSampleTime) { m_nLastSampleTime = nSampleTime; }
    LONGLONG GetLastSampleTime() const { return m_nLastSampleTime; }

private:
    int m_nSampleRate = 0;
    LONGLONG m_nLastSampleTime = 0;
};

// 0 internal, 1 MIDI clock, 2 SMPTE/MTC, 3 audio; null for any other kind.
CTimerManager* GetTimerManager(int nKind);

// Samples at nRate to driver clocks: samples x (low 16 bits of the clock rate in millions a
// second) x 1,000,000 / nRate. 0 for a rate of 0.
LONG SamplesToClocks(LONGLONG nSamples, int nRate);

// The driver's clock as the audio engine reads it when the sequencer leads.
class CTimeMaster final : public CAudTimeMaster
{
public:
    DWORD GetClockCount() override;
    DWORD GetClockPeriod() override;
    DWORD GetClocksPerSec() override;
};

// The program's reference time: the play sequence's now time and an absolute millisecond clock
// that follows the clock source.
class CRefTimeSource final : public CAudRefTimeSource
{
public:
    LONGLONG GetSampleTime() override;
    DWORD GetAbsoluteMsecTime() override;
};

// Told by the audio engine where its clock is, when the audio clock leads.
class CTimeAdvise final : public CAudTimeAdvise
{
public:
    void OnStart(LONGLONG nSampleTime) override;
    void OnNewTime(LONGLONG nSampleTime, LONGLONG nValue) override;
    void OnStop() override {}
};

CTimeMaster& GetTimeMaster();
CRefTimeSource& GetRefTimeSource();
CTimeAdvise& GetTimeAdvise();
