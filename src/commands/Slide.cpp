/*
 * Shifts selected events, clips and markers by one common amount of time. RunWithOptions or
 * RunFromScript fills the kept options block and copies it into the command, so DoIt reads
 * m_options alone. DoIt turns the amount into m_amount once, then the three Visit overloads apply
 * it: events first, then streams, then markers. Sorting waits until the visitors that work by
 * index are done.
 */
#include "commands/Slide.h"

#include <algorithm>

#include "commands/CommandOptions.h"
#include "commands/MessageBoxes.h"
#include "commands/resources.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/base/MessageBox.h"

namespace {

bool IsLockedMarker(const CMarkerList::Marker& marker)
{
    return marker.nTimeKind != CMarkerList::kTimeMusical;
}

// Finds whether a marker in the range is locked.
class CLockedMarkerProbe final : public IForEachMarker
{
public:
    int Visit(CSelection* pSelection, int nMarker) override
    {
        if (!IsLockedMarker(pSelection->GetSeq()->GetMarkerList()->GetMarker(nMarker)))
            return kVisitNext;
        m_bFound = true;
        return kVisitStop;
    }
    bool m_bFound = false;
};

}  // namespace

void CSlideOptions::Reset()
{
    CopyFrom(CSlideOptions());
}

void CSlideOptions::CopyFrom(const CSlideOptions& other)
{
    amount.Assign(other.amount);
    units.Assign(other.units);
    slideEvents.Assign(other.slideEvents);
    slideMarkers.Assign(other.slideMarkers);
}

CSlideOptions& GetSlideOptions()
{
    static CSlideOptions s_options;
    return s_options;
}

CXTime SlideAmountToTime(CSeq* pSeq, int nFromTicks, int nAmount, ESlideUnits units)
{
    ITimeConvert* pConv = pSeq->GetTimeBase();
    CXTime amount(pConv, 0);
    switch (units) {
    case ESlideUnits::kMeasures: {
        const CMeterMap& meters = *pSeq->GetMeterMap();
        int nMeasure = 1;
        int nBeat = 1;
        int nTick = 0;
        meters.TicksToMbt(nFromTicks, nMeasure, nBeat, nTick);
        // Negated in 64 bits because -INT32_MIN does not fit an int. From measure 5, an amount of
        // -3 gives measure 2, while -7 is held at measure 1.
        const LONGLONG nBack = -static_cast<LONGLONG>(nAmount);
        if (nAmount > 0)
            nMeasure = static_cast<int>(std::min<LONGLONG>(static_cast<LONGLONG>(nMeasure) + nAmount, INT32_MAX));
        else
            nMeasure = nBack < nMeasure ? nMeasure - static_cast<int>(nBack) : 1;
        // The distance comes from the meter map, so it follows the meters passed on the way: two
        // measures of 4/4 are 2 * 4 * 960 = 7680 ticks, two of 3/4 are 5760.
        amount = CXTime(pConv, meters.MbtToTicks(nMeasure, nBeat, nTick) - nFromTicks);
        break;
    }
    case ESlideUnits::kTicks:
        // At a resolution of 480, 120 display ticks become 120 * 960 / 480 = 240.
        amount = CXTime(pConv, MulDiv(nAmount, CXTime::kTicksPerQuarter, pSeq->GetTimeServer()->GetResolution()));
        break;
    case ESlideUnits::kSeconds:
        amount.SetSamples(nAmount, 1);
        break;
    case ESlideUnits::kFrames: {
        const CTempoMap& tempo = *pSeq->GetTempoMap();
        // The frame count and the rate both carry a factor of 100: with no offset, 60 frames at 30
        // per second give 6000 / 3000, or 2 seconds. The 64-bit sum keeps a large amount plus the
        // offset from overflowing.
        const LONGLONG nFrames = static_cast<LONGLONG>(nAmount) + tempo.GetSmpteOffset();
        amount.SetSamples(nFrames * 100, tempo.GetFrameRate100());
        break;
    }
    }
    return amount;
}

void CCmdSlide::TakeOptions(const CSlideOptions& options)
{
    m_options.CopyFrom(options);
    if (!m_bHasEvents)
        m_options.slideEvents.Set(FALSE);
    if (!m_bHasMarkers)
        m_options.slideMarkers.Set(FALSE);
}

BOOL CCmdSlide::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    m_bHasEvents = pSelection->HasSelectedEvents();
    m_bHasMarkers = pSelection->HasMarkerInRange();
    // If the selection lacks one kind, the other is switched on before the dialog opens. If it
    // lacks both, TakeOptions later clears both in the command's copy and DoIt ends without a
    // change.
    CSlideOptions& kept = GetSlideOptions();
    if (!m_bHasEvents)
        kept.slideMarkers.Set(TRUE);
    if (!m_bHasMarkers)
        kept.slideEvents.Set(TRUE);
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    TakeOptions(kept);

    if (m_options.slideMarkers.Get()) {
        CLockedMarkerProbe probe;
        pSelection->ForEachMarker(&probe);
        if (probe.m_bFound) {
            const int nAnswer = MessageBoxYesNoCancel(LoadResString(nullptr, IDS_SLIDE_LOCKED_MARKERS), MB_ICONQUESTION);
            if (nAnswer == IDCANCEL)
                return FALSE;
            // No leaves the flag false, so the marker visitor passes locked markers by and still
            // moves the others.
            m_bSlideLocked = nAnswer == IDYES;
        }
    }
    return Execute(pSelection);
}

// Writing into the kept block means a later dialog starts from the script's values. Nothing is
// asked about locked markers, and m_bSlideLocked is not set here.
CZelValue CCmdSlide::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CSlideOptions& kept = GetSlideOptions();
    if (nWords == 3) {
        ReadZelArguments(nWords, ppWords, pScope, {&kept.amount, &kept.units});
        kept.slideEvents.Set(TRUE);
        kept.slideMarkers.Set(FALSE);
    } else {
        ReadZelArguments(nWords, ppWords, pScope, {&kept.amount, &kept.units, &kept.slideEvents, &kept.slideMarkers});
    }
    m_options.CopyFrom(kept);
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdSlide::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    return !m_options.slideMarkers.Get() || pUndoData->DuplicateMarkers();
}

BOOL CCmdSlide::DoIt(CSelection* pWorking)
{
    const BOOL bEvents = m_options.slideEvents.Get();
    const BOOL bMarkers = m_options.slideMarkers.Get();
    if (!bEvents && !bMarkers)
        return TRUE;

    CSeq* pSeq = pWorking->GetSeq();
    CXTime from;
    pWorking->GetFrom(from);
    const int nFrom = from.GetRoundedTicks();
    // Worked out once from the selection start, so everything moves by the same amount even where
    // the meter changes later. A start at tick 1000 with an amount of -1500 is limited to -1000.
    m_amount = SlideAmountToTime(pSeq, nFrom, m_options.amount.Get(), m_options.units.Get());
    // Nothing moves before time 0.
    if (CXTime::Add(from, m_amount).GetTicks() < 0)
        m_amount = CXTime(pSeq->GetTimeBase(), -nFrom);
    if (m_amount.IsZero())
        return TRUE;

    // Events go first because their visitor addresses them by index, and the stream visitor's
    // sorting could change those indexes.
    if (bEvents && !(pWorking->ForEachEvent(this, FALSE, FALSE, 0) && pWorking->ForEachStream(this, TRUE, 0)))
        return FALSE;
    if (bMarkers) {
        if (!pWorking->ForEachMarker(this))
            return FALSE;
        // Sorted after the loop, since the visitor reads and writes markers by index.
        pSeq->GetMarkerList()->Sort();
    }
    return TRUE;
}

// Retimes one event in song time. Clips that the stream visitor moves by their start are skipped
// here, or their events would move twice.
int CCmdSlide::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    // Whole clips, audio and bound envelopes move as streams.
    if ((pTrkEvt && pTrkEvt->IsStreamInRange(pStream, TRUE)) || pStream->GetAudioEventCount() > 0
        || pStream->IsEnvelopeAssigned())
        return kVisitSkipStream;
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    event.SetTime(CXTime::Add(event.GetTime(pStream->GetTimeBase()), m_amount));
    return pStream->SetEventAt(nIndex, event) ? kVisitNext : kVisitStop;
}

// A whole clip in range, or one with audio, moves by its start, and its events keep their places
// inside it. The sort puts events in order after the event visitor has retimed them.
int CCmdSlide::Visit(CSelection* pSelection, CStream* pStream)
{
    if (pStream->GetKind() == CStream::kClassShape && !pStream->IsEnvelopeAssigned())
        return kVisitNext;
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if ((pTrkEvt && pTrkEvt->IsStreamInRange(pStream, TRUE)) || pStream->GetAudioEventCount() > 0) {
        if (FAILED(pStream->SetStart(CXTime::Add(pStream->GetStart(), m_amount))))
            return kVisitStop;
    }
    pStream->SortEvents();
    return kVisitNext;
}

int CCmdSlide::Visit(CSelection* pSelection, int nMarker)
{
    CMarkerList& markers = *pSelection->GetSeq()->GetMarkerList();
    CMarkerList::Marker marker = markers.GetMarker(nMarker);
    if (IsLockedMarker(marker) && !m_bSlideLocked)
        return kVisitNext;
    CXTime position(pSelection->GetSeq()->GetTimeBase(), 0);
    position.SetUTicks(markers.GetMarkerUTicks(marker));
    markers.SetMarkerTime(marker, CXTime::Add(position, m_amount).GetTicks());
    markers.SetMarker(nMarker, marker, FALSE);
    return kVisitNext;
}
