/*
 * Makes one pass of automation recording undoable as a single step. Begin has Prepare collect the
 * armed parameters' envelope streams in a duplicate song, then swaps them with the song's; End
 * writes out what was recorded, drops new streams that stayed empty and files the record, after
 * which Undo and Redo repeat the swap. m_nState enforces that order: kNew, kBegun, kRecorded, then
 * back and forth with kTakenBack. SnapshotOneParam runs the same Begin and End around a single
 * snapshot.
 */
#include "editing/UndoAutomationRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/audioengine/ParamConnection.h"

namespace {

constexpr UINT kRecordName = 17095;     // "Automation Record"
constexpr UINT kSnapshotName = 17096;   // "AUTOMATION SNAPSHOT"

// The track whose envelope streams drive a parameter described so: the track of a track
// parameter, the bus pseudo-track for a bus's; -1 for parameters recording does not write.
int EnvelopeTrackOf(const CParamDescription& description)
{
    if (description.type == kTrackOwnerClass && description.nIndex != kClipOwnerIndex)
        return description.nIndex;
    // Both bus classes share one pseudo-track, so nIndex is not used here; Prepare passes it on to
    // AssignEnvelopeTarget instead.
    if (description.type == kMainBusOwnerClass || description.type == kAuxBusOwnerClass)
        return CTrack::kBusTrackNumber;
    return -1;
}

bool IsStreamEnvelope(IParamConnection* pConnection)
{
    GUID kind{};
    return SUCCEEDED(pConnection->GetKind(&kind)) && kind == kStreamEnvelopeOwner;
}

}   // namespace

CUndoAutomationRecord::~CUndoAutomationRecord()
{
    CDuperSwapper::Free(m_pUndoData);
}

LONG CUndoAutomationRecord::Begin(CBaseDocument* pDoc, BOOL bSnapshot)
{
    if (m_nState != kNew || !pDoc || !pDoc->GetSeq())
        return 0;
    CSeq* pSeq = pDoc->GetSeq();
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pSeq->GetAudDocument());
    if (!pAutomation)
        return 0;
    m_pDoc = pDoc;
    m_nNameId = bSnapshot ? kSnapshotName : kRecordName;
    m_pUndoData = CDuperSwapper::Create(pSeq, pDoc->GetCommandSelection());
    HRESULT hr = m_pUndoData ? S_OK : E_OUTOFMEMORY;
    int nPrepared = 0;
    // Each parameter comes with a reference to give back, so the loop runs to its end after a
    // failure and only skips Prepare.
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        if (SUCCEEDED(hr))
            hr = Prepare(pParam, &nPrepared);
        pParam->Release();
    }
    pAutomation->Release();
    if (!m_pUndoData)
        return 0;
    // Nothing has been swapped yet, so the undo data can simply go. Clearing the pointer keeps the
    // destructor from freeing it twice, and the state stays kNew.
    if (FAILED(hr) || nPrepared == 0) {
        CDuperSwapper::Free(m_pUndoData);
        m_pUndoData = nullptr;
        return FAILED(hr) ? hr : 0;
    }
    m_pUndoData->Swap(FALSE);
    // Must follow the swap: Prepare left the new streams detached, and they may bind only once
    // they are in the song.
    BindCreated(true);
    m_nState = kBegun;
    return 1;
}

HRESULT CUndoAutomationRecord::Prepare(CAudAutomationParam* pParam, int* pnPrepared)
{
    CParamDescription description;
    // The test is against S_OK because a plain success check would also let S_FALSE through. A
    // skipped parameter returns S_OK, uncounted, so that Begin goes on to the next.
    if (pParam->IsRecordArmed() != S_OK || !pParam->GetDescription(&description))
        return S_OK;
    const int nTrack = EnvelopeTrackOf(description);
    CTrack* pTrack = nTrack >= 0 ? m_pUndoData->GetOriginalSeq()->GetTrack(nTrack) : nullptr;
    if (!pTrack)
        return S_OK;
    HRESULT hr = S_OK;
    bool bHasStream = false;
    // The callback cannot stop the walk, so after a failure it returns early for the remaining
    // envelopes. Each matching stream counts: a parameter with two adds 2 to *pnPrepared.
    pParam->ForEachEnvelope([&](IParamConnection* pConnection) {
        CStream* pStream = IsStreamEnvelope(pConnection) ? pTrack->FindStreamByConnection(pConnection) : nullptr;
        if (!pStream || FAILED(hr))
            return;
        bHasStream = true;
        CStream* pCopy = nullptr;
        // Events of its own, so that the clip copies linked to it keep theirs.
        if (!m_pUndoData->DuplicateLinkedStreams(pStream, &pCopy) || !pStream->MakeEventsUnique())
            hr = E_OUTOFMEMORY;
        else
            ++*pnPrepared;
    });
    if (FAILED(hr) || bHasStream)
        return hr;

    // A new envelope stream, made on the duplicate song and swapped into the song with the
    // others, so that undo takes it out again.
    CSeq* pDupSeq = m_pUndoData->GetDuplicateSeq();
    CTrack* pDupTrack = pDupSeq->GetTrack(nTrack);
    if (!pDupTrack) {
        pDupTrack = CTrack::Create(pDupSeq, nTrack);
        if (!pDupTrack)
            return E_OUTOFMEMORY;
        pDupTrack->GetProps().SetPort(pTrack->GetProps().GetPort());
    }
    CStream* pStream = CStream::Create(pDupTrack, 1, TRUE);
    if (!pStream)
        return E_OUTOFMEMORY;
    hr = pStream->AssignEnvelopeTarget(description.type, description.nIndex, description.instance,
                                       description.paramId, description.nNumber, description.category,
                                       description.classId);
    // The duplicate song shares the automation document: the stream binds once it is in the song.
    pStream->DetachParamConnection();
    if (FAILED(hr)) {
        CStream::Delete(pStream);
        return hr;
    }
    // The undo data takes the stream over; m_created keeps a plain pointer, used later to bind,
    // detach or drop it.
    m_pUndoData->AddCreatedStream(pStream);
    m_created.push_back(pStream);
    ++*pnPrepared;
    return S_OK;
}

void CUndoAutomationRecord::BindCreated(bool bBind)
{
    for (CStream* pStream : m_created) {
        if (bBind)
            pStream->RebindEnvelopeTarget();
        else
            pStream->DetachParamConnection();
    }
}

void CUndoAutomationRecord::DropUnwritten()
{
    CPauseEngine guard(m_pUndoData->GetOriginalSeq());
    // The undo data must forget a stream before it is deleted, or it would keep a dangling
    // pointer. Returning true also takes the stream out of m_created, so a later BindCreated
    // cannot reach it.
    std::erase_if(m_created, [this](CStream* pStream) {
        if (pStream->GetEventCount() > 0)
            return false;
        pStream->DetachParamConnection();
        m_pUndoData->ForgetCreatedStream(pStream);
        CStream::Delete(pStream);
        return true;
    });
}

BOOL CUndoAutomationRecord::End(BOOL bCancelled)
{
    if (m_nState != kBegun)
        return TRUE;
    {
        // A recording that ended waits to be written on this thread; written later, its nodes
        // would miss the envelopes made for it, which would go as unwritten first.
        CPauseEngine guard(m_pUndoData->GetOriginalSeq());
        CStream::WriteRecordedEnvelopes();
    }
    DropUnwritten();
    // The state stays kBegun here, so Undo and Redo refuse, and the caller's delete frees the undo
    // data.
    if (bCancelled)
        return TRUE;
    m_nState = kRecorded;
    // The duplicate song holds just the tracks the pass prepared, under the same numbers as in the
    // song, so its dictionary tells which views to notify.
    CDict<int, CTrack*>& tracks = m_pUndoData->GetDuplicateSeq()->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        tracks.GetEntryAt(i, nNumber, pTrack);
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, reinterpret_cast<void*>(intptr_t(nNumber)));
    }
    // The state is already kRecorded, so the list receives a step that reports itself done. From
    // here the list owns the record, which FALSE tells the caller.
    m_pDoc->GetUndoList().Add(this);
    return FALSE;
}

CString CUndoAutomationRecord::GetName()
{
    return CString(LoadResString(nullptr, m_nNameId));
}

BOOL CUndoAutomationRecord::SwapFromTo(int nFrom, int nTo)
{
    if (m_nState != nFrom || !m_pUndoData)
        return FALSE;
    m_pUndoData->Swap(FALSE);
    // Redo ends in kRecorded with the created streams back in the song, so they bind; undo ends in
    // kTakenBack and detaches them.
    BindCreated(nTo == kRecorded);
    m_nState = nTo;
    return TRUE;
}

BOOL CUndoAutomationRecord::Undo()
{
    return SwapFromTo(kRecorded, kTakenBack);
}

BOOL CUndoAutomationRecord::Redo()
{
    return SwapFromTo(kTakenBack, kRecorded);
}

HRESULT SnapshotOneParam(CBaseDocument* pDoc, IAutomationParamLinks* pParam)
{
    CAudDocument* pAudDoc = pDoc && pDoc->GetSeq() ? pDoc->GetSeq()->GetAudDocument() : nullptr;
    CAudAutomationDoc* pAutomation = pAudDoc ? CAudAutomationDoc::Of(pAudDoc) : nullptr;
    if (!pAutomation || !pParam) {
        if (pAutomation)
            pAutomation->Release();
        return E_FAIL;
    }
    std::vector<CAudAutomationParam*> armed;
    // A parameter that was disarmed keeps its reference in armed until it is armed again; the
    // others are released at once.
    for (CAudAutomationParam* p : pAutomation->TakeParams()) {
        if (p->IsRecordArmed() == S_OK && SUCCEEDED(p->SetRecordArm(FALSE)))
            armed.push_back(p);
        else
            p->Release();
    }
    HRESULT hr = pParam->SetRecordArm(TRUE);
    if (SUCCEEDED(hr)) {
        auto pRecord = std::make_unique<CUndoAutomationRecord>();
        const LONG nBegun = pRecord->Begin(pDoc, TRUE);
        // A negative result from Begin is passed on, 0 becomes S_FALSE, and 1 runs the snapshot.
        // If that gives S_FALSE, End is called as cancelled and returns TRUE, so the unique_ptr
        // deletes the record.
        hr = nBegun < 0 ? nBegun : nBegun == 0 ? S_FALSE : pAutomation->Snapshot(1);
        // Nothing written (S_FALSE) files no step either.
        if (nBegun > 0 && !pRecord->End(hr != S_OK))
            pRecord.release();   // the undo list owns it now
        // Comes before the loop below: if pParam was armed at the start, it is in armed too and
        // gets its arming back there.
        pParam->SetRecordArm(FALSE);
    }
    for (CAudAutomationParam* p : armed) {
        p->SetRecordArm(TRUE);
        p->Release();
    }
    pAutomation->Release();
    return hr;
}
