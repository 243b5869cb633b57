#include "commands/ui/DocumentCommandRows.h"

#include <vector>

#include "commands/AudioDataRewrite.h"
#include "commands/DocumentCommands.h"
#include "commands/ui/AudioCommandDlgs.h"
#include "commands/ui/BankPatchDlg.h"
#include "commands/ui/StepRecordDlg.h"
#include "commands/ui/TimeRangeDlgs.h"
#include "commands/ui/TrackSourcesDlg.h"
#include "commands/ui/resources.h"
#include "engine/PatchCache.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "instruments/InstrMgrHost.h"
#include "model/Seq.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "plugins/SoundFontBanks.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

CDocCommandContext ContextOf(CZentrickDoc& doc)
{
    CDocCommandContext context;
    context.pDoc = &doc;
    context.pTracks = &doc.GetTrackDict();
    context.transport.bPlaying = IsAppPlaying();
    context.transport.bRecording = IsAppRecording();
    context.transport.pPlaySeq = CTransport::GetPlaySequence();
    return context;
}

void RunTableCommand(CZentrickDoc& doc, UINT nId)
{
    const CDocumentCommand* pRow = FindDocumentCommand(nId);
    if (!pRow || !pRow->pfnRun)
        return;
    CDocCommandContext context = ContextOf(doc);
    pRow->pfnRun(context, nId);
}

void UpdateTableCommand(CZentrickDoc& doc, CCmdUI& cmdUI)
{
    const CDocumentCommand* pRow = FindDocumentCommand(cmdUI.m_nID);
    if (!pRow)
        return;
    CDocCommandContext context = ContextOf(doc);
    CDocCommandUpdate update;
    pRow->pfnUpdate(context, update);
    cmdUI.Enable(update.bEnable);
    if (update.nCheck >= 0)
        cmdUI.SetCheck(update.nCheck);
    if (update.bSetText)
        cmdUI.SetText(WithProjectKeyText(cmdUI.m_nID, update.strText.c_str()).c_str());
}

// Step recording: the dialog, run with the now time put back afterwards.
void RunStepRecord(CZentrickDoc& doc, UINT)
{
    CStepRecordDlg dialog(&doc, GetAppMainFrame());
    dialog.Run();
}

SoundFontsDlgRunner g_pfnSoundFontsDlg = nullptr;

// The dialog, then every project shows the instruments anew.
void RunSoundFonts(CZentrickDoc& doc, UINT)
{
    if (!g_pfnSoundFontsDlg)
        return;
    g_pfnSoundFontsDlg(&doc);
    if (IInstrMgrHostApp* pHost = GetInstrMgrHost())
        pHost->OnAssignmentsChanged();
}

void RunInsertBankPatch(CZentrickDoc& doc, UINT)
{
    InsertBankPatchChange(&doc, GetAppMainFrame());
}

// The track inputs dialog; it tells the views itself.
void RunTrackInputs(CZentrickDoc& doc, UINT)
{
    EditTrackSources(&doc, GetAppMainFrame());
}

// The bit-depth change: the dialog proposes the depth the project is not at, dithered; OK
// rewrites the audio at the chosen one.
void RunChangeAudioBitDepth(CZentrickDoc& doc, UINT)
{
    CSeq* pSeq = doc.GetSeq();
    if (!pSeq)
        return;
    CChangeAudioFormatDlg dialog(GetAppMainFrame());
    dialog.m_nBitDepthIndex = pSeq->GetBitDepth() == 16 ? 1 : 0;
    dialog.m_nDither = 1;
    if (dialog.DoModal() == IDOK)
        RewriteSongAudio(&doc, dialog.m_nBitDepthIndex == 1 ? 24 : 16, dialog.m_nDither);
}

// Refills the caches of the outputs that keep patches; the status line says so meanwhile, and
// a cache too small for the song's patches is told.
void RunUpdatePatchCache(CZentrickDoc& doc, UINT)
{
    CSeq* pSeq = doc.GetSeq();
    if (!pSeq || !AnyPortCachesPatches())
        return;
    CWaitCursor wait;
    SetStatusText("%s", LoadResString(nullptr, IDS_UPDATING_PATCH_CACHE));
    if (!CachePatches(pSeq))
        WarningBoxById(IDS_PATCH_CACHE_FULL);
    SetStatusText("%s", "");
}

// The table's commands that are a window of this library or above it; the table's update rules
// stay theirs.
const CProjectCommand kWindowCommands[] = {
    {ID_STEP_RECORD, ID_STEP_RECORD, RunStepRecord, nullptr},
    {ID_TRACK_INPUTS, ID_TRACK_INPUTS, RunTrackInputs, nullptr},
    {ID_SOUND_FONTS, ID_SOUND_FONTS, RunSoundFonts, nullptr},
    {ID_INSERT_BANK_PATCH, ID_INSERT_BANK_PATCH, RunInsertBankPatch, nullptr},
    {ID_CHANGE_AUDIO_BIT_DEPTH, ID_CHANGE_AUDIO_BIT_DEPTH, RunChangeAudioBitDepth, nullptr},
    {ID_UPDATE_PATCH_CACHE, ID_UPDATE_PATCH_CACHE, RunUpdatePatchCache, nullptr},
};

} // namespace

BOOL ShowSelectByTime(CSeq* pSeq, CPropXTime* pFrom, CPropXTime* pThru)
{
    CSelectByTimeDlg dialog(pFrom, pThru, TRUE, GetAppMainFrame());
    dialog.SetContextSeq(pSeq);
    return dialog.DoModal() == IDOK;
}

void InstallDocumentCommands()
{
    static const std::vector<CProjectCommand> s_rows = [] {
        std::vector<CProjectCommand> rows;
        for (const CDocumentCommand& row : GetDocumentCommands()) {
            const CProjectCommand* pWindow = FindCommandRow(std::span<const CProjectCommand>(kWindowCommands), row.nFirstId);
            const auto pfnRun = pWindow ? pWindow->pfnRun : row.pfnRun ? RunTableCommand : nullptr;
            rows.push_back({row.nFirstId, row.nLastId, pfnRun, UpdateTableCommand});
        }
        return rows;
    }();
    SetProjectCommands(s_rows);
}

void SetSoundFontsDlgRunner(SoundFontsDlgRunner pfnRunner)
{
    g_pfnSoundFontsDlg = pfnRunner;
}
