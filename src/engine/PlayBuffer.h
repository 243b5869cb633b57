#pragma once
// Rendering ahead of the now time: while the driver plays one play buffer the engine fills the
// other with the events of the next window (PumpDataMsec long, cut at the loop end). CPlayBuffers
// keeps the timing block and the two buffers shared with the driver, chooses each window and
// alternates the buffers; CPlayRenderer keeps the list of streams being played and fills one
// buffer from them through the per-track queues. The transport owns one of each and the clock
// source drives them.
// Thread: the first buffer of a start is filled on the user-interface thread, the others on the
// play thread under its service lock; the options may change the window length meanwhile. The
// stream lock guards the play stream list and its first-active index, the render lock the
// queue processing and writing; they are taken one after the other, never nested.
// Ownership: the sequence, the driver and the queues stay their owners'; the shared blocks are
// the driver's.
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/PlayStreamList.h"
#include "engine/TrackQueues.h"
#include "platform/base/Types.h"

class CSeq;
class CStream;
class ISeqCore;
struct PlayBuffer;
struct TimingBlock;

class CPlayRenderer
{
public:
    static constexpr int kDefaultPumpDataMsec = 500;
    static constexpr int kMinPumpDataMsec = 20;

    CPlayRenderer(CTrackQueues& queues, ISeqCore* pCore);
    CPlayRenderer(const CPlayRenderer&) = delete;
    CPlayRenderer& operator=(const CPlayRenderer&) = delete;

    // Set while nothing plays and the input thread is paused. The queues take the sequence
    // too, so live input echoes through its echo track's effects before the first play.
    void SetPlaySequence(CSeq* pSeq)
    {
        m_pSeq = pSeq;
        m_queues.SetSequence(pSeq);
    }
    CSeq* GetPlaySequence() const { return m_pSeq; }
    CTrackQueues& GetQueues() { return m_queues; }
    // The sequence the soft-synth pump renders (null: the play sequence).
    void SetPumpSequence(CSeq* pSeq) { m_pPumpSeq = pSeq; }
    // Window length in milliseconds; values below kMinPumpDataMsec are taken as that.
    void SetPumpDataMsec(int nMsec);
    int GetPumpDataMsec() const { return m_nPumpDataMsec; }

    // Fills pBuffer, whose header holds the window and its flags, from the play sequence.
    // In pump mode only soft-synth tracks are fed and no entries are written. Returns 1.
    int RenderPlayBuffer(PlayBuffer* pBuffer, int bPumpMode);

    // The play stream list, kept in start order.
    void InsertPlayStream(CStream* pStream, int nTick);
    void RemovePlayStream(CStream* pStream);
    void SortPlayStreams();
    // First-active index := the first stream that starts at or before nTick and ends at or
    // after it; 0 when none.
    void SeekPlayStreams(int nTick);
    // Recording added streams: the next buffer sorts the list again first.
    void SetResortPending() { m_bResortPending = true; }
    const CPlayStreamList& GetPlayStreams() const { return m_streams; }
    int GetFirstActive() const { return m_nFirstActive; }
    // Empties the play stream list and the envelope dictionary.
    void ClearPlayStreams();
    // Whether no stream from the first active one on has an event in [nFromTick, nToTick).
    bool IsSilent(int nFromTick, int nToTick);
    // Whether every play stream is fed completely and the queues hold nothing more. Takes the
    // renderer's locks, so the user-interface thread may ask while the play thread renders.
    bool IsAllRendered();

private:
    // Caller holds m_streamLock.
    void SortPlayStreamsLocked();
    void SeekPlayStreamsLocked(int nTick);
    void StartTracks(CSeq* pSeq, const PlayBuffer& buffer, bool bPumpMode);
    void WrapStreams(CSeq* pSeq, const PlayBuffer& buffer);
    // Whether the song asks for the devices to be brought to its state at every start.
    static bool WantsChase(CSeq* pSeq);

    CTrackQueues& m_queues;
    ISeqCore* m_pCore;
    CSeq* m_pSeq = nullptr;
    CSeq* m_pPumpSeq = nullptr;
    std::atomic<int> m_nPumpDataMsec = kDefaultPumpDataMsec;
    std::mutex m_streamLock;            // guards m_streams, m_nFirstActive
    std::mutex m_renderLock;            // guards queue processing and writing
    CPlayStreamList m_streams;
    int m_nFirstActive = 0;
    std::atomic<bool> m_bResortPending = false;   // set by recording
    CEnvelopeDict m_envelopes;
    // Where the last feed ended: a buffer that ended early because it was full starts before
    // it, and its events from there on are queued already.
    int m_nFedEnd = 0;
};

class CPlayBuffers
{
public:
    explicit CPlayBuffers(CPlayRenderer& renderer);
    CPlayBuffers(const CPlayBuffers&) = delete;
    CPlayBuffers& operator=(const CPlayBuffers&) = delete;

    // Maps the driver's timing block and both buffers once; false, nothing mapped, when the
    // driver has none.
    bool Map(ISeqCore* pCore);
    bool IsMapped() const { return m_pTiming != nullptr; }
    PlayBuffer* GetBuffer(int nIndex) const { return m_pBuffers[nIndex]; }

    // Whether the clock source loops (the sequence's loop record says whether it is on).
    void SetCanLoop(bool bCanLoop) { m_bCanLoop = bCanLoop; }

    // Current := none, both ready flags := 0.
    void ResetBuffers();
    // Resets, clears the stop word, makes buffer A the one being played and fills it as the
    // first buffer after a locate to nTick.
    void StartBuffers(int nTick);
    void FillPlayBuffer(PlayBuffer* pBuffer, int nStartTick, int bFirstAfterLocate, int bAfterWrap);
    // The play thread's buffer service: fills the buffer that is not being played once the
    // driver has played it. 0 when the driver's stop word is set, else 1.
    int Service();
    LONG GetDriverPosition() const;

private:
    bool IsLooping() const;

    CPlayRenderer& m_renderer;
    TimingBlock* m_pTiming = nullptr;
    PlayBuffer* m_pBuffers[2] = {};
    bool m_bCanLoop = false;
};

// Renders the soft-synth tracks of a sequence without a driver, as the audio mixdown pulls
// samples: each call feeds the window of the next samples through the track queues to the soft
// synths; nothing is written to a play buffer.
// Thread: the audio engine's rendering thread, while the transport does not play.
class CSoftSynthPumpImp
{
public:
    explicit CSoftSynthPumpImp(CPlayRenderer& renderer);
    ~CSoftSynthPumpImp();
    CSoftSynthPumpImp(const CSoftSynthPumpImp&) = delete;
    CSoftSynthPumpImp& operator=(const CSoftSynthPumpImp&) = delete;

    // Binds the sequence the mixdown renders (null: the play sequence).
    void SetSequence(CSeq* pSeq);
    void Init();
    // As Init, with the first window starting at nTick instead of the sequence's now time.
    void InitAt(int nTick);
    // As Init, empties the play stream list and tells the bound sequence's effects and synths
    // that playback stopped.
    void Reset();
    void Render(int nSampleCount);
    // Whether no stream has an event between the two sample times.
    bool IsSilent(LONGLONG nStartSample, int nSampleCount);

    int GetLastStart() const { return m_nLastStart; }
    int GetLastEnd() const { return m_nLastEnd; }

private:
    CSeq* Seq() const;

    CPlayRenderer& m_renderer;
    std::unique_ptr<PlayBuffer> m_pBuffer;
    CSeq* m_pSeq = nullptr;
    bool m_bFirst = true;
    int m_nFirstTick = -1;      // where the first window starts; -1: the now time
    int m_nLastStart = -1;
    int m_nLastEnd = -1;
};
