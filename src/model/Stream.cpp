/*
 * Keeps a track's events in a buffer that several linked streams can share, and moves, copies,
 * swaps and trims such streams. Each stream is registered with its buffer as a sharer, so changing
 * buffers means joining the new one and leaving the old. Streams of other sequences on the same
 * buffer are given a copy before a change that must not reach them. When a stream with audio
 * changes track, the audio bridge of the old sequence drops its events before the move and that of
 * the new one receives them after it. Parameter envelopes are reached through installed functions.
 */
#include "model/Stream.h"

#include <cstdio>
#include <new>

#include "foundation/Dict.h"
#include "foundation/ParamFormat.h"
#include "foundation/WArray.h"
#include "model/Clip.h"
#include "model/DocParams.h"
#include "model/EventBuffer.h"
#include "model/LoadingSeq.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/StreamLoopRemix.h"
#include "model/StreamSinks.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/base/TaskMem.h"

namespace {

// The pseudo-track that stands for the buses.
constexpr int kBusTrackNumber = 2047;

// These stay null until they are installed through the setters below, so each use tests its
// pointer first. Without a factory a stream simply gets no envelope connection.
CStream::EnvelopeConnectionFactory g_pfnEnvelopeFactory = nullptr;
CStream::EnvelopeConnectionDetach g_pfnEnvelopeDetach = nullptr;
CStream::EnvelopeConnectionHandOver g_pfnEnvelopeHandOver = nullptr;

// Finds the time converter by way of the track's sequence; a null track, or a track outside a
// sequence, gives a null converter.
ITimeConvert* ConverterOf(CTrack* pTrack)
{
    CSeq* pSeq = pTrack ? pTrack->GetSeq() : nullptr;
    return pSeq ? pSeq->GetTimeServer() : nullptr;
}

}  // namespace

CStream::CStream(ITimeConvert* pConverter)
    : CXContainer<CEvent>(pConverter),
      m_eventsEnd(pConverter, 0),
      m_fadeInEnd(pConverter, 0),
      m_fadeOutStart(pConverter, 0)
{
    // A constructor cannot report failure, so Create and Duplicate look at m_pClip afterwards and
    // give up when it is null.
    CreateClip(&m_pClip);
}

// The event buffer is not released here: whoever deletes a stream must first take it off the
// sharer list, as Delete and the failure paths of Create and Duplicate do.
CStream::~CStream()
{
    ReleaseEnvelopeRecording();
    if (m_pEnvelope) {
        // Others may still hold references to the connection, so it is detached from this stream
        // before the stream gives up its own reference.
        DetachParamConnection();
        m_pEnvelope->Release();
    }
    if (m_pClip)
        m_pClip->Release();
    delete m_pLoopRemix;
}

// Builds the stream in steps and undoes the earlier ones when a later one fails, returning null.
// pTrack may be null only for an unlisted stream, since listing uses the track's stream array.
CStream* CStream::Create(CTrack* pTrack, int nExpectedCount, BOOL bListed)
{
    CStream* pStream = new (std::nothrow) CStream(ConverterOf(pTrack));
    if (!pStream)
        return nullptr;
    if (!pStream->m_pClip) {
        delete pStream;
        return nullptr;
    }
    pStream->m_pImp = Imp::Create(pStream, nExpectedCount);
    if (!pStream->m_pImp) {
        delete pStream;
        return nullptr;
    }
    pStream->m_bListed = bListed;
    if (bListed && !pTrack->GetStreamArray().InsertAt(-1, pStream)) {
        pStream->m_pImp->RemoveSharer(pStream);
        delete pStream;
        return nullptr;
    }
    pStream->SetParent(pTrack);
    const CXTime zero(pStream->GetTimeBase(), 0);
    // The qualified calls go straight to the base class setters, passing by any override in
    // CStream while the stream is still being set up.
    pStream->CBaseSeqCont::SetLength(zero);
    pStream->CBaseSeqCont::SetOffset(zero);
    pStream->CBaseSeqCont::SetStart(zero);
    pStream->MarkCachesStale();
    pStream->SetDetached(FALSE);
    return pStream;
}

// The order matters: the sinks are told while the stream is still complete, then it leaves the
// track's list, then the event buffer, and only then is it destroyed. Streams linked to it keep
// the buffer.
void CStream::Delete(CStream* pStream)
{
    if (!pStream)
        return;
    pStream->m_bNotifyingStreamSinks = TRUE;
    for (int i = 0; i < pStream->m_streamSinks.GetCount(); ++i)
        pStream->m_streamSinks.GetAt(i)->OnStreamDeleted(pStream);
    pStream->m_bNotifyingStreamSinks = FALSE;
    CTrack* pTrack = pStream->GetTrack();
    if (pStream->m_bListed && pTrack) {
        // Must be asked before the buffer is given up, as the count comes from there.
        if (pStream->GetEventCount() > 0)
            pTrack->MarkEventCountStale();
        pTrack->GetStreamArray().Remove(pStream);
    }
    pStream->m_pImp->RemoveSharer(pStream);
    pStream->m_pImp = nullptr;
    delete pStream;
}

// Makes a copy on pTrack whose events depend on nMode: kDupEmpty gives a fresh buffer with only
// the clip colour taken over, kDupLinked joins this stream's buffer, and any other mode copies it.
// Failure takes the new stream off the list again and returns null.
CStream* CStream::Duplicate(CTrack* pTrack, int nMode, IClip* pClip)
{
    ITimeConvert* pConverter = ConverterOf(pTrack);
    CStream* pNew = new (std::nothrow) CStream(pConverter);
    if (!pNew)
        return nullptr;
    if (pClip)
        pNew->SetClip(pClip);
    CWArray<CStream*>& list = pTrack->GetStreamArray();
    if (!pNew->m_pClip || !list.InsertAt(-1, pNew)) {
        delete pNew;
        return nullptr;
    }
    pNew->CopyTimesFrom(this);
    pNew->CopyIdentityFrom(this);
    pNew->m_fadeInEnd.Assign(m_fadeInEnd);
    pNew->m_fadeOutStart.Assign(m_fadeOutStart);
    pNew->SetParent(pTrack);
    pNew->m_bListed = m_bListed;
    pNew->m_nRecordPass = m_nRecordPass;
    pNew->m_bEnvelopeShown = m_bEnvelopeShown;
    pNew->m_nKindMix = m_nKindMix;
    // Needs the parent and the clip to be in place, because the copied envelope is pointed at the
    // new stream's own track number or clip id.
    pNew->CopyEnvelopeBinding(this);

    bool bOk = true;
    if (nMode == kDupEmpty) {
        pNew->m_pImp = Imp::Create(pNew, 1);
        bOk = pNew->m_pImp != nullptr;
        if (bOk)
            pNew->SetClipColor(GetClipColor());
    } else {
        if (m_pLoopRemix) {
            pNew->m_pLoopRemix = new (std::nothrow) CStreamLoopRemix(pNew);
            bOk = pNew->m_pLoopRemix != nullptr;
            if (bOk)
                pNew->m_pLoopRemix->CopyFrom(*m_pLoopRemix, pNew);
        }
        if (bOk && nMode == kDupLinked) {
            bOk = m_pImp->AddSharer(pNew) != FALSE;
            if (bOk)
                pNew->m_pImp = m_pImp;
        } else if (bOk) {
            Imp* pCopy = nullptr;
            bOk = m_pImp->Duplicate(pNew, &pCopy) != FALSE;
            pNew->m_pImp = pCopy;
        }
        if (bOk && pNew->GetEventCount() > 0)
            pTrack->MarkEventCountStale();
    }
    if (!bOk) {
        // The new stream was appended at the end, so the last entry is the one to take back.
        list.RemoveAt(list.GetCount() - 1);
        // m_pImp is set only after joining or creating a buffer has worked, so a failed join
        // leaves nothing to undo here.
        if (pNew->m_pImp)
            pNew->m_pImp->RemoveSharer(pNew);
        delete pNew;
        return nullptr;
    }
    // The times were copied from a stream with another converter, so they are bound to the new
    // one. For a linked shape stream this also parts it from sharers in other sequences, as
    // SetTimeBase detaches those.
    if (GetTimeBase() != pConverter)
        pNew->SetTimeBase(pConverter);
    return pNew;
}

CString CStream::GetName() const
{
    return m_pImp->GetName();
}

void CStream::SetName(const char* pszName)
{
    m_pImp->SetName(pszName);
}

CEvent* CStream::GetChild(int nIndex)
{
    return m_pImp->GetAt(nIndex);
}

int CStream::GetEventCount() const
{
    return m_pImp->GetCount();
}

int CStream::GetAudioEventCount() const
{
    return m_pImp->GetAudioCount();
}

void CStream::SetAudioEventCount(int nCount)
{
    m_pImp->SetAudioCount(nCount);
}

CTrack* CStream::GetTrack()
{
    return static_cast<CTrack*>(GetParent());
}

void CStream::MarkTrackEventCountStale()
{
    if (CTrack* pTrack = GetTrack())
        pTrack->MarkEventCountStale();
}

CSeq* CStream::GetSeq()
{
    CTrack* pTrack = GetTrack();
    return pTrack ? pTrack->GetSeq() : nullptr;
}

ISeqAudBridge* CStream::GetSeqAudBridge()
{
    CSeq* pSeq = GetSeq();
    return pSeq ? pSeq->GetAudBridge() : nullptr;
}

COLORREF CStream::GetClipColor() const
{
    return m_pImp->GetColor();
}

void CStream::SetClipColor(COLORREF color)
{
    m_pImp->SetColor(color);
}

// Works in one direction only: it can list a stream but not take it off. The flag is set only once
// the insertion has succeeded, so it agrees with the track's list.
void CStream::SetListed(BOOL bListed)
{
    if (!bListed || m_bListed)
        return;
    CTrack* pTrack = GetTrack();
    if (pTrack && pTrack->GetStreamArray().InsertAt(-1, this))
        m_bListed = TRUE;
}

// Gives up the stream's own events for those of pOther and leaves both linked. Streams that
// already share a buffer succeed at once.
BOOL CStream::ShareEventsOf(CStream* pOther)
{
    Imp* pOld = m_pImp;
    Imp* pNew = pOther->m_pImp;
    if (pNew == pOld)
        return TRUE;
    // Join first, so that a failure leaves the stream on its own buffer.
    if (!pNew->AddSharer(this))
        return FALSE;
    pOld->RemoveSharer(this);
    m_pImp = pNew;
    MarkCachesStale();
    if (pNew->GetCount() > 0 && GetTrack())
        GetTrack()->MarkEventCountStale();
    return TRUE;
}

// Leaves the old buffer to the other sharers and moves this stream to a copy. A sole sharer has
// nothing to separate, and when the copy fails the stream stays linked.
BOOL CStream::MakeEventsUnique()
{
    if (m_pImp->GetSharerCount() <= 1)
        return TRUE;
    Imp* pCopy = nullptr;
    if (!m_pImp->Duplicate(this, &pCopy))
        return FALSE;
    Imp* pOld = m_pImp;
    m_pImp = pCopy;
    pOld->RemoveSharer(this);
    return TRUE;
}

// Moves the sharers that belong to other sequences onto one common copy, while this sequence's
// streams keep the original buffer. With A and B here and X and Y elsewhere, A and B stay linked,
// and so do X and Y. After a failure part way, each stream is still registered with the buffer it
// uses.
BOOL CStream::DetachForeignSharers()
{
    CSeq* pSeq = GetSeq();
    // The foreign sharers are listed first because RemoveSharer changes the very list that the
    // loop walks by index.
    CWArray<CStream*> foreign;
    for (int i = 0; i < m_pImp->GetSharerCount(); ++i) {
        CStream* pSharer = m_pImp->GetSharer(i);
        if (pSharer->GetSeq() != pSeq && !foreign.InsertAt(-1, pSharer))
            return FALSE;
    }
    Imp* pCopy = nullptr;
    for (int i = 0; i < foreign.GetCount(); ++i) {
        CStream* pSharer = foreign.GetAt(i);
        if (!pCopy) {
            if (!m_pImp->Duplicate(pSharer, &pCopy))
                return FALSE;
        } else if (!pCopy->AddSharer(pSharer)) {
            return FALSE;
        }
        m_pImp->RemoveSharer(pSharer);
        pSharer->m_pImp = pCopy;
    }
    return TRUE;
}

// Counts the other streams of this sequence on the same buffer, leaving out this stream and
// sharers elsewhere; 0 means an edit here shows in no other stream of the sequence.
int CStream::CountLinkedStreamsInSeq()
{
    CSeq* pSeq = GetSeq();
    int nCount = 0;
    for (int i = 0; i < m_pImp->GetSharerCount(); ++i) {
        CStream* pSharer = m_pImp->GetSharer(i);
        if (pSharer != this && pSharer->GetSeq() == pSeq)
            ++nCount;
    }
    return nCount;
}

// Cuts links that cross the border of the set and keeps those inside it. If A, B and C share a
// buffer and the set holds A and B, these two move to a common copy and C keeps the original.
BOOL CStream::SeparateLinksOutsideSet(const CSet<CStream*>& streams)
{
    CSet<Imp*> handled;
    for (int i = 0; i < streams.GetCount(); ++i) {
        Imp* pImp = streams.GetAt(i)->m_pImp;
        if (handled.Contains(pImp))
            continue;
        CWArray<CStream*> inSet;
        for (int j = 0; j < pImp->GetSharerCount(); ++j) {
            CStream* pSharer = pImp->GetSharer(j);
            if (streams.Contains(pSharer) && !inSet.InsertAt(-1, pSharer))
                return FALSE;
        }
        // When all sharers are in the set no link crosses its border, so the buffer stays and is
        // only noted as done.
        if (inSet.GetCount() == pImp->GetSharerCount()) {
            if (!handled.Add(pImp))
                return FALSE;
            continue;
        }
        Imp* pCopy = nullptr;
        for (int j = 0; j < inSet.GetCount(); ++j) {
            CStream* pSharer = inSet.GetAt(j);
            const BOOL bJoined = pCopy ? pCopy->AddSharer(pSharer) : pImp->Duplicate(pSharer, &pCopy);
            if (!bJoined)
                return FALSE;   // this sharer stays where it was; those moved share the copy
            pImp->RemoveSharer(pSharer);
            pSharer->m_pImp = pCopy;
        }
        // The copy is noted, not the original: the set's streams now point to the copy, so this is
        // the buffer the loop meets when it reaches the next of them.
        if (!handled.Add(pCopy))
            return FALSE;
    }
    return TRUE;
}

// Moves the stream to pTrack, which must not be null. The bridge is found through the parent
// track, so the audio events have to be taken from the old bridge before SetParent and given to
// the new one after it.
void CStream::SetParentTrack(CTrack* pTrack, BOOL bMoveListEntry, int nListIndex)
{
    CTrack* pOldTrack = GetTrack();
    if (ISeqAudBridge* pBridge = GetSeqAudBridge(); pBridge && GetAudioEventCount() > 0)
        pBridge->RemoveStreamAudioEvents(this);
    if (bMoveListEntry && m_bListed) {
        if (pOldTrack)
            pOldTrack->GetStreamArray().Remove(this);
        CWArray<CStream*>& list = pTrack->GetStreamArray();
        // The index refers to the list after the stream has been removed from its old place. In a
        // list of three, 0 to 2 insert there; 3 or -1 appends.
        list.InsertAt(nListIndex >= 0 && nListIndex < list.GetCount() ? nListIndex : -1, this);
    }
    SetParent(pTrack);
    // Comes before the events go to the bridge, so that they are handed over on the new track's
    // time base.
    SetTimeBase(ConverterOf(pTrack));
    if (ISeqAudBridge* pBridge = GetSeqAudBridge(); pBridge && GetAudioEventCount() > 0) {
        for (int i = 0; i < GetEventCount(); ++i) {
            CEvent* pEvent = m_pImp->GetAt(i);
            if (pEvent->GetKind() == CEvent::Audio)
                pBridge->AddAudioEvent(this, pEvent);
        }
    }
    if (pOldTrack)
        pOldTrack->MarkEventCountStale();
    pTrack->MarkEventCountStale();
}

// Exchanges the contents of two streams while each object keeps its own track, so pointers to the
// objects and their places in the track lists remain valid.
void CStream::Swap(CStream* pOther)
{
    if (pOther == this)
        return;
    CStream* const streams[2] = {this, pOther};
    for (CStream* pStream : streams) {
        if (ISeqAudBridge* pBridge = pStream->GetSeqAudBridge(); pBridge && pStream->GetAudioEventCount() > 0)
            pBridge->RemoveStreamAudioEvents(pStream);
    }
    // The parents are noted before the base class exchange and set again after it, so that neither
    // stream changes track.
    CBaseSeqCont* pParent = GetParent();
    CBaseSeqCont* pOtherParent = pOther->GetParent();
    SwapWith(pOther);
    SetParent(pParent);
    pOther->SetParent(pOtherParent);

    // The sharer lists are corrected before the pointers are swapped, because the call pairs each
    // stream with the buffer it is about to leave.
    m_pImp->ExchangeSharers(this, pOther->m_pImp, pOther);
    std::swap(m_pImp, pOther->m_pImp);
    std::swap(m_pClip, pOther->m_pClip);
    std::swap(m_nRecordPass, pOther->m_nRecordPass);
    std::swap(m_nLastIndex, pOther->m_nLastIndex);
    std::swap(m_bEnvelopeShown, pOther->m_bEnvelopeShown);
    std::swap(m_nKindMix, pOther->m_nKindMix);
    std::swap(m_pLoopRemix, pOther->m_pLoopRemix);
    std::swap(m_pEnvelope, pOther->m_pEnvelope);
    CXTime eventsEnd(m_eventsEnd), fadeInEnd(m_fadeInEnd), fadeOutStart(m_fadeOutStart);
    m_eventsEnd.Assign(pOther->m_eventsEnd);
    m_fadeInEnd.Assign(pOther->m_fadeInEnd);
    m_fadeOutStart.Assign(pOther->m_fadeOutStart);
    pOther->m_eventsEnd.Assign(eventsEnd);
    pOther->m_fadeInEnd.Assign(fadeInEnd);
    pOther->m_fadeOutStart.Assign(fadeOutStart);

    // The remix and the envelope connection have changed hands but still refer to their former
    // stream, so each is told its new owner. The time base follows the track, which may belong to
    // another sequence.
    for (CStream* pStream : streams) {
        if (pStream->m_pLoopRemix)
            pStream->m_pLoopRemix->SetOwner(pStream);
        if (pStream->m_pEnvelope && g_pfnEnvelopeHandOver)
            g_pfnEnvelopeHandOver(pStream->m_pEnvelope, pStream);
        pStream->SetTimeBase(ConverterOf(pStream->GetTrack()));
        pStream->MarkCachesStale();
        pStream->m_nKindMix = 2;
    }
    // A second loop, so that no audio event reaches a bridge before both streams have their final
    // contents and time base.
    for (CStream* pStream : streams) {
        if (ISeqAudBridge* pBridge = pStream->GetSeqAudBridge(); pBridge && pStream->GetAudioEventCount() > 0) {
            for (int i = 0; i < pStream->GetEventCount(); ++i) {
                CEvent* pEvent = pStream->m_pImp->GetAt(i);
                if (pEvent->GetKind() == CEvent::Audio)
                    pBridge->AddAudioEvent(pStream, pEvent);
            }
        }
        if (CTrack* pTrack = pStream->GetTrack())
            pTrack->MarkEventCountStale();
    }
}

// Has the whole clip copied to pTrack, which fills pDict with pairs of original and copy, and then
// looks up this stream's counterpart. Null means there was no dictionary or clip, the copying
// failed, or this stream was not among those copied.
CStream* CStream::QueryClipDict(CTrack* pTrack, int nMode, CDict<CStream*, CStream*>* pDict)
{
    if (!pDict || !m_pClip)
        return nullptr;
    if (FAILED(m_pClip->CopyStreams(GetTrack(), pTrack, nMode, pDict)))
        return nullptr;
    CStream* pCopy = nullptr;
    pDict->Lookup(this, &pCopy);
    return pCopy;
}

// Cuts the first event's audio down to the part the clip shows, and moves the stream's start so
// that audio trimmed at the front keeps its place in time. FALSE means failure or that there was
// nothing to trim. The audio is cut in a copy, which goes into the stream only when both cuts have
// worked.
BOOL CStream::ApplyClipTrim()
{
    if (GetEventCount() == 0 || !DetachForeignSharers())
        return FALSE;
    CEvent first;
    GetEventCopyAt(first, 0);
    CAudEvent* pAudio = first.GetAudEvent();
    if (!pAudio)
        return FALSE;
    // Every position below in samples from time zero.
    const CXTime start = GetStart();
    const LONGLONG nStart = start.GetSamples(nullptr, 0);
    CXTime eventTime(GetTimeBase(), 0);
    GetEventAbsTime(0, eventTime);
    const LONGLONG nAudioStart = eventTime.GetSamples(nullptr, 0);
    const LONGLONG nAudioEnd = nAudioStart + pAudio->GetDuration();
    LONGLONG nOffset = GetOffset().GetSamples(&start, 0);
    LONGLONG nLength = GetLength().GetSamples(&start, 0);
    // A window that begins before the stream's start loses that part: offset -100 with length 1000
    // becomes offset 0 with length 900.
    if (nOffset < 0) {
        nLength += nOffset;
        nOffset = 0;
    }
    // The window may not run past the audio: with start 0, offset 200, length 900 and the audio
    // ending at 1000, the length becomes 800.
    if (nStart + nOffset + nLength > nAudioEnd)
        nLength = nAudioEnd - nStart - nOffset;
    const LONGLONG nWindowStart = nStart + nOffset;
    const LONGLONG nWindowEnd = nWindowStart + nLength;
    if (nWindowStart <= nAudioStart && nWindowEnd >= nAudioEnd)
        return FALSE;
    // The end is cut before the front, since cutting the front first would shift the positions.
    // For audio from 0 to 1000 and a window from 200 to 700, 300 samples go from 700 on, then the
    // first 200, leaving 500.
    if (nWindowEnd < nAudioEnd &&
        !pAudio->Delete(nWindowEnd - nAudioStart, nAudioEnd - nWindowEnd))
        return FALSE;
    if (nWindowStart > nAudioStart &&
        !pAudio->Delete(0, nWindowStart - nAudioStart))
        return FALSE;
    first.SetTimeUTicks(0);
    if (!ReplaceEvent(0, first))
        return FALSE;
    CXTime windowStart(GetTimeBase(), 0);
    windowStart.SetSamples(nWindowStart, 0);
    CXTime span(GetTimeBase(), 0);
    span.SetSamples(nLength, 0);
    // The window now begins at the stream's start: a stream at 1000 with offset 200 becomes one at
    // 1200 with offset 0.
    SetOffset(CXTime(GetTimeBase(), 0));
    SetLength(span);
    SetStart(windowStart);
    return TRUE;
}

HRESULT CStream::SetTimeBase(ITimeConvert* pConverter)
{
    // The nodes are about to be changed: foreign copies (undo, clipboard) keep their own, and
    // when no copy can be made nothing changes, so those copies are never rebound here.
    const bool bShapes = IsShapeStream();
    if (bShapes && !DetachForeignSharers())
        return E_OUTOFMEMORY;
    CBaseSeqCont::SetTimeBase(pConverter);
    m_eventsEnd.SetConverter(pConverter);
    m_fadeInEnd.SetConverter(pConverter);
    m_fadeOutStart.SetConverter(pConverter);
    // The shapes sit in the event buffer, not in the stream, so this also rebinds them for linked
    // streams of the same sequence.
    if (bShapes) {
        for (int i = 0; i < GetEventCount(); ++i)
            m_pImp->GetAt(i)->SetShapeTimeBase(pConverter);
    }
    return S_OK;
}


// Looks only at the first event, the one FlattenAudioRegions works on, and answers false for a
// loop, which that method refuses too.
bool CStream::HasMultipleRegions()
{
    if (IsLoopEnabled() || GetEventCount() == 0)
        return false;
    const CAudEvent* pAudio = GetChild(0)->GetAudEvent();
    return pAudio && pAudio->GetRegionCount() > 1;
}

// Joins the regions of the first event's audio by writing it to a temporary wave file and reading
// that file back.
BOOL CStream::FlattenAudioRegions()
{
    if (IsLoopEnabled() || GetEventCount() == 0)
        return FALSE;
    ISeqAudBridge* pBridge = GetSeqAudBridge();
    CAudDocument* pDoc = pBridge ? pBridge->GetAudDocument() : nullptr;
    // Worked on a copy: a file that fails part way leaves the event as it was, and putting the
    // copy in place tells the audio bridge and gives foreign sharers their own copy first.
    CEvent copy(*GetChild(0));
    CAudEvent* pAudio = copy.GetAudEvent();
    if (!pDoc || !pAudio)
        return FALSE;
    const CString strPath = pDoc->MakeTempName();
    if (!pAudio->ExportRiffWave(strPath, pAudio->GetInterleave(), pDoc->GetSampleRate()))
        return FALSE;
    // The old regions are cleared first, so that the import does not add to them.
    pAudio->DeleteAll();
    const BOOL bOk = pAudio->ImportRiffWave(strPath) && ReplaceEvent(0, copy);
    // Runs after a failed import or replacement as well, so the temporary file does not stay
    // behind.
    std::remove(strPath);
    return bOk;
}

void CStream::SetEnvelopeConnectionFactory(EnvelopeConnectionFactory pfn)
{
    g_pfnEnvelopeFactory = pfn;
}

void CStream::SetEnvelopeConnectionDetach(EnvelopeConnectionDetach pfn)
{
    g_pfnEnvelopeDetach = pfn;
}

void CStream::SetEnvelopeConnectionHandOver(EnvelopeConnectionHandOver pfn)
{
    g_pfnEnvelopeHandOver = pfn;
}

// Returns S_FALSE when there is no connection or no function to detach it, which still passes a
// SUCCEEDED test.
HRESULT CStream::DetachParamConnection()
{
    if (!m_pEnvelope || !g_pfnEnvelopeDetach)
        return S_FALSE;
    return g_pfnEnvelopeDetach(m_pEnvelope);
}

// Makes the connection on the first call. The stream keeps one reference and the caller gets
// another, which it must release, as CopyEnvelopeBinding does. After a failed creation the result
// is null and the next call tries again.
IParamConnection* CStream::GetParamConnection()
{
    if (!m_pEnvelope && g_pfnEnvelopeFactory) {
        IParamConnection* pConnection = nullptr;
        if (SUCCEEDED(g_pfnEnvelopeFactory(this, &pConnection)))
            m_pEnvelope = pConnection;
    }
    if (m_pEnvelope)
        m_pEnvelope->AddRef();
    return m_pEnvelope;
}

// Copies the binding step by step, stopping at the first failure and returning its code. A source
// without a connection is a success with nothing to copy, and in that case no connection is
// created for this stream either.
HRESULT CStream::CopyEnvelopeBinding(CStream* pSource)
{
    IParamConnection* pFrom = pSource->m_pEnvelope;
    if (!pFrom)
        return S_OK;
    IParamConnection* pTo = GetParamConnection();
    if (!pTo)
        return E_OUTOFMEMORY;
    HRESULT hr = pTo->EnableEdit(TRUE);
    if (SUCCEEDED(hr)) {
        GUID kind{};
        GUID type{};
        GUID instance{};
        int nIndex = 0;
        GUID category{};
        GUID classId{};
        GUID paramId{};
        int nNumber = 0;
        LPWSTR pszName = nullptr;
        if (SUCCEEDED(hr = pFrom->GetKind(&kind)) && SUCCEEDED(hr = pTo->SetKind(&kind)) &&
            SUCCEEDED(hr = pFrom->GetTarget(&type, &nIndex, &instance))) {
            // The copy drives its own track or its own clip.
            if (type == kTrackOwnerClass && GetTrack()) {
                nIndex = GetTrack()->GetNumber();
            } else if (type == kClipOwnerClass) {
                nIndex = kClipOwnerIndex;
                instance = GetClipGuid();
            }
            if (SUCCEEDED(hr = pTo->SetTarget(&type, nIndex, &instance)) &&
                SUCCEEDED(hr = pFrom->GetClass(&category, &classId)) &&
                SUCCEEDED(hr = pTo->SetClass(&category, &classId)) &&
                SUCCEEDED(hr = pFrom->GetParamId(&paramId, &nNumber)) &&
                SUCCEEDED(hr = pTo->SetParamId(&paramId, nNumber)) &&
                SUCCEEDED(hr = pFrom->GetName(&pszName)))
                hr = pTo->SetName(pszName);
        }
        // The name's memory passes to the caller of GetName. If an earlier step failed the pointer
        // is still null, which CoTaskMemFree accepts.
        CoTaskMemFree(pszName);
        // Reached after a failed step too, so the connection does not stay in edit mode. Its own
        // result is not taken, which keeps the first error in hr.
        pTo->EnableEdit(FALSE);
    }
    pTo->Release();
    return hr;
}

// Decides anew whether the envelope drives its clip or its track, from the streams now around it.
// An envelope with the unbound owner is left as it is.
void CStream::RebindEnvelope()
{
    CTrack* pTrack = GetTrack();
    GUID owner{};
    if (!m_pEnvelope || !pTrack || FAILED(m_pEnvelope->GetKind(&owner)) || owner == kUnboundEnvelopeOwner)
        return;
    if (FAILED(m_pEnvelope->EnableEdit(TRUE)))
        return;
    m_pEnvelope->SetKind(&kStreamEnvelopeOwner);
    const GUID clip = GetClipGuid();
    const int nTrack = pTrack->GetNumber();
    CSeq* pSeq = GetSeq();
    // The count includes this stream, so 2 or more means that another stream on the track has the
    // same clip and the envelope belongs to that clip. Alone, it is a track envelope.
    if (pSeq && pSeq->CountStreamsWithClipGuid(nTrack, clip) >= 2) {
        m_pEnvelope->SetTarget(&kClipOwnerClass, kClipOwnerIndex, &clip);
        // Clip automation of audio lives in the clip's own parameters on the audio document.
        if (!pTrack->IsMidiSide() && !IsVelocityOffsetEnvelope() && m_pClip)
            m_pClip->CreateParams(pSeq->GetAudDocument());
    } else if (nTrack != kBusTrackNumber) {
        // A track envelope of a plug-in's parameter goes on naming the plug-in instance it
        // drives; any other target's instance (a clip's id) means nothing to a track.
        GUID type{};
        int nIndex = 0;
        GUID instance = GUID_NULL;
        if (FAILED(m_pEnvelope->GetTarget(&type, &nIndex, &instance)) || type != kTrackOwnerClass)
            instance = GUID_NULL;
        m_pEnvelope->SetTarget(&kTrackOwnerClass, nTrack, &instance);
    }
    m_pEnvelope->EnableEdit(FALSE);
    ITrackEngineLink* pLink = GetTrackEngineLink();
    // The connection is made only when the sequence is the one in play or while a sequence is
    // loading; otherwise just the stored target changes.
    if ((pLink && pSeq && pLink->GetPlaySequence() == pSeq) || GetLoadingSeq())
        m_pEnvelope->Connect();
}

// True only for a shape stream whose target can be read and is something other than a clip.
bool CStream::IsEnvelopeAssigned()
{
    GUID type{};
    int nIndex = 0;
    return IsShapeStream() && m_pEnvelope &&
           SUCCEEDED(m_pEnvelope->GetTarget(&type, &nIndex, nullptr)) && type != kClipOwnerClass;
}

bool CStream::IsVelocityOffsetEnvelope()
{
    GUID paramId{};
    int nNumber = 0;
    return IsShapeStream() && m_pEnvelope &&
           SUCCEEDED(m_pEnvelope->GetParamId(&paramId, &nNumber)) && paramId == PARAMKIND_VelocityOffset;
}

// Creates the remix on first use. The result is null when memory runs out, so callers must test
// it.
CStreamLoopRemix* CStream::EnsureLoopRemix()
{
    if (!m_pLoopRemix)
        m_pLoopRemix = new (std::nothrow) CStreamLoopRemix(this);
    return m_pLoopRemix;
}

// A stream without a remix counts as not looped, so asking does not create one.
BOOL CStream::IsLoopEnabled() const
{
    return m_pLoopRemix && m_pLoopRemix->m_bLoop;
}

BOOL CStream::IsLoopStretched() const
{
    return m_pLoopRemix && m_pLoopRemix->m_bStretched;
}

