#pragma once
// What runs behind the transport while it plays: the device, the mix of the play document
// handed to it, the clock the device advances, and the capture of its inputs while recording.
// The mix is made ahead by Pump (the play thread's service, or the idle check) into a queue
// of up to one second that the device drains buffer by buffer, so the document is read only
// on the threads the engine serialises with edits, never on the device's thread. The clock
// is the count of frames the device has taken, wrapped at the loop like the mix; after each
// buffer it is told to the time advise, which the sequencer follows when audio is its clock.
// A buffer the queue cannot fill plays silence and the mix skips over it, so the clock keeps
// real time and mix and clock stay in step. Such a buffer, and each one the device reports
// it lost frames before, counts as a dropout of the document playing.
// When the sequencer's clock leads (a leader is given at the start), the clock does not run
// free on the device's: each buffer plays the mix resampled (libsamplerate) at a ratio the
// follower (AudClockFollower.h) sets from the leader's clock count, and the clock advances by
// the song frames played, so the audio stays with the leader. A device that refuses the song's
// rate runs at the rate it names: the mix is resampled the same way at the ratio of the two
// rates (around which the follower corrects while it follows a leader), the clock still counts
// song frames, and what the inputs capture is resampled to the song's rate.
// Input monitoring: while the recording device's input is monitored (the audio options), each
// armed track with an input is heard live: the device's input goes straight into the buffer
// it plays, through the gains the track's fader and main bus give it (CAudMixer::GetInputGains,
// taken at each pump), so it is heard without the mix's one second ahead.
// Meters (AudMeter.h) follow what is heard: the levels the mix measured for a block wait with
// it in the queue and are published as the device begins to play it; the inputs' meters are
// measured and published as the device captures.
// A live sound (the built-in synth, LiveSound.h) is added to every buffer a device of real
// audio output plays, at the device's rate: while the transport runs, to the mix; while it
// stands and the sound wants to be heard, the device is kept running for it alone (the clock
// stands then). A null device plays it nowhere.
// Thread: Start, Stop, SetDevice and SetLiveSound on the user-interface thread; Pump on the play or the
// user-interface thread; Process on the device's. m_io guards what the device thread shares,
// held for a copy of one buffer, never across a mix or a call out.
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audioengine/AudClockFollower.h"

#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/base/Types.h"

class CAudDocument;
class CAudMixer;
class CAudTimeAdvise;
class CAudTimeMaster;
class ILiveSound;
struct SRC_STATE_tag;

class CAudStreamer final : public IAudDeviceClient
{
public:
    static CAudStreamer& Get();
    ~CAudStreamer();

    // The device to play through from the next start on (stops a running one); null goes
    // back to the configured device (AudCreateDevice), which is made again at a start (or a
    // question about the device) after another back-end was chosen (AudSetBackend).
    void SetDevice(std::unique_ptr<CAudDevice> pDevice);
    // The sound added to every buffer the device plays; null for none. Returns once the device
    // no longer renders the one set before.
    void SetLiveSound(ILiveSound* pSound);
    // What the device offers; without one, the configured device is made first.
    CAudDeviceInfo GetDeviceInfo();
    // The figure a buffer of the device gives, in milliseconds (rounded up): while playing,
    // of the buffers the device chose; otherwise of those it will be asked for.
    int GetMsecPerBuffer() const;

    // Starts the clock at nPosition (samples) and, with a document, plays its mix; the device
    // runs at the document's rate (the default rate without one) or, when it refuses that, at
    // the rate it supports. A device that cannot start at all is replaced by a paced null
    // device, so the clock runs all the same, and the last error says so. pAdvise (may be
    // null) is told each new time. With pLeader (whose clock count runs from now on), the
    // clock follows the leader's instead of the device's.
    // With bScrub the start scrubs instead of playing (ScrubTo).
    void Start(CAudDocument* pDoc, LONGLONG nPosition, CAudTimeAdvise* pAdvise,
               CAudTimeMaster* pLeader = nullptr, bool bScrub = false);
    // While scrubbing: the mix and the clock jump to nPosition, from which one stretch
    // (kScrubStretchDivisor-th of a second) is mixed and heard; after it the device plays
    // silence and the clock stands until the next position. Nothing counts as a dropout.
    static constexpr int kScrubStretchDivisor = 20;
    void ScrubTo(LONGLONG nPosition);
    // While running: when the audio system ended the device's stream (a sound server that
    // stopped), says so once and goes on through a paced null device, so the clock and what
    // follows it (MIDI) go on in silence; the next start makes the configured device again.
    // Meanwhile the lost device is tried again, at most every kLostDeviceRetryMsec, and played
    // through from the clock's position once it names a rate it runs at again (the server is
    // back). A device that would not start at a start of the transport is stood in for and
    // looked for again the same way. While stopped: a device lost or not started is looked for
    // again as often, and the device runs for the live sound while it wants to be heard; the
    // status bar's notice goes (AudPostDeviceBack) when a lost device plays again or answers.
    // Called at idle on the user-interface thread.
    static constexpr int kLostDeviceRetryMsec = 1000;
    void FollowLostDevice();
    // Stops the device; returns once it has ended. The position stays where the clock stood.
    void Stop();
    bool IsRunning() const;
    // Whether the device plays pDoc's mix.
    bool IsStreaming(const CAudDocument* pDoc);
    // While pDoc plays: drops what is queued and mixes again from the clock's position (the
    // mix's state changed under it). The levels of the dropped blocks are not published.
    void RemixQueue(const CAudDocument* pDoc);
    LONGLONG GetPosition() const;
    int GetSampleRate() const;
    // The loads of the last pump while playing, 0 while stopped; 1.0 and above mean overload.
    // Mixing: the time the mix took over the time of the audio it made. Streaming: how much
    // of the queue the device had used up since the pump before (1.0: it ran dry).
    float GetMixLoad() const { return m_fMixLoad.load(); }
    float GetStreamLoad() const { return m_fStreamLoad.load(); }

    // The loop both the mix and the clock wrap at: from nThru back to nFrom (samples).
    void SetLoop(bool bOn, LONGLONG nFrom, LONGLONG nThru);

    // Mixes ahead until the queue is full and collects captured input. TRUE while the device
    // runs or the streamer is stopped.
    BOOL Pump();

    // What the inputs captured in one pass: from the sample nStart on, per input of the device
    // its frames.
    // A capture that runs over the loop's end starts a new take at the loop's start.
    struct CTake
    {
        LONGLONG nStart = 0;
        std::vector<std::vector<float>> inputs;     // one per input, of equal length
    };
    // Capture begins with the next buffer the device takes.
    void StartCapture();
    // Ends the capture and hands over its takes in the order they were captured, takes of no
    // frames left out, at the song's rate (converted when the device ran at another).
    std::vector<CTake> StopCapture();

    void Process(const float* pIn, float* pOut, int nFrames) override;
    void OnDeviceDropout() override;

private:
    struct CLoop
    {
        bool bOn = false;
        LONGLONG nFrom = 0;
        LONGLONG nThru = 0;
        LONGLONG Advance(LONGLONG nPosition, LONGLONG nFrames) const;
    };
    CAudStreamer() = default;
    // The device's input and output counts, before it starts: the queue is laid out for its
    // outputs (and emptied).
    void SetChannels(const CAudDeviceInfo& info);
    // Moves what the device captured to the takes; the caller holds m_pump and m_io.
    void DrainCaptureLocked();
    // Counts the dropouts the device reported into the document; the caller holds m_pump
    // and m_io.
    void CountDeviceDropoutsLocked();
    // Fills pOut from the queue frame for frame and returns the frames taken; the caller holds
    // m_io.
    LONGLONG TakeLocked(float* pOut, int nFrames);
    // nFrames of the queue are played (bHeard) or dropped: publishes the levels of each block
    // that begins to play. The caller holds m_io.
    void PlayMetersLocked(std::size_t nFrames, bool bHeard);
    // Measures and publishes the metered inputs of a captured buffer; the caller holds m_io.
    void MeterInputsLocked(const float* pIn, int nFrames);
    // The monitored inputs' routes as the mix's faders stand now, for nOutputs outputs; the
    // caller holds m_pump.
    struct CMonitorRoute
    {
        int nInput;
        std::vector<float> gains;       // one per output
    };
    std::vector<CMonitorRoute> MonitorRoutes(int nOutputs, int nInputs) const;
    // Adds the monitored inputs of a captured buffer to what the device plays; the caller
    // holds m_io.
    void MonitorInputsLocked(const float* pIn, float* pOut, int nFrames) const;
    // Starts the device at nDeviceRate, resampling to it when the song's rate differs, and
    // following the leader taken at the start (if any). FALSE when the device will not start.
    bool StartDevice(int nDeviceRate);
    // Fills pOut as the follower plans against the leader's clock count dwClock (without a
    // leader, against the device's own frames at the song's rate); returns the song frames the
    // clock advances. The caller holds m_io.
    LONGLONG FollowLocked(DWORD dwClock, float* pOut, int nFrames);
    // Resamples from the queue at dRatio song frames per device frame into pOut; returns the
    // frames made (fewer when the queue runs dry). The caller holds m_io.
    int ResampleLocked(float* pOut, int nFrames, double dRatio);

    // The device running or not for the live sound while the transport stands: see
    // FollowLostDevice.
    void FollowIdleDevice();
    // Starts the device for the live sound alone; FALSE when it will not start.
    bool StartIdleDevice();
    // The stopped device m_pDevice is gone: a paced null device stands in for it (not started)
    // and it is looked for again from now on.
    void StandInForLostDevice();
    // Tells the live sound the rate of the device about to start (0 when it plays nowhere).
    void PrepareLiveSound(int nDeviceRate);
    // Adds the live sound to a buffer the device plays.
    void AddLiveSound(float* pOut, int nOutputs, int nFrames);
    // Fills pOut with the mix and moves the clock; the transport runs.
    void PlayMix(const float* pIn, float* pOut, int nFrames);
    // Makes the configured device unless one is there (see SetDevice); bStarting for a start
    // of the transport, which looks again for a chosen device that was gone.
    void MakeDevice(bool bStarting);
    // While standing in: plays through the lost device again when it is back.
    void TryLostDevice();
    // Stops the device playing and starts pDevice in its place, the queue mixed anew from the
    // clock's position for its outputs, at nDeviceRate. FALSE when it will not start.
    bool SwitchDevice(std::unique_ptr<CAudDevice> pDevice, int nDeviceRate);

    std::unique_ptr<CAudDevice> m_pDevice;
    bool m_bConfiguredDevice = false;   // m_pDevice was made by AudCreateDevice
    bool m_bStandIn = false;            // m_pDevice stands in for a configured device lost
    std::unique_ptr<CAudDevice> m_pLostDevice;   // while standing in
    std::chrono::steady_clock::time_point m_lostTried;  // when it was last tried
    CString m_strDeviceBackend;         // the back-end chosen when it was made
    int m_nBufferMsec = 0;              // of the device started, while it runs
    bool m_bIdle = false;               // m_pDevice runs for the live sound while stopped

    std::mutex m_live;                  // guards m_pLiveSound; held for one buffer's render of it
    ILiveSound* m_pLiveSound = nullptr;
    std::atomic<bool> m_bLiveHeard{false};   // the device started plays the live sound

    std::mutex m_pump;                  // serialises pumps; guards the fields below
    std::unique_ptr<CAudMixer> m_pMixer;
    CAudDocument* m_pDoc = nullptr;     // the document mixed, told of dropouts
    LONGLONG m_nMixPosition = 0;        // the sample the next mixed frame is of
    LONGLONG m_nScrubEnd = 0;           // while scrubbing, where the mix stops
    std::vector<float> m_block;
    std::vector<CAudMeterReading> m_blockReadings;
    std::vector<CTake> m_takes;         // since the capture began

    mutable std::mutex m_io;            // guards the fields below
    bool m_bRunning = false;
    bool m_bScrub = false;
    int m_nRate = 0;                    // the song's
    std::atomic<float> m_fMixLoad{0.0f};
    std::atomic<float> m_fStreamLoad{0.0f};
    bool m_bPumpedSinceStart = false;   // under m_io
    int m_nDeviceRate = 0;              // the device's, as it started (kept after the stop)
    int m_nOutputs = 2;                 // the device's, as it started: channels of the queue
    std::vector<float> m_queue;         // frames of m_nOutputs channels, a ring
    std::size_t m_nQueueRead = 0;       // frames
    std::size_t m_nQueued = 0;          // frames
    LONGLONG m_nPosition = 0;           // the clock
    LONGLONG m_nSkipped = 0;            // frames played as silence, not yet skipped by the mix
    LONG m_nDeviceDropouts = 0;         // reported by the device, not yet counted
    CLoop m_loop;
    // The blocks of the queue, in order, with the levels the mix measured for them.
    struct CMeteredBlock
    {
        std::size_t nFrames = 0;        // not yet played
        bool bPublished = false;
        std::vector<CAudMeterReading> readings;
    };
    std::deque<CMeteredBlock> m_meteredBlocks;
    std::vector<CMonitorRoute> m_monitorRoutes;   // for m_nOutputs outputs
    // The inputs' meters: each with the device input it measures.
    std::vector<std::pair<std::shared_ptr<CAudMeterSlot>, int>> m_inputMeters;
    CAudTimeAdvise* m_pAdvise = nullptr;
    bool m_bCapture = false;
    bool m_bCaptureBegun = false;
    int m_nInputs = 0;                  // the device's, as it started
    std::vector<float> m_capture;       // interleaved m_nInputs, since the last drain
    // Where in m_capture a new take begins (frames), and the sample it begins at.
    std::vector<std::pair<std::size_t, LONGLONG>> m_takeStarts;

    // Following a leading clock, or resampling to the device's rate: set before the device
    // starts, dropped after it stops, used on the device's thread in between.
    struct CResamplerDeleter
    {
        void operator()(SRC_STATE_tag* pState) const;
    };
    CAudTimeMaster* m_pLeader = nullptr;
    std::unique_ptr<CAudClockFollower> m_pFollower;
    std::unique_ptr<SRC_STATE_tag, CResamplerDeleter> m_pResampler;
    double m_dFramesPerClock = 0.0;     // song frames per clock of the leader
    LONGLONG m_nDeviceFrames = 0;       // frames the device took since it started
    DWORD m_dwLeaderClock = 0;          // the leader's count when last read
    LONGLONG m_nLeaderClocks = 0;       // the leader's clocks since the start (past its wrap)
    LONGLONG m_nJumped = 0;             // frames the clock jumped over that the mix must skip (m_io)
};
