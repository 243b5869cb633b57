#pragma once
// The engine's single transport: the sequence the engine plays (the play sequence), attaching
// and detaching it, starting playback and recording (loop set-up, song-position pre-roll,
// count-in, the wait for external sync), stopping, the idle check for the end of play, the
// switch to a queued next sequence, and the per-track state of the outputs. The transport owns
// the per-track queues, the renderer with its play stream list, the play buffers and the
// soft-synth pump, and installs them as the clock sources' engine.
// Thread: user-interface thread, except SetEngineFault (the play thread); the playing,
// recording and punch state are also read by the input thread, which is safe because each is
// held in an atomic of its own, as is the fault flag. The play thread never touches the song
// (model code of this thread): FollowDriverPosition moves its now time here. While a start
// waits (count-in, external sync) the playing flag is already set, so the play sequence can be
// neither detached nor destroyed from the advise's callbacks.
// Ownership: the engine start-up makes the one running transport; the static calls, which the
// whole program uses, reach it. The sequences stay their documents'; the driver
// stays the driver library's.
#include <atomic>
#include <memory>

#include "platform/base/Types.h"

class CPlayBuffers;
class CPlayRenderer;
class CSeq;
class CSoftSynthPumpImp;
class CStepRecorder;
class CStream;
class CTimerManager;
class CTrack;
class CTrackQueues;
class ISeqCore;
struct ITimeServer;
struct InputRing;
struct SeqMetronomeBlock;

// Told while a start waits; each answer nonzero cancels the start.
struct ISeqStartPlayAdvise
{
    virtual ~ISeqStartPlayAdvise() = default;
    virtual int OnCountIn(int nBeatsLeft) = 0;
    virtual int OnWaitMidiSync() = 0;
    virtual int OnWaitSmpte(int nFrameFormat) = 0;
    virtual int OnSmpteTime(int nHours, int nMinutes, int nSeconds, int nFrames) = 0;
    virtual int OnWaiting() = 0;
};

class CTransport
{
public:
    CTransport();
    // Shuts the transport down when it still runs, and ends a step recording without writing.
    ~CTransport();
    CTransport(const CTransport&) = delete;
    CTransport& operator=(const CTransport&) = delete;

    // Makes the queues, renderer, buffers and pump for pCore, reads "PumpDataMsec", starts the
    // engine threads and makes this the transport the static calls below reach. False, nothing
    // left behind, when a thread cannot start or another transport runs already.
    bool Initialize(ISeqCore* pCore, int nFlag);
    // Stops the threads and forgets everything but a step recording; the static calls reach
    // the idle transport again.
    void Shutdown();

    // The transport the static calls reach: the initialised one, else an idle one without an
    // engine, which still holds a play sequence, a punch range and a step recording (model and
    // window code run without a started engine in tests and before start-up).
    static CTransport& Current();

    // The driver given to Initialize; null before.
    static ISeqCore* GetSeqCore();

    // 1 attached (null: detached), 0 refused while playing or for an unknown clock kind.
    static int SetPlaySequence(CSeq* pSeq, int bKeepNow);
    static CSeq* GetPlaySequence();
    static void SetNextSequence(CSeq* pSeq);
    static CSeq* GetNextSequence();

    // 1 started; 0 when already playing, without a play sequence, when recording may not
    // start, or after a full stop when the count-in or sync wait was cancelled.
    static int Play(ISeqStartPlayAdvise* pAdvise, int* pnStartTick);
    // 1 stopped, 0 when not playing. bKeepThread 1 leaves the play thread running.
    static int Stop(int bKeepThread);
    static int StartRecording();
    static int StopRecording();
    static bool IsPlaying();
    static bool IsRecording();
    // Automation recording for the next pass without MIDI recording; every stop clears it.
    static void SetAutomationRecording(bool bOn);
    static bool IsAutomationRecording();

    // 0 still playing, 1 stopped, 2 stopped and switched to the next sequence.
    static int CheckEndOfPlay();
    // The play-ahead time: written as "PumpDataMsec" as given and, once initialised, set on
    // the renderer (which takes at least its minimum).
    static void SetPumpDataMsec(int nMsec);
    static int PlayNextSequence();
    // Its outcome is given by the next CheckEndOfPlay; returns 0.
    static int StopAndSwitch();
    static bool IsAllDataPlayed();

    // FALSE, the range left as it was, when nIn lies after nOut.
    static BOOL SetPunchRange(int nIn, int nOut);
    static void ClearPunchRange();
    static BOOL GetPunchRange(int* pnIn, int* pnOut);

    static CTimerManager* GetClockSource();
    // 0..3 for the four clock sources, 4 for none.
    static int GetClockKind();

    static void SendTrackState(CTrack* pTrack);
    static void SendAllTrackStates(CSeq* pSeq);
    static void OnTimerSettingChanged(ITimeServer* pServer, int nValue);
    static void SetEchoTrack(int nTrack);
    static void SetRecordingTarget(int nTrack);

    // Step recording (engine/StepRecorder.h) from the MIDI input into pStream while stopped;
    // hWnd, which may be null, is told after each chord. False while playing or when step
    // recording is on already; End is false when it is off.
    static bool BeginStepRecording(CStream* pStream, void* hWnd);
    static bool EndStepRecording();
    // Writes what was played so far, then takes the new step settings.
    static void UpdateStepRecording(int nPosition, int nDuration, int nVelocity, int nStepLength);
    // Writes what was played so far; the step position, -1 without step recording.
    static int CommitStepRecording();

    // The edit guard: the first begin pauses the play thread while playing, the last end
    // resumes it.
    static void BeginEditPause();
    static void EndEditPause();
    static int GetEditPauseCount();

    // The play thread's report of a failed clock service; the next idle check stops.
    static void SetEngineFault();
    // User-interface thread (idle; CheckEndOfPlay calls it first): while playing, the play
    // sequence's now time becomes the driver's play position.
    static void FollowDriverPosition();

    static bool IsMetronomeOn();
    static SeqMetronomeBlock BuildMetronomeBlock();

    // Null before Initialize.
    static CTrackQueues* GetTrackQueues();
    static CPlayRenderer* GetRenderer();
    static CPlayBuffers* GetPlayBuffers();
    static CSoftSynthPumpImp* GetSoftSynthPump();

private:
    struct CEngineParts;
    class CMmcLink;
    class CThreadClient;
    // Both ends inclusive; one aligned word, so a reader never sees the ends of two different
    // ranges and every compiler makes its atomic lock-free (no call into libatomic).
    struct alignas(8) CPunchRange
    {
        int nIn = 0;
        int nOut = 0;
    };
    static_assert(std::atomic<CPunchRange>::is_always_lock_free);

    // What the static calls of the same name do on this transport.
    int DoSetPlaySequence(CSeq* pSeq, int bKeepNow);
    int DoPlay(ISeqStartPlayAdvise* pAdvise, int* pnStartTick);
    int DoStop(int bKeepThread);
    int DoStartRecording();
    int DoStopRecording();
    int DoCheckEndOfPlay();
    void DoSetPumpDataMsec(int nMsec);
    int DoPlayNextSequence();
    int DoStopAndSwitch();
    bool DoIsAllDataPlayed();
    BOOL DoSetPunchRange(int nIn, int nOut);
    BOOL DoGetPunchRange(int* pnIn, int* pnOut) const;
    int DoGetClockKind() const;
    void DoSendTrackState(CTrack* pTrack);
    void DoSendAllTrackStates(CSeq* pSeq);
    void DoOnTimerSettingChanged(ITimeServer* pServer, int nValue);
    void DoSetEchoTrack(int nTrack);
    void DoSetRecordingTarget(int nTrack);
    bool DoBeginStepRecording(CStream* pStream, void* hWnd);
    bool DoEndStepRecording();
    void DoUpdateStepRecording(int nPosition, int nDuration, int nVelocity, int nStepLength);
    int DoCommitStepRecording();
    void DoBeginEditPause();
    void DoEndEditPause();
    void DoFollowDriverPosition();
    bool DoIsMetronomeOn() const;
    SeqMetronomeBlock DoBuildMetronomeBlock() const;

    // The start's steps.
    bool IsLooping(CSeq* pSeq) const;
    void ClearPlayStreams();
    void StartMetronomeAt(int nTick);
    bool CountIn(ISeqStartPlayAdvise* pAdvise, int nNow);
    bool ReportSmpteTime(ISeqStartPlayAdvise* pAdvise);
    bool WaitForSync(ISeqStartPlayAdvise* pAdvise, int& nNow, bool bCancelled);
    // Everything Shutdown forgets, back to a fresh transport's values.
    void ResetState();
    // The current transport's engine part, null before Initialize.
    template <class TPart>
    static TPart* CurrentPart(TPart CEngineParts::*pPart);

    // The running transport; read by the engine threads through the static calls.
    static std::atomic<CTransport*> s_pRunning;

    const std::unique_ptr<CMmcLink> m_pMmc;
    const std::unique_ptr<CThreadClient> m_pThreadClient;
    ISeqCore* m_pCore = nullptr;
    std::unique_ptr<CEngineParts> m_pParts;
    CSeq* m_pPlaySeq = nullptr;
    CSeq* m_pNextSeq = nullptr;
    CSeq* m_pLastAttached = nullptr;
    CTimerManager* m_pClock = nullptr;
    std::atomic<bool> m_bPlaying = false;     // read by the input thread
    std::atomic<bool> m_bRecording = false;   // read by the input thread
    bool m_bAutomationRecording = false;
    int m_nSongEndTick = 0;
    // Read by the input thread; the range is written before the flag is set.
    std::atomic<BOOL> m_bPunch = 0;
    std::atomic<CPunchRange> m_punch = CPunchRange{};
    int m_nPendingSwitch = 0;
    int m_nEditPause = 0;
    int m_nFlag = 0;
    InputRing* m_pInputRing = nullptr;   // the driver's, mapped at initialisation
    std::atomic<bool> m_bEngineFault = false;   // set by the play thread
    // The clock the play thread services: set while playing, null otherwise.
    std::atomic<CTimerManager*> m_pServiceClock = nullptr;
    std::unique_ptr<CStepRecorder> m_pStepRecorder;   // user-interface thread
};

// MIDI clocks (40 ticks each) from the start of the measure holding nTick; 0 on a downbeat.
int GetClocksIntoMeasure(CSeq* pSeq, int nTick);
