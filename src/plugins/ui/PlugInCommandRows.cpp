#include "plugins/ui/PlugInCommandRows.h"

#include "platform/ui/CCmdUI.h"
#include "plugins/PlugInManagers.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/PlugInMenus.h"

namespace {

template <class TManager>
void RunPlugInCommand(CZentrickDoc* pDoc, UINT nId)
{
    OnPlugInCommand(*TManager::GetInstance(), nId, pDoc);
}

template <class TManager>
void UpdatePlugInCommand(CZentrickDoc* pDoc, CCmdUI* pCmdUI)
{
    const CPlugInCommandContext context = MakePlugInCommandContext(pDoc->GetCommandSelection(), IsAppRecording());
    pCmdUI->Enable(OnUpdatePlugInCommand(*TManager::GetInstance(), pCmdUI->m_nID, context));
}

template <class TManager>
CProjectCommand RowOf()
{
    const TManager& manager = *TManager::GetInstance();
    return {manager.GetFirstCommandId(), manager.GetLastCommandId(), &RunPlugInCommand<TManager>,
            &UpdatePlugInCommand<TManager>};
}

} // namespace

void InstallPlugInCommands()
{
    static const CProjectCommand s_rows[] = {RowOf<CAudioPlugInManager>(), RowOf<CMidiPlugInManager>()};
    AddProjectCommands(s_rows);
}
