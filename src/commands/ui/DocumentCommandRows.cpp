#include "commands/ui/DocumentCommandRows.h"

#include <vector>

#include "commands/DocumentCommands.h"
#include "commands/ui/BankPatchDlg.h"
#include "commands/ui/StepRecordDlg.h"
#include "commands/ui/TimeRangeDlgs.h"
#include "commands/ui/TrackSourcesDlg.h"
#include "commands/ui/resources.h"
#include "engine/Transport.h"
#include "instruments/InstrMgrHost.h"
#include "platform/ui/CCmdUI.h"
#include "plugins/SoundFontBanks.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

CDocCommandContext ContextOf(CZentrickDoc* pDoc)
{
    CDocCommandContext context;
    context.pDoc = pDoc;
    context.pTracks = &pDoc->GetTrackDict();
    context.transport.bPlaying = IsAppPlaying();
    context.transport.bRecording = IsAppRecording();
    context.transport.pPlaySeq = CTransport::GetPlaySequence();
    return context;
}

void RunTableCommand(CZentrickDoc* pDoc, UINT nId)
{
    const CDocumentCommand* pRow = FindDocumentCommand(nId);
    if (!pRow || !pRow->pfnCommand)
        return;
    CDocCommandContext context = ContextOf(pDoc);
    pRow->pfnCommand(context, nId);
}

void UpdateTableCommand(CZentrickDoc* pDoc, CCmdUI* pCmdUI)
{
    const CDocumentCommand* pRow = FindDocumentCommand(pCmdUI->m_nID);
    if (!pRow)
        return;
    CDocCommandContext context = ContextOf(pDoc);
    CDocCommandUpdate update;
    pRow->pfnUpdate(context, update);
    pCmdUI->Enable(update.bEnable);
    if (update.nCheck >= 0)
        pCmdUI->SetCheck(update.nCheck);
    if (update.bSetText)
        pCmdUI->SetText(WithProjectKeyText(pCmdUI->m_nID, update.strText.c_str()).c_str());
}

// Step recording: the dialog, run with the now time put back afterwards.
void RunStepRecord(CZentrickDoc* pDoc, UINT)
{
    CStepRecordDlg dialog(pDoc, GetAppMainFrame());
    dialog.Run();
}

SoundFontsDlgRunner g_pfnSoundFontsDlg = nullptr;

// The dialog, then every project shows the instruments anew.
void RunSoundFonts(CZentrickDoc* pDoc, UINT)
{
    if (!g_pfnSoundFontsDlg)
        return;
    g_pfnSoundFontsDlg(pDoc);
    if (IInstrMgrHostApp* pHost = GetInstrMgrHost())
        pHost->OnAssignmentsChanged();
}

void RunInsertBankPatch(CZentrickDoc* pDoc, UINT)
{
    InsertBankPatchChange(pDoc, GetAppMainFrame());
}

// The track inputs dialog; it tells the views itself.
void RunTrackInputs(CZentrickDoc* pDoc, UINT)
{
    EditTrackSources(pDoc, GetAppMainFrame());
}

using ProjectCommandHandler = void (*)(CZentrickDoc* pDoc, UINT nId);

// The rows whose handler is a window of this library or above it.
ProjectCommandHandler WindowHandlerOf(UINT nId)
{
    switch (nId) {
    case ID_STEP_RECORD:
        return RunStepRecord;
    case ID_TRACK_INPUTS:
        return RunTrackInputs;
    case ID_SOUND_FONTS:
        return RunSoundFonts;
    case ID_INSERT_BANK_PATCH:
        return RunInsertBankPatch;
    default:
        return nullptr;
    }
}

BOOL ShowSelectByTime(CSeq* pSeq, CPropXTime* pFrom, CPropXTime* pThru)
{
    CSelectByTimeDlg dialog(pFrom, pThru, TRUE, GetAppMainFrame());
    dialog.SetContextSeq(pSeq);
    return dialog.DoModal() == IDOK;
}

} // namespace

void InstallDocumentCommands()
{
    static const std::vector<CProjectCommand> s_rows = [] {
        std::vector<CProjectCommand> rows;
        for (const CDocumentCommand& row : GetDocumentCommands()) {
            ProjectCommandHandler pfnHandler = WindowHandlerOf(row.nFirstId);
            if (!pfnHandler && row.pfnCommand)
                pfnHandler = RunTableCommand;
            rows.push_back({row.nFirstId, row.nLastId, pfnHandler, UpdateTableCommand});
        }
        return rows;
    }();
    SetProjectCommands(s_rows);
    SetSelectByTimePresenter(&ShowSelectByTime);
}

void SetSoundFontsDlgRunner(SoundFontsDlgRunner pfnRunner)
{
    g_pfnSoundFontsDlg = pfnRunner;
}
