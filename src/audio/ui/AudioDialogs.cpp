#include "audio/ui/AudioDialogs.h"

#include "audio/ui/CleanAudioDiskDlg.h"
#include "audio/ui/ParametricEqDlg.h"
#include "commands/AudEqualisers.h"
#include "commands/CommandOptions.h"
#include "editing/Selection.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/resources.h"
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

void ShowCleanAudioDisk()
{
    RunCleanAudioDiskDialog();
}

const CMainFrameCommand kAudioMainFrameCommands[] = {
    {ID_CLEAN_AUDIO_DISK, ShowCleanAudioDisk, nullptr},
};

}   // namespace

void InstallAudioDialogs()
{
    SetCommandOptionsRunner(CCmdAudParamEq::kCommandId, RunParametricEqOptions);
    RegisterMainFrameCommands(kAudioMainFrameCommands);
}
