#include "audio/ui/AudioDialogs.h"

#include "audio/ui/ParametricEqDlg.h"
#include "commands/AudEqualisers.h"
#include "commands/CommandOptions.h"
#include "editing/Selection.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"

namespace {

BOOL RunParametricEqOptions(CCommand* pCommand, CSelection* pSelection)
{
    const GUID key = pCommand->GetPresetCategory();
    CPresetAuditionPropertySheet sheet(pSelection ? pSelection->GetDocument() : nullptr, &key, pCommand, nullptr,
                                       GetAppMainFrame());
    CParametricEqDlg page(&CCmdAudParamEq::GetOptions());
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}

}   // namespace

void InstallAudioDialogs()
{
    SetCommandOptionsRunner(CCmdAudParamEq::kCommandId, RunParametricEqOptions);
}
