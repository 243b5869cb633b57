/*
 * Carries the record, automation and loop settings between the active project and their dialogs.
 * Each Show function loads the dialog's properties, runs it modally, and after OK converts the
 * values back, stores them and sends a notification; Cancel stores nothing. Song times are
 * converted to whole ticks for display and back on storing, while automation times go through the
 * tempo map.
 */
#include "commands/ui/TransportOptionCommands.h"

#include "commands/ui/RecordModeDlg.h"
#include "commands/ui/TransportOptionDlgs.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CWinThread.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"

namespace {

ERecordMode RecordModeOf(const CSeq* pSeq)
{
    // Auto punch is a separate flag of the song and is tested first, so it hides the stored record
    // mode. Any stored mode other than overwrite reads as sound on sound.
    if (pSeq->GetAutoPunch())
        return kRecordAutoPunch;
    return pSeq->GetRecordMode() == kRecordOverwrite ? kRecordOverwrite : kRecordSoundOnSound;
}

} // namespace

void ShowRecordOptions()
{
    CSeq* pSeq = GetOptionsSeq();
    if (!pSeq)
        return;
    CRecordModeDlg dlg(pSeq, AfxGetMainWnd());
    dlg.m_mode.Set(RecordModeOf(pSeq));
    dlg.m_loopRecord.Set(pSeq->GetRecordSetting2() ? kLoopTakesSeparateTracks : kLoopTakesSingleTrack);
    dlg.m_punchIn.Set(RoundUTicksToTicks(pSeq->GetPunchInTime()));
    dlg.m_punchOut.Set(RoundUTicksToTicks(pSeq->GetPunchOutTime()));
    if (dlg.DoModal() != IDOK)
        return;
    // The three choices are split again into mode and flag: overwrite stores 1 with the flag off,
    // sound on sound 0 with it off, auto punch 0 with it on.
    pSeq->SetRecordMode(dlg.m_mode.Get() == kRecordOverwrite ? 1 : 0);
    // Also marks the project modified.
    SetAutoPunch(GetActiveProjectDoc(), dlg.m_mode.Get() == kRecordAutoPunch);
    pSeq->SetPunchInTime(CXTime::TicksToUTicks(dlg.m_punchIn.Get()));
    pSeq->SetPunchOutTime(CXTime::TicksToUTicks(dlg.m_punchOut.Get()));
    pSeq->SetRecordSetting2(dlg.m_loopRecord.Get());
    NotifyRecordOptionsChanged();
}

void ShowAutomationRecordOptions()
{
    CSeq* pSeq = GetOptionsSeq();
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pAutomation = nullptr;
    if (!pAudDoc || FAILED(pAudDoc->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return;
    CTempoMap* pTempo = pSeq->GetTempoMap();
    // The zeros are what the dialog shows if a getter leaves its output unset, as the results are
    // not checked.
    LONG nMode = 0;
    LONGLONG rtIn = 0;
    LONGLONG rtOut = 0;
    pAutomation->GetRecordMode(&nMode);
    pAutomation->GetPunchIn(&rtIn);
    pAutomation->GetPunchOut(&rtOut);
    CAutomationRecordModeDlg dlg(pSeq, AfxGetMainWnd());
    dlg.m_mode.Set(static_cast<CAutomationRecordModeDlg::EMode>(nMode));
    dlg.m_punchIn.Set(pTempo->RefTimeToTicks(rtIn));
    dlg.m_punchOut.Set(pTempo->RefTimeToTicks(rtOut));
    if (dlg.DoModal() == IDOK) {
        pAutomation->SetRecordMode(dlg.m_mode.Get());
        pAutomation->SetPunchIn(pTempo->TicksToRefTime(dlg.m_punchIn.Get()));
        pAutomation->SetPunchOut(pTempo->TicksToRefTime(dlg.m_punchOut.Get()));
        NotifyRecordOptionsChanged();
    }
    // Reached after OK and Cancel alike, to give back the reference obtained above; a return added
    // after that point must release it too.
    pAutomation->Release();
}

void ShowLoopOptions()
{
    CSeq* pSeq = GetOptionsSeq();
    if (!pSeq)
        return;
    // A copy, so the song's own loop settings stay as they are until OK.
    const LoopInfo loop = *pSeq->GetLoopRecord();
    CAutoShuttleDlg dlg(pSeq, AfxGetMainWnd());
    // A song that never looped offers looping: stop at the end and go on from the start.
    const bool bNeverLooped = !loop.bStopAtEnd && !loop.bContinuous;
    dlg.m_rewindToStart.Set(bNeverLooped ? FALSE : loop.bRewindToStart);
    dlg.m_stopAtEnd.Set(bNeverLooped ? TRUE : loop.bStopAtEnd);
    dlg.m_loopContinuously.Set(bNeverLooped ? TRUE : loop.bContinuous);
    dlg.m_from.Set(RoundUTicksToTicks(loop.nStart));
    dlg.m_thru.Set(RoundUTicksToTicks(loop.nEnd));
    if (dlg.DoModal() != IDOK)
        return;
    LoopInfo entered;
    entered.bRewindToStart = dlg.m_rewindToStart.Get() ? 1 : 0;
    entered.bStopAtEnd = dlg.m_stopAtEnd.Get() ? 1 : 0;
    entered.bContinuous = dlg.m_loopContinuously.Get() ? 1 : 0;
    entered.nStart = CXTime::TicksToUTicks(dlg.m_from.Get());
    entered.nEnd = CXTime::TicksToUTicks(dlg.m_thru.Get());
    ApplyLoopInfoAndNotify(pSeq, entered);
}

void UpdateRecordOptions(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetOptionsSeq() != nullptr);
}

void UpdateAutomationRecordOptions(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}
