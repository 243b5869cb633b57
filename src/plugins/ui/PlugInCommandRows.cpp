/*
 * Binds the audio and MIDI plug-in managers to the project document's command table and runs the
 * modal plug-in dialog for a command request. Each manager type yields one row with its id range
 * and two template instances, one to run a command and one to enable it, which fetch the manager
 * when called. The dialog function copies the mixing results back only after OK.
 */
#include "plugins/ui/PlugInCommandRows.h"

#include "commands/PlugInCommands.h"
#include "platform/ui/CCmdUI.h"
#include "plugins/PlugInManagers.h"
#include "plugins/ui/PlugInDlg.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/PlugInMenus.h"

namespace {

template <class TManager>
void RunPlugInCommand(CZentrickDoc& doc, UINT nId)
{
    OnPlugInCommand(*TManager::GetInstance(), nId, &doc);
}

template <class TManager>
void UpdatePlugInCommand(CZentrickDoc& doc, CCmdUI& cmdUI)
{
    const CPlugInCommandContext context = MakePlugInCommandContext(doc.GetCommandSelection(), IsAppRecording());
    cmdUI.Enable(OnUpdatePlugInCommand(*TManager::GetInstance(), cmdUI.m_nID, context));
}

template <class TManager>
CProjectCommand RowOf()
{
    const TManager& manager = *TManager::GetInstance();
    return {manager.GetFirstCommandId(), manager.GetLastCommandId(), &RunPlugInCommand<TManager>,
            &UpdatePlugInCommand<TManager>};
}

} // namespace

BOOL RunPlugInDialog(const CPlugInDialogRequest& request)
{
    CPlugInDlg dlg(request.pDoc, &request.clsid, request.pPlugIn, request.strCaption, request.pCommand);
    CPlugInMixing* pMixing = request.pMixing;
    MixingTabProps& props = dlg.GetMixingProps();
    if (pMixing) {
        dlg.SetMixingTab(TRUE);
        props.mixMode.Set(static_cast<EAMFilterMixMode>(pMixing->nMixMode));
    }
    // Leaving by Cancel returns before the copy below, so the caller's mixing settings keep their
    // old values.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (pMixing) {
        pMixing->nMixMode = props.mixMode.Get();
        pMixing->nReturnTrack = props.returnTrack.Get();
        pMixing->bKeepSource = props.keepSource.Get();
    }
    return TRUE;
}

void InstallPlugInCommands()
{
    InstallPlugInCommandMakers();
    // Static, so the rows are built once, on the first call, and stay valid after the function
    // returns.
    static const CProjectCommand s_rows[] = {RowOf<CAudioPlugInManager>(), RowOf<CMidiPlugInManager>()};
    AddProjectCommands(s_rows);
}
