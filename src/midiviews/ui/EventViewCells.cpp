/*
 * Inserts, deletes and changes events at the cell cursor. EditCell takes the event under the
 * cursor as a copy with absolute time, lets a plan for the cell choose the kind of edit, changes
 * the copy, and hands it to CommitEvent, which writes it as one undoable step. A cancelled dialog
 * or editor therefore leaves the event in its clip as it was. Since an edit can move an event to
 * another index, clip or row, later steps use the index the commit gives back. The double click
 * ends the cell drag it starts before it opens the editor.
 */
#include "midiviews/ui/EventView.h"

#include <algorithm>
#include <string>

#include "audio/AudioEngineErrors.h"
#include "commands/ui/BankPatchDlg.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "midiviews/EventCells.h"
#include "midiviews/ui/EventListDialogs.h"
#include "midiviews/ui/EventViewHeader.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/PropTime.h"
#include "uikit/Property.h"
#include "uikit/ui/AppViewFactory.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/PropEditCtrl.h"

namespace {

// The note InsertEvent makes when the list has no event to copy.
constexpr int kDefaultKey = 60;
constexpr int kDefaultVelocity = 100;
constexpr int kDefaultDuration = 960;

} // namespace

CTrack* CEventView::FirstShownTrack()
{
    // GetAt goes by position in the dictionary, not by track number. Null means that no track is
    // shown.
    return m_shown.GetCount() > 0 ? m_shown.GetAt(0) : nullptr;
}

void CEventView::InsertEvent()
{
    CTrack* pFirst = FirstShownTrack();
    CSeq* pSeq = GetSeq();
    if (!pFirst || !pSeq)
        return;
    const int nNow = pSeq->GetNowTicks();
    const int nCount = m_list.GetCount();
    CStream* pStream = nullptr;
    int nIndex = 0;
    CEvent event;
    // Rows 0 to nCount - 1 hold events. A cursor at nCount is on the end row, where the last event
    // serves as the pattern but takes the now time.
    if (m_nCursorRow < nCount) {
        // The copy goes in at the index of its pattern and keeps its time.
        m_list.GetAt(m_nCursorRow, &pStream, &nIndex);
        pStream->GetEventAbs(event, nIndex);
    } else if (nCount > 0) {
        m_list.GetAt(nCount - 1, &pStream, &nIndex);
        pStream->GetEventAbs(event, nIndex);
        event.SetTime(CXTime(pStream->GetTimeBase(), nNow));
        // At the now time's place, so that the clip stays in time order.
        nIndex = pStream->FindEventAtTick(nNow, FALSE);
    } else {
        // An empty list does not mean an empty track, as kinds can be hidden. So a clip at the now
        // time is looked for first, and a new one is made only when there is none.
        event.SetKind(CEvent::Note, nNow);
        event.SetKey(kDefaultKey);
        event.SetVelocity(kDefaultVelocity);
        event.SetDuration(kDefaultDuration);
        event.SetChannel(0);
        CWArray<CStream*> streams;
        pFirst->FindStreamsAt(CXTime(pFirst->GetTimeBase(), nNow), streams, 1, -1);
        pStream = streams.GetCount() > 0 ? streams.GetAt(0) : nullptr;
        if (!pStream) {
            pStream = CStream::Create(pFirst, 0, TRUE);
            if (pStream)
                pStream->SetStart(CXTime(pFirst->GetTimeBase(), nNow));
        }
        nIndex = pStream ? pStream->FindEventAtTick(nNow, FALSE) : 0;
    }
    // Only a copied event can be a shape. The empty-list branch makes a note, so no new clip is
    // left behind by this return.
    if (event.GetKind() == CEvent::Shape) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // A clip that could not be made gets the same warning as a failed insertion.
    if (!pStream || !UndoableInsertEvent(pStream, nIndex, event, this)) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
        return;
    }
    // The time is read back from the clip, so the list is rebuilt around the new event, which on a
    // copied row need not be at the now time.
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    RebuildAt(nTicks);
    Invalidate();
    UpdateScrollBars();
}

void CEventView::DeleteEvent()
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    // GetAt fails on the end row, which has no event to delete.
    if (!m_list.GetAt(m_nCursorRow, &pStream, &nIndex)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    CBaseDocument* pDoc = GetBaseDocument();
    if (!UndoableRemoveEvent(pStream, nIndex, pDoc ? pDoc->GetCommandSelection() : nullptr)) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
        return;
    }
    // The removed event's time no longer has a row to return to, so the list goes to the now time.
    RebuildAt(GetSeq() ? GetSeq()->GetNowTicks() : 0);
    Invalidate();
    UpdateScrollBars();
}

// --- cell editing -------------------------------------------------------------------------------

void CEventView::EditCell(int nCommand, int chFirst)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (!m_list.GetAt(m_nCursorRow, &pStream, &nIndex)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    // The plan depends on the event as well as the column, because the value columns mean
    // different things for different kinds.
    CCellEditPlan plan = PlanCellEdit(pStream, event, nTicks, m_nCursorColumn);
    switch (plan.nAction) {
    case ECellEdit::kTrack:
        // The track cell has no editor, so Enter beeps. '+' and ']' both go to the next shown
        // track, other commands to the previous one.
        if (nCommand == '\r')
            MessageBeep(0xFFFFFFFF);
        else
            MoveEventToNeighbourTrack(pStream, nIndex, event, nCommand == '+' || nCommand == ']' ? 1 : -1);
        return;
    case ECellEdit::kKind:
        ChangeEventKind(pStream, nIndex, event);
        return;
    case ECellEdit::kFlipHairpin:
        event.SetCrescendo(!event.IsCrescendo());
        break;
    case ECellEdit::kValue:
        // Enter on the method, bank or patch cell asks the bank and patch dialog; the time and
        // channel cells of a patch change edit in place as for any event.
        if (event.GetKind() == CEvent::Patch && nCommand == '\r' && chFirst == 0 && m_nCursorColumn > kKindColumn) {
            if (!EditPatchInDialog(pStream, event))
                return;
            break;
        }
        // The editor changes only the property. StoreCellValue then carries it into the event
        // copy, and a refusal by either ends the edit without a commit.
        if (!RunCellEditor(nCommand, chFirst, plan.pValue.get()) ||
            !StoreCellValue(*plan.pValue, m_nCursorColumn, pStream, event))
            return;
        break;
    case ECellEdit::kChord:
        if (!RunChordDialog(event, pStream->GetTrack(), this))
            return;
        break;
    case ECellEdit::kAudioView:
        // Nothing of the event changes: the audio view is where audio is edited.
        if (m_nMouseMode != 1)
            OpenDocumentView(GetBaseDocument(), ID_VIEW_AUDIO, TRUE);
        return;
    default:
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // Taken before the commit, so that the test below is about the cell that was edited.
    const int nColumn = m_nCursorColumn;
    int nNewIndex = nIndex;
    if (!CommitEvent(pStream, nIndex, pStream, event, &nNewIndex))
        return;
    // Edits in columns 2 and 3 can change the event's time and so its row, which needs a rebuilt
    // list. For other columns a repaint of the cell is enough.
    if (nColumn == 2 || nColumn == 3) {
        int nNewTicks = 0;
        CBaseSeqCont::GetEventWithTicks(pStream, nNewIndex, &nNewTicks);
        // The now time must be set before FollowEditedEvent, which sends it on to the other views.
        if (CSeq* pSeq = GetSeq())
            pSeq->SetNowTicks(nNewTicks);
        FollowEditedEvent(pStream, nNewIndex);
    } else {
        CRect rc = CursorRect();
        // One pixel more on each side covers the cursor's outer focus rectangle.
        rc.InflateRect(1, 1);
        InvalidateRect(&rc);
    }
}

BOOL CEventView::EditPatchInDialog(CStream* pStream, CEvent& event)
{
    // Indexed by the column less kKindColumn + 1: column 6 gives 0, the method, and column 8 gives
    // 2, the patch. The caller lets only columns after the kind column through, as a lower one
    // would give a negative index.
    static constexpr CBankPatchDlg::EField kFieldOfColumn[] = {CBankPatchDlg::kMethodField, CBankPatchDlg::kBankField,
                                                               CBankPatchDlg::kPatchField};
    CTrack* pTrack = pStream->GetTrack();
    if (!pTrack || !EditBankPatchEvent(GetSeq(), pTrack->GetNumber(), event, this, kFieldOfColumn[m_nCursorColumn - kKindColumn - 1]))
        return FALSE;
    // Method, bank and patch may all have changed.
    CRect rcRow;
    GetClientRect(&rcRow);
    // Rows are placed relative to the top row: with top row 10, row 12 starts two line heights
    // down.
    rcRow.top = g_nFontLineHeight * (m_nCursorRow - m_nTopRow);
    rcRow.bottom = rcRow.top + g_nFontLineHeight;
    InvalidateRect(&rcRow);
    UpdateWindow();
    return TRUE;
}

BOOL CEventView::RunCellEditor(int nCommand, int chFirst, CProperty* pValue)
{
    BOOL bChanged = FALSE;
    // Commands other than Enter nudge the value in place. Text has no steps, so it beeps.
    if (nCommand != '\r') {
        if (pValue->IsText()) {
            MessageBeep(0xFFFFFFFF);
            return FALSE;
        }
        pValue->Nudge(nCommand, GetSeq());
        // A nudge counts as a change without the old and new values being compared.
        bChanged = TRUE;
    } else {
        const int chw = g_nFontAveCharWidth;
        const int rh = g_nFontLineHeight;
        CRect rc;
        GetClientRect(&rc);
        // Column starts are in characters from column 0, so the start of the first visible column
        // is taken off before scaling to pixels.
        const int nLeft = chw * (GetColumnStart(m_nCursorColumn) - GetColumnStart(m_nFirstColumn));
        const int nTop = rh * (m_nCursorRow - m_nTopRow);
        // Text reaches to the view's right edge; numbers get the cell and one character more.
        const CRect rcCell(nLeft, nTop, pValue->IsText() ? rc.right : nLeft + chw * (GetColumnWidth(m_nCursorColumn) + 1),
                           nTop + rh);
        CCellPropEditCtrl edit(GetBaseDocument(), pValue);
        {
            CClientDC dc(this);
            // Focus rectangles are drawn by inverting, so drawing the cursor again takes it off
            // the screen before the editor opens. The flag records that it is off until the edit
            // ends.
            DrawCursor(&dc);
        }
        m_bCursorVisible = 0;
        bChanged = edit.TrackEdit(this, rcCell, WS_BORDER | ES_AUTOHSCROLL, chFirst,
                                  pValue->IsNumeric() && !pValue->IsText() ? CCellPropEditCtrl::kSpinInside
                                                                           : CCellPropEditCtrl::kNoSpin,
                                  &g_fontBold, 0);
        m_bCursorVisible = 1;
        Invalidate();
        const int nEndKey = edit.GetEndKey();
        // The key that ended the edit also moves the cell cursor. It is posted, not sent, so that
        // the caller stores and commits the value while the cursor is still on the edited cell.
        if (bChanged && (nEndKey == VK_TAB || nEndKey == VK_LEFT || nEndKey == VK_RIGHT || nEndKey == VK_UP ||
                         nEndKey == VK_DOWN))
            PostMessage(WM_KEYDOWN, static_cast<WPARAM>(nEndKey), 0);
    }
    if (bChanged && GetDocument())
        GetDocument()->SetModifiedFlag(TRUE);
    return bChanged;
}

BOOL CEventView::CommitEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream, const CEvent& event,
                             int* pNewIndex)
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    // Selection and kind must be read before the change, after which the old clip and index may no
    // longer name this event.
    const BOOL bWasSelected = pSelection && pSelection->IsEventSelectedInRange(pOldStream, nOldIndex, nullptr, nullptr);
    const BOOL bWasShown = m_list.IsKindShown(pOldStream->GetChild(nOldIndex)->GetKind());
    if (!UndoableModifyEvent(pOldStream, nOldIndex, pNewStream, event, this, FALSE, pNewIndex, nullptr)) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
        return FALSE;
    }
    // Only a track and event selection can take the event back in. It is selected again only if it
    // was selected before and the change lost that.
    auto* pEvents = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (bWasSelected && pEvents && !pEvents->IsEventSelectedInRange(pNewStream, *pNewIndex, nullptr, nullptr))
        pEvents->SelectEvent(pNewStream, *pNewIndex);
    // True when the event's new kind differs in visibility, as when a shown note becomes a kind
    // that is hidden. Its row then has to go, and the cursor moves to the now time.
    if (bWasShown != m_list.IsKindShown(event.GetKind())) {
        CSeq* pSeq = GetSeq();
        m_nCursorRow = m_list.RebuildAt(pSeq ? pSeq->GetNowTicks() : 0);
        Reanchor(FALSE);
        Invalidate();
        UpdateScrollBars();
    }
    return TRUE;
}

void CEventView::FollowEditedEvent(CStream* pStream, int nIndex)
{
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    m_list.RebuildAt(nTicks);
    // RowOf is negative when the event has no row, for instance because its kind is hidden. The
    // cursor then stays where it is.
    const int nRow = m_list.RowOf(pStream, nIndex);
    if (nRow >= 0 && nRow != m_nCursorRow) {
        m_nCursorRow = nRow;
        const int nPage = PageRows();
        // The last row of the page counts as outside: with top row 100 and 20 rows, rows 100 to
        // 118 leave the page alone and row 119 moves it.
        if (m_nCursorRow < m_nTopRow || m_nCursorRow >= m_nTopRow + nPage - 1)
            Reanchor(FALSE);
    }
    Invalidate();
    UpdateScrollBars();
    if (CBaseDocument* pDoc = GetBaseDocument()) {
        pDoc->NotifyViews(this, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(-1));
        pDoc->NotifyViews(this, kHintNowTime, CBaseDocument::NumberHint(GetSeq() ? GetSeq()->GetNowTicks() : 0));
    }
}

void CEventView::MoveEventToNeighbourTrack(CStream* pStream, int nIndex, CEvent& event, int nStep)
{
    const int nShown = m_shown.GetCount();
    // With fewer than two shown tracks the neighbour would be the event's own track.
    if (nShown < 2) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_ONE_TRACK_SHOWN), MB_OK | MB_ICONWARNING);
        return;
    }
    int nAt = 0;
    while (nAt < nShown && m_shown.GetAt(nAt) != pStream->GetTrack())
        ++nAt;
    // Wraps at both ends. The remainder of a negative number is negative in C++, hence the added
    // nShown: of three tracks, position 0 with step -1 gives -1, then 2.
    CTrack* pTrack = m_shown.GetAt(((nAt + nStep) % nShown + nShown) % nShown);
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    // The event keeps its time in the song, here expressed in the target track's time base.
    const CXTime time(pTrack->GetTimeBase(), nTicks);
    CWArray<CStream*> streams;
    pTrack->FindStreamsAt(time, streams, 1, -1);
    CStream* pTarget = streams.GetCount() > 0 ? streams.GetAt(0) : nullptr;
    if (!pTarget) {
        pTarget = CStream::Create(pTrack, 0, TRUE);
        if (pTarget)
            pTarget->SetStart(time);
    }
    int nNewIndex = 0;
    // CommitEvent warns of its own failure, so the message below is for a clip that could not be
    // made.
    if (pTarget && CommitEvent(pStream, nIndex, pTarget, event, &nNewIndex))
        FollowEditedEvent(pTarget, nNewIndex);
    else if (!pTarget)
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
}

void CEventView::ChangeEventKind(CStream* pStream, int nIndex, CEvent& event)
{
    CTrack* pTrack = pStream->GetTrack();
    // Audio is offered only on a track with a negative port number that is not archived.
    const BOOL bAudioAllowed = pTrack && pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived();
    CEventKindDlg dlg(event.GetKind(), bAudioAllowed, this);
    if (dlg.DoModal() != IDOK)
        return;
    const int nKind = dlg.GetKind();
    if (nKind == event.GetKind())
        return;
    // Only the copy is converted, so cancelling the audio import below leaves the song's event in
    // its old kind.
    event.ChangeKind(nKind, pStream->GetTimeBase());
    if (nKind == CEvent::Audio && !ImportAudioInto(event))
        return;
    if (nKind == CEvent::Patch) {
        // The bank select method comes from the instrument on the track's port and the event's
        // channel, or is the normal one when there is none.
        IInstrument* pInstrument =
            pTrack ? GetPortInstrument(pTrack->GetProps().GetPort(), event.GetChannel()) : nullptr;
        event.SetBankSelMethod(pInstrument ? pInstrument->GetBankSelMethod() : IInstrument::BankSelNormal);
        event.SetBank(-1);
    }
    int nNewIndex = nIndex;
    if (CommitEvent(pStream, nIndex, pStream, event, &nNewIndex))
        Invalidate();
}

BOOL CEventView::ImportAudioInto(CEvent& event)
{
    CSeq* pSeq = GetSeq();
    // The event must already have been converted to audio, as ChangeEventKind does before calling.
    CAudEvent* pAudio = event.GetAudEvent();
    if (!pSeq || !pAudio)
        return FALSE;
    // The filter's fields are separated by '^' in the string, by '|' for the dialog.
    std::string strFilter = LoadResString(nullptr, IDS_EVENT_AUDIO_FILTER);
    std::replace(strFilter.begin(), strFilter.end(), '^', '|');
    // The dialog expects its filter string to end with two bars.
    strFilter += "||";
    CFileDialog dlg(TRUE, LoadResString(nullptr, IDS_EVENT_AUDIO_EXTENSION), nullptr,
                    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter.c_str(), this);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (!AudImportAudioFile(dlg.GetPathName().c_str(), pSeq->GetSampleRate(), pAudio)) {
        ReportAudioEngineError();
        return FALSE;
    }
    // An internal clock gives way to the audio clock, which the audio now in the song needs.
    if (!IsPlaying() && pSeq->GetClock() == CSeq::kClockInternal) {
        // The clock belongs to the song and not to the event, so the document is marked as
        // modified here, apart from the commit that follows.
        pSeq->SetClock(CSeq::kClockAudio);
        if (GetDocument())
            GetDocument()->SetModifiedFlag(TRUE);
    }
    return TRUE;
}

void CEventView::EndCellDrag()
{
    // Resets the drag state and frees the pointer but leaves the capture alone. Whoever ends a
    // drag early releases the capture, and OnCaptureChanged then gets here.
    m_nMouseMode = 0;
    m_nLastDragY = -1;
    ClipCursor(nullptr);
}

void CEventView::OnCaptureChanged(CWnd* pWnd)
{
    // Mark drags and Ctrl+click sounding, modes 2 and 3, are not ended here.
    if (m_nMouseMode == 1)
        EndCellDrag();
    CView::OnCaptureChanged(pWnd);
}

void CEventView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsPlaying()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The mark column is on screen only while the first visible column is 0, so only then is the
    // click's x compared with its width.
    if ((nFlags & MK_CONTROL) || (m_nFirstColumn == 0 && point.x < g_nFontAveCharWidth * GetColumnStart(1)))
        return;
    // Windows sends a double click in place of the second button press, so the press is handled
    // here to put the cursor on the clicked cell.
    OnLButtonDown(nFlags, point);
    // That press starts a cell drag. Releasing the capture ends it through OnCaptureChanged, so
    // the editor opens with the pointer free, and EditCell, which opens no audio view in mode 1,
    // can do so.
    if (m_nMouseMode == 1 && GetCapture() == this)
        ReleaseCapture();
    EditCell('\r', 0);
}
