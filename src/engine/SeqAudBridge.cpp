/*
 * Keeps the audio engine's document in step with the song: track settings, audio events, loop
 * range and effects. Engine tracks are found by track number and mostly come into being when first
 * needed, at which point they receive the song track's settings; later changes arrive one by one
 * through the change handlers. Song positions are in uticks and engine positions in samples, so
 * placed events depend on the tempo and the rebuild methods place them again. Recorded audio goes
 * the other way, from the engine's inputs into new streams on the armed tracks.
 */
#include "engine/SeqAudBridge.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/VirtualBus.h"
#include "foundation/WList.h"
#include "foundation/XTime.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/LoadingSeq.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"

namespace {

// The sample position of an audio event: its stream's start relative to the track plus the
// event's time, on the stream's time base.
LONG SamplePosition(CStream* pStream, const CEvent& event)
{
    CXTime position(pStream->GetTimeBase(), 0);
    // The two times are added in uticks and converted once. Under a changing tempo, the samples of
    // each part converted alone would not add up to the position.
    position.SetUTicks(pStream->GetRelativeStart().GetTicks() + event.GetTimeUTicks());
    return position.GetSamples(nullptr, 0);
}

// The clip's window in samples, as the engine and the clip object see it.
LONG Samples(const CXTime& time)
{
    return time.GetSamples(nullptr, 0);
}

// Volume trim 0..1 as the engine's trim in decibels: 0.5 is 0 dB, each end 18 dB away.
double TrimToDB(double dTrim)
{
    // For example, 0.75 gives (0.75 - 0.5) * 36 = 9 dB, and 0.25 gives -9 dB.
    return (dTrim - 0.5) * 36.0;
}

// The kind alone is not enough: callers use the engine event behind it without another null test.
bool IsAudio(const CEvent* pEvent)
{
    return pEvent->GetKind() == CEvent::Audio && pEvent->GetAudEvent();
}

} // namespace

// Null when the song has no audio document and also when memory runs out, so callers have to test
// the result.
CSeqAudBridge* CSeqAudBridge::Create(CSeq* pSeq)
{
    CAudDocument* pDoc = pSeq->GetAudDocument();
    return pDoc ? new (std::nothrow) CSeqAudBridge(pSeq, pDoc) : nullptr;
}

// The object must come from Create, which uses new, and must not be used after this call.
void CSeqAudBridge::Delete()
{
    delete this;
}

void InstallSeqAudBridge()
{
    SetSeqAudBridgeFactory([](CSeq* pSeq) -> ISeqAudBridge* { return CSeqAudBridge::Create(pSeq); });
}

// FALSE asks for an existing track only, so a null result means that the engine has none of that
// number yet.
CAudTrack* CSeqAudBridge::LookUp(int nTrack) const
{
    return m_pDoc->GetTrack(nTrack, FALSE);
}

// Finds the song track that owns these properties. The number alone could lead to a different
// track when the properties are not part of this song, so the address is compared too.
CTrack* CSeqAudBridge::TrackOf(CTrackProps& props) const
{
    CTrack* pTrack = m_pSeq->GetTrack(props.GetTrackNumber());
    return pTrack && &pTrack->GetProps() == &props ? pTrack : nullptr;
}

// Converts on the song's own time server, whereas SamplePosition uses the time base of the stream.
LONG CSeqAudBridge::UTicksToSamples(LONGLONG nUTicks) const
{
    CXTime time(m_pSeq->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    return time.GetSamples(nullptr, 0);
}

// Finds the engine track or creates it. Only a new one is filled from the song track; an existing
// one is left as it is, because the change handlers keep it up to date. Input channel and record
// arm are not set here, which OnPortChanged has to allow for. False means that the engine could
// not create the track.
bool CSeqAudBridge::BindTrack(CTrack* pTrack, CAudTrack** ppAudTrack)
{
    const int nTrack = pTrack->GetNumber();
    CAudTrack* pAudTrack = LookUp(nTrack);
    const bool bNew = !pAudTrack;
    if (bNew)
        pAudTrack = m_pDoc->GetTrack(nTrack, TRUE);
    // Written before the null test, so that the caller's pointer is null after a failure and not
    // left unset.
    if (ppAudTrack)
        *ppAudTrack = pAudTrack;
    if (!pAudTrack)
        return false;
    if (bNew) {
        CTrackProps& props = pTrack->GetProps();
        pAudTrack->SetName(pTrack->GetName());
        // Muted by another track's solo counts here; only the mute parameter's bit does not.
        if (props.GetFlagsBesideMuteParam())
            pAudTrack->SetMute(TRUE);
        pAudTrack->SetTrimDB(TrimToDB(props.GetVolumeTrim()));
        pAudTrack->SetSolo(props.IsSolo());
        pAudTrack->SetArchive(props.IsArchived());
        // Negative ports stand for virtual buses. A port of 0 or above is no audio output, and the
        // engine track gets -1.
        pAudTrack->SetOutputChannel(props.GetPort() < 0 ? PortToVirtualBus(props.GetPort()) : -1);
    }
    return true;
}

// Creates a missing engine track only when the port is negative. For other ports, or for
// properties that TrackOf cannot match to a track of this song, the result is null and the
// handlers do nothing.
CAudTrack* CSeqAudBridge::LookUpOrBindAudio(CTrackProps& props)
{
    if (CAudTrack* pAudTrack = LookUp(props.GetTrackNumber()))
        return pAudTrack;
    CAudTrack* pAudTrack = nullptr;
    if (props.GetPort() < 0)
        if (CTrack* pTrack = TrackOf(props))
            BindTrack(pTrack, &pAudTrack);
    return pAudTrack;
}

// Tracks ------------------------------------------------------------------------------------

void CSeqAudBridge::AddTrack(CTrack* pTrack)
{
    BindTrack(pTrack, nullptr);
}

void CSeqAudBridge::RemoveTrack(CTrack* pTrack)
{
    // The effects insert is kept under the same track number as the track, so both have to go. A
    // leftover insert would be found by the next track with that number.
    m_pDoc->DestroyFxInsert(pTrack->GetNumber());
    m_pDoc->DestroyTrack(pTrack->GetNumber());
}

void CSeqAudBridge::RenumberTrack(int nOld, int nNew)
{
    // Track and insert are both looked up by number and must be renumbered together, or the
    // effects would stay behind under the old number.
    m_pDoc->RenumberTrack(nOld, nNew);
    m_pDoc->RenumberFxInsert(nOld, nNew);
}

void CSeqAudBridge::MoveTrack(int nTrack, ISeqAudBridge* pOther)
{
    CAudDocument* pOtherDoc = pOther ? pOther->GetAudDocument() : nullptr;
    if (!pOtherDoc)
        return;
    m_pDoc->SwapTrackDocument(nTrack, pOtherDoc);
    // The track takes its solo state along, so both documents have to work out again whether any
    // of their tracks is soloed.
    m_pDoc->ScanForSoloTracks();
    pOtherDoc->ScanForSoloTracks();
}

void CSeqAudBridge::CopyTrackProps(CTrack* pSource, CTrack* pTarget)
{
    CAudTrack* pSourceAud = LookUp(pSource->GetNumber());
    CSeq* pTargetSeq = pTarget->GetSeq();
    ISeqAudBridge* pTargetBridge = pTargetSeq ? pTargetSeq->GetAudBridge() : nullptr;
    if (!pSourceAud || !pTargetBridge)
        return;
    // The target may belong to another song, so its own bridge is asked to make the engine track
    // before the properties are copied into it.
    pTargetBridge->AddTrack(pTarget);
    pSourceAud->CopyPropsTo(pTarget->GetAudTrack(), TRUE);
}

void CSeqAudBridge::SwapTrackProps(CTrack* pA, CTrack* pB)
{
    CAudTrack* pAudA = pA->GetAudTrack();
    CAudTrack* pAudB = pB->GetAudTrack();
    if (!pAudA || !pAudB)
        return;
    // A temporary track holds A's properties while B's are copied over them. When either side has
    // no engine track, the method has already returned and neither side has changed.
    CAudTrack held;
    pAudA->CopyPropsTo(&held, TRUE);
    pAudB->CopyPropsTo(pAudA, TRUE);
    held.CopyPropsTo(pAudB, TRUE);
}

bool CSeqAudBridge::HasAudio()
{
    // An engine track can exist without any audio on it, so the length decides and not the mere
    // presence of a track.
    for (int nTrack : m_pDoc->GetTrackNumbers())
        if (LookUp(nTrack)->GetLength() > 0)
            return true;
    return false;
}

// Track properties --------------------------------------------------------------------------

void CSeqAudBridge::OnPortChanged(CTrackProps& props)
{
    // Has to be read before the next call, which may create the track and would make the answer
    // true every time.
    const bool bExisted = LookUp(props.GetTrackNumber()) != nullptr;
    CAudTrack* pAudTrack = LookUpOrBindAudio(props);
    if (!pAudTrack)
        return;
    const int nPort = props.GetPort();
    const int nOutput = nPort < 0 ? PortToVirtualBus(nPort) : -1;
    // A track bound just now already has its bus but not yet its input and arm.
    if (bExisted && nOutput == pAudTrack->GetOutputChannel())
        return;
    // A track that moves to a bus gets its channels before its arm, and one that leaves loses its
    // arm before its channels. In this way it is not armed while the channels are unset.
    if (nPort < 0) {
        pAudTrack->SetOutputChannel(nOutput);
        pAudTrack->SetInputChannel(props.GetAudioInput());
        pAudTrack->SetArm(props.GetRecordArm());
    } else {
        pAudTrack->SetArm(FALSE);
        pAudTrack->SetOutputChannel(-1);
        pAudTrack->SetInputChannel(-1);
    }
}

void CSeqAudBridge::OnTimeOffsetChanged(CTrackProps&)
{
    // Engine tracks place audio by sample; a time offset moves only what the MIDI side plays.
}

void CSeqAudBridge::OnArchiveChanged(CTrackProps& props)
{
    // Nothing is lost when the engine track is missing, since BindTrack copies the archive state
    // when it creates one. The same holds for the volume trim.
    if (CAudTrack* pAudTrack = LookUp(props.GetTrackNumber()))
        pAudTrack->SetArchive(props.IsArchived());
}

void CSeqAudBridge::OnSoloChanged(CTrackProps& props)
{
    // Unlike LookUpOrBindAudio, this creates the engine track whatever the port is, so that the
    // engine learns of the solo of a track without audio too.
    if (CAudTrack* pAudTrack = m_pDoc->GetTrack(props.GetTrackNumber(), TRUE))
        pAudTrack->SetSolo(props.IsSolo());
}

// With only kSoloMuted set, the masked value is 0 and the engine track is unmuted here, while
// BindTrack would mute a new track with the same flags.
void CSeqAudBridge::OnFlagsChanged(CTrackProps& props)
{
    // Muting by another track's solo is the engine's own business once the track exists.
    if (CAudTrack* pAudTrack = LookUp(props.GetTrackNumber()))
        pAudTrack->SetMute((props.GetFlagsBesideMuteParam() & ~CTrackProps::kSoloMuted) != 0);
}

void CSeqAudBridge::OnArmChanged(CTrackProps& props)
{
    if (CAudTrack* pAudTrack = LookUpOrBindAudio(props))
        pAudTrack->SetArm(props.GetRecordArm());
}

void CSeqAudBridge::OnAudioInputChanged(CTrackProps& props)
{
    if (CAudTrack* pAudTrack = LookUpOrBindAudio(props))
        pAudTrack->SetInputChannel(props.GetAudioInput());
}

void CSeqAudBridge::OnVolumeTrimChanged(CTrackProps& props)
{
    if (CAudTrack* pAudTrack = LookUp(props.GetTrackNumber()))
        pAudTrack->SetTrimDB(TrimToDB(props.GetVolumeTrim()));
}

void CSeqAudBridge::SetAuxSendEnabled(CTrackProps& props, int nSend, bool bEnabled)
{
    if (CAudTrack* pAudTrack = LookUp(props.GetTrackNumber()))
        pAudTrack->SetUseAuxBus(nSend, bEnabled);
}

bool CSeqAudBridge::IsAuxSendEnabled(CTrackProps& props, int nSend)
{
    // Without an engine track every send reads as off, which matches SetAuxSendEnabled, where such
    // a track is ignored.
    CAudTrack* pAudTrack = LookUp(props.GetTrackNumber());
    return pAudTrack && pAudTrack->GetUseAuxBus(nSend);
}

// Audio events ------------------------------------------------------------------------------

bool CSeqAudBridge::AddAudioEvent(CStream* pStream, CEvent* pEvent)
{
    CTrack* pTrack = pStream->GetTrack();
    CAudTrack* pAudTrack = nullptr;
    // IsAudio is tested before BindTrack, so an event of another kind does not create an engine
    // track.
    if (!pTrack || !IsAudio(pEvent) || !BindTrack(pTrack, &pAudTrack))
        return false;
    CAudEvent* pAudEvent = pEvent->GetAudEvent();
    const LONG nSample = SamplePosition(pStream, *pEvent);
    // Audio cannot start before the song does.
    if (nSample - pAudEvent->GetStartOffset() - pAudEvent->GetAnchorPoint() < 0) {
        // An event at sample 500 with start offset 200 and anchor 400 would begin at -100, so both
        // are cleared. With an anchor of 300 it begins at 0 and keeps them.
        pAudEvent->SetStartOffset(0);
        pAudEvent->SetAnchorPoint(0);
    }
    CTrackProps& props = pTrack->GetProps();
    // The track's patch is only a default: an event with a patch above 0 keeps its own.
    if (props.GetPatch() >= 1 && pAudEvent->GetPatch() <= 0)
        pAudEvent->SetPatch(props.GetPatch());
    const ClipPtr pClip(pStream->GetClip());
    // The last argument of Add differs by caller. Here it says whether the clip lacks parameters,
    // or is 0 without a clip; the methods that add whole streams pass whether the stream has more
    // than one event.
    const DWORD dwClipValue = pClip ? static_cast<DWORD>(pClip->LacksParams()) : 0;
    if (!pAudTrack->Add(nSample, pAudEvent, pClip.get(), nullptr, dwClipValue))
        return false;
    // Only a track whose own setting is 0 has its mode applied again, and only when a two-channel
    // event lands while it plays back one channel.
    if (props.GetInterleave() == 0 && pAudTrack->GetPlaybackInterleave() == 1 &&
        pAudEvent->GetInterleave() == 2)
        pAudTrack->SetUserInterleaveMode(0, TRUE);
    return true;
}

void CSeqAudBridge::RemoveAudioEvent(CStream* pStream, CEvent* pEvent)
{
    CTrack* pTrack = pStream->GetTrack();
    CAudTrack* pAudTrack = pTrack ? LookUp(pTrack->GetNumber()) : nullptr;
    if (!pAudTrack || !IsAudio(pEvent))
        return;
    const ClipPtr pClip(pStream->GetClip());
    // The position is computed afresh from the stream and the event, so this must be called before
    // either of them moves. Afterwards the engine would be asked for a sample at which the event
    // was not placed.
    pAudTrack->Remove(SamplePosition(pStream, *pEvent), pEvent->GetAudEvent(), pClip.get());
    // The loading of any song holds this back, not just the loading of this one.
    if (!GetLoadingSeq() && pTrack->GetProps().GetInterleave() == 0)
        pAudTrack->SetUserInterleaveMode(0, TRUE);
}

void CSeqAudBridge::RemoveStreamAudioEvents(CStream* pStream)
{
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        if (CEvent* pEvent = pStream->GetChild(i); IsAudio(pEvent))
            RemoveAudioEvent(pStream, pEvent);
}

// Puts all audio events of a stream on an engine track that already exists; without one it does
// nothing. Unlike AddAudioEvent, it clears the start offset every time and leaves patch and
// interleave alone.
void CSeqAudBridge::AddStreamAudioEvents(CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    CAudTrack* pAudTrack = pTrack ? LookUp(pTrack->GetNumber()) : nullptr;
    if (!pAudTrack)
        return;
    const LONGLONG nStart = pStream->GetStart().GetTicks();
    const ClipPtr pClip(pStream->GetClip());
    const DWORD dwMoreThanOne = pStream->GetEventCount() > 1;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent* pEvent = pStream->GetChild(i);
        if (!IsAudio(pEvent))
            continue;
        CAudEvent* pAudEvent = pEvent->GetAudEvent();
        pAudEvent->SetStartOffset(0);
        // The sum is converted in one go: a stream at 1920 uticks with an event at 480 is placed
        // at the sample of utick 2400.
        pAudTrack->Add(UTicksToSamples(nStart + pEvent->GetTimeUTicks()), pAudEvent, pClip.get(),
                       nullptr, dwMoreThanOne);
    }
}

void CSeqAudBridge::SortTrackOfStream(CStream* pStream)
{
    // Only the loading of this very song skips the sort, and FixUpAfterLoad then sorts each track
    // once at the end.
    if (GetLoadingSeq() == m_pSeq)
        return;
    CTrack* pTrack = pStream->GetTrack();
    if (CAudTrack* pAudTrack = pTrack ? LookUp(pTrack->GetNumber()) : nullptr)
        pAudTrack->Sort();
}

// Whole tracks ------------------------------------------------------------------------------

void CSeqAudBridge::RebuildAudioTrack(CTrack* pTrack, CAudTrack* pAudTrack)
{
    // The engine track is emptied first, because the old entries sit at sample positions from
    // before the change and would otherwise remain beside the new ones.
    pAudTrack->RemoveAll();
    pTrack->SortStreams();
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int nStream = 0; nStream < streams.GetCount(); ++nStream) {
        CStream* pStream = streams.GetAt(nStream);
        if (pStream->GetAudioEventCount() <= 0)
            continue;
        // The count is cleared and then raised by one for each event added below, so the test
        // above must come first: a stream that starts with a count of 0 is skipped.
        pStream->SetAudioEventCount(0);
        const DWORD dwMoreThanOne = pStream->GetEventCount() > 1;
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CXTime time;
            CEvent* pEvent = pStream->GetEventAbsTime(i, time);
            if (!IsAudio(pEvent))
                continue;
            const ClipPtr pClip(pStream->GetClip());
            if (!pClip)
                return;
            // The clip window and fades are kept in samples: a new tempo moves them.
            const LONG nClipStart = Samples(pStream->GetClipStart());
            const LONG nClipEnd = Samples(pStream->GetClipEnd());
            pClip->SetRange(nClipStart, nClipEnd);
            if (pStream->IsLoopEnabled()) {
                CXTime fadeInEnd, fadeOutStart;
                pStream->GetFadeTimes(fadeInEnd, fadeOutStart);
                const CXTime start = pStream->GetStart();
                // Fade times are relative to the stream's start and are made absolute before
                // conversion, as the tempo there decides their length in samples. The clip gets
                // lengths: in a window from 1000 to 9000, a fade-in that ends at 1500 gives 500,
                // and a fade-out that starts at 8000 gives 1000.
                pClip->SetFades(Samples(CXTime::Add(start, fadeInEnd)) - nClipStart,
                                nClipEnd - Samples(CXTime::Add(start, fadeOutStart)));
            }
            pStream->SetStart(pStream->GetStart());
            pAudTrack->Add(Samples(time), pEvent->GetAudEvent(), pClip.get(), nullptr, dwMoreThanOne);
            pStream->SetAudioEventCount(pStream->GetAudioEventCount() + 1);
        }
    }
}

void CSeqAudBridge::RebindTracks()
{
    // Without a tempo map there is no way to turn uticks into samples, so the tracks are left as
    // they are.
    ITimeServer* pServer = m_pSeq->GetTimeServer();
    if (!pServer || !pServer->GetTempoMap())
        return;
    for (int nTrack : m_pDoc->GetTrackNumbers())
        if (CTrack* pTrack = m_pSeq->GetTrack(nTrack))
            RebuildAudioTrack(pTrack, LookUp(nTrack));
    // Only the document that plays owns the transport's loop.
    if (CAudTransport::m_pPlayDoc == m_pDoc && CAudTransport::m_bLoopEnabled) {
        // The song keeps its loop in uticks, so the sample range has to be worked out again under
        // the present tempo. Transport and document get the same pair.
        const LoopInfo& loop = *m_pSeq->GetLoopRecord();
        const LONG nStart = UTicksToSamples(loop.nStart);
        const LONG nEnd = UTicksToSamples(loop.nEnd + 1);
        CAudTransport::EnableLoopPlay(nStart, nEnd);
        m_pDoc->SetLoopRange(nStart, nEnd);
    }
}

// Builds each engine track anew beside the old one and swaps it in once complete. When an event
// cannot be added, the work stops: the track at hand keeps its old contents, and tracks already
// done keep their new ones. Clip windows and fades are not recomputed here, as they are in
// RebuildAudioTrack.
void CSeqAudBridge::RebuildAudioTracks()
{
    ITimeServer* pServer = m_pSeq->GetTimeServer();
    if (!pServer || !pServer->GetTempoMap())
        return;
    for (int nTrack : m_pDoc->GetTrackNumbers()) {
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        if (!pTrack)
            continue;
        std::unique_ptr<CAudTrack> pNew(new (std::nothrow) CAudTrack);
        if (!pNew)
            return;
        // The settings come from the old engine track, so the replacement keeps them.
        LookUp(nTrack)->CopyPropsTo(pNew.get(), TRUE);
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int nStream = 0; nStream < streams.GetCount(); ++nStream) {
            CStream* pStream = streams.GetAt(nStream);
            const ClipPtr pClip(pStream->GetClip());
            const DWORD dwMoreThanOne = pStream->GetEventCount() > 1;
            for (int i = 0; i < pStream->GetEventCount(); ++i) {
                CXTime time;
                CEvent* pEvent = pStream->GetEventAbsTime(i, time);
                if (IsAudio(pEvent) &&
                    !pNew->Add(Samples(time), pEvent->GetAudEvent(), pClip.get(), nullptr, dwMoreThanOne))
                    return;
            }
        }
        // An empty result is not installed; the pointer then deletes it and the old track stays.
        // Otherwise release gives up ownership, so that the new track outlives this loop.
        if (pNew->GetLength() > 0)
            m_pDoc->SetTrack(nTrack, pNew.release());
    }
}

// Fetches what each input recorded and makes one stream per event on every armed track that
// listens to that input, so two such tracks each get the whole recording. With bDiscard the events
// are still fetched, which takes them out of the engine's hands, but no stream is made.
void CSeqAudBridge::TakeRecordedAudio(CWList<CStream*>& recorded, BOOL bDiscard)
{
    for (int nInput = 0; nInput < CAudChannels::GetInputCount(); ++nInput) {
        CAudTrack taken;
        if (CAudChannels::GetRecordEvents(nInput, &taken) <= 0)
            continue;
        std::vector<CAudEvent*> events;
        std::vector<LONGLONG> samples;
        for (int i = 0; i < taken.GetEventCount(); ++i) {
            events.push_back(taken.GetEvent(i));
            samples.push_back(taken.GetEventSample(i));
        }
        // Pointers and positions were read out first because the track is emptied here. The events
        // themselves are used until the Destroy calls below.
        taken.RemoveAll();

        bool bFailed = false;
        for (int nIndex = 0; !bDiscard && nIndex < m_pSeq->GetChildCount() && !bFailed; ++nIndex) {
            CTrack* pTrack = m_pSeq->GetChild(nIndex);
            CTrackProps& props = pTrack->GetProps();
            if (!props.GetRecordArm() || props.GetAudioInput() != nInput)
                continue;
            // Restarts for each track. Events at samples 0, 0 and 4000 become takes 0, 1 and 0.
            int nTake = 0;
            for (size_t i = 0; i < events.size(); ++i) {
                // Events that start together are takes of one pass, numbered from 0.
                nTake = i > 0 && samples[i] == samples[i - 1] ? nTake + 1 : 0;
                CStream* pStream = CStream::Create(pTrack, 0, TRUE);
                CEvent event;
                event.InitAudio(events[i]);
                event.SetTimeTicks(pTrack->GetTimeBase(), samples[i]);
                if (!pStream || !event.GetAudEvent() || !pStream->InsertEventAt(0, event)) {
                    if (pStream)
                        CStream::Delete(pStream);
                    // Ends the work for this input only. Streams already handed over stay in the
                    // list, the events are still destroyed below, and the next input starts with a
                    // clear flag.
                    bFailed = true;
                    break;
                }
                pStream->SetRecordPass(nTake);
                // The placed event sounds exactly where the input recorded it.
                CEvent* pPlaced = pStream->GetChild(0);
                // The event's time need not convert back to the exact sample, so the start offset
                // holds the difference. If the input recorded at 10007 and the event lands at
                // 10010, the offset is 3 and the audio begins at 10010 - 3 = 10007.
                pPlaced->GetAudEvent()->SetStartOffset(SamplePosition(pStream, *pPlaced) - samples[i]);
                recorded.InsertAt(-1, pStream);
            }
        }
        // Reached after success, failure and discard alike, and also when no armed track uses the
        // input, so the fetched events do not outlive this pass.
        for (CAudEvent* pEvent : events)
            CAudEvent::Destroy(pEvent);
    }
}

// Transport, loading and effects ------------------------------------------------------------

void CSeqAudBridge::SetLoopRange(const LoopInfo& loop)
{
    // A range of -1 to -1 tells the document that there is no loop.
    if (loop.IsLooping())
        m_pDoc->SetLoopRange(UTicksToSamples(loop.nStart), UTicksToSamples(loop.nEnd));
    else
        m_pDoc->SetLoopRange(-1, -1);
}

void CSeqAudBridge::SetPlayDocument(BOOL bFlag)
{
    CAudTransport::SetPlayDocument(m_pDoc, bFlag);
}

void CSeqAudBridge::ClearPlayDocument()
{
    // Clears the transport's play document without checking that it is this song's, so it also
    // stops another song's document from being the one that plays.
    CAudTransport::SetPlayDocument(nullptr, FALSE);
}

void CSeqAudBridge::FixUpAfterLoad()
{
    // Makes up for the sorts that SortTrackOfStream skipped during loading.
    for (int nTrack : m_pDoc->GetTrackNumbers())
        LookUp(nTrack)->Sort();
}

bool CSeqAudBridge::GetFxInsert(int nTrack, BOOL bCreate, IFxInsert** ppInsert, IFxChain** ppChain)
{
    if (ppInsert)
        *ppInsert = nullptr;
    if (ppChain)
        *ppChain = nullptr;
    // The request goes out before ppInsert is tested, so with bCreate an insert may be made even
    // when the caller passes null and gets false.
    IFxInsert* pInsert = m_pDoc->GetFxInsert(nTrack, bCreate);
    if (!pInsert || !ppInsert)
        return false;
    // The caller receives its own reference to the insert and has to release it. No reference is
    // added here for the chain.
    pInsert->AddRef();
    *ppInsert = pInsert;
    if (ppChain)
        *ppChain = pInsert->GetChain();
    return true;
}

bool CSeqAudBridge::GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain)
{
    if (ppLoop)
        *ppLoop = nullptr;
    if (ppChain)
        *ppChain = nullptr;
    // Unlike GetFxInsert, a null ppLoop ends the call before the document is asked. An index past
    // the last loop is not caught here but by the null test below.
    if (nIndex < 0 || m_pDoc->GetFxLoopCount() == 0 || !ppLoop)
        return false;
    IFxLoop* pLoop = m_pDoc->GetFxLoop(nIndex);
    if (!pLoop)
        return false;
    pLoop->AddRef();
    *ppLoop = pLoop;
    // A loop without a chain is still a success, so callers have to test the chain pointer
    // separately.
    if (ppChain)
        *ppChain = (pLoop->GetFlags() & IFxLoop::kHasChain) ? pLoop->GetChain() : nullptr;
    return true;
}

bool CSeqAudBridge::GetFxMaster(int nIndex, IFxMaster** ppMaster, IFxChain** ppChain)
{
    if (ppMaster)
        *ppMaster = nullptr;
    if (ppChain)
        *ppChain = nullptr;
    if (nIndex < 0 || m_pDoc->GetFxMasterCount() == 0 || !ppMaster)
        return false;
    IFxMaster* pMaster = m_pDoc->GetFxMaster(nIndex);
    if (!pMaster)
        return false;
    pMaster->AddRef();
    *ppMaster = pMaster;
    // Masters have no flag to test, so the chain is passed on just as GetChain returns it.
    if (ppChain)
        *ppChain = pMaster->GetChain();
    return true;
}
