/*
 * Clears a time range of matching controller events on the chosen tracks and writes a ramp of new
 * ones from a begin to an end value. The dialog and script entries fill one shared options object
 * and then execute the command. Prepare picks the track numbers and duplicates the tracks and
 * streams about to change, so it has to run before DoIt, which goes through the same numbers,
 * creates a missing track and has FillTrack do the work. New tracks and streams are registered as
 * created instead.
 */
#include "commands/InsertControllers.h"

#include <algorithm>
#include <iterator>

#include "commands/CommandOptions.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"

namespace {

// Options hold wheel values around 0, while events take them from 0 up; adding this centre turns
// -8192 into 0 and 8191 into 16383.
constexpr int kWheelCentre = 8192;

int EventKindOf(EControllerType type)
{
    switch (type) {
    case EControllerType::kPitchWheel:
        return CEvent::Wheel;
    case EControllerType::kRpn:
        return CEvent::Rpn;
    case EControllerType::kNrpn:
        return CEvent::Nrpn;
    case EControllerType::kController:
        break;
    }
    return CEvent::Control;
}

bool IsOutOfMemory()
{
    AfxMessageBox(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_ICONWARNING);
    return false;
}

}  // namespace

void GetControllerValueRange(EControllerType type, int& nMin, int& nMax)
{
    nMin = type == EControllerType::kPitchWheel ? -kWheelCentre : 0;
    nMax = type == EControllerType::kPitchWheel ? kWheelCentre - 1 : type == EControllerType::kController ? 127 : 16383;
}

void CInsertControllersOptions::Reset()
{
    from.Set(0);
    thru.Set(0);
    number.Set(7);
    channel.Set(1);
    begin.SetRange(0, 127);
    end.SetRange(0, 127);
    begin.Set(0);
    end.Set(0);
    type.Set(EControllerType::kController);
    std::fill(std::begin(rememberedBegin), std::end(rememberedBegin), 0);
    std::fill(std::begin(rememberedEnd), std::end(rememberedEnd), 0);
}

void CInsertControllersOptions::SwitchType(EControllerType shown, EControllerType newType)
{
    // The old values are put away before the ranges change, since they belong to the shown type. A
    // begin of 20 for a controller is back after a visit to the wheel.
    rememberedBegin[static_cast<int>(shown)] = begin.Get();
    rememberedEnd[static_cast<int>(shown)] = end.Get();
    int nMin = 0;
    int nMax = 0;
    GetControllerValueRange(newType, nMin, nMax);
    begin.SetRange(nMin, nMax);
    end.SetRange(nMin, nMax);
    begin.Set(rememberedBegin[static_cast<int>(newType)]);
    end.Set(rememberedEnd[static_cast<int>(newType)]);
    type.Set(newType);
}

CInsertControllersOptions& GetInsertControllersOptions()
{
    static CInsertControllersOptions s_options;
    return s_options;
}

BOOL CCmdInsertControllers::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    CInsertControllersOptions& options = GetInsertControllersOptions();
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // A stored range survives an empty selection: with 480 to 1920 stored, a bare position at 960
    // leaves it alone. A stored 0 to 0 counts as not set yet, so then even an empty selection is
    // taken.
    if ((options.from.Get() == 0 && options.thru.Get() == 0) || !from.IsEqual(thru)) {
        options.from.Set(from.GetRoundedTicks());
        options.thru.Set(thru.GetRoundedTicks());
    }
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdInsertControllers::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CInsertControllersOptions& o = GetInsertControllersOptions();
    // The short form has no type word; without this line a type left in the shared options by an
    // earlier run would apply.
    if (nWords == 7) {
        o.type.Set(EControllerType::kController);
        ReadZelArguments(nWords, ppWords, pScope, {&o.from, &o.thru, &o.number, &o.channel, &o.begin, &o.end});
    } else {
        ReadZelArguments(nWords, ppWords, pScope, {&o.from, &o.thru, &o.number, &o.channel, &o.begin, &o.end, &o.type});
    }
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdInsertControllers::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    m_tracks.clear();
    CSeq* pSeq = pSelection->GetSeq();
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        if (pSelection->IsTrackSelected(tracks.GetAt(t)->GetNumber(), FALSE))
            m_tracks.push_back(tracks.GetAt(t)->GetNumber());
    }
    // The current track may not exist in the song yet, which is why track numbers are kept here
    // rather than pointers.
    if (m_tracks.empty() && pSelection->GetDocument())
        m_tracks.push_back(pSelection->GetDocument()->GetCurrentItem());
    for (int nTrack : m_tracks) {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            continue;   // made in DoIt
        CTrack* pDuplicate = nullptr;
        if (!pUndoData->DuplicateTrack(nTrack, &pDuplicate))
            return FALSE;
        // FillTrack clears matching events from each stream of the track, not just the one that
        // receives the series, so each needs its duplicate.
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pCopy = nullptr;
            if (!pUndoData->DuplicateLinkedStreams(streams.GetAt(i), &pCopy))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CCmdInsertControllers::DoIt(CSelection* pWorking)
{
    CSeq* pSeq = pWorking->GetSeq();
    for (int nTrack : m_tracks) {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack) {
            pTrack = CTrack::Create(pSeq, nTrack);
            if (!pTrack)
                return IsOutOfMemory();
            AddCreatedTrack(pTrack);
        }
        if (!FillTrack(pTrack))
            return FALSE;
    }
    return TRUE;
}

bool CCmdInsertControllers::FillTrack(CTrack* pTrack)
{
    const CInsertControllersOptions& o = GetInsertControllersOptions();
    const EControllerType type = o.type.Get();
    const bool bNumbered = type != EControllerType::kPitchWheel;
    CEvent model;
    model.SetKind(EventKindOf(type), 0);
    // Channels are 1 to 16 in the options and 0 to 15 in events.
    model.SetChannel(o.channel.Get() - 1);
    if (bNumbered)
        model.SetControlNum(o.number.Get());
    const int nOffset = bNumbered ? 0 : kWheelCentre;
    const int nBegin = o.begin.Get() + nOffset;
    const int nEnd = o.end.Get() + nOffset;
    const int nFrom = o.from.Get();
    const int nThru = o.thru.Get();

    // The range is cleared of the events the series replaces, thru included.
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        // After a removal the next event slides into index i, so i advances past kept events
        // alone. The walk needs the events in time order, since it stops at the first one later
        // than thru.
        for (int i = pStream->FindEventAtTick(nFrom, FALSE); i < pStream->GetEventCount();) {
            const CEvent* pEvent = pStream->GetChild(i);
            CEvent event;
            pStream->GetEventAbs(event, i);
            if (event.GetTickTime() > nThru)
                break;
            const bool bSame = pEvent->GetKind() == model.GetKind() && pEvent->GetChannel() == model.GetChannel()
                               && (!bNumbered || pEvent->GetControlNum() == model.GetControlNum());
            if (bSame && !pStream->RemoveEvents(i, 1))
                return IsOutOfMemory();
            if (!bSame)
                ++i;
        }
    }

    CXTime fromTime(pTrack->GetSeq()->GetTimeBase(), nFrom);
    CStream* pTarget = pTrack->GetOrCreateStreamAt(fromTime, CStream::kClassMidi);
    if (!pTarget) {
        pTarget = CStream::Create(pTrack, 0, TRUE);
        if (!pTarget)
            return IsOutOfMemory();
    }
    // An empty stream without an original in the undo data was not duplicated by Prepare, so it is
    // registered as created.
    if (pTarget->GetEventCount() == 0 && !GetUndoData()->GetOriginalStream(pTarget))
        AddCreatedStream(pTarget);

    auto insert = [&](int nTick, int nValue) {
        CEvent event(model);
        event.SetTime(CXTime(pTrack->GetSeq()->GetTimeBase(), nTick));
        if (bNumbered)
            event.SetControlValue(nValue, FALSE);
        else
            event.SetWheelValue(nValue);
        return pTarget->InsertEventAt(pTarget->FindEventAtTick(nTick, FALSE), event) || IsOutOfMemory();
    };
    // One event with the end value is enough for a flat series or a range without length. This
    // also keeps nEnd - nBegin, the divisor below, from being zero.
    if (nBegin == nEnd || nFrom == nThru)
        return insert(nFrom, nEnd);
    const int nStep = nBegin < nEnd ? 1 : -1;
    int nPrevious = nFrom;
    for (int v = nBegin;; v += nStep) {
        // Each value gets its proportional tick, and a value that lands on the tick of the one
        // before is dropped. Ticks 0 to 4 with values 0 to 10 give 0, 3, 5, 8 and 10 on ticks 0,
        // 1, 2, 3 and 4. For a falling ramp both value differences are negative, so their quotient
        // stays positive.
        const int nTick = nFrom + MulDivTrunc(nThru - nFrom, v - nBegin, nEnd - nBegin);
        if ((nTick != nPrevious || v == nBegin || v == nEnd) && !insert(nTick, v))
            return false;
        nPrevious = nTick;
        if (v == nEnd)
            break;
    }
    return true;
}
