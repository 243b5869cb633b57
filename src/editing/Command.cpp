/*
 * Runs edit commands on duplicates and turns undo and redo into swaps of duplicates and originals.
 * Execute obtains the undo data and a working selection, calls Prepare and then DoIt, and swaps
 * only if both succeed. m_nState then decides what may follow: Undo needs kDone, Redo needs
 * kUndone.
 */
#include "editing/Command.h"

#include <string>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "model/Stream.h"

CCommand::~CCommand()
{
    CDuperSwapper::Free(m_pUndoData);
}

CString CCommand::GetName()
{
    return GetMenuCommandName(GetCommandId());
}

BOOL CCommand::Undo()
{
    if (!m_pUndoData || m_nState != kDone)
        return FALSE;
    m_pUndoData->Swap(FALSE);
    m_nState = kUndone;
    return TRUE;
}

BOOL CCommand::Redo()
{
    if (!m_pUndoData || m_nState != kUndone)
        return FALSE;
    m_pUndoData->Swap(FALSE);
    m_nState = kDone;
    return TRUE;
}

BOOL CCommand::ConvertLegacyPreset(const BYTE*, int, IStream*)
{
    return FALSE;
}

BOOL CCommand::DoIt(CSelection*)
{
    return FALSE;
}

BOOL CCommand::Prepare(CSelection*, CDuperSwapper*)
{
    return TRUE;
}

BOOL CCommand::Execute(CSelection* pSelection)
{
    // There is no early return below, so recording that was stopped here starts again after a
    // failure as well.
    IEditTransport* pTransport = GetEditTransport();
    const bool bRecording = pTransport && pTransport->IsRecording();
    if (bRecording)
        pTransport->StopRecording();

    BOOL bResult = FALSE;
    CSelection* pWorking = nullptr;
    // A command runs once; undo data from an earlier failed run is not reused.
    CDuperSwapper::Free(m_pUndoData);
    m_pUndoData = nullptr;
    if (pSelection && pSelection->CreateUndoData(&m_pUndoData, &pWorking)) {
        // DoIt is not called when Prepare fails. The working selection is deleted either way,
        // while the undo data stays with the command.
        bResult = Prepare(pSelection, m_pUndoData) && DoIt(pWorking);
        delete pWorking;
        if (bResult) {
            m_pUndoData->Swap(m_bSwapSelection);
            m_nState = kDone;
        }
    }

    if (bRecording)
        pTransport->StartRecording();
    return bResult;
}

void CCommand::UnmapTrack(CTrack* pDuplicate)
{
    if (m_pUndoData)
        m_pUndoData->UnmapTrack(pDuplicate);
}

void CCommand::AddCreatedTrack(CTrack* pTrack)
{
    if (m_pUndoData)
        m_pUndoData->AddCreatedTrack(pTrack);
}

void CCommand::UnmapStream(CStream* pDuplicate)
{
    if (m_pUndoData)
        m_pUndoData->UnmapStream(pDuplicate);
}

void CCommand::AddCreatedStream(CStream* pStream)
{
    if (m_pUndoData)
        m_pUndoData->AddCreatedStream(pStream);
}

CZelValue CCommand::RunFromScript(CSelection* pSelection, int, char**, CZelScope*)
{
    Execute(pSelection);
    return ScriptDefaultResult();
}

void DeleteStreamForUndo(CCommand* pCommand, CStream* pStream)
{
    // The original must be looked up while the duplicate is still mapped and alive. Without undo
    // data there is no original, and the stream is just deleted.
    CStream* pOriginal = pCommand->GetUndoData() ? pCommand->GetUndoData()->GetOriginalStream(pStream) : nullptr;
    pCommand->UnmapStream(pStream);
    CStream::Delete(pStream);
    if (pOriginal)
        pCommand->AddCreatedStream(pOriginal);
}

void RunDocumentCommand(CBaseDocument* pDoc, CCommand* pCommand)
{
    if (!pCommand)
        return;
    // Once Add succeeds the list owns the command. A missing document, a failed or unconfirmed
    // run, a command that is not done or a refused Add all lead to the delete.
    if (pDoc && pCommand->RunWithOptions(pDoc->GetCommandSelection()) && pCommand->IsDone()
        && pDoc->GetUndoList().Add(pCommand))
        return;
    delete pCommand;
}
