/*
 * Carries out a quantize from either a confirmed page or a script call, both of which fill the
 * shared options and then call Execute. DoIt makes two walks over the working selection: the event
 * walk moves times and durations, and the stream walk sorts afterwards. Within the event walk,
 * audio leaves early and is moved as a whole clip, while other events are read, changed and stored
 * back at their index. Events and clips reach the grid through the same helper, so they share one
 * set of options.
 */
#include "commands/Quantize.h"

#include <algorithm>

#include "commands/CommandOptions.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"

namespace {

// The step of QuantizeTickTime that every event and clip takes, with the shared options.
int QuantizeWithOptions(CSeq* pSeq, int& nTime, int* pNext)
{
    CQuantizeOptions& o = GetQuantizeOptions();
    return QuantizeTickTime(pSeq, nTime, o.resolution.Get(), o.strength.Get(), o.swing.Get(),
                            o.window.Get(), o.offset.Get(), pNext);
}

}  // namespace

BOOL CCmdQuantize::RunWithOptions(CSelection* pSelection)
{
    IEditTransport* pTransport = GetEditTransport();
    m_bCanAudition = !(pTransport && pTransport->IsPlaying());
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdQuantize::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CQuantizeOptions& o = GetQuantizeOptions();
    // These five go back to defaults first, so a short call does not inherit what an earlier page
    // or script left. The other four need no reset, because every accepted word count supplies
    // them.
    o.swing.Set(50);
    o.window.Set(100);
    o.offset.Set(0);
    o.onlyNotes.Set(TRUE);
    o.reserved.Set(FALSE);
    switch (nWords) {
    case 5:
        ReadZelArguments(nWords, ppWords, pScope, {&o.resolution, &o.strength, &o.startTimes, &o.durations});
        break;
    case 8:
        ReadZelArguments(nWords, ppWords, pScope,
                         {&o.resolution, &o.strength, &o.startTimes, &o.durations, &o.swing, &o.window, &o.offset});
        break;
    case 9:
        ReadZelArguments(nWords, ppWords, pScope,
                         {&o.resolution, &o.strength, &o.startTimes, &o.durations, &o.swing, &o.window, &o.offset,
                          &o.onlyNotes});
        break;
    case 10:
        ReadZelArguments(nWords, ppWords, pScope,
                         {&o.resolution, &o.strength, &o.startTimes, &o.durations, &o.swing, &o.window, &o.offset,
                          &o.onlyNotes, &o.reserved});
        break;
    default:
        ThrowZelArgCountError(ppWords && nWords > 0 ? ppWords[0] : "");
        break;
    }
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdQuantize::DoIt(CSelection* pWorking)
{
    // The sort has to wait for the event walk to end: sorting earlier would change the indices
    // that walk is using. A stopped event walk skips the sort and gives FALSE.
    return pWorking->ForEachEvent(this, FALSE, FALSE, 0) && pWorking->ForEachStream(this, FALSE, 0);
}

int CCmdQuantize::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    CSeq* pSeq = pSelection->GetSeq();
    if (pStream->GetKind() == CStream::kClassAudio) {
        if (!pStream->IsLoopEnabled())
            QuantizeAudioClip(pSeq, pStream);
        return kVisitNext;
    }

    CQuantizeOptions& o = GetQuantizeOptions();
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (o.onlyNotes.Get() && !IsNoteLyricOrAudio(event))
        return kVisitNext;

    int nStart = RoundUTicksToTicks(event.GetTimeUTicks());
    const int nOldStart = nStart;
    const bool bHasDuration = event.GetKind() == CEvent::Note || event.GetKind() == CEvent::Hairpin;
    int nNext = 0;
    // Runs even when start times are not to be changed, because nNext is needed below as the lower
    // limit for the end.
    QuantizeWithOptions(pSeq, nStart, &nNext);

    const int nDuration = bHasDuration ? event.GetDuration() : 0;
    // The end is taken from the old start, so it is quantized independently of the start's move.
    // The 64-bit sum keeps a late, long note from overflowing.
    int nEnd = static_cast<int>(std::min<LONGLONG>(static_cast<LONGLONG>(nOldStart) + nDuration, INT32_MAX));
    const int nEventTime = o.startTimes.Get() ? nStart : nOldStart;
    if (o.startTimes.Get())
        event.SetTimeFromTickValue(nStart);
    // An end outside the window returns 0 here and the duration stays as it was. Example with
    // resolution 240, swing 50, offset 0 and full strength: start 100 goes to 0 with 240 as next
    // point; end 110 also goes to 0, is raised to 240, and the duration 10 becomes 240.
    if (o.durations.Get() && bHasDuration && nDuration > 0 && QuantizeWithOptions(pSeq, nEnd, nullptr)) {
        // A note never ends before the grid point that follows its start's grid point.
        nEnd = std::max(nEnd, std::max(nNext, 0));
        const LONGLONG nNew = MoveTowardPercent(nDuration, static_cast<LONGLONG>(nEnd) - nEventTime, o.strength.Get());
        event.SetDuration(static_cast<int>(std::clamp<LONGLONG>(nNew, 0, INT32_MAX)));
    }
    pStream->SetEventAt(nIndex, event);
    return kVisitNext;
}

void CCmdQuantize::QuantizeAudioClip(CSeq* pSeq, CStream* pStream)
{
    // The visible start (after the trim) goes to the grid; the trim is kept as real time, so
    // the same audio stays visible.
    int nWindowStart = pStream->GetClipStart().GetRoundedTicks();
    QuantizeWithOptions(pSeq, nWindowStart, nullptr);
    CXTime trim = pStream->GetOffset();
    const CXTime start = pStream->GetStart();
    // Must happen before SetStart, since the trim's real length is measured from the old start. At
    // constant tempo, a start of 1000 with a trim of 100 shows audio from 1100; if that goes to
    // 1200, the new start is 1100.
    trim.ConvertToAbsolute(&start);
    const CXTime newStart = CXTime::FindDurationStart(CXTime(pStream->GetTimeBase(), nWindowStart), trim);
    pStream->SetStart(newStart);
}

int CCmdQuantize::Visit(CSelection*, CStream* pStream)
{
    if (pStream->GetKind() != CStream::kClassAudio)
        pStream->SortEvents();
    return kVisitNext;
}
