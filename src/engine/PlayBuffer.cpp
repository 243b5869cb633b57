/*
 * Turns a stretch of song time into queued and processed events, either for the driver's two
 * shared buffers or for the soft synths alone. CPlayBuffers::Service and CSoftSynthPumpImp::Render
 * each choose a window, write it with its flags into a buffer header and call RenderPlayBuffer,
 * which reads everything it needs from there. A locate flag rebuilds the stream list, a wrap flag
 * rewinds it, and with neither flag feeding goes on where the last window stopped. The
 * start-ordered list and its first-active index, shared by these steps, let a window skip finished
 * streams and stop at the first one that begins too late.
 */
#include "engine/PlayBuffer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/ChaseControllers.h"
#include "engine/MidiOutDev.h"
#include "engine/PlayLinks.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

// The clip end in ticks, moved by the track's time offset so that it compares with song positions.
int StreamEndTick(CStream* pStream)
{
    return RoundUTicksToTicks(pStream->GetClipEnd().GetTicks()) + pStream->GetTrack()->GetProps().GetTimeOffset();
}

// Clamps before scaling, so levels outside 0 to 1 still give 0 to 127; 0.5 becomes 63.5 and rounds
// to 64.
int LevelToMidi(double dValue)
{
    return static_cast<int>(std::lround(std::clamp(dValue, 0.0, 1.0) * 127));
}

} // namespace

CPlayRenderer::CPlayRenderer(CTrackQueues& queues, ISeqCore* pCore) : m_queues(queues), m_pCore(pCore)
{
}

void CPlayRenderer::SetPumpDataMsec(int nMsec)
{
    m_nPumpDataMsec = std::max(nMsec, kMinPumpDataMsec);
}

void CPlayRenderer::InsertPlayStream(CStream* pStream, int nTick)
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    // The binary search needs the list in start order already. With starts 0, 480, 480 and 960, a
    // stream at 480 goes in at index 1, ahead of its equals.
    const auto it = std::partition_point(m_streams.begin(), m_streams.end(), [&](const CPlayStream& play) {
        return GetPlayStreamStart(play.pStream) < nTick;
    });
    m_streams.insert(it, CPlayStream{pStream, 0});
}

void CPlayRenderer::RemovePlayStream(CStream* pStream)
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    const auto it = std::find_if(m_streams.begin(), m_streams.end(),
                                 [&](const CPlayStream& play) { return play.pStream == pStream; });
    if (it == m_streams.end())
        return;
    // Keep the first-active index on the same stream.
    if (it - m_streams.begin() < m_nFirstActive)
        --m_nFirstActive;
    m_streams.erase(it);
}

void CPlayRenderer::SortPlayStreams()
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    SortPlayStreamsLocked();
}

// Stable, so streams with the same start keep their order. The first-active index is not adjusted
// and may point to another stream afterwards, which is why the renderer seeks right after sorting.
void CPlayRenderer::SortPlayStreamsLocked()
{
    std::stable_sort(m_streams.begin(), m_streams.end(), [](const CPlayStream& a, const CPlayStream& b) {
        return GetPlayStreamStart(a.pStream) < GetPlayStreamStart(b.pStream);
    });
}

void CPlayRenderer::SeekPlayStreams(int nTick)
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    SeekPlayStreamsLocked(nTick);
}

// With streams at 0-960, 480-1920 and 1920-3840, a seek to 1000 passes the first, which has ended,
// and stops at index 1. A tick in a gap between streams leaves index 0, so the next feed looks at
// the list from its beginning.
void CPlayRenderer::SeekPlayStreamsLocked(int nTick)
{
    m_nFirstActive = 0;
    for (size_t k = 0; k < m_streams.size(); ++k) {
        CStream* pStream = m_streams[k].pStream;
        if (GetPlayStreamStart(pStream) <= nTick && StreamEndTick(pStream) >= nTick) {
            m_nFirstActive = static_cast<int>(k);
            return;
        }
    }
}

// Every start and locate, not only the first or one at tick 0: a stop in between may have reset
// the controllers, and an earlier pass leaves the devices where the song ended.
bool CPlayRenderer::WantsChase(CSeq* pSeq)
{
    return pSeq->GetSyncSettingsRecord().aField[0] != 0;
}

void CPlayRenderer::ClearPlayStreams()
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    m_streams.clear();
    m_nFirstActive = 0;
    m_envelopes.clear();
}

bool CPlayRenderer::IsSilent(int nFromTick, int nToTick)
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    for (size_t k = static_cast<size_t>(m_nFirstActive); k < m_streams.size(); ++k) {
        CStream* pStream = m_streams[k].pStream;
        const int nOffset = pStream->GetTrack()->GetProps().GetTimeOffset();
        // Events are stored without the track's offset, so it is taken off for the search and
        // added back for the comparison. With offset 120 and window 960-1440 the search starts at
        // 840, and an event at 1320 lands on 1440, just outside.
        const int nIndex = pStream->FindEventAtTick(nFromTick - nOffset, FALSE);
        if (nIndex >= pStream->GetEventCount())
            continue;
        LONGLONG nAbs = 0;
        pStream->GetEventAbsUTicks(nIndex, &nAbs);
        if (RoundUTicksToTicks(nAbs) + nOffset < nToTick)
            return false;
    }
    return true;
}

// Appends streams in track order, not start order, so the caller must sort and seek before
// feeding. It takes no lock itself: the caller holds the stream lock.
void CPlayRenderer::StartTracks(CSeq* pSeq, const PlayBuffer& buffer, bool bPumpMode)
{
    const int nStart = buffer.header.nStartTick;
    IPlayPortMap* pPorts = GetPlayPortMap();
    ITrackEngineLink* pLink = GetTrackEngineLink();
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        CTrackProps& props = pTrack->GetProps();
        if (props.IsArchived())
            continue;
        const int nTrack = pTrack->GetNumber();
        const int nPort = props.GetPort();
        if (nPort < 0) {
            if (m_pCore)
                m_pCore->SetTrackFlags(nTrack, 0, 255);
            continue;
        }
        // The pump has no driver behind it, so tracks on other ports are left out; without a port
        // map no track with a port is played.
        if (bPumpMode && !(pPorts && pPorts->IsSoftSynthPort(nPort)))
            continue;
        // Song start in the track's own time, never below 0: a start at 0 with offset 120 would
        // give -120, while a start at 960 with offset -240 gives 1200.
        const int nRelStart = std::max(0, nStart - props.GetTimeOffset());
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            if (pStream->GetEventCount() == 0 || pStream->GetKind() != CStream::kClassMidi)
                continue;
            if (CStream* pEnvelope = pStream->FindLinkedEnvelopeStream())
                m_envelopes[pStream] = pEnvelope;
            m_streams.push_back(CPlayStream{pStream, pStream->FindEventAtTick(nRelStart, FALSE)});
        }
        if (CMidiOutDev* pDevice = pPorts ? pPorts->GetPort(nPort) : nullptr) {
            const WORD wTrack = static_cast<WORD>(nTrack);
            // The flags travel with their complement, so 0x05 is sent with 0xFA. The bus track
            // sends 0 and 0xFF whatever its own flags are.
            const BYTE bFlags = nTrack == CTrack::kBusTrackNumber ? 0 : static_cast<BYTE>(props.GetFlags());
            pDevice->SetTrackState1(wTrack, bFlags, static_cast<BYTE>(~bFlags));
            // A track without a level of its own leaves the device's level alone.
            if (props.IsVolumeGiven())
                pDevice->SetTrackState4(wTrack, LevelToMidi(props.GetVolume()));
            pDevice->SetTrackState5(wTrack, props.GetKeyOffset());
            if (props.IsPanGiven())
                pDevice->SetTrackState2(wTrack, LevelToMidi(props.GetPan()));
            pDevice->SetTrackState3(wTrack, props.GetVelocityOffset());
        }
        // A muted or soloed-out track still has its streams in the list; only its patch is held
        // back.
        const bool bSilent = (props.GetFlags() & CTrackProps::kMute) || props.IsMutedBySolo();
        // With the chase on, the track's own patch comes with every start, as the rest does.
        if (!bSilent && props.GetChannel() != -1 && props.GetPatch() != -1 &&
            (nStart == 0 || pSeq->GetFirstStartAfterAttach() || WantsChase(pSeq)) && pLink) {
            CEvent patch;
            patch.InitChannelEvent(CEvent::Patch, props.GetBank(), props.GetPatch());
            patch.SetBankSelMethod(props.GetBankSelMethod());
            patch.SetChannel(props.GetChannel());
            pLink->SendEventToTrackOutput(pSeq, nTrack, patch);
        }
    }
    m_queues.SetEnvelopeDict(&m_envelopes);
}

// Takes the stream lock itself, and the mutex is not recursive, so it must not be called with that
// lock held. The queues are reset before the cursors move back to the loop start, and the chase
// comes last, over the rewound streams.
void CPlayRenderer::WrapStreams(CSeq* pSeq, const PlayBuffer& buffer)
{
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    const int nLoopStart = RoundUTicksToTicks(loop.nStart);
    const int nLoopEnd = RoundUTicksToTicks(loop.nEnd);
    m_queues.ResetAllQueues();
    m_queues.NotifyLoop(nLoopStart, nLoopEnd, CTrackQueues::kMidiEffects | CTrackQueues::kSoftSynths);
    {
        std::lock_guard<std::mutex> lock(m_streamLock);
        for (CPlayStream& play : m_streams) {
            // The list is in start order, so no later stream can begin inside the loop either.
            if (GetPlayStreamStart(play.pStream) >= nLoopEnd)
                break;
            const int nOffset = play.pStream->GetTrack()->GetProps().GetTimeOffset();
            play.nCursor = play.pStream->FindEventAtTick(nLoopStart - nOffset, FALSE);
        }
        SeekPlayStreamsLocked(buffer.header.nStartTick);
    }
    if (WantsChase(pSeq)) {
        std::lock_guard<std::mutex> lock(m_streamLock);
        ChaseControllers(buffer.header.nStartTick, m_streams, m_queues);
    }
}

// Works in a fixed order: repair the stream list, handle a locate or wrap, feed the queues, then
// process and write them. Without a sequence it returns 1 and leaves the buffer as the caller
// prepared it.
int CPlayRenderer::RenderPlayBuffer(PlayBuffer* pBuffer, int bPumpMode)
{
    CSeq* pSeq = bPumpMode && m_pPumpSeq ? m_pPumpSeq : m_pSeq;
    if (!pSeq)
        return 1;
    const PlayBufferHeader& header = pBuffer->header;
    const int nStart = header.nStartTick;
    if (m_bResortPending) {
        std::lock_guard<std::mutex> lock(m_streamLock);
        SortPlayStreamsLocked();
        SeekPlayStreamsLocked(nStart);
        m_bResortPending = false;
    }
    if (header.wFirstAfterLocate) {
        // The queues must be bound, emptied and started before anything is fed, or events from the
        // previous position would remain among the new ones.
        m_queues.SetSequence(pSeq);
        m_queues.DeleteAllQueues();
        m_queues.Start(pSeq->GetNowTicks(), CTrackQueues::kMidiEffects | CTrackQueues::kSoftSynths);
        {
            std::lock_guard<std::mutex> lock(m_streamLock);
            // The takes a recording made before its first buffer are in no track's list until
            // it ends: they stay, so that what one loop pass records plays in the next.
            CPlayStreamList takes;
            std::copy_if(m_streams.begin(), m_streams.end(), std::back_inserter(takes),
                         [](const CPlayStream& play) { return !play.pStream->IsListed(); });
            m_streams = std::move(takes);
            m_envelopes.clear();
            StartTracks(pSeq, *pBuffer, bPumpMode != 0);
        }
        // Runs with the stream lock released, after the tracks have set up their devices and
        // before the chase.
        pSeq->ResendParamValues(-1);
        {
            std::lock_guard<std::mutex> lock(m_streamLock);
            SortPlayStreamsLocked();
            SeekPlayStreamsLocked(nStart);
            if (WantsChase(pSeq))
                ChaseControllers(nStart, m_streams, m_queues);
        }
        // Cleared only now because StartTracks reads it to decide whether to send the patches.
        pSeq->SetFirstStartAfterAttach(FALSE);
    } else if (header.wAfterWrap) {
        WrapStreams(pSeq, *pBuffer);
    }

    // Feeding runs ahead of the window by kFeedAhead, called F here. A first window 0-480 feeds 0
    // to 480+F; the next, 480-960, then feeds 480+F to 960+F, leaving no gap and repeating
    // nothing. After a locate or wrap the queues are empty, so feeding starts at the window
    // itself.
    int nFeedStart = nStart;
    if (!header.wFirstAfterLocate && !header.wAfterWrap)
        nFeedStart = std::max(nStart + CTrackQueues::kFeedAhead, m_nFedEnd);
    // A window cut at the loop end must not run ahead, since what lies beyond the loop is not
    // played next.
    const int nFeedEnd = header.nEndTick + (header.wCutAtLoopEnd ? 0 : CTrackQueues::kFeedAhead);
    {
        std::lock_guard<std::mutex> lock(m_streamLock);
        for (size_t k = static_cast<size_t>(m_nFirstActive); k < m_streams.size(); ++k) {
            CStream* pStream = m_streams[k].pStream;
            if (GetPlayStreamStart(pStream) > nFeedEnd)
                break;
            // The index moves only past a finished stream that is itself the first active one. If
            // streams 3 and 4 both finish here, it goes from 3 to 4 to 5; if only 4 finishes, it
            // stays at 3 so that 3 is still fed.
            if (m_queues.FeedStream(pStream, nFeedStart, nFeedEnd) && static_cast<int>(k) == m_nFirstActive)
                ++m_nFirstActive;
        }
    }
    // The feed start can lie beyond the feed end when an earlier window fed further; taking the
    // larger keeps the mark from moving back and queuing events twice.
    m_nFedEnd = std::max(nFeedStart, nFeedEnd);
    // Envelopes shape the parameters at the window's start, where playback stands.
    if (CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument())) {
        pAutomation->PlayEnvelopes(CXTime(pSeq->GetTimeServer(), nStart).GetRefTime());
        pAutomation->Release();
    }
    std::lock_guard<std::mutex> lock(m_renderLock);
    // Automation and track shapes are rendered before the effects run, and writing comes last so
    // that the buffer receives the processed events. Pump mode stops short of writing, so the
    // entry count stays 0.
    m_queues.RenderAutomation(nFeedStart, nFeedEnd);
    m_queues.RenderTrackShapes(nFeedStart, nFeedEnd);
    m_queues.ProcessEffects(nFeedStart, nFeedEnd);
    if (!bPumpMode)
        m_queues.WritePlayBuffer(pBuffer);
    return 1;
}

bool CPlayRenderer::IsAllRendered()
{
    // Locks both mutexes together without risk of deadlock, so the index and the queues are judged
    // at the same moment.
    std::scoped_lock lock(m_streamLock, m_renderLock);
    return m_nFirstActive >= static_cast<int>(m_streams.size()) && m_queues.IsEmpty();
}

CPlayBuffers::CPlayBuffers(CPlayRenderer& renderer) : m_renderer(renderer)
{
}

bool CPlayBuffers::Map(ISeqCore* pCore)
{
    if (m_pTiming)
        return true;
    const DWORD hTiming = pCore->GetTimingBlock();
    if (!hTiming)
        return false;
    auto* pTiming = static_cast<TimingBlock*>(pCore->MapHandle(hTiming, sizeof(TimingBlock), 0));
    if (!pTiming)
        return false;
    auto* pA = static_cast<PlayBuffer*>(pCore->MapHandle(pTiming->hBufferA, sizeof(PlayBuffer), 0));
    auto* pB = static_cast<PlayBuffer*>(pCore->MapHandle(pTiming->hBufferB, sizeof(PlayBuffer), 0));
    if (!pA || !pB)
        return false;
    // Stored only once all three blocks are mapped. A timing block that is not null therefore
    // guarantees both buffers, which the other methods rely on, and a failed call can be repeated.
    m_pTiming = pTiming;
    m_pBuffers[0] = pA;
    m_pBuffers[1] = pB;
    return true;
}

void CPlayBuffers::ResetBuffers()
{
    if (!m_pTiming)
        return;
    // Current goes to none first, so Service finds nothing playing and fills nothing while the
    // ready flags are being cleared.
    SharedStore<WORD>(m_pTiming, kPlayingOffset, 0);
    SharedStore<WORD>(m_pBuffers[0], kReadyOffset, 0);
    SharedStore<WORD>(m_pBuffers[1], kReadyOffset, 0);
}

void CPlayBuffers::StartBuffers(int nTick)
{
    if (!m_pTiming)
        return;
    ResetBuffers();
    SharedStore<WORD>(m_pTiming, kStopOffset, 0);
    SharedStore<WORD>(m_pTiming, kPlayingOffset, 1);
    // Only buffer A is filled here. Buffer B's ready flag is still 0, so the next Service call
    // fills it with the window that follows.
    FillPlayBuffer(m_pBuffers[0], nTick, 1, 0);
}

bool CPlayBuffers::IsLooping() const
{
    CSeq* pSeq = m_renderer.GetPlaySequence();
    return m_bCanLoop && pSeq && pSeq->GetLoopRecord()->IsLooping();
}

void CPlayBuffers::FillPlayBuffer(PlayBuffer* pBuffer, int nStartTick, int bFirstAfterLocate, int bAfterWrap)
{
    CSeq* pSeq = m_renderer.GetPlaySequence();
    // One time server for the whole buffer, alive until it is rendered. A tempo change replaces
    // the song's server only while this thread is held, so the queues read the same one.
    CWComPtr<ITimeServer> pServer;
    if (pSeq)
        pServer = pSeq->HoldTimeServer();
    int nStart = nStartTick;
    int nEnd = nStartTick;
    WORD wCut = 0;
    if (pSeq) {
        const CTempoMap& tempo = *pServer->GetTempoMap();
        // Goes through time and back so that tempo changes inside the window count. At a steady
        // 120 beats a minute and 480 ticks a beat, 500 ms makes 480 ticks.
        nEnd = tempo.TimeToTicks(tempo.TicksToTime(nStart, 1000) + m_renderer.GetPumpDataMsec(), 1000);
        if (IsLooping()) {
            // For a window 960-1440 the limit is 1920. A loop end at 1900 stretches this window to
            // 1900 instead of leaving 20 ticks for the next; one at exactly 1920 is left for the
            // next window, which fits it in full.
            const int nLoopEnd = RoundUTicksToTicks(pSeq->GetLoopRecord()->nEnd);
            // A loop end before the end of the following window ends this one there, so that no
            // window after it is too short to fill in time.
            if (static_cast<LONGLONG>(nLoopEnd) < 2LL * nEnd - nStart) {
                nEnd = nLoopEnd;
                // A start already past the loop end gives an empty window there, still marked as
                // cut, so the following buffer wraps to the loop start.
                nStart = std::min(nStart, nLoopEnd);
                wCut = 1;
            }
        }
    }
    PlayBufferHeader& header = pBuffer->header;
    header.nStartTick = nStart;
    header.nEndTick = nEnd;
    header.wFirstAfterLocate = static_cast<WORD>(bFirstAfterLocate);
    header.wAfterWrap = static_cast<WORD>(bAfterWrap);
    header.wCutAtLoopEnd = wCut;
    header.wReserved = 0;
    header.wCount = 0;
    m_renderer.RenderPlayBuffer(pBuffer, 0);
    // Set last, because the flag offers the buffer to the driver; header and entries must be
    // complete by then. It is set even without a sequence, for an empty window.
    SharedStore<WORD>(pBuffer, kReadyOffset, 1);
}

// The shared word holds 0 for none, 1 for buffer A and anything else for buffer B. At most one
// buffer is filled per call.
int CPlayBuffers::Service()
{
    if (!m_pTiming)
        return 0;
    if (SharedLoad<WORD>(m_pTiming, kStopOffset))
        return 0;
    const WORD wCurrent = SharedLoad<WORD>(m_pTiming, kPlayingOffset);
    if (wCurrent == 0)
        return 1;
    PlayBuffer* pNext = wCurrent == 1 ? m_pBuffers[1] : m_pBuffers[0];
    const PlayBuffer* pPlaying = wCurrent == 1 ? m_pBuffers[0] : m_pBuffers[1];
    // Still ready means the driver has not used it up, so it must not be overwritten.
    if (SharedLoad<WORD>(pNext, kReadyOffset))
        return 1;
    // After a playing buffer 480-960 without a cut, the next starts at 960. After one cut at the
    // loop end it starts at the loop start with the wrap flag, which makes the renderer rewind its
    // streams.
    if (IsLooping() && pPlaying->header.wCutAtLoopEnd)
        FillPlayBuffer(pNext, RoundUTicksToTicks(m_renderer.GetPlaySequence()->GetLoopRecord()->nStart), 0, 1);
    else
        FillPlayBuffer(pNext, pPlaying->header.nEndTick, 0, 0);
    return 1;
}

LONG CPlayBuffers::GetDriverPosition() const
{
    return m_pTiming ? SharedLoad<LONG>(m_pTiming, kPositionOffset) : 0;
}

CSoftSynthPumpImp::CSoftSynthPumpImp(CPlayRenderer& renderer)
    : m_renderer(renderer), m_pBuffer(std::make_unique<PlayBuffer>())
{
}

CSoftSynthPumpImp::~CSoftSynthPumpImp() = default;

// The bound sequence, or the play sequence when none is bound; RenderPlayBuffer makes the same
// choice in pump mode.
CSeq* CSoftSynthPumpImp::Seq() const
{
    return m_pSeq ? m_pSeq : m_renderer.GetPlaySequence();
}

void CSoftSynthPumpImp::SetSequence(CSeq* pSeq)
{
    m_pSeq = pSeq;
    // The renderer must learn of the change too, or windows would be measured with one sequence's
    // tempo map and filled from another.
    m_renderer.SetPumpSequence(pSeq);
}

void CSoftSynthPumpImp::Init()
{
    m_bFirst = true;
    m_nFirstTick = -1;
    m_nLastStart = -1;
    m_nLastEnd = -1;
}

void CSoftSynthPumpImp::InitAt(int nTick)
{
    // Init sets the first tick to -1, so it has to run before the new one is stored. A negative
    // nTick acts like plain Init.
    Init();
    m_nFirstTick = nTick;
}

void CSoftSynthPumpImp::Reset()
{
    Init();
    m_renderer.ClearPlayStreams();
    // Only a bound sequence is notified; when the pump falls back on the play sequence, its
    // effects and synths are not told.
    if (m_pSeq) {
        CTrackQueues& queues = m_renderer.GetQueues();
        queues.SetSequence(m_pSeq);
        queues.NotifyStop(m_pSeq->GetNowTicks(), CTrackQueues::kMidiEffects | CTrackQueues::kSoftSynths);
    }
}

void CSoftSynthPumpImp::Render(int nSampleCount)
{
    CSeq* pSeq = Seq();
    if (!pSeq)
        return;
    // Holds the time server until the window is rendered, so the tempo map taken from it stays
    // valid.
    const CWComPtr<ITimeServer> pServer = pSeq->HoldTimeServer();
    const CTempoMap& tempo = *pServer->GetTempoMap();
    // Later windows start where the last one ended. The first takes the tick given to InitAt, or
    // else the sequence's now time.
    const int nStart = !m_bFirst ? m_nLastEnd : m_nFirstTick >= 0 ? m_nFirstTick : pSeq->GetNowTicks();
    // Time is counted in samples here: 22050 samples at 44100 a second, 120 beats a minute and 480
    // ticks a beat make 480 ticks.
    const int nEnd = tempo.TimeToTicks(tempo.TicksToTime(nStart, 0) + nSampleCount, 0);
    m_nLastStart = nStart;
    m_nLastEnd = nEnd;
    PlayBufferHeader& header = m_pBuffer->header;
    header.nStartTick = nStart;
    header.nEndTick = nEnd;
    header.wFirstAfterLocate = m_bFirst ? 1 : 0;
    header.wAfterWrap = 0;
    header.wCutAtLoopEnd = 0;
    header.wReserved = 0;
    header.wCount = 0;
    m_bFirst = false;
    m_renderer.RenderPlayBuffer(m_pBuffer.get(), 1);
}

// Converts the sample range to ticks and asks the renderer, which looks only at its current stream
// list. That list is empty between Reset and the next Render, and an empty list counts as silent,
// as does having no sequence.
bool CSoftSynthPumpImp::IsSilent(LONGLONG nStartSample, int nSampleCount)
{
    CSeq* pSeq = Seq();
    if (!pSeq)
        return true;
    const CTempoMap& tempo = *pSeq->GetTempoMap();
    const int nFrom = tempo.TimeToTicks(static_cast<int>(nStartSample), 0);
    const int nTo = tempo.TimeToTicks(static_cast<int>(nStartSample + nSampleCount), 0);
    return m_renderer.IsSilent(nFrom, nTo);
}
