/*
 * Brings a song loaded from an older work file into the current form: controller events that once
 * drove mixing become envelopes bound to engine parameters, and old level values are turned into
 * fader positions. ConvertOlderWorkFile runs two passes: the first drops scratch tracks, converts
 * track volumes and trims and rebuilds the bus track; the second gives each audio event a stream
 * of its own, turns audio track controllers into nodes and merges pan envelopes. A failure or a
 * cancel sets the status and ends the work early. The level functions near the end supply the gain
 * and pan arithmetic for both passes.
 */
#include "fileio/WorkFileOldConvert.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "fileio/WorkFileEnvelopeTargets.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/Clip.h"
#include "model/DocParams.h"
#include "model/Event.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/ParamConnection.h"

namespace {

// The level at which LevelToGain gives a gain of exactly 1.0, so a level left at it changes
// nothing.
constexpr int kOldDefaultLevel = 103;
constexpr int kFirstTempTrack = 256;
// Scales the square of a controller value so that 127 comes out at a gain of almost exactly 1: 127
// * 127 * 0.00006200012 is about 1.0.
constexpr double kMidiGainFactor = 0.00006200012;
constexpr char kProgressTitle[] = "Converting older format data";

constexpr GUID MakeOwnerGuid(DWORD d1)
{
    return {d1, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
}
constexpr GUID kStreamOwner = MakeOwnerGuid(0xB7BDD95F);
constexpr GUID kAnyObject = MakeOwnerGuid(0xB7BDD966);
constexpr GUID kClipOwner = {0x6FA5C1CC, 0x1C8D, 0x11D4,
                             {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// Bus-track controllers: 40..55 carry a main bus's left and right levels, one controller per
// eight buses and a channel pair per bus; 92, 95 and 96 an FX loop's return, gain and pan.
constexpr int kFirstPairController = 40;
constexpr int kLastPairController = 55;
constexpr int kLoopReturn = 92;
constexpr int kLoopGain = 95;
constexpr int kLoopPan = 96;

bool IsBusController(int nNumber)
{
    return (nNumber >= kFirstPairController && nNumber <= kLastPairController) ||
           nNumber == kLoopReturn || nNumber == kLoopGain || nNumber == kLoopPan;
}

// The connection of the stream bound to one engine parameter, applied at once.
void BindEnvelope(CStream* pStream, const GUID& kind, int nIndex, const GUID& instance,
                  const GUID& param, int nValue)
{
    // The reference obtained here is given back by the Release at the end. Without a connection
    // the stream stays unbound, and the caller is not told.
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return;
    const GUID nullId = GUID_NULL;
    // Target, parameter and class are changed between the two EnableEdit calls, and Connect
    // follows once editing is closed, so that it acts on the complete binding.
    pConnection->EnableEdit(TRUE);
    pConnection->SetKind(&kStreamOwner);
    pConnection->SetTarget(&kind, nIndex, &instance);
    pConnection->SetParamId(&param, nValue);
    pConnection->SetClass(&kAnyObject, &nullId);
    pConnection->EnableEdit(FALSE);
    pConnection->Connect();
    pConnection->Release();
}

// A jump node at nUTicks from the stream's start, as a shape event.
CEvent MakeNode(ITimeConvert* pTimeBase, LONGLONG nUTicks, double dValue)
{
    CShapeEvent node(pTimeBase);
    node.m_start.SetUTicks(nUTicks);
    node.SetDuration(CXTime(pTimeBase, 0));
    node.m_dStartValue = dValue;
    node.m_dEndValue = dValue;
    node.m_nShape = kShapeJump;
    CEvent event;
    event.InitShape(&node);
    return event;
}

// The number FX loop nLoop binds the parameter with: that of its return or of its send. A song
// without the loop binds its return to bus 0 and its send to -1, as a loop would.
int LoopParamValue(CSeq* pSeq, int nLoop, bool bReturn)
{
    IFxLoop* pLoop = nullptr;
    if (!pSeq->GetFxLoop(nLoop, &pLoop, nullptr) || !pLoop)
        return bReturn ? 0 : -1;
    const int nValue = bReturn ? pLoop->GetReturnParamValue() : pLoop->GetSendParamValue();
    pLoop->Release();
    return nValue;
}

void FitNodes(CStream* pStream)
{
    // Sorting comes first, because the segments are fitted over the whole index range and depend
    // on the order of the nodes.
    pStream->SortEvents();
    pStream->FitShapeSegments(0, pStream->GetEventCount());
}

bool HasAudioEvents(CStream* pStream)
{
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        if (pStream->GetChild(i)->GetKind() == CEvent::Audio)
            return true;
    }
    return false;
}

bool IsAudioTrack(CTrack* pTrack)
{
    // A negative port marks an audio track; the bus track is ruled out separately because
    // ConvertBusTrack handles it.
    return pTrack->GetProps().GetPort() < 0 && !pTrack->IsBusTrack();
}

// The progress window, its running count and the cancel that stops the conversion.
class CConvertProgress
{
public:
    CConvertProgress() : m_progress(kProgressTitle, TRUE) {}
    void AddToTotal(int nSteps) { m_nTotal += nSteps; }
    // Starts the second pass afresh: the count returns to zero and the total is replaced, since
    // the first pass has changed the number of streams.
    void SetTotal(int nTotal) { m_nTotal = nTotal; m_nDone = 0; }
    // False when the user cancelled.
    bool Step() { return m_progress.Update(++m_nDone, m_nTotal) != 0; }

private:
    CAudProgress m_progress;
    int m_nDone = 0;
    int m_nTotal = 0;
};

// A controller event copied out of its stream by value, so that events of several streams can be
// put in one order and outlive the streams they came from.
struct CTimedController
{
    LONGLONG nUTicks;
    int nNumber;
    int nChannel;
    int nValue;
};

// The bus track's controllers of interest in time order, earlier streams first on a tie.
std::vector<CTimedController> CollectBusControllers(CTrack* pBusTrack)
{
    std::vector<CTimedController> controllers;
    CWArray<CStream*>& streams = pBusTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            const CEvent* pEvent = pStream->GetChild(i);
            if (pEvent->GetKind() != CEvent::Control || !IsBusController(pEvent->GetControlNum()))
                continue;
            // Time in the song rather than in the stream, so that events from streams with
            // different starts can be compared.
            LONGLONG nUTicks = 0;
            pStream->GetEventAbsUTicks(i, &nUTicks);
            controllers.push_back({nUTicks, pEvent->GetControlNum(), pEvent->GetChannel(),
                                   pEvent->GetControlValue()});
        }
    }
    // ConvertBusTrack keeps a running left and right level for each bus, so the order here decides
    // which values are paired; the stable sort keeps ties predictable.
    std::stable_sort(controllers.begin(), controllers.end(),
                     [](const CTimedController& a, const CTimedController& b) {
                         return a.nUTicks < b.nUTicks;
                     });
    return controllers;
}

// The bus track's controller events become envelopes of the main buses and FX loops. The new
// streams are made in the bus track beside the old ones, which are then deleted.
bool ConvertBusTrack(CSeq* pSeq, CTrack* pBusTrack, CConvertProgress& progress, int* pStatus)
{
    // The running levels of the 128 main buses, starting from the song's current controller
    // values. A controller event changes one side only, and the other side is taken from here.
    int aLeft[128];
    int aRight[128];
    for (int i = 0; i < 128; ++i) {
        // Bus 10, for example, is in group 10 / 8 + 40 = 41 at slot (10 % 8) * 2 = 4: its left
        // level is controller 41 on channel 4, its right level the same controller on channel 5.
        const int nGroup = i / 8 + kFirstPairController;
        const int nSlot = (i % 8) * 2;
        aLeft[i] = pSeq->GetCurrentCtrlValue(-1, nSlot, nGroup);
        aRight[i] = pSeq->GetCurrentCtrlValue(-1, nSlot + 1, nGroup);
        // A negative value means there is no current level, and the bus side then starts at unity
        // gain.
        if (aLeft[i] < 0)
            aLeft[i] = kOldDefaultLevel;
        if (aRight[i] < 0)
            aRight[i] = kOldDefaultLevel;
    }

    // The old streams are noted before any envelope is created, because the envelopes join the
    // same stream array and must not be deleted with them.
    std::vector<CStream*> oldStreams;
    for (int s = 0; s < pBusTrack->GetStreamArray().GetCount(); ++s)
        oldStreams.push_back(pBusTrack->GetStreamArray().GetAt(s));

    const std::vector<CTimedController> controllers = CollectBusControllers(pBusTrack);
    std::map<int, CStream*> envelopes;
    // Creates an envelope when its first event turns up, so a controller that never occurs leaves
    // no empty stream. A failed creation is not remembered in the map.
    auto envelopeFor = [&](int nKey) -> CStream* {
        auto it = envelopes.find(nKey);
        if (it != envelopes.end())
            return it->second;
        CStream* pStream = CStream::Create(pBusTrack, 0, TRUE);
        if (pStream)
            envelopes[nKey] = pStream;
        return pStream;
    };
    ITimeConvert* pTimeBase = pBusTrack->GetTimeBase();
    {
        // The block ends the raw insertion before FitNodes sorts and fits the finished streams
        // below.
        CRawEventInsertScope bulk;
        for (const CTimedController& c : controllers) {
            // Number and channel packed into one key: controller 41 on channel 5 gives 41 + 5 *
            // 256 = 1321. The binding loop below unpacks it again, so both places have to agree.
            const int nKey = c.nNumber + c.nChannel * 256;
            // For the loop controllers the channel is the number of the FX loop, and each event
            // becomes one node with no partner to look up.
            if (c.nNumber >= kLoopReturn) {
                CStream* pStream = envelopeFor(nKey);
                if (!pStream || !pStream->InsertEvent(pStream->GetEventCount(),
                                                      MakeNode(pTimeBase, c.nUTicks,
                                                               MidiValueToFaderPos(c.nValue)))) {
                    *pStatus = kWfOutOfMemory;
                    return false;
                }
                continue;
            }
            // Reverses the grouping above: controller 41 on channel 5 gives (41 - 40) * 8 + 5 / 2
            // = bus 10, and the odd channel selects its right side.
            const int i = (c.nNumber - kFirstPairController) * 8 + c.nChannel / 2;
            (c.nChannel & 1 ? aRight : aLeft)[i] = c.nValue;
            double dPosition = 0.0;
            double dPan = 0.0;
            LevelPairToVolumePan(aLeft[i], aRight[i], &dPosition, &dPan);
            // Bit 8 of the key is the lowest channel bit. Cleared, it names the bus's volume
            // envelope; set, its pan envelope. Key 1321 thus leads to 1065 for volume and 1321 for
            // pan, whichever side changed. Both get a node, since each depends on both levels.
            const int nEvenKey = nKey & ~0x100;
            CStream* pVolume = envelopeFor(nEvenKey);
            CStream* pPan = envelopeFor(nEvenKey | 0x100);
            if (!pVolume || !pPan ||
                !pVolume->InsertEvent(pVolume->GetEventCount(),
                                      MakeNode(pTimeBase, c.nUTicks, dPosition)) ||
                !pPan->InsertEvent(pPan->GetEventCount(), MakeNode(pTimeBase, c.nUTicks, dPan))) {
                *pStatus = kWfOutOfMemory;
                return false;
            }
        }
    }

    // The old streams can go now, as their controllers have been copied out by value. A cancel
    // here ends the load with kWfNotLoadable.
    for (CStream* pStream : oldStreams) {
        CStream::Delete(pStream);
        if (!progress.Step()) {
            *pStatus = kWfNotLoadable;
            return false;
        }
    }

    for (const auto& [nKey, pStream] : envelopes) {
        // Key 1321 unpacks to controller 1321 % 128 = 41 and channel 1321 / 256 = 5, which is the
        // pan of bus (41 - 40) * 8 + 5 / 2 = 10.
        const int c = nKey % 128;
        const int n = nKey / 256 % 256;
        FitNodes(pStream);
        if (c == kLoopReturn)
            BindEnvelope(pStream, kFxLoopOwner, n, GUID_NULL, PARAMKIND_AudioVolume,
                         LoopParamValue(pSeq, n, true));
        else if (c == kLoopGain)
            BindEnvelope(pStream, kFxLoopOwner, n, GUID_NULL, PARAMKIND_Gain,
                         LoopParamValue(pSeq, n, false));
        else if (c == kLoopPan)
            BindEnvelope(pStream, kFxLoopOwner, n, GUID_NULL, PARAMKIND_Pan,
                         LoopParamValue(pSeq, n, false));
        else
            BindEnvelope(pStream, kMainBusOwner, (c - kFirstPairController) * 8 + n / 2,
                         GUID_NULL, (n & 1) ? PARAMKIND_AudioPan : PARAMKIND_AudioVolume, -1);
    }
    return true;
}

// Controllers 7, 10, 91 and 94 of an audio track's stream become envelope nodes in place; the
// stream is bound by its first event when that is one of them.
void ConvertControllerStream(CTrack* pTrack, CStream* pStream)
{
    const int nTrack = pTrack->GetNumber();
    ITimeConvert* pTimeBase = pStream->GetTimeBase();
    bool bNodes = false;
    {
        CRawEventInsertScope bulk;
        // Runs from the last event to the first, so the event that decides the binding is reached
        // at the end.
        for (int i = pStream->GetEventCount(); i-- > 0;) {
            const CEvent* pEvent = pStream->GetChild(i);
            if (pEvent->GetKind() != CEvent::Control)
                continue;
            const int nNumber = pEvent->GetControlNum();
            const int nValue = pEvent->GetControlValue();
            double dValue = 0.0;
            if (nNumber == 7 || nNumber == 91)
                dValue = MidiValueToFaderPos(nValue);
            else if (nNumber == 10 || nNumber == 94)
                dValue = nValue / 127.0;
            else
                continue;
            // The binding needs the controller's number and channel, so it is made before the
            // event is replaced. Volume and pan are addressed by the virtual bus of the track's
            // port, the two send parameters by the event's channel.
            if (i == 0) {
                const int nBus = LookUpVirtualBus(pTrack->GetProps().GetPort());
                const int nChannel = pEvent->GetChannel();
                const GUID& param = nNumber == 7    ? PARAMKIND_AudioVolume
                                    : nNumber == 10 ? PARAMKIND_AudioPan
                                    : nNumber == 91 ? PARAMKIND_AuxSendLevel
                                                    : PARAMKIND_AuxSendPan;
                BindEnvelope(pStream, kTrackOwnerClass, nTrack, GUID_NULL, param,
                             nNumber == 7 || nNumber == 10 ? nBus : nChannel);
            }
            // ReplaceEvent stands on the left of the or, so it runs for every matching event; with
            // the operands swapped, replacement would stop after the first success.
            bNodes = pStream->ReplaceEvent(i, MakeNode(pTimeBase, pEvent->GetTimeUTicks(), dValue))
                     || bNodes;
        }
    }
    if (bNodes)
        FitNodes(pStream);
}

double ScaledPosition(double dPosition, double dGain)
{
    // Fader positions are not proportional to gain, so the position is turned into a gain,
    // multiplied and turned back.
    return GainToFaderPosition(static_cast<float>(FaderPosToGain(static_cast<float>(dPosition)) *
                                                  dGain));
}

// The audio event's velocity, other than the old default, as a gain on its clip's volume.
bool ApplyOldVelocity(CTrack* pTrack, CStream* pClipStream, CStream* pEnvelope,
                      LONGLONG nUTicks, int nVelocity)
{
    // Level 103 is a gain of 1.0, so neither scaling nor a new envelope is needed.
    if (nVelocity == kOldDefaultLevel)
        return true;
    const double dGain = LevelToGain(nVelocity);
    // When the event brought an envelope along, the gain is worked into its nodes instead of
    // adding a second envelope.
    if (pEnvelope) {
        CRawEventInsertScope bulk;
        for (int i = 0; i < pEnvelope->GetEventCount(); ++i) {
            CShapeEvent* pNode = pEnvelope->GetChild(i)->GetShapeEvent();
            if (!pNode)
                continue;
            // A jump node holds one value, so its end is set to the scaled start; other shapes
            // have both ends scaled.
            const bool bJump = pNode->GetEffectiveShape() == kShapeJump;
            pNode->m_dStartValue = ScaledPosition(pNode->m_dStartValue, dGain);
            pNode->m_dEndValue =
                bJump ? pNode->m_dStartValue : ScaledPosition(pNode->m_dEndValue, dGain);
        }
        return true;
    }
    // Without an envelope the gain becomes a new volume envelope with a single node, starting with
    // the clip and bound to it by the clip's GUID.
    CStream* pVolume = CStream::Create(pTrack, 1, TRUE);
    if (!pVolume)
        return false;
    pVolume->SetStart(pClipStream->GetStart());
    if (IClip* pClip = pClipStream->GetClip()) {
        pVolume->SetClip(pClip);
        pClip->Release();
    }
    const GUID clip = pClipStream->GetClipGuid();
    BindEnvelope(pVolume, kClipOwner, kNoTargetIndex, clip, PARAMKIND_AudioVolume, -1);
    return pVolume->AppendEvent(MakeNode(pVolume->GetTimeBase(), nUTicks,
                                         GainToFaderPosition(static_cast<float>(dGain)))) != FALSE;
}

// Every audio event of the stream goes into a stream (and clip) of its own, at the place its
// start offset and anchor point gave it; the old stream goes.
bool SplitAudioStream(CSeq* pSeq, CTrack* pTrack, CStream* pStream)
{
    CDict<CAudEvent*, CStream*>& oldEnvelopes = pSeq->GetOldEnvelopeIndex();
    for (int i = pStream->GetEventCount(); i-- > 0;) {
        CEvent* pEvent = pStream->GetChild(i);
        CAudEvent* pAudio = pEvent->GetAudEvent();
        // Events passed over here are lost when the old stream is deleted, which is why SecondPass
        // calls SplitMixedStreams beforehand.
        if (pEvent->GetKind() != CEvent::Audio || !pAudio)
            continue;
        LONG nSample = 0;
        pStream->GetEventTickSpan(i, &nSample, nullptr);
        // Read before the copy's anchor is cleared, because the new clip receives it further down.
        const LONG nAnchor = pAudio->GetAnchorPoint();
        // An event at sample 50000 with a start offset of 2000 and an anchor of 1000 gives a
        // stream starting at 47000. The offset and anchor inside the event can then be zero.
        const LONGLONG nNewSample = nSample - pAudio->GetStartOffset() - nAnchor;
        CXTime position(pStream->GetTimeBase(), 0);
        position.SetSamples(nNewSample, 0);
        const LONGLONG nUTicks = position.GetTicks();

        CEvent moved;
        pStream->GetEventAbs(moved, i);
        moved.GetAudEvent()->SetStartOffset(0);
        moved.GetAudEvent()->SetAnchorPoint(0);
        moved.SetTimeUTicks(nUTicks);

        CStream* pNew = CStream::Create(pTrack, 1, TRUE);
        if (!pNew)
            return false;
        CXTime start(pNew->GetTimeBase(), 0);
        start.SetUTicks(nUTicks);
        pNew->SetStart(start);
        if (!pNew->AppendEvent(moved))
            return false;
        pNew->SetName(pStream->GetName());
        pNew->SetClipColor(pStream->GetClipColor());

        CStream* pEnvelope = nullptr;
        // The index is keyed by the address of the old audio event, so the lookup has to come
        // before the old stream is deleted.
        if (oldEnvelopes.Lookup(pAudio, &pEnvelope) && pEnvelope) {
            // Takes the envelope out of the separate sequence it waited in; left there, it would
            // go when ConvertOlderWorkFile destroys that sequence.
            pEnvelope->SetParentTrack(pTrack, TRUE);
            if (IClip* pClip = pNew->GetClip()) {
                pEnvelope->SetClip(pClip);
                pClip->Release();
            }
            oldEnvelopes.RemoveKey(pAudio);
        } else {
            pEnvelope = nullptr;
        }
        if (IClip* pClip = pNew->GetClip()) {
            pClip->SetAnchorOffset(nAnchor);
            pClip->Release();
        }
        if (!ApplyOldVelocity(pTrack, pNew, pEnvelope, nUTicks, pEvent->GetVelocity()))
            return false;
    }
    pStream->MakeEventsUnique();
    CStream::Delete(pStream);
    return true;
}

bool IsPanEnvelope(CStream* pStream)
{
    // HasParamConnection is asked first, so GetParamConnection is not called on a stream without a
    // connection.
    IParamConnection* pConnection =
        pStream->HasParamConnection() ? pStream->GetParamConnection() : nullptr;
    if (!pConnection)
        return false;
    GUID param = GUID_NULL;
    int nNumber = 0;
    const bool bPan = SUCCEEDED(pConnection->GetParamId(&param, &nNumber)) &&
                      param == PARAMKIND_AudioPan;
    pConnection->Release();
    return bPan;
}

// A track left with two pan envelopes (its pan controllers and an old event's pan envelope)
// keeps one, holding the nodes of both, bound to the track's pan.
void MergePanEnvelopes(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    CStream* pFirst = nullptr;
    CStream* pSecond = nullptr;
    // The search runs from the end and stops at the second find. The envelope found first is the
    // one that survives.
    for (int i = streams.GetCount(); i-- > 0 && !pSecond;) {
        CStream* pStream = streams.GetAt(i);
        if (!IsPanEnvelope(pStream))
            continue;
        (pFirst ? pSecond : pFirst) = pStream;
    }
    if (!pFirst)
        return;
    if (pSecond) {
        CRawEventInsertScope bulk;
        for (int i = 0; i < pSecond->GetEventCount(); ++i) {
            CEvent event;
            // Nodes are copied with their time in the song, since the two envelopes may start at
            // different places.
            pSecond->GetEventAbs(event, i);
            pFirst->AppendEvent(event);
        }
        CStream::Delete(pSecond);
        pFirst->SortEvents();
    }
    // Done for a single envelope as well, so a pan envelope that came with an old audio event ends
    // up bound to the track.
    BindEnvelope(pFirst, kTrackOwnerClass, pTrack->GetNumber(), GUID_NULL, PARAMKIND_AudioPan,
                 LookUpVirtualBus(pTrack->GetProps().GetPort()));
}

int CountStreams(CSeq* pSeq)
{
    int nCount = 0;
    for (CTrack* pTrack : TracksInOrder(pSeq))
        nCount += pTrack->GetStreamArray().GetCount() + 1;
    return nCount;
}

bool SecondPass(CSeq* pSeq, CConvertProgress& progress, int* pStatus)
{
    // Splitting comes before counting, because it can change the number of streams the progress
    // total is made from.
    if (FAILED(pSeq->SplitMixedStreams())) {
        *pStatus = kWfOutOfMemory;
        return false;
    }
    progress.SetTotal(CountStreams(pSeq));
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        // Walked downwards, as SplitAudioStream adds streams to this array and deletes the current
        // one while the loop runs.
        for (int s = streams.GetCount(); s-- > 0;) {
            if (!progress.Step()) {
                *pStatus = kWfNotLoadable;
                return false;
            }
            CStream* pStream = streams.GetAt(s);
            if (pStream->GetEventCount() == 0)
                continue;
            if (HasAudioEvents(pStream)) {
                if (!SplitAudioStream(pSeq, pTrack, pStream)) {
                    *pStatus = kWfOutOfMemory;
                    return false;
                }
            } else if (IsAudioTrack(pTrack)) {
                ConvertControllerStream(pTrack, pStream);
            }
        }
        // Waits until all streams of the track are done, because one pan envelope may come from
        // its controllers and the other from an audio event.
        if (!pTrack->IsBusTrack())
            MergePanEnvelopes(pTrack);
        pTrack->SortStreams();
    }
    if (ISeqAudBridge* pBridge = pSeq->GetAudBridge())
        pBridge->RebindTracks();
    return true;
}

// The envelopes older files kept with audio events wait in a track of a sequence of their
// own until the conversion moves them; that sequence, or null when there is none.
CSeq* FindOldEnvelopeHolder(CSeq* pSeq)
{
    // One entry is enough to find the holder. When the envelope already lies in the song itself
    // the result is null, so the caller does not destroy the song.
    CDict<CAudEvent*, CStream*>& index = pSeq->GetOldEnvelopeIndex();
    CStream* pFirst = index.GetCount() > 0 ? index.GetAt(0) : nullptr;
    CTrack* pTrack = pFirst ? pFirst->GetTrack() : nullptr;
    CSeq* pHolder = pTrack ? pTrack->GetSeq() : nullptr;
    return pHolder != pSeq ? pHolder : nullptr;
}

}   // namespace

double LevelToGain(int nLevel, bool bSquareLaw)
{
    // Levels outside 0 to 127 count as unity gain under either law.
    if (nLevel < 0 || nLevel > 127)
        return 1.0;
    if (bSquareLaw) {
        // The ratio is 1 at level 103. Below it the gain falls with the square, above it rises
        // with the sixth power: level 127 gives about 3.5.
        const double dRatio = static_cast<float>(nLevel * 0.009708738f);
        return std::pow(dRatio, nLevel <= kOldDefaultLevel ? 2 : 6);
    }
    if (nLevel == 0)
        return 0.0;
    // The lowest levels rise in steps of 1/32768: level 6 gives 7/32768, and the formula below
    // carries on at level 7 with 8/32768.
    if (nLevel <= 6)
        return (nLevel + 1) / 32768.0;
    if (nLevel == 127)
        return 8.0;
    // The gain doubles every eight levels, in even steps between: 95 gives 8/16 = 0.5, 103 gives
    // 8/8 = 1.0, 104 gives 9/8 and 111 gives 8/4 = 2.0.
    return (15 - ((-2 - nLevel) & 7)) / std::ldexp(1.0, ((126 - nLevel) >> 3) + 1);
}

double MidiValueToFaderPos(int nValue)
{
    if (nValue < 0 || nValue > 127)
        return GainToFaderPosition(1.0f);
    // A square law: 64 gives a gain of about 0.254 and 127 about 1.0, before the fader law is
    // applied.
    return GainToFaderPosition(static_cast<float>(nValue * nValue * kMidiGainFactor));
}

void LevelPairToVolumePan(int nLeft, int nRight, double* pdPosition, double* pdPan, bool bSquareLaw)
{
    const double gL = LevelToGain(nLeft, bSquareLaw);
    const double gR = LevelToGain(nRight, bSquareLaw);
    // The louder side sets the volume and the ratio of the two sets the pan. Levels 103 and 95
    // have gains 1.0 and 0.5, giving pan 0.25; swapped, they give 0.75. Testing for equality first
    // also keeps two silent sides from dividing zero by zero.
    if (gL == gR) {
        *pdPosition = GainToFaderPosition(static_cast<float>(gL));
        *pdPan = 0.5;
    } else if (gL > gR) {
        *pdPosition = GainToFaderPosition(static_cast<float>(gL));
        *pdPan = gR / gL * 0.5;
    } else {
        *pdPosition = GainToFaderPosition(static_cast<float>(gR));
        *pdPan = 1.0 - gL / gR * 0.5;
    }
}

double ConvertOldVolumeTrim(double dTrim)
{
    // The old trim is an offset around level 103: 0.5 gives 103, 1.0 gives 230 and is held at 127,
    // 0.0 gives -24 and is held at 0.
    const int nLevel =
        std::clamp(static_cast<int>(dTrim * 254 - 127 + kOldDefaultLevel), 0, 127);
    const double dGain = LevelToGain(nLevel);
    // The new trim spans -18 to 18 dB, with 0 dB at 0.5. Zero gain has no logarithm and takes the
    // lower end.
    const double dDb = dGain > 0.0 ? std::clamp(20.0 * std::log10(dGain), -18.0, 18.0) : -18.0;
    return dDb / 36.0 + 0.5;
}

double ConvertOldVolume(double dVolume)
{
    // Both the old volume and the result are rounded to steps of 1/127.
    const int nValue = static_cast<int>(dVolume * 127 + 0.5);
    return static_cast<int>(MidiValueToFaderPos(nValue) * 127 + 0.5) / 127.0;
}

void ConvertOlderWorkFile(CSeq* pSeq, int* pStatus)
{
    // Looked up before anything moves: the conversion takes envelopes out of the index, after
    // which the holder could no longer be found through it.
    CSeq* pEnvelopeHolder = FindOldEnvelopeHolder(pSeq);
    CConvertProgress progress;
    // Tracks from 256 up held the older program's scratch data; the bus pseudo-track, which
    // this program numbers above them, is the one kept.
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        // TracksInOrder returns a list of its own, so a track can be deleted while the list is
        // walked.
        if (pTrack->GetNumber() >= kFirstTempTrack && !pTrack->IsBusTrack())
            CTrack::Delete(pTrack);
        else
            progress.AddToTotal(pTrack->GetStreamArray().GetCount() + 1);
    }

    bool bOk = true;
    bool bBusSeen = false;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        if (!progress.Step()) {
            *pStatus = kWfNotLoadable;
            bOk = false;
            break;
        }
        CTrackProps& props = pTrack->GetProps();
        if (IsAudioTrack(pTrack)) {
            props.SetVolumeTrim(ConvertOldVolumeTrim(props.GetVolumeTrim()));
            props.SetVolume(ConvertOldVolume(props.GetVolume()));
        } else if (pTrack->IsBusTrack() && !bBusSeen) {
            bBusSeen = true;
            // The assignment keeps a failure in bOk, which skips the second pass; ConvertBusTrack
            // has already set the status.
            if (!(bOk = ConvertBusTrack(pSeq, pTrack, progress, pStatus)))
                break;
        }
    }
    if (bOk)
        SecondPass(pSeq, progress, pStatus);
    // Envelopes whose audio event was not found go with their sequence.
    pSeq->GetOldEnvelopeIndex().RemoveAll();
    // Reached after a failure or a cancel too. The index is emptied first, because its remaining
    // entries point at streams that go with this sequence.
    if (pEnvelopeHolder)
        CSeq::Destroy(pEnvelopeHolder);
}
