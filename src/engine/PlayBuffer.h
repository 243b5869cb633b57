#pragma once
// Rendering ahead of the now time: while the driver plays one play buffer the engine fills the
// other with the events of the next window (PumpDataMsec long, cut at the loop end). CPlayBuffers
// keeps the timing block and the two buffers shared with the driver, chooses each window and
// alternates the buffers; CPlayRenderer keeps the list of streams being played and fills one
// buffer from them through the per-track queues. The transport owns one of each and the clock
// source drives them.
// Thread: the first buffer of a start is filled on the user-interface thread, the others on the
// play thread under its service lock. The stream lock guards the play stream list and its
// first-active index, the render lock the queue processing and writing; they are taken one
// after the other, never nested.
// Ownership: the sequence, the driver and the queues stay their owners'; the shared blocks are
// the driver's.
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

    void SetPlaySequence(CSeq* pSeq) { m_pSeq = pSeq; }
    CSeq* GetPlaySequence() const { return m_pSeq; }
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

private:
    // Caller holds m_streamLock.
    void SortPlayStreamsLocked();
    void SeekPlayStreamsLocked(int nTick);
    void StartTracks(const PlayBuffer& buffer, bool bPumpMode);
    void WrapStreams(const PlayBuffer& buffer);
    bool WantsChase(int nStartTick) const;

    CTrackQueues& m_queues;
    ISeqCore* m_pCore;
    CSeq* m_pSeq = nullptr;
    int m_nPumpDataMsec = kDefaultPumpDataMsec;
    std::mutex m_streamLock;            // guards m_streams, m_nFirstActive
    std::mutex m_renderLock;            // guards queue processing and writing
    CPlayStreamList m_streams;
    int m_nFirstActive = 0;
    bool m_bResortPending = false;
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
