// The main frame's go-to commands: the transport project's now time moves to the song's end,
// the selection's edges, the start, the next or previous measure of the meter map, or a time
// the user types.
#include "editing/Selection.h"
#include "engine/Transport.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CWinThread.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/PropSamples.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/SinglePropDlg.h"

namespace {

// Moves the project's now time to nTicks and tells its views.
void MoveNowAndNotify(CZentrickDoc* pDoc, int nTicks)
{
    pDoc->GetSeq()->SetNowTicks(nTicks);
    // The tick count itself travels in the hint's pointer argument, so views must cast it back to
    // an integer and never dereference it.
    pDoc->NotifyViews(nullptr, kHintNowTime, reinterpret_cast<void*>(static_cast<intptr_t>(nTicks)));
}

void GoToSelectionEdge(bool bThru)
{
    // This call may stop playback and can return null afterwards, so the selection is fetched only
    // once it has succeeded.
    CZentrickDoc* pDoc = GetTransportProject();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return;
    CXTime time;
    if (bThru)
        pSelection->GetThru(time);
    else
        pSelection->GetFrom(time);
    pDoc->GetSeq()->SetNowTime(time);
}

void GoToNeighbourMeasure(bool bNext)
{
    CZentrickDoc* pDoc = GetTransportProject();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CMeterMap* pMeters = pSeq ? pSeq->GetMeterMap() : nullptr;
    if (!pMeters)
        return;
    // Read after GetTransportProject has stopped any playback of this song, so the neighbouring
    // measure is counted from the stopped position.
    const int nNow = pSeq->GetNowTicks();
    MoveNowAndNotify(pDoc, bNext ? pMeters->NextMeasureStart(nNow) : pMeters->PrevMeasureStart(nNow));
}

// The transport song's now time, typed into a one-field dialog.
void GoToTime()
{
    CSeq* pSeq = GetTransportSeq();
    // Unlike the other go-to commands, this one does not stop playback: it refuses while its own
    // song plays. Another song playing does not prevent it.
    if (!pSeq || (CTransport::IsPlaying() && CTransport::GetPlaySequence() == pSeq))
        return;
    // The dialog starts from the present now time and edits this copy, so the song changes only on
    // OK.
    CPropXTime time(pSeq->GetNowTime(), nullptr, nullptr);
    CSinglePropDlg dlg(&time, IDS_GOTO_TIME_TITLE, IDS_GOTO_TIME_LABEL, 0, AfxGetMainWnd());
    if (dlg.DoModal() == IDOK)
        pSeq->SetNowTime(time.Get());
}

void EnableWithProjectNotRecording(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetActiveProjectDoc() != nullptr && !IsAppRecording());
}

} // namespace

// Returns the active project ready to have its now time moved, stopping playback first if its song
// is the one playing. Because of that side effect only the commands call it; the update handlers,
// which merely enable items, use other queries.
CZentrickDoc* GetTransportProject()
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pDoc || !pDoc->GetSeq())
        return nullptr;
    CSeq* pSeq = pDoc->GetSeq();
    if (CTransport::GetPlaySequence() == pSeq && CTransport::IsPlaying()) {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->StopPlayback();
        // The active project is fetched again because stopping may have changed it. The old song
        // pointer is then only compared, not followed, and a different song gives null, so a
        // command never moves the wrong project.
        pDoc = GetActiveProjectDoc();
    }
    return pDoc && pDoc->GetSeq() == pSeq ? pDoc : nullptr;
}

void CMainFrame::AddGoToCommands()
{
    AddCommand(ID_GOTO_END, [] {
        if (CZentrickDoc* pDoc = GetTransportProject())
            pDoc->GetSeq()->SetNowTicks(pDoc->GetSeq()->GetEndTicks(TRUE));
    });
    AddUpdateCommandUI(ID_GOTO_END,
                       [](CCmdUI* pCmdUI) { pCmdUI->Enable(GetActiveSeq() != nullptr && !IsAppRecording()); });
    AddCommand(ID_GOTO_FROM, [] { GoToSelectionEdge(false); });
    AddCommand(ID_GOTO_THRU, [] { GoToSelectionEdge(true); });
    AddCommand(ID_GOTO_BEGINNING, [] {
        if (CZentrickDoc* pDoc = GetTransportProject())
            pDoc->GetSeq()->GoToStart();
    });
    AddCommand(ID_GOTO_TIME, &GoToTime);
    // The same condition as in GoToTime, so the item is grey exactly when the command would do
    // nothing.
    AddUpdateCommandUI(ID_GOTO_TIME, [](CCmdUI* pCmdUI) {
        CSeq* pSeq = GetTransportSeq();
        pCmdUI->Enable(pSeq && !(CTransport::IsPlaying() && CTransport::GetPlaySequence() == pSeq));
    });
    AddCommand(ID_GOTO_NEXT_MEASURE, [] { GoToNeighbourMeasure(true); });
    AddCommand(ID_GOTO_PREVIOUS_MEASURE, [] { GoToNeighbourMeasure(false); });
    // These four moves and the return to the beginning share one rule: a project must be active
    // and the program not recording. Playback does not disable them, since the commands stop it
    // themselves.
    for (UINT nID : {ID_GOTO_FROM, ID_GOTO_THRU, ID_GOTO_BEGINNING, ID_GOTO_NEXT_MEASURE, ID_GOTO_PREVIOUS_MEASURE})
        AddUpdateCommandUI(nID, &EnableWithProjectNotRecording);
}
