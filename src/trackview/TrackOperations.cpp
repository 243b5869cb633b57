/*
 * Carries out whole-track commands on the document's song and keeps the ordinary track numbers
 * dense. An insertion hands a port command and a shift callback to InsertTrackAsOneStep; a
 * deletion collects its kill and the shifts that close the gaps in one composite, which is either
 * put on the undo list or rolled back. Both route their shifts through the virtual ApplyShift.
 * Property changes are written straight to the track, without an undo action, and are followed by
 * view hints.
 */
#include "trackview/TrackOperations.h"

#include <memory>

#include "commands/TrackDialogHooks.h"
#include "commands/TrackInsertStep.h"
#include "commands/TrackProperties.h"
#include "commands/TrackRenumbering.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "trackview/resources.h"

namespace {

bool IsOrdinaryTrack(CTrack* pTrack)
{
    return !pTrack->IsBusTrack() && pTrack->GetNumber() != CTrack::kBusTrackNumber;
}

}  // namespace

CTrack* CTrackOperations::GetCurrentTrack()
{
    return m_pDoc->GetSeq()->GetTrack(m_pDoc->GetCurrentItem());
}

BOOL CTrackOperations::SelectionTouchesTrack()
{
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    return pSelection && pSelection->HasSelection();
}

// Enabling ------------------------------------------------------------------------------

BOOL CTrackOperations::CanDeleteTracks()
{
    // Playback does not disable the command; DeleteSelectedTracks itself refuses while the
    // transport plays.
    return !IsTransportRecording() && CanHideTracks();
}

BOOL CTrackOperations::CanHideTracks()
{
    return SelectionTouchesTrack() || GetCurrentTrack() != nullptr;
}

BOOL CTrackOperations::CanInsertTrack()
{
    return !IsTransportRecording();
}

// Insertion -----------------------------------------------------------------------------

int CTrackOperations::GetNumberAfterLastTrack()
{
    // The bus pseudo-track holds 2047; counting it would leave no number for any insertion.
    CDict<int, CTrack*>& tracks = m_pDoc->GetSeq()->GetTrackDict();
    // Starting at -1 makes a song without ordinary tracks answer 0. Gaps are not filled: numbers
    // 0, 1 and 5 give 6.
    int nHighest = -1;
    for (int i = 0; i < tracks.GetCount(); ++i)
        if (IsOrdinaryTrack(tracks.GetAt(i)) && tracks.GetAt(i)->GetNumber() > nHighest)
            nHighest = tracks.GetAt(i)->GetNumber();
    return nHighest + 1;
}

BOOL CTrackOperations::ApplyShift(CCmdTrackShift* pShift, int nFirst, int nShift)
{
    return pShift->Shift(nFirst, nShift) && pShift->IsDone();
}

BOOL CTrackOperations::InsertTrack(int nTrack, int nPort, UINT nNameId)
{
    auto* pPort = new CCmdTrackPort(nTrack);
    pPort->SetTargets(nPort, nPort);
    const BOOL bInserted = InsertTrackAsOneStep(m_pDoc, nTrack, pPort, nNameId,
                                                [this](CCmdTrackShift* pShift, int nFirst, int nShift) {
                                                    return ApplyShift(pShift, nFirst, nShift);
                                                });
    if (bInserted)
        m_pDoc->SetCurrentItem(nTrack, TRUE);
    return bInserted;
}

BOOL CTrackOperations::InsertAudioTrack(int nTrack, int nPort)
{
    const BOOL bDone = InsertTrack(nTrack, nPort, IDS_INSERT_AUDIO_TRACK);
    SwitchStoppedSongToAudioClock(m_pDoc);
    return bDone;
}

BOOL CTrackOperations::InsertMidiTrack(int nTrack, int nPort)
{
    return InsertTrack(nTrack, nPort, IDS_INSERT_MIDI_TRACK);
}

BOOL CTrackOperations::InsertTrackOfCurrentKind()
{
    CTrack* pCurrent = GetCurrentTrack();
    ENewTrackKind kind = ENewTrackKind::kAudio;
    if (pCurrent && m_pDoc->GetSeq()->GetTrackDict().GetCount() > 0) {
        kind = pCurrent->IsMidiSide() ? ENewTrackKind::kMidi : ENewTrackKind::kAudio;
    } else {
        ITrackDialogs* pDialogs = GetTrackDialogs();
        // A missing dialogs hook ends the command just as Cancel does; otherwise the answer
        // arrives in kind, which goes in as audio.
        if (!pDialogs || !pDialogs->AskNewTrackKind(kind))
            return FALSE;
    }
    const int nTrack = GetNumberAfterLastTrack();
    return kind == ENewTrackKind::kMidi ? InsertMidiTrack(nTrack) : InsertAudioTrack(nTrack);
}

// Deletion, hiding, moving --------------------------------------------------------------

BOOL CTrackOperations::DeleteSelectedTracks()
{
    if (IsTransportPlaying()) {
        if (ITrackDialogs* pDialogs = GetTrackDialogs())
            pDialogs->Beep();
        return FALSE;
    }
    CSeq* pSeq = m_pDoc->GetSeq();
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    if (!pSelection)
        return FALSE;
    // Declared before the group and so destroyed after it: a rollback on a failing path still runs
    // under the guard.
    CPauseEngine guard(pSeq);
    auto pGroup = std::make_unique<CUndoComposite>(IDS_DELETE_TRACK);
    // Deletes the action the group did not take, then undoes those it did. pFailed must not belong
    // to the group, or it would be deleted twice; null is allowed, for when the undo list refuses
    // the group itself.
    const auto fail = [&pGroup](CUndoAction* pFailed) {
        delete pFailed;
        pGroup->Rollback();
        return FALSE;
    };

    // The current track goes with the selected ones; with neither the kill fails.
    if (GetCurrentTrack())
        pSelection->SelectTrack(m_pDoc->GetCurrentItem(), TRUE);
    auto* pKill = new CCmdTrackKill;
    if (!pKill->Execute(pSelection) || !pKill->IsDone() || !pGroup->Add(pKill))
        return fail(pKill);
    // The selection is emptied before the remaining tracks are renumbered, so that it does not
    // carry old numbers over to the tracks that take them.
    pSelection->Clear();
    m_pDoc->NotifySelectionChanged();

    // Close the gaps from the bottom up: a shift moves every track above it along, so the next
    // position reads the number the earlier shifts left. A failing shift ends the deletion with
    // the song as it was, so the numbering is never left half closed.
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    // The index i is the number the track should have, which needs the dictionary in ascending
    // order of number. After deleting 1 from 0 to 3, the rest are 0, 2 and 3: at i = 1 track 2
    // shifts by -1 and takes 3 along to 2, so i = 2 already matches.
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        const int nNumber = pTrack->GetNumber();
        if (!IsOrdinaryTrack(pTrack) || nNumber == i)
            continue;
        auto* pShift = new CCmdTrackShift(m_pDoc, nNumber, i - nNumber);
        if (!ApplyShift(pShift, nNumber, i - nNumber) || !pGroup->Add(pShift))
            return fail(pShift);
    }
    if (!m_pDoc->GetUndoList().Add(pGroup.get()))
        return fail(nullptr);
    // The undo list holds the group from here on; releasing it keeps the unique_ptr from deleting
    // it as well.
    pGroup.release();
    return TRUE;
}

BOOL CTrackOperations::IsHiddenByHideTracks(int nTrack)
{
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    return (pSelection && pSelection->IsTrackSelected(nTrack, FALSE)) || nTrack == m_pDoc->GetCurrentItem();
}

BOOL CTrackOperations::MoveTrack(int nFrom, int nTo)
{
    if (nTo == nFrom || nTo < 0 || nTo > kLastOrdinaryTrack)
        return FALSE;
    // The global function is meant: without the leading :: the name would find this two-argument
    // member and the call would not compile.
    return ::MoveTrack(m_pDoc, MakeDragTable(nFrom, nTo));
}

// Track properties ----------------------------------------------------------------------

void CTrackOperations::ApplyTrackProps(CTrack* pTrack, const CTrackPropsValues& values, CView* pSender)
{
    CTrackProps& props = pTrack->GetProps();
    pTrack->SetPort(values.nPort);
    // A negative port means an audio output, for which channel, bank and patch are left as they
    // were.
    if (values.nPort >= 0) {
        props.SetChannel(values.nChannel);
        props.SetBank(values.nBank);
        props.SetPatch(values.nPatch);
    }
    props.SetKeyOffset(values.nKeyOffset);
    int nTimeOffset = values.nTimeOffset;
    props.SetTimeOffset(nTimeOffset);
    pTrack->SetName(values.strDescription.c_str());
    if (!IsTransportPlaying()) {
        // Clearing the last input disarms the track: the new input is set before the old one
        // goes, unless the new choice is no audio input at all.
        const DWORD dwAll = ~DWORD{0};
        if (values.nAudioInput == -1) {
            props.SetInputMask(values.dwInputMask, dwAll);
            props.SetAudioInput(values.nAudioInput);
        } else {
            props.SetAudioInput(values.nAudioInput);
            props.SetInputMask(values.dwInputMask, dwAll);
        }
    }
    props.SetInstrument(pTrack->IsMidiSide() ? values.nBankSelMethod : 0);
    if (values.nPort < 0)
        SwitchStoppedSongToAudioClock(m_pDoc);
    const int nTrack = pTrack->GetNumber();
    // The hints go out only once the values are set, so a view that reads the track on a hint
    // finds the complete result.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(nTrack));
    // Relies on the hint constants from output to offsets being consecutive.
    for (int nHint = CBaseDocument::kHintTrackOutput; nHint <= CBaseDocument::kHintTrackOffsets; ++nHint)
        m_pDoc->NotifyViews(pSender, nHint, CBaseDocument::NumberHint(nTrack));
}
