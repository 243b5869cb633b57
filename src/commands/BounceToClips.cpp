#include "commands/BounceToClips.h"

#include <algorithm>
#include <new>

#include "commands/AudMixdown.h"
#include "commands/CutOrDelete.h"
#include "commands/SharedHelpers.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"

namespace {

// The velocity steps of a velocity-offset envelope's full range either side of its middle.
constexpr double kVelocityOffsetSpan = 252.0;

int OffsetVelocity(int nVelocity, CStream* pEnvelope, const CXTime& time)
{
    LONGLONG rtTime = time.GetRefTime();
    double dValue = 0.5;
    pEnvelope->GetEnvelopeValueAt(&rtTime, &dValue);
    const int nOffset = static_cast<int>((dValue - 0.5) * kVelocityOffsetSpan + 0.5);
    return std::clamp(nVelocity + nOffset, 1, 127);
}

// The audio format of a clip's first audio event decides the mix's channels.
bool IsStereoClip(CStream* pStream)
{
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        if (const CAudEvent* pAudio = pStream->GetChild(i)->GetAudEvent())
            return pAudio->GetInterleave() == 2;
    }
    return false;
}

}  // namespace

BOOL CopyClipEvents(CStream* pSource, CStream* pVelocityEnvelope, CStream* pTarget)
{
    if (!pSource || !pTarget || pSource == pTarget)
        return FALSE;
    ITimeConvert* pConverter = pSource->GetTimeBase();
    const LONGLONG nWindowStart = pSource->GetClipStart().GetTicks();
    const LONGLONG nWindowEnd = pSource->GetClipEnd().GetTicks();
    const int nWindowEndTick = pSource->GetClipEnd().GetRoundedTicks();
    for (int i = 0; i < pSource->GetEventCount(); ++i) {
        CEvent event;
        pSource->GetEventAbs(event, i);
        const LONGLONG nTime = event.GetTimeUTicks();
        if (nTime < nWindowStart || nTime >= nWindowEnd)
            continue;
        if (event.GetKind() == CEvent::Note) {
            const int nEnd = event.GetTickTime() + event.GetDuration();
            if (nEnd > nWindowEndTick)
                event.SetDuration(event.GetDuration() - (nEnd - nWindowEndTick));
            if (pVelocityEnvelope)
                event.SetVelocity(OffsetVelocity(event.GetVelocity(), pVelocityEnvelope, event.GetTime(pConverter)));
        }
        if (!pTarget->InsertEventAt(pTarget->GetEventCount(), event))
            return FALSE;
    }
    return TRUE;
}

// CCmdMidiBounceToClips

CString CCmdMidiBounceToClips::GetName()
{
    return LoadResString(nullptr, IDS_MIDI_BOUNCE_NAME);
}

BOOL CCmdMidiBounceToClips::Prepare(CSelection*, CDuperSwapper*)
{
    return TRUE;
}

BOOL CCmdMidiBounceToClips::DoIt(CSelection* pWorking)
{
    m_newClips.RemoveAll();
    m_sources.clear();
    m_created.clear();
    m_windows.clear();
    if (!pWorking->ForEachStream(this, TRUE, 1))
        return FALSE;
    if (m_newClips.GetCount() == 0)
        return TRUE;
    for (CStream* pSource : m_sources)
        DeleteStreamForUndo(this, pSource);
    m_sources.clear();
    for (int i = 0; i < m_newClips.GetCount(); ++i) {
        CStream* pClip = m_newClips.GetAt(i);
        m_created.push_back(pClip);
        // The new clip's window takes in every source's window.
        const auto& [nFrom, nThru] = m_windows[pClip];
        CXTime from(pClip->GetTimeBase(), 0);
        CXTime thru(pClip->GetTimeBase(), 0);
        from.SetUTicks(nFrom);
        thru.SetUTicks(nThru);
        pClip->SetOffset(CXTime::Subtract(from, pClip->GetStart()));
        pClip->SetLength(CXTime::Subtract(thru, from));
    }
    m_windows.clear();
    return TRUE;
}

int CCmdMidiBounceToClips::Visit(CSelection*, CStream* pStream)
{
    CTrack* pTrack = pStream->GetTrack();
    CStream* pClip = nullptr;
    if (!m_newClips.Lookup(pTrack, &pClip)) {
        pClip = CStream::Create(pTrack, 0, TRUE);
        if (!pClip)
            return kVisitStop;
        AddCreatedStream(pClip);
        if (!m_newClips.SetAt(pTrack, pClip))
            return kVisitStop;
        // Events before the start move it back as they come in.
        pClip->SetStart(pStream->GetClipStart());
    }
    // The envelope is found through the song's stream, whose connection names its parameter;
    // its duplicate, made with the clip's other streams, is the one that goes.
    CStream* pOriginal = GetUndoData()->GetOriginalStream(pStream);
    CStream* pEnvelope = pOriginal ? pOriginal->FindLinkedEnvelopeStream() : nullptr;
    CStream* pEnvelopeCopy = nullptr;
    if (pEnvelope && !GetUndoData()->DuplicateStream(pEnvelope, &pEnvelopeCopy))
        return kVisitStop;
    if (!CopyClipEvents(pStream, pEnvelope, pClip))
        return kVisitStop;
    pClip->SortEvents();
    const LONGLONG nFrom = pStream->GetClipStart().GetTicks();
    const LONGLONG nThru = pStream->GetClipEnd().GetTicks();
    auto& window = m_windows.try_emplace(pClip, nFrom, nThru).first->second;
    window = {std::min(window.first, nFrom), std::max(window.second, nThru)};
    if (pEnvelopeCopy)
        m_sources.push_back(pEnvelopeCopy);
    m_sources.push_back(pStream);
    return kVisitNext;
}

// CCmdBounceToClips

CCmdBounceToClips::CCmdBounceToClips(CBaseDocument* pDoc) : m_pDoc(pDoc) {}

CCmdBounceToClips::~CCmdBounceToClips() = default;

CString CCmdBounceToClips::GetName()
{
    return LoadResString(nullptr, IDS_BOUNCE_TO_CLIPS_NAME);
}

BOOL CCmdBounceToClips::IsDone()
{
    return m_pComposite && m_pComposite->IsDone();
}

BOOL CCmdBounceToClips::IsUndone()
{
    return m_pComposite && m_pComposite->IsUndone();
}

BOOL CCmdBounceToClips::Undo()
{
    return m_pComposite && m_pComposite->Undo();
}

BOOL CCmdBounceToClips::Redo()
{
    return m_pComposite && m_pComposite->Redo();
}

BOOL CCmdBounceToClips::Run()
{
    CSelection* pSelection = m_pDoc ? m_pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return FALSE;
    CSeq* pSeq = m_pDoc->GetSeq();
    m_pComposite.reset(new (std::nothrow) CUndoComposite(IDS_BOUNCE_TO_CLIPS_NAME));
    m_pMidi.reset(new (std::nothrow) CTrkEvtSelection(pSeq, m_pDoc));
    m_pAudio.reset(new (std::nothrow) CTrkEvtSelection(pSeq, m_pDoc));
    m_pSources.reset(new (std::nothrow) CTrkEvtSelection(pSeq, m_pDoc));
    if (!m_pComposite || !m_pMidi || !m_pAudio || !m_pSources)
        return FALSE;
    const BOOL bDone = Bounce(pSelection);
    m_pMidi.reset();
    m_pAudio.reset();
    m_pSources.reset();
    if (!bDone)
        m_pComposite.reset();
    return bDone;
}

BOOL CCmdBounceToClips::Bounce(CSelection* pSelection)
{
    CPauseEngine guard(m_pDoc->GetSeq());
    IEditTransport* pTransport = GetEditTransport();
    const bool bRecording = pTransport && pTransport->IsRecording();
    if (bRecording)
        pTransport->StopRecording();
    BOOL bDone = pSelection->ForEachStream(this, TRUE, 0);
    std::vector<CStream*> created;
    if (bDone && m_pMidi->GetEvtSelCount() > 0) {
        auto* pMidi = new (std::nothrow) CCmdMidiBounceToClips;
        bDone = pMidi && pMidi->RunWithOptions(m_pMidi.get()) && pMidi->IsDone();
        if (bDone)
            created = pMidi->GetCreatedStreams();
        bDone = bDone && m_pComposite->Add(pMidi);
        if (!bDone)
            delete pMidi;
    }
    bDone = bDone && BounceAudio(m_pAudio.get()) && DeleteAudioSources();
    // The merged MIDI clips, now in the song, become the selection.
    if (bDone && !created.empty()) {
        if (auto* pSelected = dynamic_cast<CTrkEvtSelection*>(pSelection)) {
            pSelected->Clear();
            for (CStream* pClip : created)
                pSelected->SelectWholeStream(pClip);
        }
        m_pDoc->NotifySelectionChanged();
    }
    // A bounce that cannot be completed takes back every part it made, the sources' delete
    // included, so that the song is never left with clips doubled outside the history.
    if (!bDone)
        m_pComposite->Rollback();
    if (bRecording)
        pTransport->StartRecording();
    return bDone;
}

int CCmdBounceToClips::Visit(CSelection*, CStream* pStream)
{
    CTrkEvtSelection* pInto = pStream->GetKind() == CStream::kClassMidi ? m_pMidi.get() : m_pAudio.get();
    return pInto->SelectWholeStream(pStream) ? kVisitNext : kVisitStop;
}

BOOL CCmdBounceToClips::BounceAudio(CTrkEvtSelection* pAudio)
{
    return pAudio->ForEachTrack(this);
}

int CCmdBounceToClips::Visit(CSelection*, CTrack* pTrack)
{
    const int nPort = pTrack->GetProps().GetPort();
    if (nPort >= 0)
        return kVisitNext;
    std::unique_ptr<CTrkEvtSelection> pTrackSelection(new (std::nothrow) CTrkEvtSelection(m_pDoc->GetSeq(), m_pDoc));
    auto* pMix = new (std::nothrow) CCmdAudBounceToClip;
    std::unique_ptr<CCmdAudBounceToClip> pOwned(pMix);
    if (!pTrackSelection || !pMix)
        return kVisitStop;
    pMix->m_options.sources = {-1 - nPort};
    pMix->m_options.nFirstTrack = pTrack->GetNumber();
    pMix->m_options.nChannelLayout = kExportMono;
    bool bFirst = true;
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (!m_pAudio->IsStreamSelected(pStream) || pStream->GetKind() != CStream::kClassAudio)
            continue;
        if (!pTrackSelection->SelectWholeStream(pStream) || !pTrackSelection->SelectLinkedEnvelopes(pStream) ||
            !m_pSources->SelectWholeStream(pStream) || !m_pSources->SelectLinkedEnvelopes(pStream))
            return kVisitStop;
        // Any stereo clip makes the bounce stereo.
        if (IsStereoClip(pStream))
            pMix->m_options.nChannelLayout = kExportStereo;
        const LONGLONG nStart = pStream->GetClipStart().GetTicks();
        const LONGLONG nEnd = pStream->GetClipEnd().GetTicks();
        nFrom = bFirst ? nStart : std::min(nFrom, nStart);
        nThru = bFirst ? nEnd : std::max(nThru, nEnd);
        bFirst = false;
    }
    if (bFirst)
        return kVisitNext;
    // The mix covers the clips' windows and keeps nothing else of the song.
    pTrackSelection->SetTimeRangeUTicks(nFrom, nThru);
    if (!pMix->RunWithOptions(pTrackSelection.get()) || !pMix->IsDone() || !m_pComposite->Add(pMix))
        return kVisitStop;
    pOwned.release();
    return kVisitNext;
}

BOOL CCmdBounceToClips::DeleteAudioSources()
{
    if (m_pSources->GetEvtSelCount() == 0)
        return TRUE;
    m_pDoc->GetCommandSelection()->Clear();
    CCmdDelete* pDelete = DeleteSelectedClips(m_pSources.get());
    if (pDelete && m_pComposite->Add(pDelete))
        return TRUE;
    delete pDelete;
    return FALSE;
}

void BounceToClips(CBaseDocument* pDoc)
{
    auto* pBounce = new (std::nothrow) CCmdBounceToClips(pDoc);
    if (pBounce && pBounce->Run() && pBounce->IsDone() && pDoc->GetUndoList().Add(pBounce))
        return;
    delete pBounce;
}
