#include "views/ui/AuxDocumentCommands.h"

#include "model/Seq.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CWinThread.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "views/ui/MeterKeyView.h"
#include "views/ui/TempoDlg.h"
#include "views/ui/TempoSeries.h"
#include "views/ui/VideoExport.h"
#include "views/ui/VideoImport.h"
#include "views/ui/VideoView.h"
#include "views/ui/resources.h"

namespace {

const CMainFrameCommand kAuxDocumentCommands[] = {
    {ID_INSERT_TEMPO_SERIES, [] { InsertTempoSeries(GetActiveProjectDoc()); }, nullptr},
    {ID_INSERT_METER_KEY_AT_NOW, [] { InsertMeterKeyAtNow(GetActiveProjectDoc()); }, nullptr},
    // A tempo change at the now time, offered with the tempo in force there.
    {ID_INSERT_TEMPO, [] { RunTempoDialog(GetActiveProjectDoc(), TRUE); }, nullptr},
};

// A video file onto the video track; then the video view shows it, drawn once in its new size.
void OnImportVideo(CZentrickDoc& doc, UINT)
{
    if (!ImportVideo(&doc, 0))
        return;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain)
        pMain->SetRedraw(FALSE);
    OpenDocumentView(&doc, ID_VIEW_VIDEO, TRUE);
    if (CVideoView* pView = FindVideoView(&doc))
        pView->RecalcLayout();
    if (pMain) {
        pMain->SetRedraw(TRUE);
        pMain->Invalidate();
    }
}

// Importing builds the clip's sound into the song's filter graph.
void UpdateImportVideo(CZentrickDoc& doc, CCmdUI& cmdUI)
{
    CAudDocument* pAudio = doc.GetSeq() ? doc.GetSeq()->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    const bool bUsable = !IsAppPlaying() && pAudio && SUCCEEDED(pAudio->GetFilterGraph(&pGraph)) && pGraph;
    if (pGraph)
        pGraph->Release();
    cmdUI.Enable(bUsable);
}

// The export mixes the song off-line and needs a clip to show.
void UpdateExportVideo(CZentrickDoc& doc, CCmdUI& cmdUI)
{
    CAudDocument* pAudio = doc.GetSeq() ? doc.GetSeq()->GetAudDocument() : nullptr;
    CVideoTrack* pTrack = pAudio ? pAudio->GetVideoTrack() : nullptr;
    cmdUI.Enable(!IsAppPlaying() && pTrack && pTrack->GetClipCount(TRUE) > 0 &&
                 CAudChannels::IsOfflineMixdownSupported());
}

const CProjectCommand kVideoProjectCommands[] = {
    {ID_IMPORT_VIDEO, ID_IMPORT_VIDEO, &OnImportVideo, &UpdateImportVideo},
    {ID_EXPORT_VIDEO, ID_EXPORT_VIDEO, [](CZentrickDoc& doc, UINT) { ExportVideoAvi(&doc); }, &UpdateExportVideo},
};

} // namespace

void RegisterAuxDocumentCommands()
{
    RegisterMainFrameCommands(kAuxDocumentCommands);
    AddProjectCommands(kVideoProjectCommands);
}

void UnregisterAuxDocumentCommands()
{
    UnregisterMainFrameCommands(kAuxDocumentCommands);
}
