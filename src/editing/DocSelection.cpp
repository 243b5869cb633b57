/*
 * Holds a document's selection and reports its changes to the views as a pair of snapshots, before
 * and now. NotifyChanged shifts the current snapshot into the previous slot, reads the selection
 * again and sends both with the hint. In the other direction, OnDocumentHint passes track
 * deletions and renumberings to the selection so that its track numbers keep matching the song.
 */
#include "editing/DocSelection.h"

#include <new>

#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "model/Seq.h"
#include "model/Track.h"

// The document must be non-null and already have its sequence to hand over, because both are used
// here. A failed allocation leaves m_pSelection null, which the other methods check for or pass
// on.
CDocSelection::CDocSelection(CBaseDocument* pDocument)
    : m_pDocument(pDocument),
      m_pSelection(new (std::nothrow) CTrkEvtSelection(pDocument->GetSeq(), pDocument))
{
}

CDocSelection::~CDocSelection() = default;

// The hint goes to the holder's own document: it is the one that owns the selection's
// sequence, and so it is reached also while the holder has no selection.
BOOL CDocSelection::NotifyChanged(CView* pSender)
{
    // Must come before the notification, since the views receive m_snapshots itself.
    TakeSnapshot(m_pSelection.get());
    return m_pDocument->NotifyViews(pSender, CBaseDocument::kHintSelectionChanged, m_snapshots);
}

void CDocSelection::TakeSnapshot(CTrkEvtSelection* pSelection)
{
    CSelectionSnapshot& previous = m_snapshots[0];
    CSelectionSnapshot& current = m_snapshots[1];
    previous.nFrom = current.nFrom;
    previous.nThru = current.nThru;
    previous.tracks.RemoveAll();
    for (int i = 0; i < current.tracks.GetCount(); ++i)
        previous.tracks.Add(current.tracks.GetAt(i));
    current.tracks.RemoveAll();
    // Without a selection the current snapshot becomes empty with both edges 0, while the previous
    // one still shows what was selected before.
    if (!pSelection) {
        current.nFrom = 0;
        current.nThru = 0;
        return;
    }
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    current.nFrom = from.GetTicks();
    current.nThru = thru.GetTicks();
    CDict<int, CTrack*>& tracks = pSelection->GetSeq()->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        const int nTrack = tracks.GetAt(i)->GetNumber();
        if (pSelection->IsTrackSelected(nTrack, FALSE))
            current.tracks.Add(nTrack);
    }
}

BOOL CDocSelection::OnDocumentHint(int nHint, intptr_t nParam)
{
    if (!m_pSelection)
        return FALSE;
    switch (nHint) {
    case CBaseDocument::kHintTrackRemoved:
        return m_pSelection->OnTrackDeleted(static_cast<int>(nParam));
    case CBaseDocument::kHintTracksShifted: {
        const int nWord = static_cast<int>(nParam);
        // The cast to short restores the sign of the low half, and the right shift keeps that of
        // the high half. For example 0xFFFF0005 gives first track 5 and shift -1.
        return m_pSelection->ShiftTrackNumbers(static_cast<short>(nWord & 0xFFFF), nWord >> 16);
    }
    case CBaseDocument::kHintTracksRemapped:
        // For this hint the parameter carries a pointer to the table, not a number.
        return m_pSelection->RemapTrackNumbers(reinterpret_cast<const WORD*>(nParam));
    default:
        return TRUE;
    }
}
