#pragma once
// The audio transport: which document plays, the loop it plays, where it starts, whether it
// records, the clocks it reports to and the SMPTE settings it shows. There is one transport
// per process. While it plays, the play document's mix goes to the audio device (or the null
// device) and the position is the device's clock, told to the time advise after each buffer
// (AudStreamer.h); recording captures the device's inputs and, when it ends, hands each armed
// input's take to CAudChannels as one event of a new source.
// Thread: user-interface and play threads; the caller serialises (the engine's transport lock).
// The advise hears OnNewTime on the device's thread.
// Owns nothing: the play document and the callback objects belong to their callers, and a
// document leaving the transport's hands clears itself from it as it ends.
#include "platform/base/Types.h"

class CAudDocument;

// Told by the transport when audio playback starts, when its sample time moves and when it
// stops; the sequencer follows the audio clock through it.
class CAudTimeAdvise
{
public:
    virtual void OnStart(LONGLONG nSampleTime) = 0;
    virtual void OnNewTime(LONGLONG nSampleTime, LONGLONG nValue) = 0;
    virtual void OnStop() = 0;

protected:
    ~CAudTimeAdvise() = default;
};

// The sequencer's clock, read by the transport when it follows the sequencer.
class CAudTimeMaster
{
public:
    virtual DWORD GetClockCount() = 0;
    virtual DWORD GetClockPeriod() = 0;
    virtual DWORD GetClocksPerSec() = 0;

protected:
    ~CAudTimeMaster() = default;
};

// The reference time of the program: the now time in samples and an absolute clock.
class CAudRefTimeSource
{
public:
    virtual LONGLONG GetSampleTime() = 0;
    virtual DWORD GetAbsoluteMsecTime() = 0;

protected:
    ~CAudRefTimeSource() = default;
};

class CAudTransport
{
public:
    // The document that plays; bFlag passes through from the sequence's transport.
    static void SetPlayDocument(CAudDocument* pDoc, BOOL bFlag);
    static void SetRefTimeSource(CAudRefTimeSource* pSource);
    static CAudRefTimeSource* GetRefTimeSource();
    // Either an advise (audio is the clock) or a master (the sequencer is the clock) is given;
    // the cookies identify the sequencer driver's matching entries. Audio started while only a
    // master is given follows the master's clock count (AudStreamer.h).
    static void SetTimingCallbacks(CAudTimeAdvise* pAdvise, DWORD dwAdviseCookie,
                                   CAudTimeMaster* pMaster, DWORD dwMasterCookie, BOOL bNotMidi);

    // Positions in samples of the play document. While playing, GetPosition is the clock and
    // a position set waits for the next start.
    static void SetPosition(LONGLONG nSample);
    static LONGLONG GetPosition();
    static void PreRoll(LONGLONG nSample);
    // Start tells the time advise (when set) the start position and starts the device there;
    // Stop stops the device, ends recording (handing its takes over) and tells the advise.
    // bPrepare is set by a stop that precedes a start.
    static void Start();
    static void Stop(BOOL bPrepare);
    static BOOL IsPlaying();

    // Scrubbing: with bOn (and the transport not playing) the play document's audio is heard
    // in short stretches from each position given, the first nSample, through the device;
    // GetPosition follows what was heard. Tracks the sequence silences for the scrub are
    // muted in the document as any muted track. Off stops the device and keeps the position.
    static void EnableScrubbing(BOOL bOn, LONGLONG nSample);
    static void ScrubTo(LONGLONG nSample);
    static BOOL IsScrubbing();

    // Recording is enabled while the play document has an armed track with an input.
    static BOOL IsRecordEnabled();
    // Marks recording to begin with the next Start.
    static void BeginStartRecord();
    // FALSE, and no recording, when recording is not enabled.
    static BOOL StartRecord();
    // FALSE when nothing was recording. Each input an armed track of the play document records
    // from gets one event per pass of the loop (one without a loop), placed at the sample the
    // pass began (CAudChannels::GetRecordEvents), each cut to the auto-punch window when one
    // is enabled.
    static BOOL StopRecord();
    static BOOL IsRecording();
    // Auto-punch: while enabled, each pass a recording hands over keeps only what it captured
    // in [nPunchIn, nPunchOut) (samples of the play document): its event starts at nPunchIn
    // when the pass began earlier and ends at nPunchOut, and a pass wholly outside the window
    // (or an empty window) records nothing. The window in force when recording stops applies.
    static void EnableAutoPunch(LONGLONG nPunchIn, LONGLONG nPunchOut);
    static void DisableAutoPunch();

    // The range played over and over, in samples; m_bLoopEnabled and the two ends show it.
    static void EnableLoopPlay(LONGLONG nFrom, LONGLONG nThru);
    static void DisableLoopPlay();
    // Where the play thread last wrapped back, in 100-ns units (0: to the loop start).
    static void LoopBack(LONGLONG nRefTime);
    static LONGLONG GetLastLoopBack();

    // Mixes the play document ahead of the device and collects captured input; the play
    // thread's service and the idle check call it. TRUE while the transport is healthy.
    static BOOL PumpData();
    // The play document's length in samples; 0 without one.
    static LONGLONG GetAudioDuration();
    // Whether the play document has audio beyond the position.
    static BOOL IsMoreAudioRemaining();
    // Whether the play document's video runs on past the position.
    static BOOL IsMoreVideoRemaining();

    // SMPTE format: 0 24, 1 25, 2 29.97 drop-frame, 3 30 frames per second.
    static void SetSmpteFormat(int nFormat);
    static int GetSmpteFormat();
    static void SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames, int nSubFrames);
    static void GetSmpteOffset(int& nHours, int& nMinutes, int& nSeconds, int& nFrames,
                               int& nSubFrames);

    // Read by callers; written only by the operations above.
    static CAudDocument* m_pPlayDoc;
    static BOOL m_bLoopEnabled;
    static LONGLONG m_lLoopFrom;
    static LONGLONG m_lLoopThru;
};
