// The main frame's loop, punch and marker commands on the transport sequence.
#include "shell/ui/LoopPunchCommands.h"

#include <cstdint>

#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/UndoTimeActions.h"
#include "engine/Transport.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/MarkerDlg.h"
#include "uikit/ui/resources.h"

namespace {

// The record mode both selection punch commands hand to the automation document.
constexpr LONG kAutomationAutoPunch = 2;
// A pointer with all its bits set: a mark passed to the notifications in place of an object, not
// an address to read through.
void* const kAllObjects = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

// The active project when it owns the transport sequence, so its views hear the change.
CZentrickDoc* GetTransportSeqProject(CSeq* pSeq)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    return pDoc && pDoc->GetSeq() == pSeq ? pDoc : nullptr;
}

// Edits a copy of the loop record, so the start and end points stay as they were while the two
// flags change together. A looping record gets 0 in both, a stopped one 1 in both.
void ToggleLoop()
{
    CSeq* pSeq = GetTransportSeq();
    if (!pSeq)
        return;
    LoopInfo loop = *pSeq->GetLoopRecord();
    const LONG bOn = loop.IsLooping() ? 0 : 1;
    loop.bStopAtEnd = bOn;
    loop.bContinuous = bOn;
    ApplyLoopInfoAndNotify(pSeq, loop);
}

// The command selection of the transport sequence's project.
bool GetSelectionTimes(CSeq* pSeq, CXTime& from, CXTime& thru)
{
    // A playing song that is not the active project's has no project here, so this answers false
    // and leaves both times untouched.
    CZentrickDoc* pDoc = GetTransportSeqProject(pSeq);
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return false;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    return true;
}

bool GetSelectionUTicks(CSeq* pSeq, LONGLONG& nFrom, LONGLONG& nThru)
{
    CXTime from;
    CXTime thru;
    if (!GetSelectionTimes(pSeq, from, thru))
        return false;
    nFrom = from.GetTicks();
    nThru = thru.GetTicks();
    return true;
}

// Calls fn with the automation document of the sequence's audio document; nothing without one.
template <class TFn>
void WithAutomationDoc(CSeq* pSeq, TFn fn)
{
    // The document comes back with a reference that is released once fn returns. fn runs before
    // this function ends, so a lambda may capture the caller's locals by reference, but it must
    // not keep the pointer.
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAutomationDoc* pAutomation = nullptr;
    if (!pAudDoc || FAILED(pAudDoc->GetAutomationDocument(&pAutomation)) || !pAutomation)
        return;
    fn(pAutomation);
    pAutomation->Release();
}

// Unlike the toggle, this switches looping on whatever its state was. Starting from the stored
// record keeps the fields that are not set here.
void LoopFromSelection()
{
    CSeq* pSeq = GetTransportSeq();
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
    if (!pSeq || !GetSelectionUTicks(pSeq, nFrom, nThru))
        return;
    LoopInfo loop = *pSeq->GetLoopRecord();
    loop.nStart = nFrom;
    loop.nEnd = nThru;
    loop.bStopAtEnd = 1;
    loop.bContinuous = 1;
    ApplyLoopInfoAndNotify(pSeq, loop);
}

// Works on the active project's song, not on the transport sequence, so while another project's
// song plays the flag still changes in the active one.
void TogglePunch()
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pDoc || !pDoc->GetSeq())
        return;
    SetAutoPunch(pDoc, !pDoc->GetSeq()->GetAutoPunch());
    NotifyRecordOptionsChanged();
}

void PunchFromSelection()
{
    CSeq* pSeq = GetTransportSeq();
    CZentrickDoc* pDoc = GetTransportSeqProject(pSeq);
    CXTime from;
    CXTime thru;
    if (!pDoc || !GetSelectionTimes(pSeq, from, thru))
        return;
    // Without an automation document this step does nothing, and the song's own punch below is
    // still set.
    WithAutomationDoc(pSeq, [](IAutomationDoc* pAutomation) { pAutomation->SetRecordMode(kAutomationAutoPunch); });
    SetAutoPunch(pDoc, TRUE);
    pSeq->SetPunchInTime(from.GetTicks());
    pSeq->SetPunchOutTime(thru.GetTicks());
    NotifyRecordOptionsChanged();
}

// Sets the window in the automation document alone: the song's auto-punch flag and punch times
// keep their values, and the project is not marked modified here.
void AutomationPunchFromSelection()
{
    CSeq* pSeq = GetTransportSeq();
    CXTime from;
    CXTime thru;
    if (!pSeq || !GetSelectionTimes(pSeq, from, thru))
        return;
    // Automation records its punch window from here on, in the engine's 100-nanosecond units.
    WithAutomationDoc(pSeq, [&](IAutomationDoc* pAutomation) {
        pAutomation->SetRecordMode(kAutomationAutoPunch);
        pAutomation->SetPunchIn(from.GetRefTime());
        pAutomation->SetPunchOut(thru.GetRefTime());
    });
    NotifyRecordOptionsChanged();
}

void JumpToMarker(bool bNext)
{
    CSeq* pSeq = GetTransportSeq();
    // The -1 stands both for no sequence and for no marker that way, so past the test below the
    // sequence and a marker list with that index exist.
    const int nIndex = pSeq ? FindMarkerJump(pSeq, pSeq->GetNowTicks(), bNext) : -1;
    if (nIndex < 0)
        return;
    const CMarkerList* pMarkers = pSeq->GetMarkerList();
    const LONGLONG nUTicks = pMarkers->GetMarkerUTicks(pMarkers->GetMarker(nIndex));
    // The guard lives to the end of the function, so the engine is held while the now time moves.
    // It comes after the early return, so a jump with no target does not disturb playback.
    CPauseEngine pause(pSeq);
    // Marker times are in the finer units of the marker list, while the now time is set in whole
    // ticks, hence the rounding.
    pSeq->SetNowTicks(RoundUTicksToTicks(nUTicks));
}

void EnableWithTransportSeqNotRecording(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetTransportSeq() != nullptr && !IsAppRecording());
}

// The tempo tool bar runs the three tempo ratios; the main frame only shows which is in force.
void UpdateTempoRatio(CCmdUI* pCmdUI, int nIndex)
{
    CSeq* pSeq = GetTransportSeq();
    // The check mark below does not depend on this test: a song with audio or an external clock
    // still shows its ratio, only disabled.
    pCmdUI->Enable(pSeq && pSeq->GetClock() == CSeq::kClockInternal && !pSeq->HasAudioData());
    pCmdUI->SetCheck(pSeq && pSeq->GetTempoMap() && pSeq->GetTempoMap()->GetTimerIndex() == nIndex ? 1 : 0);
}

void EnableWithMarkers(CCmdUI* pCmdUI)
{
    const CSeq* pSeq = GetTransportSeq();
    pCmdUI->Enable(pSeq && pSeq->GetMarkerList() && pSeq->GetMarkerList()->GetCount() > 0);
}

} // namespace

void ApplyLoopInfo(CSeq* pSeq, const LoopInfo& loop)
{
    if (pSeq->HasAudioData() || pSeq->GetSoftSynthCount() > 0) {
        // Declared inside the block so that the pause covers the store and ends with the return.
        CPauseEngine pause(pSeq);
        pSeq->SetLoopInfo(loop);
        return;
    }
    pSeq->SetLoopInfo(loop);
}

void ApplyLoopInfoAndNotify(CSeq* pSeq, const LoopInfo& loop)
{
    // The record is stored before the views are told, so a view that reads it during the
    // notification finds the new loop. If the song is not the active project's, no view is told
    // from here.
    ApplyLoopInfo(pSeq, loop);
    if (CZentrickDoc* pDoc = GetTransportSeqProject(pSeq))
        pDoc->NotifyViews(nullptr, kHintMarkers, kAllObjects);
}

void NotifyRecordOptionsChanged()
{
    NotifyAllDocuments(kHintMarkers, kAllObjects);
}

CSeq* GetOptionsSeq()
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    return pDoc && !IsAppRecording() ? pDoc->GetSeq() : nullptr;
}

// The project must have a song: it is used without a test, so callers check it first.
void SetAutoPunch(CZentrickDoc* pDoc, BOOL bAutoPunch)
{
    pDoc->GetSeq()->SetAutoPunch(bAutoPunch);
    pDoc->SetModifiedFlag(TRUE);
}

CSeq* GetTransportSeq()
{
    // The answer can change when playback starts or stops, so a command that needs one sequence
    // throughout fetches it once and keeps the pointer.
    return IsAppPlaying() ? CTransport::GetPlaySequence() : GetActiveSeq();
}

// With markers at ticks 960 and 1920 and the now time at 960, next finds index 0 and answers 1,
// while previous looks from 959, before the first marker, and answers -1. At 1920, next reaches
// index 2, which equals the count, and answers -1; previous looks from 1919 and answers 0.
int FindMarkerJump(const CSeq* pSeq, int nNowTicks, bool bNext)
{
    const CMarkerList* pMarkers = pSeq->GetMarkerList();
    const int nCount = pMarkers ? pMarkers->GetCount() : 0;
    if (nCount == 0)
        return -1;
    // IndexAtTime answers 0 also for a time before every marker, so that case is told apart.
    const LONGLONG nFirst = pMarkers->GetMarkerUTicks(pMarkers->GetMarker(0));
    // Previous looks from one tick earlier, so a marker exactly at the now time is passed over;
    // otherwise the command would stay on it.
    const LONGLONG nAt = CXTime::TicksToUTicks(bNext ? nNowTicks : nNowTicks - 1);
    // Before the first marker, next must be marker 0 itself; adding one to the index below would
    // skip it.
    if (nAt < nFirst)
        return bNext ? 0 : -1;
    const int nIndex = pMarkers->IndexAtTime(nAt) + (bNext ? 1 : 0);
    return nIndex < nCount ? nIndex : -1;
}

void InsertMarkerAtNowTime(CSeq* pSeq)
{
    CMarkerList::Marker marker;
    marker.nTimeKind = CMarkerList::kTimeMusical;
    marker.nPitch = -1;
    // The time is taken before the dialog opens, so the dialog starts from the moment of the
    // command.
    pSeq->GetMarkerList()->SetMarkerTime(marker, pSeq->GetNowTime().GetTicks());
    if (IsAppPlaying())
        pSeq->GetMarkerList()->MakeDefaultName(&marker.strName);
    else if (!RunMarkerDialog(pSeq, marker))
        return;
    UndoableAddMarker(pSeq, marker, nullptr);
}

// Pairs each command with the handler that enables it. The enabling tests are about state only;
// whether a selection exists is checked by the commands, which then do nothing.
void CMainFrame::AddLoopPunchCommands()
{
    AddCommand(ID_TRANSPORT_LOOP, &ToggleLoop);
    AddUpdateCommandUI(ID_TRANSPORT_LOOP, [](CCmdUI* pCmdUI) {
        EnableWithTransportSeqNotRecording(pCmdUI);
        CSeq* pSeq = GetTransportSeq();
        pCmdUI->SetCheck(pSeq && pSeq->GetLoopRecord()->IsLooping() ? 1 : 0);
    });
    AddCommand(ID_SET_LOOP_POINTS, &LoopFromSelection);
    AddUpdateCommandUI(ID_SET_LOOP_POINTS, &EnableWithTransportSeqNotRecording);
    AddCommand(ID_TRANSPORT_PUNCH, &TogglePunch);
    AddUpdateCommandUI(ID_TRANSPORT_PUNCH, [](CCmdUI* pCmdUI) {
        // Asks the active project, as the punch toggle does, so the check mark shows the flag the
        // command would change.
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
        pCmdUI->Enable(pSeq != nullptr && !IsAppRecording());
        pCmdUI->SetCheck(pSeq && pSeq->GetAutoPunch() ? 1 : 0);
    });
    AddCommand(ID_SET_PUNCH_POINTS, &PunchFromSelection);
    AddUpdateCommandUI(ID_SET_PUNCH_POINTS, &EnableWithTransportSeqNotRecording);
    AddCommand(ID_TRANSPORT_AUTOMATION_PUNCH_FROM_SELECTION, &AutomationPunchFromSelection);
    AddUpdateCommandUI(ID_TRANSPORT_AUTOMATION_PUNCH_FROM_SELECTION, &EnableWithTransportSeqNotRecording);
    // The three ratio ids must be consecutive. The index is captured by value because the handlers
    // run long after the loop has ended.
    for (int nIndex = 0; nIndex < 3; ++nIndex)
        AddUpdateCommandUI(ID_TEMPO_RATIO_1 + static_cast<UINT>(nIndex),
                           [nIndex](CCmdUI* pCmdUI) { UpdateTempoRatio(pCmdUI, nIndex); });
    AddCommand(ID_TRANSPORT_NEXT_MARKER, [] { JumpToMarker(true); });
    AddCommand(ID_TRANSPORT_PREVIOUS_MARKER, [] { JumpToMarker(false); });
    AddUpdateCommandUI(ID_TRANSPORT_NEXT_MARKER, &EnableWithMarkers);
    AddUpdateCommandUI(ID_TRANSPORT_PREVIOUS_MARKER, &EnableWithMarkers);
    AddCommand(ID_INSERT_MARKER, [] {
        // The sequence is tested here because the insertion uses it without a test.
        if (CSeq* pSeq = GetTransportSeq())
            InsertMarkerAtNowTime(pSeq);
    });
    AddUpdateCommandUI(ID_INSERT_MARKER, [](CCmdUI* pCmdUI) { pCmdUI->Enable(GetTransportSeq() != nullptr); });
}
