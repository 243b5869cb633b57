#pragma once
// The per-track event queues between the play sequence's streams and the play buffers: each
// track has an input queue, fed ahead of time from its streams, its automation and the
// controller chase, run through the track's MIDI effects and handed to its soft synth, and an
// output queue that collects the result, from which the play-buffer writer takes the events
// that are due, merged in time order with the tempo and meter changes. The same object tells
// effects and soft synths of start, loop and stop, and echoes live input through the current
// track's effects.
// Thread: feeding, processing and writing run on the thread that renders play buffers under
// the transport's locks; EchoInput and SetEchoTrack run on the input thread under this object's
// own lock.
// Ownership: owns its queues; the sequence, the driver and the envelope dictionary stay their
// owners'. One instance, owned by the transport.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/MidiEventQueue.h"
#include "platform/base/Types.h"

class CEvent;
class CMidiDataQueue;
class CSeq;
class CStream;
class CTrack;
class ISeqCore;
struct IPlxEventFilter;
struct IUnknown;
struct PlayBuffer;

// From a MIDI stream to the shape stream that carries its clip's velocity envelope.
using CEnvelopeDict = std::map<CStream*, CStream*>;

// What a velocity envelope at value dValue (0..1) adds to a note's velocity: (v - 0.5) x 252
// + 0.5, truncated toward zero.
int VelocityEnvelopeOffset(double dValue);

class CTrackQueues
{
public:
    // Flags of the notices.
    static constexpr int kMidiEffects = 1;
    static constexpr int kSoftSynths = 2;
    enum ENotice { kStart, kLoop, kStop };
    // How far the queues run ahead of the play buffers: a whole note at 960 ticks a quarter.
    static constexpr int kFeedAhead = 3840;

    // pCore may be null: then the first buffer after a locate sets nothing in the driver and
    // the echo reaches no hardware port.
    explicit CTrackQueues(ISeqCore* pCore);
    ~CTrackQueues();
    CTrackQueues(const CTrackQueues&) = delete;
    CTrackQueues& operator=(const CTrackQueues&) = delete;

    void SetSequence(CSeq* pSeq) { m_pSeq = pSeq; }
    CSeq* GetSequence() const { return m_pSeq; }
    // Null: no velocity envelopes.
    void SetEnvelopeDict(const CEnvelopeDict* pDict) { m_pEnvelopes = pDict; }

    // The queues of track nTrack, made when missing; false, nothing left behind, when they
    // cannot be made. Either output may be null.
    bool EnsureTrackQueues(int nTrack, CMidiEventQueue** ppInput, CMidiEventQueue** ppOutput);
    // For every track of the sequence that is not archived; false at the first failure.
    bool EnsureAllTrackQueues();

    void Start(LONG nTick, int nFlags);
    void NotifyLoop(LONG nLoopStart, LONG nLoopEnd, int nFlags);
    void NotifyStop(LONG nTick, int nFlags);
    void NotifyPlugins(ENotice kind, LONG nFirst, LONG nSecond, int nFlags);

    // Feeds the stream's events whose song tick (track offset included) lies in
    // [nFeedStart, nFeedEnd) into its track's input queue. True when the stream has no events
    // left after the window (or its queues cannot be made), false when it stopped at nFeedEnd.
    bool FeedStream(CStream* pStream, int nFeedStart, int nFeedEnd);
    // Appends a copy of event at nTick to the track's input queue, on the track's channel:
    // the append's result, 1 when the queues cannot be made.
    HRESULT AppendTrackEvent(CTrack* pTrack, int nTick, const CEvent& event);

    void RenderAutomation(LONG nFrom, LONG nTo);
    void RenderTrackShapes(LONG nFrom, LONG nTo);
    void ProcessEffects(LONG nFrom, LONG nTo);

    // Writes the tempo and meter changes and the due events of the output queues into the
    // buffer, whose header holds the window. When the buffer fills up, the window ends at the
    // tick being written and the events not written stay queued for the next buffer.
    void WritePlayBuffer(PlayBuffer* pBuffer);

    void DeleteAllQueues();
    void ResetAllQueues();
    bool IsEmpty() const;

    void SetEchoTrack(int nTrack);
    // Runs live input through the echo track's effects and plays what remains at once. The
    // queue's contents are not kept.
    void EchoInput(CMidiDataQueue* pData, LONG nBaseTick);

private:
    struct CQueuePair
    {
        std::unique_ptr<CMidiEventQueue> pInput;
        std::unique_ptr<CMidiEventQueue> pOutput;
    };

    // The MIDI effects of the track's chain in order, one reference each for the caller;
    // *pnCount gets the chain's plug-in count.
    void GetTrackEffects(CTrack* pTrack, std::vector<IPlxEventFilter*>& effects, int* pnCount);
    // The channel rule shared by feeding and appending.
    static void ApplyTrackChannel(CEvent& event, int nChannel, bool bAudioBus);
    int ReadVelocityEnvelope(CStream* pStream, int nTick) const;

    ISeqCore* m_pCore;
    CSeq* m_pSeq = nullptr;
    std::map<int, CQueuePair> m_queues;            // by track number
    const CEnvelopeDict* m_pEnvelopes = nullptr;
    int m_nTempoIndex = 0;
    int m_nMeterIndex = 0;
    int m_nEchoTrack = -1;
    bool m_bEventsAdded = false;
    int m_nLoopCount = 0;
    std::map<IUnknown*, int> m_synthLoopCounts;    // the loop count each soft synth last saw
    std::mutex m_echoLock;                          // guards the echo path
};
