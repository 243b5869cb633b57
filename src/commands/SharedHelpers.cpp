/*
 * Gives the edit commands their shared tools for cutting events and clips, and a few questions
 * about clips, measures and envelopes. Cutting works at two levels: SplitAudioEventAt and
 * TakeEventInRange change the events in a stream, the second building on the first, while
 * CutClipWindow changes just the offset, length and fades of a clip and leaves its events alone.
 * The cutting functions report failure through their result and leave it to the caller to stop.
 */
#include "commands/SharedHelpers.h"

#include "editing/AutomationTargets.h"
#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "editing/ForEach.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/CException.h"
#include "platform/base/VariantArchive.h"
#include "uikit/PropertyArchive.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "platform/audioengine/ParamConnection.h"

BOOL CanUnlinkClips(CSelection* pSelection)
{
    IEditTransport* pTransport = GetEditTransport();
    // A selection of another type gives null here and so FALSE.
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if ((pTransport && pTransport->IsRecording()) || !pTrkEvt)
        return FALSE;
    for (int i = 0; i < pTrkEvt->GetEvtSelCount(); ++i) {
        CStream* pStream = pTrkEvt->GetSelectedStream(i);
        if (pTrkEvt->IsStreamInRange(pStream, FALSE) && pStream->HasLinkedStreamInSeq())
            return TRUE;
    }
    return FALSE;
}

bool IsAudioOrTimedShape(const CEvent& event)
{
    if (event.GetKind() == CEvent::Audio)
        return true;
    const CShapeEvent* pNode = event.GetKind() == CEvent::Shape ? event.GetShapeEvent() : nullptr;
    if (!pNode)
        return false;
    // Zero and negative durations are both refused, as there is nothing between the ends to cut.
    const CXTime duration = pNode->GetEffectiveDuration();
    return !duration.IsZero() && !duration.IsNegative();
}

BOOL SplitAudioEventAt(CStream* pStream, int nIndex, const CXTime& time, CStream** ppNewStream)
{
    if (ppNewStream)
        *ppNewStream = nullptr;
    ITimeConvert* pTimeBase = pStream->GetTimeBase();
    CXTime splitTime(time);
    splitTime.SetConverter(pTimeBase);
    const BOOL bLoop = pStream->IsLoopEnabled();

    CEvent second;
    pStream->GetEventAbs(second, nIndex);
    if (!IsAudioOrTimedShape(second))
        return 0;
    CEvent first;
    // After the call, first holds the part before the time and second the part from it on. A part
    // of kind None means the time was not strictly inside the event, and the stream has not been
    // touched yet.
    second.SplitAt(first, splitTime);
    if (first.GetKind() == CEvent::None || second.GetKind() == CEvent::None)
        return 0;

    // The events are made the stream's own before the first write; otherwise clips linked to the
    // same events would be cut too.
    if (!pStream->MakeEventsUnique() || !pStream->SetEventAt(nIndex, first))
        return 0;
    const bool bAudio = second.GetKind() == CEvent::Audio;
    if (!bAudio || bLoop || !ppNewStream)
        return pStream->InsertEventAt(pStream->GetEventCount(), second);

    // The second part becomes a clip of its own, so the old clip's window ends at the split.
    if (pStream->GetEventCount() == 1) {
        // If the window is 1000 long and the second part takes 400, 600 remain. With more events
        // in the clip the window stays, since it may still have to show the others.
        CXTime length = pStream->GetLength();
        length.SubtractInPlace(second.GetDurationTime(pTimeBase, FALSE));
        pStream->SetLength(length);
    }
    CStream* pNew = CStream::Create(pStream->GetTrack(), 1, TRUE);
    if (!pNew)
        return 0;
    *ppNewStream = pNew;
    return pNew->InsertEventAt(0, second);
}

int TakeEventInRange(CStream* pStream, int nIndex, const CXTime& from, const CXTime& thru, CEvent* pTaken)
{
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (!IsAudioOrTimedShape(event)) {
        pTaken->Assign(event);
        return pStream->RemoveEvents(nIndex, 1) ? kVisitRemoved : kVisitStop;
    }
    int nInside = nIndex;
    bool bKeptHead = false;
    // The null last argument keeps the rest of the event in this stream, appended at the end,
    // which is why the index becomes the count less one. Example: an event from 0 to 1000 and a
    // range of 300 to 700 leave 0 to 300 at nIndex and 300 to 1000 last; the next split takes 300
    // to 700 and stores 700 to 1000 in that last place.
    if (event.GetTime(pStream->GetTimeBase()).IsBefore(from) && SplitAudioEventAt(pStream, nIndex, from, nullptr)) {
        nInside = pStream->GetEventCount() - 1;
        bKeptHead = true;
    }
    CEvent tail;
    pStream->GetEventAbs(tail, nInside);
    CEvent inside;
    tail.SplitAt(inside, thru);
    if (inside.GetKind() != CEvent::None && tail.GetKind() != CEvent::None) {
        // The part after thru takes the place of the whole, so that the walk, going on after
        // it, visits every event that followed.
        if (!pStream->MakeEventsUnique() || !pStream->SetEventAt(nInside, tail))
            return kVisitStop;
        pTaken->Assign(inside);
        return kVisitChanged;
    }
    // Read again from the stream, because SplitAt has worked on the local copy. Here thru does not
    // cut the event, so all that is left of it is taken.
    pStream->GetEventAbs(*pTaken, nInside);
    if (!pStream->RemoveEvents(nInside, 1))
        return kVisitStop;
    return bKeptHead ? kVisitChanged : kVisitRemoved;
}

namespace {

// A fade no longer than the clip it belongs to.
CXTime NoLongerThan(const CXTime& fade, const CXTime& length)
{
    return fade.IsAfter(length) ? length : fade;
}

}  // namespace

// For a clip from 0 to 1000 and a range of 300 to 700, the copy shows 700 to 1000 and the clip
// itself 0 to 300. When neither edge lies strictly inside, nothing changes and the result is still
// true, so a clip wholly within the range is left to the caller.
bool CutClipWindow(CCommand* pCommand, CStream* pStream, const CXTime& from, const CXTime& thru)
{
    const CXTime start = pStream->GetClipStart();
    const CXTime end = pStream->GetClipEnd();
    const bool bFromInside = from.IsAfter(start) && from.IsBefore(end);
    const bool bThruInside = thru.IsAfter(start) && thru.IsBefore(end);
    CXTime fadeIn;
    CXTime fadeOut;
    const bool bFades = SUCCEEDED(pStream->GetFadeDurations(&fadeIn, &fadeOut));
    const CXTime zero(pStream->GetTimeBase(), 0);
    if (bThruInside) {
        // The part after thru: the clip itself, or a copy of it when the clip keeps its start.
        CStream* pTail = pStream;
        // The copy is made before the clip is shortened below, and is registered with the command
        // at once so that undo knows of it.
        if (bFromInside) {
            pTail = pStream->Duplicate(pStream->GetTrack(), CStream::kDupCopy, nullptr);
            if (!pTail)
                return false;
            pCommand->AddCreatedStream(pTail);
        }
        const CXTime length = CXTime::Subtract(end, thru);
        // The offset counts from the stream's start, not from the visible start, so the content
        // keeps its place in time and only the window's left edge moves.
        pTail->SetOffset(CXTime::Subtract(thru, pTail->GetStart()));
        pTail->SetLength(length);
        if (bFades)
            pTail->SetFadeDurations(zero, NoLongerThan(fadeOut, length));
    }
    if (bFromInside) {
        const CXTime length = CXTime::Subtract(from, start);
        pStream->SetLength(length);
        if (bFades)
            pStream->SetFadeDurations(NoLongerThan(fadeIn, length), zero);
    }
    return true;
}

bool GetMeasureAtTicks(CSeq* pSeq, int nTicks, int* pMeasure)
{
    int nMeasure = 0;
    int nBeat = 0;
    int nTick = 0;
    pSeq->GetMeterMap()->TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    if (pMeasure)
        *pMeasure = nMeasure;
    // Beats count from 1 and ticks from 0, so a measure start reads as beat 1, tick 0.
    return nBeat == 1 && nTick == 0;
}

bool GetMeasureAtTime(CSeq* pSeq, const CXTime& time, int* pMeasure)
{
    return GetMeasureAtTicks(pSeq, time.GetRoundedTicks(nullptr), pMeasure);
}

EEnvelopeTarget GetEnvelopeTarget(CStream* pStream)
{
    if (pStream->GetKind() != CStream::kClassShape || !pStream->HasParamConnection())
        return EEnvelopeTarget::kNone;
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return EEnvelopeTarget::kNone;
    GUID category{};
    int nNumber = 0;
    const HRESULT hr = pConnection->GetTarget(&category, &nNumber, nullptr);
    // Released before the result is tested, so the failing path gives up its reference as well.
    pConnection->Release();
    if (FAILED(hr))
        return EEnvelopeTarget::kNone;
    if (category == kClipAutomationContainer)
        return EEnvelopeTarget::kClip;
    if (category == kTrackAutomationContainers[0])
        return EEnvelopeTarget::kTrack;
    if (category == kTrackAutomationContainers[1] || category == kTrackAutomationContainers[2])
        return EEnvelopeTarget::kBus;
    return EEnvelopeTarget::kNone;
}

BOOL WritePresetOptions(IStream* pStream, const std::vector<CProperty*>& options)
{
    if (!pStream)
        return FALSE;
    try {
        COleStreamFile file(pStream);
        // A CException raised while writing is caught and deleted here, so the caller sees a plain
        // FALSE; part of the preset may already be in the stream.
        return SUCCEEDED(WritePropertyValues(file, options));
    } catch (CException* pException) {
        pException->Delete();
        return FALSE;
    }
}
