/*
 * Rebuilds the project's audio filter graph when it asks for it, telling the views before and
 * after.
 */
#include "shell/ui/AppIdle.h"

#include "editing/EditGuard.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"

void RebuildFilterGraphIfDue(CZentrickDoc* pProject, CMainFrame* pFrame)
{
    CSeq* pSeq = pProject->GetSeq();
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!pAudDoc || FAILED(pAudDoc->GetFilterGraph(&pGraph)) || !pGraph)
        return;
    // Compared with S_OK itself because S_FALSE, a "no", also counts as success.
    if (pGraph->IsRebuildNeeded() == S_OK && !(pFrame && pFrame->IsAudioGraphSuspended())
        && pAudDoc->GetDropoutCount() == pAudDoc->GetAcknowledgedDropouts() && CPauseEngine::GetNestingCount() <= 0) {
        pProject->NotifyViews(nullptr, kHintGraphRebuilding, nullptr);
        // A failed rebuild is not restarted, but the closing hint still follows so that views see
        // both.
        if (SUCCEEDED(pGraph->Rebuild(pAudDoc)))
            pGraph->Restart();
        pProject->NotifyViews(nullptr, kHintGraphRebuilt, nullptr);
        if (pFrame)
            pFrame->InvalidateStatusBar();
    }
    // Gives back the reference obtained from GetFilterGraph, on both paths.
    pGraph->Release();
}
