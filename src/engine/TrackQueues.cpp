/*
 * Carries MIDI events from a song's tracks to the driver through an input and an output queue per
 * track. FeedStream, AppendTrackEvent and the render calls fill the input queues; ProcessEffects
 * runs them through the plug-ins, gives soft-synth tracks to their synth and moves the rest to the
 * output queues; WritePlayBuffer merges those with tempo and meter changes into one driver buffer.
 * A window needs the steps in that order, and events that do not fit stay queued for the next
 * buffer. EchoInput handles live input apart from the queues, sharing only the plug-ins and ports.
 */
#include "engine/TrackQueues.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <set>

#include "engine/DeferredSends.h"
#include "engine/MidiDataQueue.h"
#include "engine/PlayLinks.h"
#include "engine/PlxMidiEffect.h"
#include "engine/PlxSoftSynth.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/IMidiAutomationHost.h"
#include "model/PatchMessages.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/ShortMsg.h"
#include "model/Stream.h"
#include "model/SysxBank.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/audioengine/AudFx.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

// Entries PlayNow takes from one echo pass at most.
constexpr int kMaxEchoEntries = 3640;

// A track that does not sound now: muted by the user, by another track's solo or while another
// track is scrubbed. Bit 1 only mirrors the mute parameter (it is set on every track without
// one) and silences nothing.
bool IsTrackSilenced(CTrackProps& props)
{
    return (props.GetFlags() & (CTrackProps::kMute | CTrackProps::kSoloMuted | CTrackProps::kScrubMuted)) != 0;
}

bool IsChannelKind(int nKind)
{
    return nKind == CEvent::Rpn || nKind == CEvent::Nrpn || (nKind >= CEvent::Note && nKind <= CEvent::Wheel);
}

// Fills the writable fields of a play entry that goes to a device.
PlayEntry DeviceEntry(LONG nTick, DWORD dwMessage, DWORD hDevice, DWORD dwExtra, int nTrack)
{
    PlayEntry entry;
    entry.nTick = nTick;
    entry.dwMessage = dwMessage;
    entry.hDevice = hDevice;
    entry.dwExtra = dwExtra;
    entry.wTrack = static_cast<WORD>(nTrack);
    return entry;
}

// The play entry word of short message dwMsg.
DWORD ShortEntryWord(DWORD dwMsg)
{
    return (kPlayShortMsg << 28) | dwMsg;
}

// The play entries of one plug-in event, at most three; 0 for the types that are not played.
int BuildEntries(const CPlxEvent& e, LONG nTick, DWORD hDevice, int nTrack, PlayEntry out[3])
{
    const int ch = MidiChannelOf(e.bChannel);
    const auto single = [&](int nStatus, int nData1, int nData2, DWORD dwExtra) {
        out[0] = DeviceEntry(nTick, ShortEntryWord(PackShortMsg(nStatus | ch, nData1, nData2)), hDevice, dwExtra, nTrack);
        return 1;
    };
    switch (e.dwType) {
    case kPlxNote:
        // The length travels in dwExtra of the note-on entry, so no note-off entry is made here.
        return single(kMidiNoteOn, e.bData1, e.bData2, e.dwDuration);
    case kPlxKeyAftertouch:
        return single(kMidiKeyAftertouch, e.bData1, e.bData2, 0);
    case kPlxController:
        return single(kMidiController, e.bData1, e.bData2, 0);
    case kPlxChannelAftertouch:
        return single(kMidiChannelAftertouch, e.bData1, 0, 0);
    case kPlxWheel:
        // The wheel value is signed around 0 and is moved up by 0x2000 for the high byte; the low
        // seven bits are the same either way. 0 gives 0x00, 0x40 and 8191 gives 0x7F, 0x7F.
        return single(kMidiWheel, e.nValue2 & 0x7F, ((e.nValue2 + 0x2000) >> 7) & 0x7F, 0);
    case kPlxPatch: {
        DWORD messages[3];
        const int nCount = ExpandPatchShortMsgs(e.wValue1, e.bData2, e.bData1, ch, messages);
        for (int i = 0; i < nCount; ++i)
            out[i] = DeviceEntry(nTick, ShortEntryWord(messages[i]), hDevice, 0, nTrack);
        return nCount;
    }
    case kPlxRpn:
    case kPlxNrpn:
        // The parameter number fills the low 16 bits and the channel starts at bit 16. The value
        // goes through WORD so that a negative one is not sign-extended: -1 becomes 0xFFFF.
        out[0] = DeviceEntry(nTick,
                             ((e.dwType == kPlxRpn ? kPlayRpn : kPlayNrpn) << 28) |
                                 static_cast<DWORD>(e.wValue1) | (static_cast<DWORD>(ch) << 16),
                             hDevice, static_cast<DWORD>(static_cast<WORD>(e.nValue2)), nTrack);
        return 1;
    case kPlxTrackMute:
        out[0] = DeviceEntry(nTick, (kPlayPluginEvent << 28) | e.bChannel | (static_cast<DWORD>(e.bPort) << 8),
                             hDevice, 0, nTrack);
        return 1;
    default: return 0;
    }
}

void PutTempoOrMeter(PlayBuffer* pBuffer, LONG nTick, DWORD dwMessage)
{
    PlayEntry& entry = pBuffer->entries[pBuffer->header.wCount++];
    entry.nTick = nTick;
    entry.dwMessage = dwMessage;
    entry.dwExtra = 0;
}

// An output queue waiting to be written, ordered by its first event's time, then track number.
struct CFront
{
    LONG lTime;
    int nTrack;
    CMidiEventQueue* pQueue;
    // With std::greater this makes the priority queue a smallest-first heap: the earliest time on
    // top and, at equal times, the lower track number.
    bool operator>(const CFront& o) const { return lTime != o.lTime ? lTime > o.lTime : nTrack > o.nTrack; }
};

DWORD TempoWord(const CTempoEntry& entry)
{
    return (kPlayTempo << 28) | (static_cast<DWORD>(entry.nTempo) & 0x0FFFFFFF);
}

DWORD MeterWord(const CMeterEntry& entry)
{
    // Ticks per beat become MIDI clocks: at 960 ticks and 24 clocks a quarter, one clock is 40
    // ticks. A 6/8 beat of 480 ticks gives 12, so the low 16 bits of the word are 0x060C.
    return (kPlayMeter << 28) | static_cast<DWORD>((entry.nTicksPerBeat / 40) & 0xFF) |
           (static_cast<DWORD>(entry.nNumerator & 0xFF) << 8);
}

} // namespace

// Maps an envelope value to a velocity change, with 0.5 as neutral: 0.5 gives 0, 0.75 gives 63
// (63.5 cut down) and 1.0 gives 126.
int VelocityEnvelopeOffset(double dValue)
{
    return static_cast<int>((dValue - 0.5) * 2 * 126 + 0.5);
}

CTrackQueues::CTrackQueues(ISeqCore* pCore) : m_pCore(pCore)
{
}

CTrackQueues::~CTrackQueues() = default;

// Looks up the track's queue pair or makes it on first use. The queues belong to m_queues and
// callers only borrow the pointers; either out parameter may be null. When memory runs out it
// answers false and leaves the out parameters untouched, so callers have to test the result before
// using them.
bool CTrackQueues::EnsureTrackQueues(int nTrack, CMidiEventQueue** ppInput, CMidiEventQueue** ppOutput)
{
    auto it = m_queues.find(nTrack);
    if (it == m_queues.end()) {
        try {
            CQueuePair pair;
            pair.pInput = std::make_unique<CMidiEventQueue>();
            // One factory for a track's queues, so payload handles stay valid between them.
            pair.pOutput = std::make_unique<CMidiEventQueue>(pair.pInput->GetHostFactory());
            it = m_queues.emplace(nTrack, std::move(pair)).first;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (ppInput)
        *ppInput = it->second.pInput.get();
    if (ppOutput)
        *ppOutput = it->second.pOutput.get();
    return true;
}

// Without a sequence there is nothing to make and the answer is true. Archived tracks are passed
// over, and the first failed allocation ends the walk with false.
bool CTrackQueues::EnsureAllTrackQueues()
{
    if (!m_pSeq)
        return true;
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        if (!pTrack->GetProps().IsArchived() && !EnsureTrackQueues(pTrack->GetNumber(), nullptr, nullptr))
            return false;
    }
    return true;
}

void CTrackQueues::Start(LONG nTick, int nFlags)
{
    m_bEventsAdded = false;
    EnsureAllTrackQueues();
    NotifyPlugins(kStart, nTick, 0, nFlags);
}

void CTrackQueues::NotifyLoop(LONG nLoopStart, LONG nLoopEnd, int nFlags)
{
    NotifyPlugins(kLoop, nLoopStart, nLoopEnd, nFlags);
}

void CTrackQueues::NotifyStop(LONG nTick, int nFlags)
{
    NotifyPlugins(kStop, 0, nTick, nFlags);
}

// The shared walk behind Start, NotifyLoop and NotifyStop. A loop uses nFirst and nSecond as its
// bounds, a start only nFirst and a stop only nSecond. nFlags picks MIDI effects, soft synths or
// both; tracks without a port are passed over.
void CTrackQueues::NotifyPlugins(ENotice kind, LONG nFirst, LONG nSecond, int nFlags)
{
    if (nFlags & kSoftSynths) {
        if (kind == kStart)
            m_nLoopCount = 0;
        else if (kind == kLoop)
            ++m_nLoopCount;
    }
    if (!m_pSeq)
        return;
    IPlayPortMap* pPorts = GetPlayPortMap();
    std::set<IUnknown*> told;   // each soft synth hears a notice once per call
    CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        const int nPort = pTrack->GetProps().GetPort();
        CMidiEventQueue* pInput = nullptr;
        if (nPort < 0 || !EnsureTrackQueues(pTrack->GetNumber(), &pInput, nullptr))
            continue;
        if (nFlags & kMidiEffects) {
            std::vector<IPlxEventFilter*> effects;
            GetTrackEffects(pTrack, effects, nullptr);
            for (IPlxEventFilter* pEffect : effects) {
                if (kind == kStart)
                    pEffect->OnStart(nFirst, pInput);
                else if (kind == kLoop)
                    pEffect->OnLoop(nFirst, nSecond, pInput);
                else
                    pEffect->OnStop(nSecond, pInput);
                pEffect->Release();
            }
        }
        if (!(nFlags & kSoftSynths) || !pPorts || !pPorts->IsSoftSynthPort(nPort))
            continue;
        IUnknown* pSynth = pPorts->GetSoftSynth(nPort);
        if (!pSynth || !told.insert(pSynth).second)
            continue;
        IPlxSoftSynthPlay* pPlay = QuerySynthInterface<IPlxSoftSynthPlay>(pSynth);
        if (!pPlay)
            continue;
        if (kind == kStart) {
            pPlay->NotifyStart(nFirst);
            m_synthLoopCounts[pSynth] = m_nLoopCount;
        } else if (kind == kLoop) {
            // A synth without an entry starts at 0 here, so one that joined after the start still
            // hears the loop.
            int& nSeen = m_synthLoopCounts[pSynth];
            if (nSeen != m_nLoopCount) {
                pPlay->NotifyLoop(nFirst, nSecond);
                nSeen = m_nLoopCount;
            }
        } else {
            pPlay->NotifyStop(nSecond);
        }
        pPlay->Release();
    }
}

// Collects the track's effects that take MIDI events, in chain order. Each pointer added holds a
// reference the caller must release. pnCount gets the length of the whole chain, plug-ins without
// that interface included: a chain of three with one such plug-in gives 3 but two pointers.
void CTrackQueues::GetTrackEffects(CTrack* pTrack, std::vector<IPlxEventFilter*>& effects, int* pnCount)
{
    if (pnCount)
        *pnCount = 0;
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (!pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, FALSE, m_pSeq))
        return;
    if (pChain) {
        const int nCount = pChain->GetCount();
        if (pnCount)
            *pnCount = nCount;
        for (int i = 0; i < nCount; ++i) {
            IUnknown* pPlugin = nullptr;
            if (!pChain->GetUnknown(i, &pPlugin) || !pPlugin)
                continue;
            if (IPlxEventFilter* pEffect = QuerySynthInterface<IPlxEventFilter>(pPlugin))
                effects.push_back(pEffect);
            pPlugin->Release();
        }
    }
    if (pInsert)
        pInsert->Release();
}

void CTrackQueues::ApplyTrackChannel(CEvent& event, int nChannel, bool bAudioBus)
{
    const int nKind = event.GetKind();
    if (nChannel == -1 || !IsChannelKind(nKind))
        return;
    // Reverb and chorus sends of an audio bus name the bus's own channel.
    if (bAudioBus && nKind == CEvent::Control && (event.GetControlNum() == 91 || event.GetControlNum() == 94))
        return;
    event.SetChannel(nChannel);
}

// Answers the velocity change the stream's envelope asks for at nTick. It is 0 when there is no
// envelope, no node at or before the tick or no value to read, so the note then keeps its
// velocity.
int CTrackQueues::ReadVelocityEnvelope(CStream* pStream, int nTick) const
{
    if (!m_pEnvelopes)
        return 0;
    const auto it = m_pEnvelopes->find(pStream);
    if (it == m_pEnvelopes->end())
        return 0;
    CStream* pEnvelope = it->second;
    // One before the first event after nTick is the last node at or before it, whose shape covers
    // the tick. A negative index means the envelope begins later.
    const int nIndex = pEnvelope->FindEventAfterTick(nTick) - 1;
    if (nIndex < 0)
        return 0;
    const CShapeEvent* pNode = pEnvelope->GetEventAbsUTicks(nIndex, nullptr)->GetShapeEvent();
    if (!pNode)
        return 0;
    const int nStart = RoundUTicksToTicks(pEnvelope->GetStart().GetTicks());
    double dValue = 0.5;
    if (FAILED(pNode->GetValueAt(&dValue, CXTime(pEnvelope->GetTimeBase(), nTick - nStart))))
        return 0;
    return VelocityEnvelopeOffset(dValue);
}

// Copies the stream's events that play before nFeedEnd, the track's time offset included, into the
// track's input queue. False means an event at or past nFeedEnd was met, so more is left to feed;
// true means the stream is used up, or that no queue could be made.
bool CTrackQueues::FeedStream(CStream* pStream, int nFeedStart, int nFeedEnd)
{
    CTrack* pTrack = pStream->GetTrack();
    CTrackProps& props = pTrack->GetProps();
    const int nOffset = props.GetTimeOffset();
    const int nPort = props.GetPort();
    const bool bAudioBus = nPort < 0;
    CMidiEventQueue* pInput = nullptr;
    if (!EnsureTrackQueues(pTrack->GetNumber(), &pInput, nullptr))
        return true;

    const LONGLONG nStreamStart = pStream->GetStart().GetTicks();
    const LONGLONG nWindowFrom = pStream->GetOffset().GetTicks();
    const LONGLONG nWindowTo = pStream->GetOffsetEnd().GetTicks();
    const int nClipEnd = RoundUTicksToTicks(pStream->GetClipEnd().GetTicks());
    const int nCount = pStream->GetEventCount();
    // The feed window counts played ticks while the stream holds unshifted ones, so the offset is
    // taken off for the search: with offset 120, a feed from 960 starts looking at 840.
    for (int i = pStream->FindEventAtTick(std::max(0, nFeedStart - nOffset), FALSE); i < nCount; ++i) {
        const CEvent* pEvent = pStream->GetChild(i);
        const LONGLONG nRel = pEvent->GetTimeUTicksFrom(nStreamStart);
        const int nAbsTick = RoundUTicksToTicks(nStreamStart + nRel);
        if (nAbsTick + nOffset >= nFeedEnd)
            return false;
        // The window is half-open and compared in unrounded units, so an event exactly on its end
        // is left out.
        if (nRel < nWindowFrom || nRel >= nWindowTo)
            continue;
        // A negative offset can push an event before the song's start; it then plays at 0, as tick
        // 50 does with offset -120.
        const int nTick = std::max(0, nAbsTick + nOffset);
        const int nKind = pEvent->GetKind();
        CEvent copy;
        if (nKind == CEvent::MciCmd || nKind == CEvent::SysxBank) {
            // Tested here because an event scheduled below goes past the mute test in
            // ProcessEffects.
            if (IsTrackSilenced(props))
                continue;
            CSysxBank* pBank = nullptr;
            // A bank of at most 16 bytes is copied into the queue as event data and goes through
            // the effects like other events. A larger or unknown bank, like an MCI command, goes
            // straight to the deferred sends.
            const bool bShortBank = nKind == CEvent::SysxBank &&
                                    m_pSeq && m_pSeq->GetSysxBanks().Lookup(pEvent->GetSysxBank(), &pBank) &&
                                    pBank && pBank->GetSize() <= 16;
            if (!bShortBank) {
                ScheduleDeferredEvent(nTick, *pEvent);
                continue;
            }
            copy.InitSysxData(CEvent::SysxData, pBank->GetData(), static_cast<int>(pBank->GetSize()));
        } else {
            copy = *pEvent;
        }
        copy.SetTimeFromTickValue(nTick);
        ApplyTrackChannel(copy, props.GetChannel(), bAudioBus);
        if (nKind == CEvent::Note) {
            // Both sides are song ticks without the track offset, so the cut falls on the clip's
            // edge: a note at 900 lasting 120 in a clip ending at 960 is shortened to 60.
            if (nAbsTick + copy.GetDuration() > nClipEnd)
                copy.SetDuration(std::max(0, nClipEnd - nAbsTick));
            const int nVelocity = copy.GetVelocity() + ReadVelocityEnvelope(pStream, nAbsTick);
            // The floor is 1 because a note-on with velocity 0 means note-off in MIDI. At the top,
            // 100 with an envelope change of 63 is held at 127.
            copy.SetVelocity(std::clamp(nVelocity, 1, 127));
        }
        pInput->AppendEvent(copy, bAudioBus ? 0 : nPort);
    }
    return true;
}

// Puts one event into the track's input queue at nTick, taken as the played tick: the track's
// channel is applied but, unlike in FeedStream, its time offset is not. Answers 1 when no queue
// could be made.
HRESULT CTrackQueues::AppendTrackEvent(CTrack* pTrack, int nTick, const CEvent& event)
{
    CMidiEventQueue* pInput = nullptr;
    if (!EnsureTrackQueues(pTrack->GetNumber(), &pInput, nullptr))
        return 1;
    const int nPort = pTrack->GetProps().GetPort();
    CEvent copy(event);
    copy.SetTimeFromTickValue(nTick);
    ApplyTrackChannel(copy, pTrack->GetProps().GetChannel(), nPort < 0);
    return pInput->AppendEvent(copy, nPort < 0 ? 0 : nPort);
}

void CTrackQueues::RenderAutomation(LONG nFrom, LONG nTo)
{
    if (!m_pSeq)
        return;
    IMidiAutomationHost* pHost = m_pSeq->GetMidiAutomationHost();
    for (auto& [nTrack, pair] : m_queues) {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        // The track renders into its input queue, passed as an integer, so this has to run before
        // ProcessEffects for the same window.
        if (pTrack && pTrack->GetProps().GetPort() >= 0)
            pTrack->RenderAutomation(nFrom, nTo, reinterpret_cast<intptr_t>(pair.pInput.get()), 0, 0);
        // A control surface's strip shows the track whose queue it plays into.
        if (pHost)
            pHost->RenderSurfaceStrip(nTrack, pair.pInput.get(), nFrom, nTo);
    }
}

void CTrackQueues::RenderTrackShapes(LONG nFrom, LONG nTo)
{
    if (!m_pSeq)
        return;
    for (auto& [nTrack, pair] : m_queues) {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        if (pTrack && pTrack->GetProps().GetPort() >= 0)
            pTrack->RenderShapes(nFrom, nTo, reinterpret_cast<intptr_t>(pair.pInput.get()), 0, 0);
    }
}

void CTrackQueues::ProcessEffects(LONG nFrom, LONG nTo)
{
    if (!m_pSeq)
        return;
    IPlayPortMap* pPorts = GetPlayPortMap();
    for (auto& [nTrack, pair] : m_queues) {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        if (!pTrack || pTrack->GetProps().GetPort() < 0)
            continue;
        const int nPort = pTrack->GetProps().GetPort();
        std::vector<IPlxEventFilter*> effects;
        int nCount = 0;
        GetTrackEffects(pTrack, effects, &nCount);
        const bool bSoft = pPorts && pPorts->IsSoftSynthPort(nPort);
        if (nCount < 1 && !bSoft)
            continue;
        CMidiEventQueue& queue = *pair.pInput;
        const int nBefore = queue.GetCount();
        CMidiEventQueue scratch(queue.GetHostFactory());
        for (IPlxEventFilter* pEffect : effects) {
            // The plug-in's window includes its last tick, so 0 to 960 is passed as 0 to 959. Each
            // effect reads queue and writes scratch; clearing and swapping makes its output the
            // next one's input. An effect must therefore copy over what it wants to keep, as
            // events it does not write are gone.
            pEffect->OnEvents(nFrom, nTo - 1, &queue, &scratch);
            queue.RemoveAll();
            queue.Swap(scratch);
            pEffect->Release();
        }
        if (bSoft) {
            if (queue.GetCount() > nBefore)
                m_bEventsAdded = true;
            if (IPlxSoftSynthPlay* pPlay = QuerySynthInterface<IPlxSoftSynthPlay>(pPorts->GetSoftSynth(nPort))) {
                pPlay->TakeWindow(nFrom, nTo - 1, nTrack, &queue);
                pPlay->Release();
            }
            // The synth has been given the window, so these events must not go on to the output
            // queues and from there to a hardware port.
            queue.RemoveAll();
        }
        // The items keep their own payloads: the buffers plug-ins were shown can all go.
        queue.GetHostFactory()->Reset();
    }
    for (auto& [nTrack, pair] : m_queues) {
        CMidiEventQueue& input = *pair.pInput;
        CMidiEventQueue& output = *pair.pOutput;
        // An output queue can still hold events an earlier buffer had no room for. Those must
        // survive, so the new events join them, and the cheaper swap is used only when nothing is
        // left over.
        if (output.IsEmpty()) {
            input.Swap(output);
            continue;
        }
        for (int i = 0; i < input.GetCount(); ++i)
            output.Add(input.GetAt(i));
        input.RemoveAll();
    }
    for (auto& [nTrack, pair] : m_queues) {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        const bool bSilent = !pTrack || IsTrackSilenced(pTrack->GetProps());
        // System exclusive has no play entry (BuildEntries answers 0 for it), so it leaves the
        // output queue here in any case: to the deferred sends, or dropped when the track is
        // silenced or gone.
        pair.pOutput->RemoveIf([&](const CPlxEvent& e) {
            if (e.dwType != kPlxSysx)
                return false;
            if (!bSilent && e.pSysx)
                ScheduleDeferredSysx(e.lTime, e.bPort, e.pSysx, static_cast<DWORD>(e.pSysx->size()));
            return true;
        });
    }
}

// Fills pBuffer for the window its header gives, moving from one tick where something is due to
// the next. Within a tick the order is tempo, meter, then track events by track number. Written
// events leave the output queues. When the entries run out the window is shortened, and the next
// buffer carries on from that tick.
void CTrackQueues::WritePlayBuffer(PlayBuffer* pBuffer)
{
    if (!m_pSeq)
        return;
    PlayBufferHeader& header = pBuffer->header;
    const CTempoMap& tempo = *m_pSeq->GetTempoMap();
    const CMeterMap& meter = *m_pSeq->GetMeterMap();
    const LONG nStart = header.nStartTick;
    // After a locate the driver gets tempo, meter and time by direct calls, not as entries. Both
    // indexes then step past what is in force, so the loop below does not write it again.
    if (header.wFirstAfterLocate) {
        m_nTempoIndex = tempo.IndexAtTick(nStart);
        const CTempoEntry& t = tempo.GetEntry(m_nTempoIndex);
        m_nMeterIndex = meter.IndexAtTick(nStart);
        const CMeterEntry& m = meter.GetEntry(m_nMeterIndex);
        if (m_pCore) {
            m_pCore->SetTicksPerQuarter(960);
            m_pCore->SetTempo(t.nTempo);
            // Tempo-map time units (1/960,000,000 s) per tick at t: 6e9 / tempo x 100.
            const LONGLONG nLocate = (nStart - t.nTick) * 6000000000LL / t.nTempo + t.nTime;
            m_pCore->SetLocateTime(static_cast<DWORD>(nLocate));
            m_pCore->SetBeatsPerMeasure(m.nNumerator);
            m_pCore->SetClocksPerBeat(m.nTicksPerBeat / 40);
        }
        ++m_nTempoIndex;
        ++m_nMeterIndex;
    } else if (header.wAfterWrap) {
        // After a wrap the tempo and meter in force at the start become entries of their own, and
        // the indexes step past them so that the loop writes only later changes.
        m_nTempoIndex = tempo.IndexAtTick(nStart);
        m_nMeterIndex = meter.IndexAtTick(nStart);
        PutTempoOrMeter(pBuffer, nStart, TempoWord(tempo.GetEntry(m_nTempoIndex++)));
        PutTempoOrMeter(pBuffer, nStart, MeterWord(meter.GetEntry(m_nMeterIndex++)));
    }

    IPlayPortMap* pPorts = GetPlayPortMap();
    const auto full = [&](int nNeeded) { return header.wCount + nNeeded > kPlayBufferMaxEntries; };
    // The buffer is full: it ends at the tick being written and what is left of that tick goes
    // into the next buffer, which starts there.
    const auto cut = [&](LONG nTick) {
        header.nEndTick = nTick;
        header.wCutAtLoopEnd = 0;
    };
    // The output queue of each existing track, keyed by the time of its first event; events
    // before the window are passed over and dropped.
    std::priority_queue<CFront, std::vector<CFront>, std::greater<CFront>> fronts;
    for (auto& [nTrack, pair] : m_queues) {
        if (!m_pSeq->GetTrack(nTrack))
            continue;
        CMidiEventQueue& output = *pair.pOutput;
        // This pass and the heap judge a queue by its first event, which relies on the output
        // queues being in time order.
        int nPassed = 0;
        while (nPassed < output.GetCount() && output.GetAt(nPassed).lTime < nStart)
            ++nPassed;
        output.RemoveRange(0, nPassed);
        if (!output.IsEmpty())
            fronts.push({output.GetAt(0).lTime, nTrack, &output});
    }
    LONG nCur = nStart;
    for (;;) {
        LONG nNext = INT_MAX;
        bool bMore = false;
        // Tempo changes the window has already passed (a tick before the window) are not
        // written: the driver got the tempo in force with the window.
        while (m_nTempoIndex < tempo.GetCount() && tempo.GetEntry(m_nTempoIndex).nTick < nCur)
            ++m_nTempoIndex;
        if (m_nTempoIndex < tempo.GetCount() && tempo.GetEntry(m_nTempoIndex).nTick == nCur) {
            // The index has not moved yet, so the next buffer, starting at this tick, writes the
            // change that found no room.
            if (full(1))
                return cut(nCur);
            PutTempoOrMeter(pBuffer, nCur, TempoWord(tempo.GetEntry(m_nTempoIndex++)));
        }
        if (m_nTempoIndex < tempo.GetCount()) {
            nNext = std::min<LONG>(nNext, tempo.GetEntry(m_nTempoIndex).nTick);
            bMore = true;
        }
        while (m_nMeterIndex < meter.GetCount() && meter.GetStartTick(m_nMeterIndex) < nCur)
            ++m_nMeterIndex;
        if (m_nMeterIndex < meter.GetCount() && meter.GetStartTick(m_nMeterIndex) == nCur) {
            if (full(1))
                return cut(nCur);
            PutTempoOrMeter(pBuffer, nCur, MeterWord(meter.GetEntry(m_nMeterIndex++)));
        }
        if (m_nMeterIndex < meter.GetCount()) {
            nNext = std::min<LONG>(nNext, meter.GetStartTick(m_nMeterIndex));
            bMore = true;
        }
        // Only the queues whose first event is due now are walked, in track-number order.
        while (!fronts.empty() && fronts.top().lTime == nCur) {
            const CFront front = fronts.top();
            fronts.pop();
            CMidiEventQueue& output = *front.pQueue;
            int nWalked = 0;
            for (; nWalked < output.GetCount() && output.GetAt(nWalked).lTime == nCur; ++nWalked) {
                const CPlxEvent& e = output.GetAt(nWalked);
                const DWORD hDevice = pPorts ? pPorts->GetHardwareOutHandle(e.bPort) : 0;
                // An event whose port has no hardware output makes no entry, but it still counts
                // as walked and is removed below.
                if (!hDevice)
                    continue;
                PlayEntry entries[3];
                const int nEntries = BuildEntries(e, nCur, hDevice, front.nTrack, entries);
                // The entries of one event are written together or not at all. On a cut only the
                // events before this one are removed, so the next buffer takes it up again without
                // repeating the others.
                if (full(nEntries)) {
                    output.RemoveRange(0, nWalked);
                    return cut(nCur);
                }
                for (int i = 0; i < nEntries; ++i)
                    pBuffer->entries[header.wCount++] = entries[i];
            }
            output.RemoveRange(0, nWalked);
            if (!output.IsEmpty())
                fronts.push({output.GetAt(0).lTime, front.nTrack, &output});
        }
        if (!fronts.empty()) {
            nNext = std::min(nNext, fronts.top().lTime);
            bMore = true;
        }
        // Nothing more is due inside the window. Events from nEndTick on stay in their queues,
        // which outlive the local heap.
        if (!bMore || nNext >= header.nEndTick)
            return;
        nCur = nNext;
    }
}

// Destroys the queues themselves, so pointers got from EnsureTrackQueues are dead afterwards.
// ResetAllQueues only empties the queues and leaves such pointers good.
void CTrackQueues::DeleteAllQueues()
{
    m_queues.clear();
}

void CTrackQueues::ResetAllQueues()
{
    for (auto& [nTrack, pair] : m_queues) {
        pair.pInput->RemoveAll();
        pair.pOutput->RemoveAll();
    }
}

bool CTrackQueues::IsEmpty() const
{
    // Set by ProcessEffects when the effects on a soft-synth track gave back more events than they
    // got. The answer then stays false until Start clears the flag.
    if (m_bEventsAdded)
        return false;
    for (const auto& [nTrack, pair] : m_queues)
        if (!pair.pOutput->IsEmpty())
            return false;
    return IsDeferredEmpty();
}

void CTrackQueues::SetEchoTrack(int nTrack)
{
    // EchoInput holds the same lock for its whole pass, so a change waits and no pass mixes two
    // tracks.
    std::lock_guard<std::mutex> lock(m_echoLock);
    m_nEchoTrack = nTrack;
}

// Runs live input through the echo track's channel, effects and port. Past the early returns pData
// also serves as one of the two working buffers, so the caller finds its contents used up or
// replaced.
void CTrackQueues::EchoInput(CMidiDataQueue* pData, LONG nBaseTick)
{
    std::lock_guard<std::mutex> lock(m_echoLock);
    CTrack* pTrack = m_pSeq ? m_pSeq->GetTrack(m_nEchoTrack) : nullptr;
    if (!pTrack || pTrack->GetProps().GetPort() < 0)
        return;
    const int nPort = pTrack->GetProps().GetPort();
    IPlayPortMap* pPorts = GetPlayPortMap();
    std::vector<IPlxEventFilter*> effects;
    int nCount = 0;
    GetTrackEffects(pTrack, effects, &nCount);
    const bool bSoft = pPorts && pPorts->IsSoftSynthPort(nPort);
    if (nCount < 1 && !bSoft) {
        for (IPlxEventFilter* pEffect : effects)
            pEffect->Release();
        return;
    }
    const auto release = [](CMidiDataQueue* p) { p->Release(); };
    std::unique_ptr<CMidiDataQueue, decltype(release)> pScratch(new CMidiDataQueue, release);
    CMidiDataQueue* pCurrent = pData;
    CMidiDataQueue* pOther = pScratch.get();
    const int nChannel = pTrack->GetProps().GetChannel();
    if (nChannel != -1) {
        int nItems = 0;
        pCurrent->GetCount(&nItems);
        for (int i = 0; i < nItems; ++i) {
            MidiDataItem item;
            pCurrent->GetAt(i, &item);
            // Only the low four bits change: status 0x90 with track channel 2 becomes 0x92.
            if (MidiKindOf(ShortMsgStatus(item.dwMsg)) != kMidiSystem)   // system messages have no channel
                item.dwMsg = (item.dwMsg & ~0x0Fu) | static_cast<DWORD>(nChannel);
            pOther->Add(&item);
        }
        pCurrent->RemoveAll();
        std::swap(pCurrent, pOther);
    }
    for (IPlxEventFilter* pEffect : effects) {
        pEffect->OnInput(pCurrent, pOther);
        pCurrent->RemoveAll();
        std::swap(pCurrent, pOther);
        pEffect->Release();
    }
    int nItems = 0;
    pCurrent->GetCount(&nItems);
    if (nItems == 0)
        return;
    if (bSoft) {
        if (IPlxSoftSynth* pSynth = QuerySynthInterface<IPlxSoftSynth>(pPorts->GetSoftSynth(nPort))) {
            pSynth->TakeLive(pTrack->GetNumber(), pCurrent);
            pSynth->Release();
        }
        return;
    }
    const DWORD hDevice = pPorts ? pPorts->GetHardwareOutHandle(nPort) : 0;
    if (!m_pCore || !hDevice)
        return;
    // The input thread goes on through a tempo change: it keeps the server it read.
    const CWComPtr<ITimeServer> pServer = m_pSeq->HoldTimeServer();
    const CTempoMap& tempo = *pServer->GetTempoMap();
    const int nBaseMs = tempo.TicksToTime(nBaseTick, 1000);
    std::vector<PlayEntry> entries;
    for (int i = 0; i < nItems && i < kMaxEchoEntries; ++i) {
        MidiDataItem item;
        pCurrent->GetAt(i, &item);
        // For PlayNow the entry's tick field holds a delay in milliseconds from nBaseTick, at
        // least 1. At a steady 120 beats a minute, base tick 960 and an item at 1440 give 750 -
        // 500 = 250.
        const int nDelay = std::max(1, tempo.TicksToTime(item.lTime, 1000) - nBaseMs);
        entries.push_back(DeviceEntry(nDelay, item.dwMsg | 0x10000000, hDevice, 0, pTrack->GetNumber()));
    }
    m_pCore->PlayNow(static_cast<LONG>(entries.size()), entries.data());
}
