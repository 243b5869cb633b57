// The main frame's command that starts or stops the audio engine's graph for the engine's
// song. Stopping counts as a dropout, so that the idle service leaves the stopped graph alone
// until the graph is started again.
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"

namespace {

// The engine's song's audio document and its graph (a reference the caller releases); false
// without them.
bool GetEngineGraph(CAudDocument** ppAudDoc, IAudFilterGraph** ppGraph)
{
    CSeq* pSeq = CTransport::GetPlaySequence();
    *ppAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    *ppGraph = nullptr;
    return *ppAudDoc && SUCCEEDED((*ppAudDoc)->GetFilterGraph(ppGraph)) && *ppGraph;
}

void NotifyActiveProject(int nHint)
{
    if (CZentrickDoc* pDoc = GetActiveProjectDoc())
        pDoc->NotifyViews(nullptr, nHint, nullptr);
}

} // namespace

void CMainFrame::RunOrStopAudioEngine()
{
    CAudDocument* pAudDoc = nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!GetEngineGraph(&pAudDoc, &pGraph))
        return;
    NotifyActiveProject(kHintGraphRebuilding);
    const bool bRan = pGraph->GetState() == S_OK;
    if (bRan)
        pGraph->Stop();
    else
        pGraph->Restart();
    pGraph->Release();
    // The display's reset catches the document's count up; a stop then counts one more, which
    // stays unacknowledged until the graph is started again.
    m_wndStatusBar.ResetDropout();
    if (bRan)
        pAudDoc->CountDropout();
    NotifyActiveProject(kHintGraphRebuilt);
}

void CMainFrame::ToggleAudioGraphForReset()
{
    CAudDocument* pAudDoc = nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!GetEngineGraph(&pAudDoc, &pGraph))
        return;
    if (pGraph->GetState() == S_OK)
        pGraph->Stop();
    else
        pGraph->Restart();
    pGraph->Release();
    pAudDoc->CountDropout();
    m_wndStatusBar.ResetDropout();
}

void CMainFrame::AddAudioEngineCommand()
{
    AddCommand(ID_AUDIO_ENGINE_RUN, [this] { RunOrStopAudioEngine(); });
    AddUpdateCommandUI(ID_AUDIO_ENGINE_RUN, [](CCmdUI* pCmdUI) {
        CAudDocument* pAudDoc = nullptr;
        IAudFilterGraph* pGraph = nullptr;
        const bool bHasGraph = GetEngineGraph(&pAudDoc, &pGraph);
        const bool bRuns = bHasGraph && pGraph->GetState() == S_OK;
        if (pGraph)
            pGraph->Release();
        pCmdUI->Enable(bHasGraph && !IsAppPlaying());
        pCmdUI->SetCheck(bRuns ? 1 : 0);
        pCmdUI->SetText(LoadResString(nullptr, bRuns ? IDS_AUDIO_ENGINE_STOP : IDS_AUDIO_ENGINE_START));
    });
}
