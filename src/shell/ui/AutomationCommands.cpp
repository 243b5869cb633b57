// The main frame's automation commands on the active project's automation document: snapshot
// of the armed parameters, arming and disarming every parameter, and automation playback on or
// off.
#include <cstdint>
#include <memory>

#include "editing/UndoAutomationRecord.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"

namespace {

constexpr LONG kEnvelopesPlay = 1;
constexpr LONG kParametersKeepTheirValues = 2;
void* const kAllTracks = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

// The active project's automation document with a reference the caller releases, while the
// transport is stopped; null otherwise.
IAutomationDoc* GetIdleAutomationDoc()
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    CAudDocument* pAudDoc = pDoc && pDoc->GetSeq() && !IsAppPlaying() ? pDoc->GetSeq()->GetAudDocument() : nullptr;
    IAutomationDoc* pAutomation = nullptr;
    if (!pAudDoc || FAILED(pAudDoc->GetAutomationDocument(&pAutomation)))
        return nullptr;
    return pAutomation;
}

struct CReleaseAutomation
{
    void operator()(IAutomationDoc* p) const { p->Release(); }
};
using AutomationRef = std::unique_ptr<IAutomationDoc, CReleaseAutomation>;

// One undo step named "AUTOMATION SNAPSHOT" holds what the snapshot writes.
void TakeSnapshot()
{
    AutomationRef pAutomation(GetIdleAutomationDoc());
    if (!pAutomation)
        return;
    CWaitCursor wait;
    auto pRecord = std::make_unique<CUndoAutomationRecord>();
    if (pRecord->Begin(GetActiveProjectDoc(), TRUE) <= 0)
        return;
    pAutomation->Snapshot(1);
    if (!pRecord->End(FALSE))
        pRecord.release();   // the document's undo list owns it now
}

// Arming every parameter for automation takes the tracks out of MIDI and audio recording.
void ArmAll(BOOL bArm)
{
    AutomationRef pAutomation(GetIdleAutomationDoc());
    if (!pAutomation)
        return;
    CWaitCursor wait;
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (bArm) {
        CTypedCollection<CTrack*>* pTracks = pDoc->GetSeq()->GetChildren();
        for (int i = 0; pTracks && i < pTracks->GetCount(); ++i) {
            CTrackProps& props = pTracks->GetAt(i)->GetProps();
            if (props.GetRecordArm() && !props.IsArchived())
                props.SetRecordArm(FALSE);
        }
    }
    pAutomation->SetAllArm(bArm);
    pDoc->NotifyViews(nullptr, kHintTrackProps, kAllTracks);
}

void ToggleAutomationPlayback()
{
    AutomationRef pAutomation(GetIdleAutomationDoc());
    LONG nState = kEnvelopesPlay;
    if (!pAutomation || FAILED(pAutomation->GetPlaybackState(&nState)))
        return;
    pAutomation->SetPlaybackState(nState == kEnvelopesPlay ? kParametersKeepTheirValues : kEnvelopesPlay);
}

void EnableWhileIdle(CCmdUI* pCmdUI)
{
    AutomationRef pAutomation(GetIdleAutomationDoc());
    pCmdUI->Enable(pAutomation != nullptr);
}

} // namespace

void CMainFrame::AddAutomationCommands()
{
    AddCommand(ID_AUTOMATION_SNAPSHOT, &TakeSnapshot);
    AddUpdateCommandUI(ID_AUTOMATION_SNAPSHOT, [](CCmdUI* pCmdUI) {
        AutomationRef pAutomation(GetIdleAutomationDoc());
        LONG nArmed = 0;
        pCmdUI->Enable(pAutomation && SUCCEEDED(pAutomation->GetArmedCount(&nArmed)) && nArmed > 0);
    });
    AddCommand(ID_AUTOMATION_ARM_ALL, [] { ArmAll(TRUE); });
    AddCommand(ID_AUTOMATION_DISARM_ALL, [] { ArmAll(FALSE); });
    AddUpdateCommandUI(ID_AUTOMATION_ARM_ALL, &EnableWhileIdle);
    AddUpdateCommandUI(ID_AUTOMATION_DISARM_ALL, &EnableWhileIdle);
    AddCommand(ID_AUTOMATION_PLAYBACK, &ToggleAutomationPlayback);
    AddUpdateCommandUI(ID_AUTOMATION_PLAYBACK, [](CCmdUI* pCmdUI) {
        AutomationRef pAutomation(GetIdleAutomationDoc());
        LONG nState = kEnvelopesPlay;
        pCmdUI->Enable(pAutomation != nullptr);
        pCmdUI->SetCheck(pAutomation && SUCCEEDED(pAutomation->GetPlaybackState(&nState)) && nState != kEnvelopesPlay);
    });
}
