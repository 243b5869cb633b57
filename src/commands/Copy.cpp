#include "commands/Copy.h"

#include <algorithm>

#include "commands/CommandOptions.h"
#include "commands/IndexVisitor.h"
#include "commands/MessageBoxes.h"
#include "commands/SharedHelpers.h"
#include "commands/resources.h"
#include "editing/EditGuard.h"
#include "editing/ScriptLink.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/Dict.h"
#include "foundation/ResString.h"
#include "foundation/WArray.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

namespace {

// A clip envelope is copied with its clip: when the clip's first MIDI or audio stream is
// selected too.
bool IsClipOfEnvelopeSelected(CSelection* pSelection, CStream* pEnvelope)
{
    CWArray<CStream*> streams;
    pEnvelope->GetTrack()->GetLinkedStreams(pEnvelope, streams);
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (pStream != pEnvelope && pStream->GetKind() != CStream::kClassShape)
            return pSelection->IsStreamSelected(pStream);
    }
    return false;
}

void WarnOutOfMemory()
{
    MessageBoxDefault(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_ICONEXCLAMATION);
}

}  // namespace

void CCmdCopyProps::Reset()
{
    *this = CCmdCopyProps();
}

CDragCopies& GetDragCopies()
{
    static CDragCopies copies;
    return copies;
}

void ClearDragCopies()
{
    GetDragCopies().streams.clear();
    GetDragCopies().clips.clear();
}

CCmdCopyProps& GetCopyOptions()
{
    static CCmdCopyProps options;
    return options;
}

CCopyMaterial CCopyMaterial::Of(CSelection* pSelection)
{
    CCopyMaterial material;
    material.bEvents = pSelection->HasSelectedAudioEvents() || pSelection->HasSelectedMidiEvents();
    material.bClipAutomation = pSelection->HasSelectedClipEnvelopeEvents();
    material.bTrackAutomation = pSelection->HasSelectedTrackEnvelopeEvents();
    material.bTempo = pSelection->HasTempoInRange();
    material.bMeters = pSelection->HasMeterInRange();
    material.bMarkers = pSelection->HasMarkerInRange();
    return material;
}

int CCopyMaterial::Count() const
{
    return int(bEvents) + int(bClipAutomation) + int(bTrackAutomation) + int(bTempo) + int(bMeters) +
           int(bMarkers);
}

bool OffersCopyMaterial(CSelection* pSelection)
{
    const CCopyMaterial material = CCopyMaterial::Of(pSelection);
    return material.bEvents || material.bTrackAutomation || material.bTempo || material.bMeters || material.bMarkers;
}

BOOL CanCopy(CSelection* pSelection)
{
    IEditTransport* pTransport = GetEditTransport();
    if (!pSelection || (pTransport && pTransport->IsRecording()))
        return FALSE;
    return OffersCopyMaterial(pSelection);
}

void CCmdCopy::SetOptions(const CCmdCopyProps& options)
{
    m_options.events.Set(options.events.Get() && m_material.bEvents);
    m_options.clipAutomation.Set(options.clipAutomation.Get() && m_material.bClipAutomation);
    m_options.trackAutomation.Set(options.trackAutomation.Get() && m_material.bTrackAutomation);
    m_options.tempoChanges.Set(options.tempoChanges.Get() && m_material.bTempo);
    m_options.meterKeyChanges.Set(options.meterKeyChanges.Get() && m_material.bMeters);
    m_options.markers.Set(options.markers.Get() && m_material.bMarkers);
    m_options.linkedClips.Set(TRUE);
}

BOOL CCmdCopy::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    m_material = CCopyMaterial::Of(pSelection);
    const int nKinds = m_material.Count();
    if (nKinds == 0)
        return FALSE;
    CCmdCopyProps& kept = GetCopyOptions();
    kept.events.Set(m_material.bEvents);
    kept.clipAutomation.Set(m_material.bClipAutomation);
    kept.trackAutomation.Set(m_material.bTrackAutomation);
    kept.tempoChanges.Set(m_material.bTempo);
    kept.meterKeyChanges.Set(m_material.bMeters);
    kept.markers.Set(m_material.bMarkers);
    // Tempo, meter/key or marker changes alone need no choice.
    const bool bAsk = m_material.bEvents || m_material.bClipAutomation || m_material.bTrackAutomation || nKinds > 1;
    if (bAsk && !AskCommandOptions(this, pSelection))
        return FALSE;
    SetOptions(kept);
    const bool bAny = m_options.events.Get() || m_options.clipAutomation.Get() || m_options.trackAutomation.Get() ||
                      m_options.tempoChanges.Get() || m_options.meterKeyChanges.Get() || m_options.markers.Get();
    return bAny && Execute(pSelection);
}

CZelValue CCmdCopy::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CCmdCopyProps& kept = GetCopyOptions();
    CPropBool ignored{FALSE};
    const int nArguments = nWords - 1;
    if (nArguments == 4) {
        ReadZelArguments(nWords, ppWords, pScope, {&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers});
    } else if (nArguments == 5) {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers, &ignored});
    } else if (nArguments == 6) {
        ReadZelArguments(nWords, ppWords, pScope, {&kept.events, &kept.tempoChanges, &kept.meterKeyChanges,
                                                   &kept.markers, &ignored, &kept.linkedClips});
    } else {
        ThrowZelArgCountError(ppWords[0]);
        return ScriptDefaultResult();
    }
    if (nArguments < 6)
        kept.linkedClips.Set(FALSE);
    m_options = kept;
    m_bEventLevel = TRUE;
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdCopy::BeginClipboard(CSelection* pSelection)
{
    pSelection->GetFrom(m_from);
    pSelection->GetThru(m_thru);
    m_extendedThru = m_thru;
    m_bCopied = FALSE;
    m_pSource = nullptr;
    m_pClipStream = nullptr;
    CSeqClipboard& clipboard = GetSeqClipboard();
    clipboard.Release();
    if (!clipboard.BeginCopy(pSelection->GetSeq()))
        return FALSE;
    m_pClipSeq = clipboard.m_pSeq;
    // Without a time server of its own the clipboard would edit the song's maps.
    if (m_pClipSeq->GetTempoMap() == pSelection->GetSeq()->GetTempoMap() ||
        m_pClipSeq->GetMeterMap() == pSelection->GetSeq()->GetMeterMap()) {
        clipboard.Release();
        m_pClipSeq = nullptr;
        return FALSE;
    }
    // The clipboard starts from the song's maps: it keeps only what this copy puts in.
    if (CMarkerList* pClipMarkers = m_pClipSeq->GetMarkerList())
        pClipMarkers->RemoveAll();
    CMeterMap* pClipMeters = m_pClipSeq->GetMeterMap();
    while (pClipMeters->GetCount() > 1)
        pClipMeters->RemoveMeter(pClipMeters->GetCount() - 1);
    const CTempoMap* pTempos = pSelection->GetSeq()->GetTempoMap();
    CTempoEntry entry;
    CopyTempoEntry(entry, pTempos->GetEntry(pTempos->IndexAtTick(m_from.GetRoundedTicks())));
    entry.nTick = 0;
    if (!m_pClipSeq->GetTempoMap()->ReplaceAll(nullptr, entry)) {
        WarnOutOfMemory();
        clipboard.Release();
        return FALSE;
    }
    return TRUE;
}

BOOL CCmdCopy::CopyTempoChanges(CSelection* pSelection)
{
    const CTempoMap* pTempos = pSelection->GetSeq()->GetTempoMap();
    CTempoMap* pClipTempos = m_pClipSeq->GetTempoMap();
    const int nFromTicks = m_from.GetRoundedTicks();
    auto visitor = MakeIndexVisitor<IForEachTempo>([&](int nIndex) {
        CTempoEntry entry;
        CopyTempoEntry(entry, pTempos->GetEntry(nIndex));
        entry.nTick -= nFromTicks;
        m_bCopied = TRUE;
        GetSeqClipboard().m_bHasTempoChanges = m_options.tempoChanges.Get();
        return pClipTempos->AddTempo(nullptr, entry, nullptr) ? kVisitNext : kVisitStop;
    });
    return pSelection->ForEachTempo(&visitor);
}

BOOL CCmdCopy::CopyMeterChanges(CSelection* pSelection)
{
    const CMeterMap* pMeters = pSelection->GetSeq()->GetMeterMap();
    CMeterMap* pClipMeters = m_pClipSeq->GetMeterMap();
    int nFromMeasure = 1;
    GetMeasureAtTime(pSelection->GetSeq(), m_from, &nFromMeasure);
    auto visitor = MakeIndexVisitor<IForEachMeter>([&](int nIndex) {
        CMeterEntry entry = pMeters->GetEntry(nIndex);
        entry.nMeasure += 1 - nFromMeasure;
        m_bCopied = TRUE;
        GetSeqClipboard().m_bHasMeterKeyChanges = TRUE;
        return pClipMeters->AddMeter(entry) ? kVisitNext : kVisitStop;
    });
    return pSelection->ForEachMeter(&visitor, FALSE);
}

BOOL CCmdCopy::CopyMarkers(CSelection* pSelection)
{
    const CMarkerList* pMarkers = pSelection->GetSeq()->GetMarkerList();
    CMarkerList* pClipMarkers = m_pClipSeq->GetMarkerList();
    if (!pMarkers || !pClipMarkers)
        return TRUE;
    const LONGLONG nFromUTicks = CXTime::TicksToUTicks(m_from.GetRoundedTicks());
    auto visitor = MakeIndexVisitor<IForEachMarker>([&](int nIndex) {
        CMarkerList::Marker marker = pMarkers->GetMarker(nIndex);
        pClipMarkers->SetMarkerTime(marker, pMarkers->GetMarkerUTicks(marker) - nFromUTicks);
        m_bCopied = TRUE;
        return pClipMarkers->AddMarker(marker) ? kVisitNext : kVisitStop;
    });
    return pSelection->ForEachMarker(&visitor);
}

void CCmdCopy::FinishClipboard()
{
    if (m_bCopied)
        AnnounceClipboardFormats();
    else
        GetSeqClipboard().Release();
    m_pClipSeq = nullptr;
}

BOOL CCmdCopy::Execute(CSelection* pSelection)
{
    if (!pSelection || !BeginClipboard(pSelection))
        return FALSE;
    CSeqClipboard& clipboard = GetSeqClipboard();
    BOOL bDone = CopyTempoChanges(pSelection);
    if (bDone && (m_options.events.Get() || m_options.clipAutomation.Get() || m_options.trackAutomation.Get())) {
        bDone = pSelection->ForEachEvent(this, FALSE, FALSE, 0);
        if (bDone)
            SortClipStream();
        bDone = bDone && pSelection->ForEachTrack(this);
    }
    if (bDone) {
        clipboard.SetRange(&m_from, &m_extendedThru);
        if (m_options.meterKeyChanges.Get())
            bDone = CopyMeterChanges(pSelection);
        if (bDone && m_options.markers.Get())
            bDone = CopyMarkers(pSelection);
    }
    if (!bDone) {
        clipboard.Release();
        m_pClipSeq = nullptr;
        return FALSE;
    }
    FinishClipboard();
    return TRUE;
}

BOOL CCmdCopy::CopyForDrag(CSelection* pSelection, CDict<int, CTrack*>* pTracks, BOOL bEventLevel)
{
    ClearDragCopies();
    m_pDragTracks = pTracks;
    m_bEventLevel = bEventLevel;
    m_bForDrag = TRUE;
    const BOOL bDone = Execute(pSelection);
    m_pDragTracks = nullptr;
    return bDone;
}

CTrack* CCmdCopy::ClipboardTrack(CTrack* pTrack)
{
    if (CTrack* pExisting = m_pClipSeq->GetTrack(pTrack->GetNumber()))
        return pExisting;
    CTrack* pCopy = pTrack->Duplicate(m_pClipSeq, 0, 1, 1, 0, 0);
    if (!pCopy)
        WarnOutOfMemory();
    return pCopy;
}

int CCmdCopy::Visit(CSelection*, CTrack* pTrack)
{
    return ClipboardTrack(pTrack) ? kVisitNext : kVisitStop;
}

int CCmdCopy::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    auto* pTrkEvt = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (!pTrkEvt)
        return kVisitStop;
    if (pStream != m_pSource) {
        const int nAnswer = BeginStream(pTrkEvt, pStream);
        if (nAnswer != kVisitNext)
            return nAnswer;
    }
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (IsAudioOrTimedShape(event)) {
        // Only the part inside the range; the song keeps the whole event.
        CEvent before;
        event.SplitAt(before, m_from);
        CEvent inside;
        event.SplitAt(inside, m_thru);
        event.Assign(inside);
        if (event.GetKind() == CEvent::None)
            return kVisitNext;
    }
    if (!m_pClipStream->InsertEventAt(m_pClipStream->GetEventCount(), event)) {
        WarnOutOfMemory();
        return kVisitStop;
    }
    m_bCopied = TRUE;
    return kVisitNext;
}

void CCmdCopy::SortClipStream()
{
    // The walk gives each stream's events in time order already; a drag, pasted at once, spares
    // the check.
    if (m_pClipStream && !m_bForDrag)
        m_pClipStream->SortEvents();
}

int CCmdCopy::BeginStream(CTrkEvtSelection* pSelection, CStream* pStream)
{
    SortClipStream();
    m_pSource = pStream;
    m_pClipStream = nullptr;
    if (m_pDragTracks && !m_pDragTracks->Lookup(pStream->GetTrack()->GetNumber()))
        return kVisitSkipStream;
    CTrack* pClipTrack = ClipboardTrack(pStream->GetTrack());
    if (!pClipTrack)
        return kVisitStop;
    CXTime clipStart = pStream->GetClipStart();
    CXTime clipEnd;
    pStream->GetClipEndTime(clipEnd);
    if (!clipEnd.IsAfter(m_from) || !clipStart.IsBefore(m_thru))
        return kVisitSkipStream;

    CSeqClipboard& clipboard = GetSeqClipboard();
    bool bTrackEnvelope = false;
    switch (pStream->GetKind()) {
    case CStream::kClassShape: {
        const EEnvelopeTarget target = GetEnvelopeTarget(pStream);
        if (target == EEnvelopeTarget::kTrack || target == EEnvelopeTarget::kBus) {
            if (!m_options.trackAutomation.Get())
                return kVisitSkipStream;
            bTrackEnvelope = target == EEnvelopeTarget::kTrack;
            clipboard.m_bHasTrackAutomation = TRUE;
        } else if (target == EEnvelopeTarget::kClip) {
            if (!m_options.clipAutomation.Get() || !IsClipOfEnvelopeSelected(pSelection, pStream))
                return kVisitSkipStream;
            clipboard.m_bHasClipAutomation = TRUE;
        } else {
            return kVisitSkipStream;
        }
        break;
    }
    case CStream::kClassAudio:
        if (!m_options.events.Get())
            return kVisitSkipStream;
        clipboard.m_bHasAudio = TRUE;
        break;
    default:
        if (!m_options.events.Get())
            return kVisitSkipStream;
        clipboard.m_bHasMidiEvents = TRUE;
        break;
    }

    if (!m_bEventLevel && !bTrackEnvelope &&
        (pSelection->IsStreamInRange(pStream, TRUE) || pSelection->IsStreamRangeSelection(pStream)))
        return CopyWholeClip(pSelection, pStream, pClipTrack);
    m_pClipStream = pStream->Duplicate(pClipTrack, CStream::kDupEmpty, nullptr);
    if (!m_pClipStream) {
        WarnOutOfMemory();
        return kVisitStop;
    }
    return kVisitNext;
}

int CCmdCopy::CopyWholeClip(CTrkEvtSelection* pSelection, CStream* pStream, CTrack* pClipTrack)
{
    CDict<CStream*, CStream*> copies;
    const int nMode = m_options.linkedClips.Get() ? CStream::kDupLinked : CStream::kDupCopy;
    CStream* pCopy = pStream->QueryClipDict(pClipTrack, nMode, &copies);
    if (!pCopy) {
        WarnOutOfMemory();
        return kVisitStop;
    }
    CSeqClipboard& clipboard = GetSeqClipboard();
    for (int i = 0; i < copies.GetCount(); ++i) {
        CStream* pOriginal = nullptr;
        CStream* pDuplicate = nullptr;
        copies.GetEntryAt(i, pOriginal, pDuplicate);
        if (pOriginal->GetKind() != CStream::kClassShape)
            continue;
        if (GetEnvelopeTarget(pOriginal) == EEnvelopeTarget::kClip)
            clipboard.m_bHasClipAutomation = TRUE;
        else
            clipboard.m_bHasTrackAutomation = TRUE;
    }
    m_bCopied = TRUE;
    if (m_bForDrag) {
        GetDragCopies().streams.insert(pCopy);
        std::vector<GUID>& clips = GetDragCopies().clips;
        const GUID clip = pStream->GetClipGuid();
        if (std::find(clips.begin(), clips.end(), clip) == clips.end())
            clips.push_back(clip);
    }

    CXTime windowStart = pStream->GetClipStart();
    CXTime windowEnd;
    pStream->GetClipEndTime(windowEnd);
    if (m_from.IsAfter(windowStart))
        windowStart = m_from;
    if (m_thru.IsBefore(windowEnd)) {
        // A last selected note reaching past thru is copied whole, and the range grows with it.
        CXTime clipThru = m_thru;
        const int nLast = pSelection->GetLastSelectedIndex(pStream);
        if (nLast >= 0) {
            CEvent last;
            pStream->GetEventAbs(last, nLast);
            CXTime lastTime = last.GetTime(pStream->GetTimeBase());
            const int nKind = last.GetKind();
            if (nKind != CEvent::Shape && nKind != CEvent::Audio && !lastTime.IsAfter(m_thru)) {
                // The note's end, but never over the start of the event after it: the range
                // grows only by what the note reaches into and no further.
                CXTime end = CXTime::Add(lastTime, last.GetDurationTime(pStream->GetTimeBase(), FALSE));
                if (nLast + 1 < pStream->GetEventCount()) {
                    CEvent next;
                    pStream->GetEventAbs(next, nLast + 1);
                    const CXTime nextTime = next.GetTime(pStream->GetTimeBase());
                    if (nextTime.IsBefore(end))
                        end = nextTime;
                }
                if (end.IsAfter(clipThru))
                    clipThru = end;
            }
        }
        if (clipThru.IsBefore(windowEnd))
            windowEnd = clipThru;
        if (clipThru.IsAfter(m_extendedThru))
            m_extendedThru = clipThru;
    }
    pCopy->SetOffset(CXTime::Subtract(windowStart, pCopy->GetStart()));
    pCopy->SetLength(CXTime::Subtract(windowEnd, windowStart));
    return kVisitSkipStream;
}
