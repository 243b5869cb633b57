/*
 * Moves an envelope's nodes to another automation parameter as one undoable command.
 * AssignEnvelope and ReassignPlugInParam work out the current and the chosen parameter and run
 * CCmdAssignEnvelope when they differ. Prepare duplicates the track and streams concerned, and
 * DoIt builds a new target stream from them and retires the old ones. After each execute, undo or
 * redo the streams then in the song are connected to their parameters again.
 */
#include "editing/EnvelopeAssignment.h"

#include <vector>

#include "automation/AutomationDialogs.h"
#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/EnvelopeCreation.h"
#include "editing/UndoData.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr UINT IDS_ASSIGN_ENVELOPE = 17429;
constexpr UINT IDS_REASSIGN_FROM = 111;
constexpr UINT IDS_REASSIGN_TO = 112;

// The instance is compared as well as the class, because the same plug-in can be inserted more
// than once.
bool IsParamOfPlugIn(const CEnvelopeInfo& choice, const CPlugInEntry& entry)
{
    return choice.IsPlugInParam() && choice.classId == entry.classId && choice.targetInstance == entry.instance;
}

// The choice pStream is bound to: the manager's when its menu lists it, else read from the
// stream's binding.
bool CurrentChoice(const CEnvelopeManager& manager, CStream* pStream, CEnvelopeInfo& current)
{
    return manager.FindChoiceOfStream(pStream, current) || SUCCEEDED(current.ReadFromStream(pStream));
}

void RunAssignment(CBaseDocument* pDoc, const CEnvelopeInfo& current, const CEnvelopeInfo& chosen)
{
    RunDocumentCommand(pDoc, new (std::nothrow) CCmdAssignEnvelope(current, chosen));
}

}   // namespace

// Compares only what identifies the parameter. Names and pStream are ignored, so a menu choice
// without a stream can equal the binding read from an existing one.
bool IsSameEnvelopeTarget(const CEnvelopeInfo& a, const CEnvelopeInfo& b)
{
    return a.targetType == b.targetType && a.nTargetIndex == b.nTargetIndex && a.targetInstance == b.targetInstance &&
           a.paramId == b.paramId && a.nParamNumber == b.nParamNumber;
}

CCmdAssignEnvelope::CCmdAssignEnvelope(const CEnvelopeInfo& source, const CEnvelopeInfo& target)
    : m_source(source), m_target(target)
{
}

CString CCmdAssignEnvelope::GetName()
{
    return LoadResString(nullptr, IDS_ASSIGN_ENVELOPE);
}

BOOL CCmdAssignEnvelope::RunWithOptions(CSelection* pSelection)
{
    return Execute(pSelection) && IsDone();
}

BOOL CCmdAssignEnvelope::Execute(CSelection* pSelection)
{
    // The base class does the work first; connecting must wait until the streams have been swapped
    // into the song.
    const BOOL bDone = CCommand::Execute(pSelection);
    if (bDone)
        ConnectEnvelopesInSong();
    return bDone;
}

BOOL CCmdAssignEnvelope::Undo()
{
    const BOOL bUndone = CCommand::Undo();
    if (bUndone)
        ConnectEnvelopesInSong();
    return bUndone;
}

BOOL CCmdAssignEnvelope::Redo()
{
    const BOOL bRedone = CCommand::Redo();
    if (bRedone)
        ConnectEnvelopesInSong();
    return bRedone;
}

void CCmdAssignEnvelope::ConnectEnvelopesInSong()
{
    CDuperSwapper* pUndoData = GetUndoData();
    if (!pUndoData)
        return;
    // All three are offered each time, and ConnectEnvelopeInSong skips those outside the song.
    // After an execute that leaves the new target, after an undo the source and any replaced
    // envelope.
    for (CStream* pStream : {m_pSongSource, m_pSongReplaced, m_pSongTarget})
        ConnectEnvelopeInSong(pStream, pUndoData->GetOriginalSeq());
}

void ConnectEnvelopeInSong(CStream* pStream, CSeq* pSeq)
{
    if (!pStream || pStream->GetSeq() != pSeq || !pStream->HasParamConnection())
        return;
    IParamConnection* pConnection = pStream->GetParamConnection();
    IAutomationParam* pParam = nullptr;
    // S_OK with a parameter means the connection already works, so the reference is just released.
    // Otherwise it is connected now.
    if (pConnection->GetParam(&pParam) == S_OK && pParam)
        pParam->Release();
    else
        pConnection->Connect();
    pConnection->Release();
}

// Duplicates everything DoIt will change and fails when the source has no stream or track. The
// chosen parameter may have no envelope yet; then there is no second stream to duplicate.
BOOL CCmdAssignEnvelope::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    if (!pUndoData || !m_source.pStream || !m_source.pStream->GetTrack())
        return FALSE;
    // The song's own streams are noted first, because the duplication below replaces the pStream
    // members with the duplicates.
    m_pSongSource = m_source.pStream;
    m_pSongReplaced = m_target.pStream;
    pUndoData->SetNotify(TRUE);
    CTrack* pTrack = nullptr;
    if (!pUndoData->DuplicateTrack(m_source.pStream->GetTrack()->GetNumber(), &pTrack) ||
        !pUndoData->DuplicateLinkedStreams(m_source.pStream, &m_source.pStream))
        return FALSE;
    return !m_target.pStream || pUndoData->DuplicateLinkedStreams(m_target.pStream, &m_target.pStream);
}

// Creates a stream on pTrack bound to the chosen parameter, or returns null on failure. With
// bFirstNode it also gets a starting node; the caller asks for that when the parameter had no
// envelope to take nodes from.
CStream* CCmdAssignEnvelope::MakeTargetStream(CTrack* pTrack, bool bFirstNode)
{
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    if (!pStream)
        return nullptr;
    // Registered before the steps that can fail, so the undo data already knows the stream if one
    // of them does.
    AddCreatedStream(pStream);
    m_pSongTarget = pStream;
    CEnvelopeInfo target = m_target;
    target.pStream = pStream;
    if (FAILED(target.AssignToStream()))
        return nullptr;
    if (!bFirstNode)
        return pStream;
    CShapeEvent node(pStream->GetTimeBase());
    // A jump of zero length at time 0 that holds the parameter's present value, so the envelope
    // begins from that value and not from the first moved node.
    node.m_start = CXTime(pStream->GetTimeBase(), 0);
    node.SetDuration(CXTime(pStream->GetTimeBase(), 0));
    node.m_nShape = kShapeJump;
    node.m_dStartValue = node.m_dEndValue = CurrentParamValue(pStream);
    CEvent event;
    event.InitShape(&node);
    return pStream->InsertEvent(0, event) ? pStream : nullptr;
}

// Takes a stream out of the result: its duplicate is deleted and the original is listed with the
// undo data. The original must be looked up first, while the duplicate is still mapped to it.
void CCmdAssignEnvelope::LeaveSong(CStream* pDuplicate)
{
    // The song's stream leaves the song with the swap and comes back with the undo, keeping its
    // own envelope connection throughout.
    CStream* pOriginal = GetUndoData()->GetOriginalStream(pDuplicate);
    UnmapStream(pDuplicate);
    // Detached before the deletion, so the duplicate does not go while still holding an envelope
    // connection.
    pDuplicate->DetachParamConnection();
    CStream::Delete(pDuplicate);
    if (pOriginal)
        AddCreatedStream(pOriginal);
}

BOOL CCmdAssignEnvelope::DoIt(CSelection*)
{
    CStream* pSource = m_source.pStream;
    CStream* pExisting = m_target.pStream;
    if (!pSource)
        return FALSE;
    // Source and target are the same envelope, so there is nothing to move and the command
    // succeeds unchanged.
    if (pExisting == pSource)
        return TRUE;
    // The nodes go into a new stream of the chosen parameter, which takes the place of its
    // envelope when it has one: a stream swapped with its duplicate would change envelope
    // connections, which answer to the stream they were made for.
    CStream* pTarget = MakeTargetStream(pSource->GetTrack(), !pExisting);
    // The existing envelope's nodes are pasted before the source's, so the new stream holds both.
    // Both pastes must finish before LeaveSong deletes the duplicates they read from.
    if (!pTarget || (pExisting && !pTarget->PasteEvents(pExisting, pExisting->GetEventCount(), TRUE, nullptr)) ||
        !pTarget->PasteEvents(pSource, pSource->GetEventCount(), TRUE, nullptr))
        return FALSE;
    if (pExisting)
        LeaveSong(pExisting);
    LeaveSong(pSource);
    // The duplicate is deleted, so the pointer is cleared; the target now names the new stream.
    m_source.pStream = nullptr;
    m_target.pStream = pTarget;
    return TRUE;
}

// Returns true when nId names an envelope choice, even if no command was needed because there is
// no stream or it already has that parameter. False means that the id is not one handled here.
bool AssignEnvelope(CBaseDocument* pDoc, CEnvelopeManager& manager, UINT nId, CStream* pStream)
{
    CEnvelopeInfo chosen;
    if (nId == CEnvelopeManager::kMidiEnvelopeCommand || !manager.GetChoice(nId, chosen))
        return false;
    CEnvelopeInfo current;
    if (pStream && CurrentChoice(manager, pStream, current) && !IsSameEnvelopeTarget(current, chosen)) {
        // The command works on the caller's stream, whatever stream the looked-up choice carried.
        current.pStream = pStream;
        RunAssignment(pDoc, current, chosen);
    }
    return true;
}

// Lets the user pick another parameter of the given plug-in for pStream. Returns true only when a
// command was run: cancelling, an index out of range or picking the present parameter gives false.
bool ReassignPlugInParam(CBaseDocument* pDoc, CEnvelopeManager& manager, const CPlugInEntry& entry,
                         CStream* pStream)
{
    IAutomationDialogs* pDialogs = GetAutomationDialogs();
    CEnvelopeInfo current;
    if (!pDialogs || !pStream || !CurrentChoice(manager, pStream, current))
        return false;
    std::vector<CEnvelopeInfo> candidates;
    std::vector<CString> names;
    // Taken by value because pStream is filled in below, which must not alter the manager's list.
    for (CEnvelopeInfo choice : manager.GetChoices()) {
        if (!IsParamOfPlugIn(choice, entry))
            continue;
        CStream* pExisting = FindEnvelopeStream(pStream->GetTrack(), choice.paramId, choice.nParamNumber,
                                                &choice.targetInstance, &choice.targetType, choice.nTargetIndex);
        // An envelope without nodes counts as none: its name gets no " *" and the command is given
        // no stream to merge.
        choice.pStream = pExisting && pExisting->GetEventCount() > 0 ? pExisting : nullptr;
        names.push_back(choice.pStream ? choice.strName + " *" : choice.strName);
        // Names and candidates grow together, so the index the dialog returns for a name selects
        // the matching candidate.
        candidates.push_back(choice);
    }
    CString strFrom;
    strFrom.Format(LoadResString(nullptr, IDS_REASSIGN_FROM), current.strName.c_str());
    CString strTo;
    strTo.Format(LoadResString(nullptr, IDS_REASSIGN_TO), entry.strText.c_str());
    int nChosen = -1;
    if (pDialogs->RunReassignParam(strFrom, strTo, names, nChosen) != IDOK || nChosen < 0 ||
        nChosen >= static_cast<int>(candidates.size()))
        return false;
    const CEnvelopeInfo& chosen = candidates[static_cast<size_t>(nChosen)];
    if (IsSameEnvelopeTarget(current, chosen))
        return false;
    current.pStream = pStream;
    RunAssignment(pDoc, current, chosen);
    return true;
}
