/*
 * Connects audio commands to their dialogs. InstallAudioDialogs registers one options runner per
 * command id and the main frame's clean-disk command; from then on the runners are called with the
 * command and the current selection. Each runner opens its dialog on the command's options and
 * answers TRUE when the user confirms with OK. A missing selection is accepted and gives the
 * dialog a null document.
 */
#include "audio/ui/AudioDialogs.h"

#include "audio/ui/CleanAudioDiskDlg.h"
#include "audio/ui/MixdownDlg.h"
#include "audio/ui/ParametricEqDlg.h"
#include "commands/AudEqualisers.h"
#include "commands/AudMixdown.h"
#include "commands/CommandOptions.h"
#include "editing/Selection.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/FileExportAudioDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"

namespace {

// The export to files and the bounce to tracks share their command id: each has its dialog.
BOOL RunMixdownOptions(CCommand* pCommand, CSelection* pSelection)
{
    CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
    if (auto* pExport = dynamic_cast<CCmdAudBounceToFile*>(pCommand)) {
        CFileExportAudioDlg dialog(dynamic_cast<CZentrickDoc*>(pDoc), pExport->m_options, GetAppMainFrame());
        return dialog.DoModal() == IDOK;
    }
    // The id alone does not tell the two commands apart, so the object's type decides; a command
    // of neither type is answered as if cancelled.
    auto* pBounce = dynamic_cast<CCmdAudBounceToTrack*>(pCommand);
    if (!pBounce)
        return FALSE;
    CMixdownDlg dialog(pDoc, pBounce->m_options, GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

BOOL RunParametricEqOptions(CCommand* pCommand, CSelection* pSelection)
{
    const GUID key = pCommand->GetPresetCategory();
    CPresetAuditionPropertySheet sheet(pSelection ? pSelection->GetDocument() : nullptr, &key, pCommand, nullptr,
                                       GetAppMainFrame());
    // The page edits the options shared by the command class, not a copy held by pCommand. The
    // sheet is given the page's address, so the page must live until DoModal returns.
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
    // One registration serves both bounces. Should the ids ever differ, the build stops here
    // instead of leaving the track bounce without a dialog.
    static_assert(CCmdAudBounceToFile::kCommandId == CCmdAudBounceToTrack::kCommandId);
    SetCommandOptionsRunner(CCmdAudBounceToFile::kCommandId, RunMixdownOptions);
    RegisterMainFrameCommands(kAudioMainFrameCommands);
}
