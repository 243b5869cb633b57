/*
 * Inserts an empty track as a composite of two actions, a shift that frees the number and a port
 * command that makes the track there. Until the undo list accepts the composite, each failure
 * undoes the finished parts in reverse order.
 */
#include "commands/TrackInsertStep.h"

#include <memory>

#include "commands/TrackRenumbering.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "engine/MidiPort.h"
#include "editing/Selection.h"

int ConsoleScriptPort(int nValue, int nPorts, int nBuses)
{
    // With 4 ports, value 6 chooses port 2.
    if (nValue >= 0)
        return nPorts > 0 ? nValue % nPorts : 0;
    // Adding 1 before negating keeps even INT_MIN in range. With 3 buses, -5 becomes 4, then 1,
    // and gives -2.
    return nBuses > 0 ? -(1 + (-(nValue + 1)) % nBuses) : 0;
}

void CConsoleCmdTrackPort::ReadScriptValue(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope,
                                           CProperty* pTrack)
{
    CCmdSetTrackProperty::ReadScriptValue(pSelection, nWords, ppWords, pScope, pTrack);
    const int nPort = ConsoleScriptPort(GetValue(), COutPortMap(pSelection ? pSelection->GetSeq() : nullptr).GetPortCount(),
                                        GetVirtualBusCount());
    SetTargets(nPort, nPort);
}

BOOL InsertTrackAsOneStep(CBaseDocument* pDoc, int nTrack, CCmdTrackPort* pPort, UINT nNameId,
                          const TrackShiftStep& applyShift)
{
    // Taken over first, so that the early return also frees it.
    std::unique_ptr<CCmdTrackPort> port(pPort);
    if (nTrack < 0 || nTrack > kLastOrdinaryTrack)
        return FALSE;
    CPauseEngine guard(pDoc->GetSeq());
    auto pGroup = std::make_unique<CUndoComposite>(nNameId);
    const auto fail = [&pGroup](CUndoAction* pFailed) {
        delete pFailed;
        pGroup->Rollback();
        return FALSE;
    };
    auto* pShift = new CCmdTrackShift(pDoc, nTrack, 1);
    if (!applyShift(pShift, nTrack, 1) || !pGroup->Add(pShift))
        return fail(pShift);
    // The port command makes the missing track with the port of its kind.
    if (!port->Execute(pDoc->GetCommandSelection()) || !port->IsDone() || !pGroup->Add(port.get())) {
        // The group does not own the port command yet, so it is undone by hand before the rollback
        // reverses the shift.
        if (port->IsDone())
            port->Undo();
        return fail(port.release());
    }
    port.release();
    if (!pDoc->GetUndoList().Add(pGroup.get()))
        return fail(nullptr);
    pGroup.release();
    return TRUE;
}
